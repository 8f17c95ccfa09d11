// H_DOS: a program on the terminal, with the screen lent to it.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "framework/commands/xtools_outside.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/format.h"

namespace vd {

namespace {

std::string text_var(const char* name) {
  const xb::Value* v = xb::Runtime::current().var(name);
  return v && v->deref().is_string() ? v->deref().str() : "";
}

std::string product_name() {
  const xb::Value* v = xb::Runtime::current().var("H_APPLIDNT");
  if (!v || !v->deref().is_array() || v->deref().arr().size() < 2) return "";
  const xb::Value& p = v->deref().arr()[1].deref();
  return p.is_string() ? p.str() : "";
}

std::string current_folder() {
  std::error_code ec;
  std::string f = std::filesystem::current_path(ec).string();
  return ec ? "" : f;
}

// The argument vector of a command: a text goes to the shell as the
// caller wrote it, an array is the vector itself (no shell sees it).
std::vector<std::string> command_argv(const xb::Value& command, std::string* shown) {
  const xb::Value& c = command.deref();
  if (c.is_string()) {
    *shown = c.str();
    return {"/bin/sh", "-c", c.str()};
  }
  std::vector<std::string> argv;
  if (!c.is_array()) return argv;
  for (const xb::Value& a : c.arr()) {
    const xb::Value& v = a.deref();
    argv.push_back(v.is_string() ? v.str() : xb::display(v, xb::Runtime::current().settings()));
    shown->append(shown->empty() ? "" : " ").append(*quote_argument(argv.back(), QuoteFor::Shell));
  }
  return argv;
}

// On a real terminal the program's output stays in view while the key is
// awaited there, before the screen is drawn again.
void await_key_on_terminal(const std::string& prompt) {
  std::fputs(("\r\n" + prompt).c_str(), stdout);
  std::fflush(stdout);
  termios saved{};
  bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  char c = 0;
  (void)!read(STDIN_FILENO, &c, 1);
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// The screen, colours and cursor as they were before the program.
struct ScreenState {
  explicit ScreenState(con::Console& c)
      : cells(c.screen().save(c.screen().whole())), colors(c.colors().to_string()),
        row(c.screen().cursor_row()), col(c.screen().cursor_col()), shape(c.screen().cursor_shape()) {}
  void put_back(con::Console& c) const {
    c.screen().restore(c.screen().whole(), cells);
    c.set_colors(colors);
    c.screen().set_cursor(row, col);
    c.screen().set_cursor_shape(shape);
    c.refresh();
  }
  std::string cells, colors;
  int row = 0, col = 0;
  con::CursorShape shape = con::CursorShape::Normal;
};

// The program's screen before the run: blank white on black, the command.
void prepare_screen(con::Console& c, bool clear, bool echo, const std::string& echo_line) {
  con::Screen& s = c.screen();
  if (clear) {
    c.set_colors("W/N");
    s.clear(s.whole(), c.color());
    s.set_cursor(0, 0);
  }
  if (echo) {
    c.write(echo_line);
    s.set_cursor(s.cursor_row() + 1, 0);
  }
}

}  // namespace

bool H_DOS(const xb::Value& command, bool clear, bool echo) {
  std::string shown;
  std::vector<std::string> argv = command_argv(command, &shown);
  if (argv.empty()) return false;
  con::Console& c = con::console();
  const ScreenState saved(c);
  const std::string echo_line = product_name() + " - " + current_folder() + ">" + shown;
  prepare_screen(c, clear, echo, echo_line);
  const std::string prompt = text_var("H_MESANYKEY") + "...";
  const bool real = !dynamic_cast<con::VirtualBackend*>(&c.backend()) && isatty(STDIN_FILENO);
  int rc = -1;
  c.lend_terminal([&] {
    // The lent terminal shows what the program's screen showed.
    if (real && clear) std::fputs("\033[0m\033[H\033[2J", stdout);
    if (real && echo) std::fputs((echo_line + "\r\n").c_str(), stdout);
    std::fflush(stdout);
    rc = run_program(argv);
    if (clear && real) await_key_on_terminal(prompt);
  });
  if (clear && !real) {
    c.write(prompt);
    c.inkey(con::Wait::forever(), con::INKEY_KEYBOARD);
  }
  if (clear) saved.put_back(c);
  return rc >= 0;
}

}  // namespace vd
