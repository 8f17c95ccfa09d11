/*
 * Runs the program's single orderly end. H_END shows the message, logs a fatal end, restores the
 * start screen, gathers the console lines (the message and the call chain), calls the program's
 * own end and gives the terminal back. It then throws ProgramEnd to unwind to main. The run-wide
 * EndState blocks re-entry and keeps both the lines being gathered and those of the last end, for
 * inspection. call_chain walks the runtime's frame stack to list the callers, dropping H_END's own
 * frames and, for run-time errors, the error handler's frames.
 */
#include "framework/session/hend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/session/batch.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib_util.h"
#include "framework/session/prompts.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/after_end.h"
#include "platform/console/console.h"

namespace vd {

namespace {

using xb::Value;

// running blocks re-entry. console_lines gathers lines until finish_console moves them into
// last_lines.
struct EndState {
  bool running = false;
  std::function<void()> x_end;
  std::vector<std::string> console_lines;
  std::vector<std::string> last_lines;
};

EndState& state() {
  static EndState s;
  return s;
}

// Centres the text in width and cuts longer text. "ab" in 5 gets (5-2)/2 = 1 space on the left and
// 5-1-2 = 2 on the right.
std::string padc(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text.substr(0, static_cast<size_t>(std::max(width, 0)));
  size_t left = static_cast<size_t>(width - static_cast<int>(text.size())) / 2;
  return std::string(left, ' ') + text + std::string(static_cast<size_t>(width) - left - text.size(), ' ');
}

std::string shown_text(int level, const std::string& message) {
  return level > 0 ? "EROARE: " + message : message;
}

// The message on the last row, waiting for a key.
void show_on_last_row(int level, const std::string& message) {
  con::Console& c = con::console();
  con::Screen& s = c.screen();
  // On the last row from column 1, padded to the screen width less one.
  s.put(s.max_row(), 1, padc(shown_text(level, message) + "...", s.cols() - 1), c.color());
  // Error levels sound a tone before the wait.
  if (level > 0) c.tone(880, 0.2);
  c.inkey(con::Wait::forever());
}

void show(int level, const std::string& message, const std::vector<std::string>& lines) {
  if (batch_mode()) return;
  // Until the start has completed there is no screen row to use, so the message goes to an option
  // box instead.
  const bool started = start_state().completed;
  if (!lines.empty()) {
    // The first line is the box's title and the rest its text.
    std::vector<std::string> rest(lines.begin() + 1, lines.end());
    prompt::option_box(lines.front(), rest, {" Continuare "}, 1, "ERROR");
  } else if (!message.empty() && started) {
    show_on_last_row(level, message);
  } else if (!message.empty()) {
    prompt::option_box("", {shown_text(level, message)}, {" Ok "}, 1, "ERROR");
  }
}

void restore_screen() {
  const StartState& st = start_state();
  con::Console& c = con::console();
  con::Screen& s = c.screen();
  // Puts back the screen the start saved, so the console output follows what was there before the
  // program.
  s.restore(s.whole(), st.screen);
  s.set_cursor(st.cursor_row, 0);
  s.set_cursor_shape(st.cursor_shape);
  c.set_colors(st.colors);
  c.refresh();
}

void print(int level, const std::string& message, const std::vector<std::string>& lines) {
  auto& out = state().console_lines;
  if (!lines.empty()) {
    out.emplace_back();
    out.insert(out.end(), lines.begin(), lines.end());
    out.emplace_back();
  } else if (!message.empty()) {
    out.emplace_back();
    out.push_back(shown_text(level, message));
  }
  // Levels 2 and 3 add the call chain; at level 3 it starts above the error handler.
  if (level > 1) {
    std::vector<std::string> chain = call_chain(nl::rt(), level == kEndRuntime);
    out.insert(out.end(), chain.begin(), chain.end());
  }
  if (level > 0) out.emplace_back();
}

void run_program_end() {
  if (!state().x_end) return;
  // Any exception from the program's end is swallowed, so the terminal is still given back and
  // ProgramEnd still thrown.
  try {
    state().x_end();
  } catch (...) {
    // The end goes on whatever the program's last step did.
  }
}

// Gives the terminal back with the collected lines after it.
void finish_console() {
  std::string text;
  for (const std::string& line : state().console_lines) text += line + "\n";
  // last_lines keeps the text for last_end_lines once console_lines is emptied.
  state().last_lines = std::move(state().console_lines);
  state().console_lines.clear();
  con::console().end(text);
}

// The end unwinds to main; should a careless catch on the way stop it, the
// program's next wait for a key ends the process with the end's level, so
// that it neither spins without a terminal nor keeps its locks.
void end_process_on_later_keys(int level) {
  con::set_after_end([level] {
    // Flushes the C streams, since _Exit skips destructors and atexit handlers.
    std::fflush(nullptr);
    std::_Exit(level);
  });
}

bool handler_frame(const xb::Frame& f) { return xb::upper_name(f.name) == "H_ERROR"; }
bool end_frame(const xb::Frame& f) { return xb::upper_name(f.name) == "H_END"; }

}  // namespace

std::vector<std::string> call_chain(const xb::Runtime& rt, bool from_handler) {
  const auto frames = rt.frames();
  size_t top = frames.size();  // one past the innermost frame shown
  while (top > 0 && end_frame(frames[top - 1])) --top;
  if (from_handler) {
    auto it = std::find_if(frames.rbegin(), frames.rend(), handler_frame);
    // top becomes the handler frame's index. For frames [main, A, H_ERROR, inner], rend()-it is 3,
    // so top is 2 and only A and main are listed.
    if (it != frames.rend()) top = static_cast<size_t>(frames.rend() - it) - 1;
    while (top > 0 && frames[top - 1].name.rfind("(b)", 0) == 0) --top;  // the ERRORBLOCK block
  }
  std::vector<std::string> out;
  // From the innermost kept frame outwards.
  for (size_t i = top; i-- > 0;)
    out.push_back("Apelat din " + std::string(frames[i].name) + "(" + std::to_string(frames[i].line) + ")  ");
  return out;
}

void H_END(int level, const std::string& message, const std::vector<std::string>& lines) {
  // Clamped to 0..255, the range an exit code can carry.
  level = std::clamp(level, 0, 255);
  // Re-entry, or an end before the start has begun, only unwinds.
  if (state().running || !start_state().begun) throw ProgramEnd{level, message, lines};
  state().running = true;
  // On the way out, even during the throw, the guard clears running and the start state.
  struct Done {
    ~Done() {
      state().running = false;
      reset_start_state();
    }
  } done;
  xb::Runtime& rt = nl::rt();
  // X_OPER is private to this scope and goes away when the scope ends.
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("X_OPER", Value("!"));
  // The error block the start saved is put back for the rest of the end.
  rt.error_block() = start_state().error_block;
  show(level, message, lines);
  if (level > 0) log_fatal_end(message);
  restore_screen();
  print(level, message, lines);
  prompt::watch_keys(">");
  rt.errorlevel = level;
  run_program_end();
  finish_console();
  end_process_on_later_keys(level);
  throw ProgramEnd{level, message, lines};
}

void set_program_end(std::function<void()> x_end) { state().x_end = std::move(x_end); }

void end_console_line(const std::string& line) { state().console_lines.push_back(line); }

const std::vector<std::string>& last_end_lines() { return state().last_lines; }

// --- Script adaptors -------------------------------------------------------------------

namespace {

// A first item that is not text becomes an empty title, so the later items stay text lines; other
// non-text items are dropped.
Value s_end(xb::Args& a) {
  std::vector<std::string> lines;
  if (a[3].is_array()) {
    for (const Value& item : a[3].arr())
      if (item.deref().is_string()) lines.push_back(item.deref().str());
      else if (lines.empty()) lines.emplace_back();  // a title that is no text
  }
  H_END(static_cast<int>(a.integer(1, 0)), a.str(2, ""), lines);
}

const xb::FunctionEntry kFunctions[] = {{"H_END", s_end}};

}  // namespace

XB_REGISTRATION void register_hend_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
