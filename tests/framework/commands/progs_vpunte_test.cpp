// The desktop helper exchange against a stand-in helper that watches the
// order folder as the real one does: present, slow, absent, answering with
// another call's stamp; the files it is given; the file check through it;
// and the desktop form of paths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "framework/commands/xtools_outside.h"
#include "framework/paths/paths.h"
#include "tests/framework/program_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the \r\n line ends of scripts and orders reach the caller unchanged.
std::string read_file(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the file is complete and
// closed before the call returns. Binary mode keeps the \r\n line ends exactly as given.
void write_file(const std::string& f, const std::string& text) {
  std::ofstream(f, std::ios::binary) << text;
}

// Puts an environment variable back when the scope ends.
class EnvVar {
 public:
  // Remembers whether the variable existed and what its old value was, then sets it or, with a
  // null value, removes it. The destructor restores exactly that earlier state.
  EnvVar(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// The script's text as the command interpreter reads it: carets escape the
// next character, %% is one %.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '^' && i + 1 < s.size()) out += s[++i];
    else if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') out += s[i++];
    else out += s[i];
  }
  return out;
}

// Takes the text between the first double quote at or after from and the next double quote, then
// unescapes it. The line must hold both quotes.
std::string quoted_after(const std::string& line, size_t from) {
  size_t a = line.find('"', from), b = line.find('"', a + 1);
  return unescape(line.substr(a + 1, b - a - 1));
}

// The station-side helper as the test needs it: it takes each order up
// (removing it), reads the script the order names and writes the result
// line the script's last line would write.  A "dir" command is carried out
// over the drive mapping.
class StandInHelper {
 public:
  enum class Mode { Answer, Slow, OtherStamp };
  // thread_ is declared last, so every other member is built before loop() starts on the new
  // thread.
  StandInHelper(std::string scat, std::string root, Mode mode)
      : scat_(std::move(scat)), root_(std::move(root)), mode_(mode), thread_([this] { loop(); }) {}
  // The loop checks stop_ only between polls. Shutdown therefore waits out a 50 ms pause or a take
  // already under way, which in Slow mode adds three seconds.
  ~StandInHelper() {
    stop_ = true;
    thread_.join();
  }
  std::string order() {
    std::lock_guard<std::mutex> l(m_);
    return order_;
  }
  std::string script() {
    std::lock_guard<std::mutex> l(m_);
    return script_;
  }

 private:
  // Drops the first three characters (drive letter, colon, backslash) and turns backslashes into
  // slashes. root_ must end in a slash for the result to be a path.
  std::string local(std::string win) {  // "T:\a\b" -> root + "a/b"
    win = win.substr(3);
    for (char& c : win)
      if (c == '\\') c = '/';
    return root_ + win;
  }
  void loop() {
    while (!stop_) {
      std::error_code ec;
      // With the error_code form, a missing folder gives an empty iteration instead of an
      // exception, and polling simply continues.
      for (const auto& e : fs::directory_iterator(scat_, ec))
        if (e.path().extension() == ".CMD") take(e.path().string());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  void take(const std::string& cmd) {
    std::string order = read_file(cmd);
    // The order is removed right after it is read, so the next poll never takes it a second time.
    fs::remove(cmd);
    size_t exe = order.find("EXE=");
    // The script path is the EXE= value up to its \r, mapped from its drive form to the local
    // folder.
    std::string bat = local(order.substr(exe + 4, order.find('\r', exe) - exe - 4));
    std::string script = read_file(bat);
    {
      std::lock_guard<std::mutex> l(m_);
      order_ = order;
      script_ = script;
    }
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    const std::string& last = lines.back();
    // The last line reads echo <stamp>:%ERRORLEVEL% >"<rez>". Characters from position 5, just
    // after "echo ", up to %ERRORLEVEL% form the stamp, including its colon. The quoted text after
    // > names the result file.
    std::string stamp = unescape(last.substr(5, last.find("%ERRORLEVEL%") - 5));
    std::string rez = local(quoted_after(last, last.find('>')));
    // The script ends with the command, a blank line and the final echo, so the command is the
    // third line from the end. Only a dir command is carried out.
    const std::string& command = lines[lines.size() - 3];
    if (command.rfind("dir ", 0) == 0) {
      std::string target = local(quoted_after(command, 0));
      std::string list = local(quoted_after(command, command.find('>')));
      // The listing holds the target's file name and a line end when the target exists, and is
      // empty otherwise.
      write_file(list, fs::exists(target) ? fs::path(target).filename().string() + "\r\n" : "");
    }
    // Three seconds is longer than the 1-second timeout the slow case passes, so the caller gives
    // up before this answer arrives.
    if (mode_ == Mode::Slow) std::this_thread::sleep_for(std::chrono::seconds(3));
    // An X in front of the stamp makes the answer belong to no call. The "0 " after the stamp's
    // colon is the error level the caller receives.
    write_file(rez, (mode_ == Mode::OtherStamp ? "X" + stamp : stamp) + "0 \r\n");
  }

  std::string scat_, root_;
  Mode mode_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::string order_, script_;
  std::thread thread_;
};

class VpunteTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    start();
    scat_ = dir_ + "scat/";
    fs::create_directories(scat_);
    // Registers the order folder under the name scat. The second test removes this entry to get
    // the undefined-entry message.
    catalog_append({"scat", scat_, scat_, "Comenzi statie", {}, "", "W", {}});
    // TearDown puts back 10 and 1, so later tests run with those timings.
    set_vpunte_timing(1.5, 0.1);
  }
  void TearDown() override {
    set_vpunte_timing(10, 1);
    ProgramTest::TearDown();
  }
  std::string tmp() { return dir_ + "tmp/"; }

  std::string scat_;
  // Every test runs with STATION set to 01 and with T and H_STOS removed, and all three are
  // restored afterwards. The station number appears in the VD01 file names.
  EnvVar station_{"STATION", "01"};
  EnvVar drive_{"T", nullptr};
  EnvVar stos_{"H_STOS", nullptr};
};

TEST_F(VpunteTest, HelperPresentSlowAbsentOrAnsweringAnotherCall) {
  EnvVar drive("T", dir_.c_str());
  struct Case {
    const char* what;
    std::optional<StandInHelper::Mode> helper;
    double timeout;
    bool ok;
    std::string result;
  } cases[] = {
      {"present", StandInHelper::Mode::Answer, 10, true, "0"},
      {"slow", StandInHelper::Mode::Slow, 1, false, "Timpul disponibil pentru asteptare a epuizat !"},
      {"absent", std::nullopt, 0, false, "Programul vPUNTE nu a preluat comanda !"},
      {"another stamp", StandInHelper::Mode::OtherStamp, 10, false,
       "Rularea porgramului extern nu a decurs corect !"},
  };
  for (const Case& c : cases) {
    std::optional<StandInHelper> helper;
    // The absent case starts no helper, so its order is never taken up. Each helper is destroyed
    // at the end of its pass, before the next case starts.
    if (c.helper) helper.emplace(scat_, dir_, *c.helper);
    std::string result;
    EXPECT_EQ(H_RUNVPUNTE("VD", "notepad.exe a.txt", "Editare", c.timeout, result, false), c.ok) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    // Nothing of the exchange is left behind, not even an order nobody took.
    EXPECT_FALSE(fs::exists(tmp() + "VD01.REZ")) << c.what;
    EXPECT_FALSE(fs::exists(tmp() + "VD01.BAT")) << c.what;
    EXPECT_FALSE(fs::exists(scat_ + "VD01.CMD")) << c.what;
    EXPECT_FALSE(fs::exists(tmp() + "VD01.~~~")) << c.what;
  }
}

TEST_F(VpunteTest, TheScriptAndOrderCarryTheCommandAndNothingMore) {
  EnvVar drive("T", dir_.c_str());
  StandInHelper helper(scat_, dir_, StandInHelper::Mode::Answer);
  std::string result;
  // The command contains quotes and a backslash path, and the title contains &, | and %. This
  // checks how each is carried into the script.
  ASSERT_TRUE(H_RUNVPUNTE("VD", "START /WAIT notepad.exe \"T:\\a b.txt\"", "Titlu & del *.* | x % y", 10,
                          result, false));
  // The order names only the script, by its drive path; the command text itself appears nowhere in
  // it.
  EXPECT_EQ(helper.order(), "[RUN]\r\nMODE=/MIN\r\nDIRECTORY=\r\nEXE=T:\\tmp\\VD01.BAT\r\nPARAMETERS=\r\n");
  const std::string s = helper.script();
  const std::string head =
      "@echo off\r\necho Ruleaza: Titlu ^& del *.* ^| x %% y\r\necho.\r\n"
      "echo Asteptati ... nu inchideti fereastra de comanda !\r\necho.\r\n"
      "START /WAIT notepad.exe \"T:\\a b.txt\"\r\n\r\necho VD01-";
  // The title's & and | gain a caret and % is doubled on the echo line, while the command line is
  // copied exactly as given.
  EXPECT_EQ(s.substr(0, head.size()), head);
  // The stamp after VD01- changes with every call, so only the fixed tail of the last line is
  // checked.
  EXPECT_NE(s.find(":%ERRORLEVEL% >\"T:\\tmp\\VD01.REZ\"\r\n"), std::string::npos) << s;

  // A command of several lines, or a name that is not a file name, writes
  // nothing at all; without the order folder the call says so.
  struct Bad {
    std::string name, command, error;
  } bad[] = {
      {"VD", "notepad.exe\r\ndel /q *.*", "Generare fisier comanda nereusita !"},
      {"..\\VD", "notepad.exe", "Generare fisier comanda nereusita !"},
      {"VD", "   ", "Generare fisier comanda nereusita !"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(H_RUNVPUNTE(b.name, b.command, "t", 5, result, false)) << b.command;
    EXPECT_EQ(result, b.error);
    // The folder stays empty after each rejected call, so no order was written before the
    // rejection.
    EXPECT_TRUE(fs::is_empty(scat_));
  }
  // With the order folder's catalog entry gone, the call fails before any exchange, and its
  // message names the missing entry.
  catalog_remove(catalog_entry("scat"));
  EXPECT_FALSE(H_RUNVPUNTE("VD", "notepad.exe", "t", 5, result, false));
  EXPECT_EQ(result, "scat -nedefinit in Catalogul fisierelor !");
}

TEST_F(VpunteTest, FileCheckOnTheDesktopSide) {
  EnvVar drive("T", dir_.c_str());
  StandInHelper helper(scat_, dir_, StandInHelper::Mode::Answer);
  write_file(dir_ + "factura 1.pdf", "x");
  std::string error;
  EXPECT_TRUE(H_STFILEEX("T:\\factura 1.pdf", error, false));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(H_STFILEEX("T:\\lipsa.pdf", error, false));
  EXPECT_EQ(error, "lipsa.pdf nu se gaseste in calea indicata !");
  // A path that would close its quotes never reaches a script.
  EXPECT_FALSE(H_STFILEEX("T:\\a\" & del *.* & \"b", error, false));
  EXPECT_EQ(error, "Verificare nereusita a\" & del *.* & \"b !");
  EXPECT_FALSE(fs::exists(tmp() + "DIR_01.TXT"));
}

TEST_F(VpunteTest, DesktopPathTakesTheLongestDriveMapping) {
  fs::create_directories(dir_ + "data/anexe");
  // D is given without a trailing slash and E with one, so both forms are exercised. For paths
  // under anexe, the longer mapping, E, wins.
  EnvVar d("D", (dir_ + "data").c_str());
  EnvVar e("E", (dir_ + "data/anexe/").c_str());
  struct Case {
    const char* stos;
    std::string path, desktop;
  } cases[] = {
      {nullptr, dir_ + "data/x.txt", "D:\\x.txt"},
      {nullptr, dir_ + "data/anexe/y/z.txt", "E:\\y\\z.txt"},
      {nullptr, dir_ + "data/anexe", "E:"},
      {nullptr, dir_ + "data/../data/anexe/q", "E:\\q"},
      {nullptr, dir_ + "datax/w", (dir_ + "datax/w")},
      {"linux_wp", dir_ + "data/anexe/y", "E:/y"},
  };
  for (const Case& c : cases) {
    EnvVar stos("H_STOS", c.stos);
    std::string want = c.desktop;
    // Without H_STOS, an unmapped path is expected with its slashes turned into backslashes.
    // Mapped cases hold a colon and are already in desktop form.
    if (!c.stos && want.find(':') == std::string::npos)
      for (char& ch : want)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(H_STPATH(c.path), want) << c.path;
  }
}

}  // namespace
}  // namespace vd
