// What the framework asks of the screen: a message of one of three levels
// (0 help, 1 warning, 2 error) with an optional wait, a one-letter
// question, an option box, the password question, a text shown ("V") or
// edited ("E") in a window, the start-up colour table, the key watcher and
// the beep of a refused key.
//
// The user interface installs the screen's answers (ui/prompts.h) as soon
// as it is part of the program.  Until then the framework answers as a
// program without a screen must:
//
//   message      written to stderr; in batch mode collected as the screen
//                collects it (stop-on-error ends the run); no wait: " ",
//                a wait: ""
//   question     refused with the answer "N" (its text collected in batch
//                mode, else written to stderr)
//   option box   0, as Esc (its text collected in batch mode, an "ERROR"
//                box as an error, else written to stderr)
//   password     none (nullopt)
//   text window  the error "Editorul de texte nu este disponibil !", nullopt
//   colours, key watcher, key beep: nothing
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vd {

using MessagePrompt = std::function<std::string(int level, const std::string& text, std::optional<double> wait)>;
using QuestionPrompt = std::function<bool(const std::string& question, const std::string& allowed, std::string& answer)>;
using OptionBoxPrompt = std::function<int(const std::string& title, const std::vector<std::string>& lines,
                                          const std::vector<std::string>& buttons, int default_button,
                                          const std::string& palette)>;
using PullDownPrompt = std::function<int(const std::string& title, const std::vector<std::string>& items,
                                         const std::string& enter_help, const std::string& palette)>;
using TextPrompt = std::function<std::optional<std::string>(const std::string& label, int width)>;
using TextWindowPrompt = std::function<std::optional<std::string>(const std::string& mode, const std::string& title,
                                                                  const std::string& text)>;

// The screen's answers; a member left empty keeps the default.
struct Prompts {
  MessagePrompt message;
  QuestionPrompt question;
  OptionBoxPrompt option_box;
  PullDownPrompt pull_down;
  TextPrompt password;
  TextWindowPrompt text_window;
  std::function<void(const std::string& folder, const std::string& file)> load_colors;
  std::function<void(const std::string& code)> watch_keys;
  std::function<void()> key_beep;
};
void install_prompts(Prompts prompts);
void reset_prompts();  // the defaults again (tests)
// The prompts in use, for a test that installs its own to put back.
Prompts installed_prompts();

namespace prompt {

// The wait as the ui's messages take it: none returns at once, 0 waits for
// a key, n for a key or n seconds; the result is the key's character.
std::string error(const std::string& text, std::optional<double> wait = std::nullopt);
std::string warning(const std::string& text, std::optional<double> wait = std::nullopt);
std::string help(const std::string& text, std::optional<double> wait = std::nullopt);
// answer proposes a letter and receives the chosen one; false on Esc.
bool question(const std::string& question, const std::string& allowed, std::string& answer);
// The chosen button (1-based), 0 on Esc.
int option_box(const std::string& title, const std::vector<std::string>& lines,
               const std::vector<std::string>& buttons, int default_button = 1,
               const std::string& palette = "");
// A pull-down of items under a title, Enter choosing: the chosen item
// (1-based), 0 on Esc.
int pull_down(const std::string& title, const std::vector<std::string>& items, const std::string& enter_help,
              const std::string& palette = "");
// The text typed (never shown), nullopt on Esc.
std::optional<std::string> password(const std::string& label, int width);
// The edited text when an edit ended with saving, else nullopt.
std::optional<std::string> text_window(const std::string& mode, const std::string& title,
                                       const std::string& text);
void load_colors(const std::string& folder, const std::string& file);
void watch_keys(const std::string& code);
void key_beep();

}  // namespace prompt

}  // namespace vd
