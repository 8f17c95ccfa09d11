// Every function a script can call, called with arguments of odd shapes:
// none, NIL, the wrong types, empty containers, huge and negative numbers.
// A raised xBase error or a neutral value is right; a crash, a sanitizer
// report, a hang or the process ending is not.
//
// The functions are the ones xbeval registers, so a function added later
// is swept as well.  They run on a started program over a demo database in
// a scratch folder, on a virtual console that answers every wait for a key
// with Esc, with no outside program on the PATH.  Each function runs in a
// forked child, so a crash is reported with the function and the argument
// shape; the child is started again for the shapes after it.  A function
// that ends the program only unwinds (ProgramEnd), as in xbeval.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/session/hend.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "tools/vdinit/demo_db.h"
#include "tools/xbeval_registry.h"

namespace {

using xb::Value;

// Functions that cannot be called here at all, each with its reason.
const std::set<std::string> kSkipped = {
    "HB_IDLESLEEP",  // sleeps in real time, up to an hour for a huge argument
};

// --- Argument shapes -----------------------------------------------------------------------

struct Shape {
  std::string label;
  std::vector<Value> args;
};

struct Odd {
  const char* label;
  Value (*make)();
};

// Containers are made afresh for each call: a function may change them.
const Odd kOdd[] = {
    {"NIL", [] { return Value(); }},
    {"\"abc\"", [] { return Value("abc"); }},
    {"\"\"", [] { return Value(""); }},
    {"1", [] { return Value::num(1); }},
    {".T.", [] { return Value(true); }},
    {"date", [] { return Value(xb::Date::from_ymd(2024, 2, 29)); }},
    {"{}", [] { return Value::array(); }},
    {"{=>}", [] { return Value::hash(); }},
    {"1e308", [] { return Value::num(1e308); }},
    {"2^63", [] { return Value::num(9223372036854775808.0); }},
    {"-1", [] { return Value::num(-1); }},
    {"-99999999999", [] { return Value::num(-99999999999.0); }},
};
constexpr size_t kOddCount = sizeof kOdd / sizeof kOdd[0];
constexpr size_t kRepeat = 6;  // more arguments than most functions take

// Shape k: none; then each odd value alone; six times; after a text; after
// a number.
constexpr size_t kShapes = 1 + 4 * kOddCount;

Shape shape(size_t k) {
  if (k == 0) return {"()", {}};
  const Odd& odd = kOdd[(k - 1) % kOddCount];
  const size_t form = (k - 1) / kOddCount;
  Shape s;
  std::string label;
  if (form == 2) s.args.push_back(Value("abc")), label = "\"abc\", ";
  if (form == 3) s.args.push_back(Value::num(1)), label = "1, ";
  const size_t n = form == 0 ? 1 : kRepeat;
  while (s.args.size() < n) s.args.push_back(odd.make());
  s.label = "(" + label + odd.label + (form == 0 ? ")" : " x" + std::to_string(form == 1 ? n : n - 1) + ")");
  return s;
}

// --- The child that calls one function --------------------------------------------------------

// Written by the child, read by the parent after the child is gone.
struct Progress {
  size_t shape;          // the call under way
  bool done;             // every shape was called
  bool restart;          // the call ended the started program for good
  char escaped[kShapes][160];  // a C++ exception that left the call, per shape
};

constexpr unsigned kChildSeconds = 60;  // a whole function; generous for sanitizer builds
constexpr int kEscapes = 20;            // Esc keys answered to one call's waits
int g_escapes_left = 0;

void note(Progress* p, size_t k, const std::string& text) {
  std::snprintf(p->escaped[k], sizeof p->escaped[k], "%s", text.c_str());
}

// Calls the function with every shape from `from` on.  A function that
// ends the program only unwinds (the start is forgotten), so the next
// shape runs in the same child; but after a new start (H_BEGIN) the end
// is a real one, which ends the console too, so a fresh child goes on.
[[noreturn]] void child(const std::string& name, size_t from, Progress* p) {
  alarm(kChildSeconds);
  if (std::FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDOUT_FILENO);
  xb::Runtime& rt = xb::Runtime::current();
  for (size_t k = from; k < kShapes; ++k) {
    p->shape = k;
    Shape s = shape(k);
    g_escapes_left = kEscapes;
    try {
      (void)rt.call(std::string_view(name), s.args);
    } catch (const xb::ScriptError&) {
    } catch (const xb::BreakSignal&) {
    } catch (const con::ScriptExhausted&) {
    } catch (const vd::ProgramEnd&) {
      if (vd::start_state().begun || con::console().ended()) {
        p->restart = true;
        _exit(0);
      }
    } catch (const std::exception& e) {
      note(p, k, std::string("C++ exception: ") + e.what());
    } catch (...) {
      note(p, k, "unknown C++ exception");
    }
  }
  p->done = true;
  _exit(0);
}

std::string describe(int status) {
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGALRM ? "did not return (hangs)" : std::string("crashed: ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exit code " + std::to_string(WEXITSTATUS(status)) + " (sanitizer report above?)";
  return "the process ended on its own";
}

// Runs every shape of the function; the faults found, one line each.  A
// child that dies is started again after the shape that killed it.
std::vector<std::string> sweep(const std::string& name, Progress* p) {
  std::vector<std::string> faults;
  std::memset(p, 0, sizeof *p);
  for (size_t from = 0; from < kShapes;) {
    p->shape = from;
    p->done = p->restart = false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {name + ": fork failed"};
    if (pid == 0) child(name, from, p);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (clean && p->done) break;
    if (!clean || !p->restart) faults.push_back(name + shape(p->shape).label + ": " + describe(status));
    from = p->shape + 1;
  }
  for (size_t k = 0; k < kShapes; ++k)
    if (p->escaped[k][0]) faults.push_back(name + shape(k).label + ": " + p->escaped[k]);
  return faults;
}

// --- The program the children inherit ------------------------------------------------------

// A started program on a demo database, made once per test process.
class World {
 public:
  static World& get() {
    static World w;
    return w;
  }
  const std::string& error() const { return error_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  World() {
    char tmpl[] = "/tmp/vdsweep-XXXXXX";
    if (!mkdtemp(tmpl)) {
      error_ = "no scratch folder";
      return;
    }
    root_ = tmpl;
    build_database();
    if (error_.empty()) start();
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void build_database() {
    xb::Runtime& rt = xb::Runtime::current();
    (void)dbf::WorkAreas::of(rt);  // index keys need the evaluator
    dbf::Status s = vdinit::build(root_ + "/data/");
    if (!s.ok()) error_ = s.to_string();
    // Files the functions write land here; outside programs are not found.
    std::filesystem::create_directories(root_ + "/nobin");
    setenv("PATH", (root_ + "/nobin").c_str(), 1);
    setenv("STATION", "01", 1);
    setenv("BEEP", "OFF", 1);
    if (chdir(root_.c_str()) != 0) error_ = "cannot enter " + root_;
  }

  void start() {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    backend->set_idle_hook([](con::VirtualBackend& b) {
      if (g_escapes_left-- > 0) b.push_key(27);
    });
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    xb::Runtime& rt = xb::Runtime::current();
    xb::register_all(rt.registry());
    rt.make_public("H_APPLCODE");
    rt.assign("H_APPLCODE", Value("M"));
    rt.make_public("ApelBat");
    rt.assign("ApelBat", Value(false));
    try {
      vd::H_BEGIN(root_ + "/data/");
    } catch (const vd::ProgramEnd& e) {
      error_ = "the start ended the program: " + e.message;
      return;
    }
    // A fatal end now only unwinds; errors reach the caller, not a dialog.
    vd::reset_start_state();
    rt.error_block() = Value();
    for (const std::string& n : rt.registry().names())
      if (!kSkipped.count(n)) names_.push_back(n);
  }

  std::string root_, error_;
  std::vector<std::string> names_;
};

// --- The tests: the sorted names in parts, so that ctest runs them side by side ---------------

constexpr int kParts = 8;

class RegistrySweep : public ::testing::TestWithParam<int> {};

TEST_P(RegistrySweep, NoFunctionCrashesOnOddArguments) {
  World& w = World::get();
  ASSERT_EQ(w.error(), "");
  const auto& names = w.names();
  ASSERT_GT(names.size(), 500u) << "the registry looks incomplete";
  const size_t first = names.size() * GetParam() / kParts, last = names.size() * (GetParam() + 1) / kParts;
  void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* p = static_cast<Progress*>(shared);
  std::vector<std::string> faults;
  for (size_t i = first; i < last; ++i)
    for (std::string& f : sweep(names[i], p)) faults.push_back(std::move(f));
  munmap(shared, sizeof(Progress));
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << names[first] << " .. " << names[last - 1] << ":\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Part, RegistrySweep, ::testing::Range(0, kParts));

// Two layers once gave their registration routines one name, and the
// linker kept only one of them: a family of functions vanished from the
// scripts without a word.  One function of each family must be there.
TEST(RegistryFamilies, EveryFamilyReachesTheScripts) {
  World& w = World::get();
  ASSERT_EQ(w.error(), "");
  const std::set<std::string> names(w.names().begin(), w.names().end());
  for (const char* n : {"H_DOS", "H_QUOTEARG", "H_RUNVPUNTE", "H_TRIMITEREMAIL", "H_CREATEOBJECT", "GETCONSOLEFONT",
                        "X_READEXTFILE", "X_GPATHHELP", "H_ADDPATH", "X_DELTREE", "X_WWWRUND", "LIST_ANEXE", "OP_GCMD",
                        "CEXP_MARFA", "OP_CEXP", "X2_MAXNRDOC", "HLP_NRRS", "HLP_TRAN", "XR_SUMNEPLA", "HLP_FAC",
                        "XF_SUMNEINC", "INC_PFILA", "INC_ADDEXT", "GCMD_EXEC"})
    EXPECT_TRUE(names.count(n)) << n;
}

}  // namespace
