// The program's console and the environment that chooses it (console.h).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "platform/console/console.h"
#include "platform/console/ncurses_backend.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/file_rights.h"

namespace con {

namespace {

constexpr int kScriptRanOut = 125;  // exit code of a headless run left waiting

bool env_is_off(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return false;
  std::string s;
  for (const char* p = v; *p; ++p)
    if (*p != ' ' && *p != '\t') s += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return s == "OFF";
}

// A virtual terminal standing in for a real one: line-mode text goes to
// standard output, and a wait nothing can satisfy ends the process.
class HeadlessBackend : public VirtualBackend {
 public:
  HeadlessBackend(const codepage::Settings& pages, const char* dump_path, bool scripted)
      : VirtualBackend(25, 80, pages), scripted_(scripted) {
    if (dump_path && *dump_path) {
      dump_ = xb::rights::new_stream(dump_path, std::ios::app);
      if (dump_) set_snap_output(&dump_);
    }
    set_line_output(&std::cout);
    set_exhausted_handler([this](VirtualBackend&) { ran_out(); });
  }

 private:
  void ran_out() {
    if (dump_) dump_ << "=== screen when the key script ran out ===\n" << dump() << std::flush;
    std::cerr << (scripted_ ? "vdrem: the key script ran out while the program waited for a key\n"
                            : "vdrem: no terminal to read a key from (VDREM_KEYS names a key script)\n");
    std::exit(kScriptRanOut);
  }

  bool scripted_;
  std::ofstream dump_;
};

std::unique_ptr<Console> headless(const char* script_path, const ConsoleOptions& opt) {
  auto backend = std::make_unique<HeadlessBackend>(opt.pages, std::getenv("VDREM_SCREEN_DUMP"),
                                                   script_path != nullptr);
  // A batch run has no script to wait on: its pauses (lock and open retries)
  // must take real time.  VDREM_REAL_CLOCK=1 asks the same of a scripted run,
  // for tests where stations contend.
  const char* real = std::getenv("VDREM_REAL_CLOCK");
  backend->fake_clock().set_real_time(!script_path || (real && *real == '1'));
  if (script_path) {
    std::ifstream in(script_path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("VDREM_KEYS: cannot read ") + script_path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!backend->push_script(text.str(), &error))
      throw std::runtime_error(std::string("VDREM_KEYS ") + script_path + ": " + error);
  }
  return std::make_unique<Console>(std::move(backend), opt);
}

std::unique_ptr<Console>& the_console() {
  static std::unique_ptr<Console> c;
  return c;
}

}  // namespace

ConsoleOptions ConsoleOptions::from_env() {
  ConsoleOptions o;
  o.mouse = !env_is_off("H_MOUSE");
  o.sound = !env_is_off("BEEP");
  o.pages = codepage::settings();
  return o;
}

std::unique_ptr<Console> open_console_from_env() {
  ConsoleOptions opt = ConsoleOptions::from_env();
  const char* keys = std::getenv("VDREM_KEYS");
  if (keys && *keys) return headless(keys, opt);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    NcursesOptions n;
    n.mouse = opt.mouse;
    n.pages = opt.pages;
    if (auto backend = NcursesBackend::open(n)) return std::make_unique<Console>(std::move(backend), opt);
  }
  return headless(nullptr, opt);
}

Console& console() {
  if (!the_console()) the_console() = open_console_from_env();
  return *the_console();
}

void set_console(std::unique_ptr<Console> c) { the_console() = std::move(c); }

Console* current_console() { return the_console().get(); }

}  // namespace con
