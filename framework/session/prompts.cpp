// The framework's prompts and their answers without a screen.
#include "framework/session/prompts.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "platform/codepage/codepage.h"

namespace vd {

namespace {

// Texts are in the program's page; the terminal gets them in its own.
void to_stderr(const std::string& text) {
  // Texts are converted from the host code page to the terminal's before printing. The flush makes
  // the text appear even when H_END follows.
  const codepage::Settings& cp = codepage::settings();
  const std::string shown = codepage::cp_to_cp(text, cp.host, cp.terminal);
  std::fprintf(stderr, "%s\n", shown.c_str());
  std::fflush(stderr);
}

std::string plain_message(int level, const std::string& text, std::optional<double> wait) {
  // Help (level 0) is never collected, even in batch. Batch warnings and errors are collected and
  // answered with "" unless stop-on-error is set; then they are written, told to the batch, and
  // the program ends with kEndConfig.
  const bool batch = level > 0 && batch_mode();
  if (batch && !batch_detail::stop_on_error()) {
    batch_detail::collect(level, text);
    return "";
  }
  to_stderr(text);
  if (batch) {
    batch_detail::tell(text);
    H_END(kEndConfig, text);
  }
  // The return value follows the header: " " without a wait, "" with one.
  return wait ? "" : " ";
}

bool plain_question(const std::string& question, const std::string&, std::string& answer) {
  // A batch question is collected as a warning (level 1). The proposed answer is overwritten with
  // "N" and false is returned, as for Esc.
  if (batch_mode()) batch_detail::collect(1, question);
  else to_stderr(question);
  answer = "N";
  return false;
}

// The box's title and its non-blank lines, trimmed, on one line.
std::string box_text(const std::string& title, const std::vector<std::string>& lines) {
  std::string text = title;
  for (const std::string& l : lines) {
    // Trims both ends. For an all-blank line, npos + 1 wraps to 0 and gives "". On an empty
    // string, min clamps npos to 0. Title "T" with lines {" a ", "   "} gives "T a".
    std::string t = l.substr(0, l.find_last_not_of(' ') + 1);
    t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
    if (!t.empty()) text += (text.empty() ? "" : " ") + t;
  }
  return text;
}

int plain_option_box(const std::string& title, const std::vector<std::string>& lines,
                     const std::vector<std::string>& buttons, int, const std::string& palette) {
  // A box without buttons returns 0 before anything is written or collected.
  if (buttons.empty()) return 0;
  if (batch_mode()) batch_detail::collect(palette == "ERROR" ? 2 : 1, box_text(title, lines));
  else to_stderr(box_text(title, lines));
  return 0;
}

std::optional<std::string> no_text_window(const std::string&, const std::string&, const std::string&) {
  // The error goes through the installed message prompt, so a screen's own error display is used
  // once installed.
  prompt::error("Editorul de texte nu este disponibil !", 0);
  return std::nullopt;
}

Prompts defaults() {
  Prompts p;
  p.message = plain_message;
  p.question = plain_question;
  p.option_box = plain_option_box;
  // The items become the option box's buttons with no lines, so only the title is written and the
  // result is 0, as Esc.
  p.pull_down = [](const std::string& title, const std::vector<std::string>& items, const std::string&,
                   const std::string& palette) { return plain_option_box(title, {}, items, 1, palette); };
  p.password = [](const std::string&, int) { return std::optional<std::string>(); };
  p.text_window = no_text_window;
  p.load_colors = [](const std::string&, const std::string&) {};
  p.watch_keys = [](const std::string&) {};
  p.key_beep = [] {};
  return p;
}

// Built from the defaults on first use and shared by every prompt:: call.
Prompts& current() {
  static Prompts p = defaults();
  return p;
}

template <typename F>
void take(F& into, F&& given) {
  // An empty function leaves the current member, which is what lets install_prompts change only
  // the members it is given.
  if (given) into = std::move(given);
}

}  // namespace

// Installing twice merges, so members given earlier and not given again stay in place.
void install_prompts(Prompts p) {
  Prompts& c = current();
  take(c.message, std::move(p.message));
  take(c.question, std::move(p.question));
  take(c.option_box, std::move(p.option_box));
  take(c.pull_down, std::move(p.pull_down));
  take(c.password, std::move(p.password));
  take(c.text_window, std::move(p.text_window));
  take(c.load_colors, std::move(p.load_colors));
  take(c.watch_keys, std::move(p.watch_keys));
  take(c.key_beep, std::move(p.key_beep));
}

void reset_prompts() { current() = defaults(); }

// A copy, so a test can install its own prompts and then put these back.
Prompts installed_prompts() { return current(); }

namespace prompt {

// The levels passed are 2 for error, 1 for warning and 0 for help, which plain_message uses to
// choose between collecting and writing.
std::string error(const std::string& text, std::optional<double> wait) { return current().message(2, text, wait); }
std::string warning(const std::string& text, std::optional<double> wait) { return current().message(1, text, wait); }
std::string help(const std::string& text, std::optional<double> wait) { return current().message(0, text, wait); }

bool question(const std::string& question, const std::string& allowed, std::string& answer) {
  return current().question(question, allowed, answer);
}

int option_box(const std::string& title, const std::vector<std::string>& lines,
               const std::vector<std::string>& buttons, int default_button, const std::string& palette) {
  return current().option_box(title, lines, buttons, default_button, palette);
}

int pull_down(const std::string& title, const std::vector<std::string>& items, const std::string& enter_help,
              const std::string& palette) {
  return current().pull_down(title, items, enter_help, palette);
}

std::optional<std::string> password(const std::string& label, int width) { return current().password(label, width); }

std::optional<std::string> text_window(const std::string& mode, const std::string& title, const std::string& text) {
  return current().text_window(mode, title, text);
}

void load_colors(const std::string& folder, const std::string& file) { current().load_colors(folder, file); }
void watch_keys(const std::string& code) { current().watch_keys(code); }
void key_beep() { current().key_beep(); }

}  // namespace prompt

}  // namespace vd
