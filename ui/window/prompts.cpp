/*
 * Connects the framework's prompt hooks to the screen. install_ui_prompts fills a Prompts record
 * with screen functions and hands it to install_prompts; these cover messages, questions, the
 * option box, the pull-down, the password, the text window, colour loading, key watching and the
 * key beep. The message adapter picks the help, warning or error line by level. The pull-down
 * adapter builds a pull-down from item texts and reports the chosen item's number. The password
 * window runs a one-field get window whose value lives in a buffer shared with the field's block.
 */
#include "ui/window/prompts.h"

#include <algorithm>
#include <memory>

#include "framework/session/batch.h"
#include "framework/commands/prgexec_text.h"
#include "framework/session/prompts.h"
#include "platform/console/keys.h"
#include "platform/xbase/cp852.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using xb::Value;

std::string message(int level, const std::string& text, std::optional<double> wait) {
  // Levels 2 and above give an error message, level 1 a warning, and 0 or below the help line.
  if (level >= 2) return H_MESERR(text, wait);
  return level == 1 ? H_MESWAR(text, wait) : H_MESHLP(text, wait);
}

// Centred on the screen.
int pull_down(const std::string& title, const std::vector<std::string>& items, const std::string& enter_help,
              const std::string& palette) {
  // An empty list shows nothing and answers 0, the same as an abandoned choice.
  if (items.empty()) return 0;
  xb::Array cmds;
  for (const std::string& t : items) cmds.push_back(H_NEWPCMD(t));
  Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, Value(title),
                           palette.empty() ? Value() : Value(palette), Value::array(std::move(cmds)));
  // Enter is made an exit key whose result is .T., so a choice is reported only on Enter. Any
  // other end of the pop-up, such as the starting exit key that returns .F., gives 0.
  kind::set_exit_key(p, con::K_ENTER, enter_help, Value(true));
  const Value r = H_POPUPWINDOW(p).deref();
  return r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
}

}  // namespace

std::optional<std::string> password_window(const std::string& label, int width) {
  if (batch_mode()) return std::nullopt;
  // The buffer starts as width blanks, which sets the field's length. The shared pointer keeps it
  // alive after the window closes, so the typed text can still be read from it.
  auto typed = std::make_shared<Value>(Value(std::string(static_cast<size_t>(width), ' ')));
  // The get reads and writes the field through this block. An argument that is not NIL is stored,
  // and every call returns the stored value.
  Value block = native_block([typed](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) *typed = a[0];
    return *typed;
  });
  // The window is at least 35 columns wide: a 6-character label with width 10 gives max(35, 6 + 10
  // + 5) = 35.
  const int cols = std::max(35, static_cast<int>(label.size()) + width + 5);
  Value field = GETNEW(1, static_cast<int>(label.size()) + 2, block, "cParola", "@!");
  // Sets the blind flag in the field's cargo, which makes the typed characters show as stars.
  field.arr()[G_CARGO - 1].arr()[GC_BLIND - 1] = Value(true);
  Value say = Value::array({Value::num(1), Value::num(1), constant_block(Value(label)), Value()});
  const int top = H_WTOP(5), left = H_WLEFT(cols);
  Window w = H_NEWGETWINDOW("O", top, left, top + 4, left + cols - 1, {}, Value("WARNING"),
                            Value::array({say, field}));
  Value ok = H_POPUPWINDOW(w);
  if (!ok.is_logical() || !ok.logical()) return std::nullopt;
  // Surrounding blanks are trimmed first, then the text is upper-cased by the CP852 rules.
  std::string text = typed->is_string() ? script::trim(typed->str()) : "";
  xb::cp852::upper(text);
  return text;
}

void install_ui_prompts() {
  Prompts p;
  p.message = message;
  p.question = H_MESQRY;
  p.option_box = H_OPTIONBOX;
  p.pull_down = pull_down;
  p.password = password_window;
  p.text_window = xparam_memo;
  p.load_colors = [](const std::string& folder, const std::string& file) { H_LOADCOLORS(folder, file); };
  p.watch_keys = [](const std::string& code) { H_WATCHKEY(code); };
  p.key_beep = [] { H_BEEPKEY(); };
  install_prompts(std::move(p));
}

}  // namespace vd
