// Runs of a real program (vdremi, vdremt) on a throw-away database built by
// vdinit: keys in through a key script, the screens it snapped, its
// console output, its exit code and the event log it wrote.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "tests/support/source_dir.h"
#include "tests/support/stored_records.h"
#include "tools/vdinit/demo_db.h"

namespace vd::test {

namespace fs = std::filesystem;

// The snapped screens of a run's dump, in order.
inline std::vector<std::string> screens_of(const std::string& dump) {
  std::vector<std::string> out;
  const std::string mark = "=== screen";
  for (size_t at = dump.find(mark); at != std::string::npos;) {
    size_t next = dump.find(mark, at + 1);
    out.push_back(dump.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return out;
}

struct Command {
  std::string code, name, script;
};

struct Outcome {
  int code = -1;       // the exit code; -1 when it did not exit normally
  std::string out;     // the console's line output
  std::string err;
  std::string screens; // every snapped screen
};

// One event-log entry, texts trimmed.
struct LogRow {
  std::string seq, oper, phase, text, alias;
};

// Environment changes of a run: a value, or nullptr to remove the variable.
using EnvChanges = std::map<std::string, const char*>;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

// The program is the derived fixture's (program_).
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vdremi-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ + "/data/";
    (void)dbf::WorkAreas::of(xb::Runtime::current());  // index keys need the evaluator
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The demo database with the variant's options.
  void build(vdinit::Options o = {}) {
    o.force = true;
    dbf::Status s = vdinit::build(dir_, o);
    ASSERT_TRUE(s.ok()) << s.to_string();
  }

  void add_commands(const std::vector<Command>& commands) {
    for (const Command& c : commands)
      ASSERT_NO_FATAL_FAILURE(vdtest::add_general_command(dir_, c.code, c.name, c.script));
  }

  // More catalogue entries: {alias, user-facing name}, each a table of
  // the same name in the data directory (which need not exist).
  void add_catalogue_entries(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FILES.DBF", {true, false}, &t).ok());
    for (const auto& [alias, user] : entries) {
      ASSERT_TRUE(t->append_blank().ok());
      ASSERT_TRUE(t->put("ALIAS", xb::Value(alias)).ok());
      ASSERT_TRUE(t->put("NAME", xb::Value(alias)).ok());
      ASSERT_TRUE(t->put("USER", xb::Value(user)).ok());
    }
    ASSERT_TRUE(t->close().ok());
  }

  // Runs the program on the database in the scratch folder.  keys empty: no key
  // script (an unattended run on a silent terminal).  STATION is "01"
  // unless the changes say otherwise.  unprivileged: as user 65534 when
  // the tests run as root (call open_up() first).
  Outcome run(const std::string& keys, const std::string& arg2 = "", EnvChanges env = {}, bool unprivileged = false) {
    const std::string script = root_ + "/keys.txt", dump = root_ + "/screens.txt";
    const std::string out = root_ + "/out.txt", err = root_ + "/err.txt";
    std::ofstream(script) << keys;
    for (const std::string& f : {dump, out, err}) fs::remove(f);
    EnvChanges all = {{"VDREM_KEYS", keys.empty() ? nullptr : script.c_str()},
                      {"VDREM_SCREEN_DUMP", dump.c_str()}, {"STATION", "01"}, {"H_FIL0", nullptr},
                      {"VDREM_REAL_CLOCK", nullptr}, {"BEEP", "OFF"}};
    for (const auto& [k, v] : env) all[k] = v;
    Outcome r;
    r.code = spawn(arg2, all, out, err, unprivileged);
    r.out = read_file(out);
    r.err = read_file(err);
    r.screens = read_file(dump);
    return r;
  }

  std::vector<LogRow> log_rows() {
    std::vector<LogRow> rows;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + "HLOG.DBF", {false, true}, &t).ok());
    if (!t) return rows;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      rows.push_back({field(*t, "SA00"), field(*t, "SD01"), field(*t, "SD02"), field(*t, "SD03"), field(*t, "SC01")});
    (void)t->close();
    return rows;
  }

  bool exists(const std::string& rel) const { return fs::exists(root_ + "/" + rel); }
  std::string file(const std::string& rel) const { return read_file(root_ + "/" + rel); }

  // Everything in the scratch folder writable by anyone, so that an
  // unprivileged run meets only the permissions a test takes away after.
  // False when the unprivileged user cannot reach the program at all (a
  // checkout under a private folder): such a run proves nothing.
  bool open_up() {
    fs::permissions(root_, fs::perms::all);
    for (const auto& e : fs::recursive_directory_iterator(root_)) fs::permissions(e.path(), fs::perms::all);
    if (geteuid() != 0) return true;
    pid_t pid = fork();
    if (pid == 0) {
      bool reachable = setgid(65534) == 0 && setuid(65534) == 0 && access(program_.c_str(), X_OK) == 0 &&
                       access(root_.c_str(), R_OK | W_OK | X_OK) == 0;
      _exit(reachable ? 0 : 1);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string root_, dir_;
  std::string program_;

 private:
  static std::string field(dbf::Table& t, const char* name) {
    xb::Value v;
    if (!t.get(name, &v).ok() || !v.is_string()) return "";
    return trimmed(v.str());
  }

  static std::vector<std::string> environment(const EnvChanges& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      if (!changes.count(kv.substr(0, kv.find('=')))) out.push_back(kv);
    }
    for (const auto& [k, v] : changes)
      if (v) out.push_back(k + "=" + v);
    return out;
  }

  int spawn(const std::string& arg2, const EnvChanges& env, const std::string& out, const std::string& err,
            bool unprivileged) {
    std::vector<std::string> envs = environment(env);
    std::vector<char*> envp;
    for (std::string& s : envs) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = program_, data = dir_;
    std::vector<char*> argv{program.data(), data.data()};
    std::string second = arg2;
    if (!arg2.empty()) argv.push_back(second.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(root_.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
        _exit(120);
      if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(121);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(122);
    }
    return wait_for(pid);
  }

  // A run that hangs is killed after a minute and fails the test.
  static int wait_for(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end within a minute";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

}  // namespace vd::test
