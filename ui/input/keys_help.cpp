// Help on keys: the help texts in key order, the help windows of a
// window's keys, the Shift F1 help menu and the function-key menu.
//
// The message windows, the help menu and the pull-down are kinds of the
// message and menu modules; they are reached by name so that the key layer
// does not depend on how those kinds are built.
#include <algorithm>
#include <cctype>

#include "platform/console/keys.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd {

namespace {

using xb::text::lower_ascii;

// "Alt X      - ...": Alt with a one-character key.
bool alt_letter(const std::string& t) { return t.size() >= 6 && lower_ascii(t.substr(0, 4)) == "alt " && t[5] == ' '; }

// The key a text sorts by: a modifier form after its plain key ("Shift F1"
// becomes "F1 11111 ..."), and F1-F9 before F10-F12 ("F1 " becomes "F 1").
std::string sort_key(const std::string& t) {
  // The key a text sorts by is built from a copy of the text. Example: "Shift F1   - Help" has
  // first word "Shift" and second word "F1", and more text follows, so it becomes "F1 11111   -
  // Help". The F-key step then turns it into "F 111111   - Help". The ranks 11111, 2222 and 333
  // put Shift before Ctrl before Alt. A blank sorts below any digit, so a plain "F1" still comes
  // before its modifier forms.
  std::string k = t;
  size_t w1 = t.find(' ');
  if (w1 != std::string::npos) {
    std::string first = t.substr(0, w1);
    size_t s2 = t.find_first_not_of(' ', w1);
    size_t e2 = s2 == std::string::npos ? std::string::npos : t.find(' ', s2);
    // A modifier is moved only when a third word follows the key. "Shift F1" with nothing after it
    // keeps its order.
    bool more = e2 != std::string::npos && t.find_first_not_of(' ', e2) != std::string::npos;
    const char* rank = first == "Shift" ? "11111" : first == "Ctrl" ? "2222" : first == "Alt" ? "333" : nullptr;
    if (rank && more) k = t.substr(s2, e2 - s2) + " " + rank + t.substr(e2);
  }
  // Only single-digit F keys are rewritten. "F10 ..." keeps its digit in the second place, and
  // since a blank is below '1', "F 1" sorts ahead of "F10".
  if (k.size() >= 3 && k[0] == 'F' && std::isdigit(static_cast<unsigned char>(k[1])) && k[2] == ' ')
    k = std::string("F ") + k[1] + k.substr(3);
  return k;
}

std::vector<std::string> texts_of(const xb::Value& list) {
  std::vector<std::string> out;
  // A key list that is not an array yields no texts. Keys whose help text is empty are left out of
  // every help window.
  if (!list.deref().is_array()) return out;
  for (const xb::Value& k : list.deref().arr())
    if (!key_help(k).empty()) out.push_back(key_help(k));
  return out;
}

xb::Value call_named(const char* fn, std::vector<xb::Value> args) {
  xb::Runtime& rt = xb::Runtime::current();
  // When the named function is not registered, this returns an empty Value instead of calling it.
  // Callers then receive an empty result.
  if (!rt.registry().find(fn)) return {};
  return rt.call(fn, std::span<xb::Value>(args));
}

// A message window of the texts, without its own Shift F1 key.
Window help_window(const std::string& title, const std::vector<std::string>& texts) {
  // An empty list gives an empty Window without calling the message builder, so a window with no
  // keys to describe shows no empty help box.
  if (texts.empty()) return {};
  xb::Array lines(texts.begin(), texts.end());
  Window m = Window::from(call_named("H_NEWMESSAGE", {xb::Value("O"), {}, {}, {}, {},
                                                      xb::Value(title), xb::Value("HELP"),
                                                      xb::Value::array(std::move(lines))}));
  // set_key_in puts a Shift F1 entry into the message's own function keys. Because overridden()
  // checks a window's function keys, the global Shift F1 is then hidden for this message window.
  if (m) set_key_in(m.func_keys(), H_NEWKEY(con::K_SH_F1));
  return m;
}

// A global key counts as overridden when the window's own function keys hold the same key code. It
// is false for an invalid window or a key with no code.
bool overridden(const Window& w, const xb::Value& key) {
  std::optional<int> code = key_code(key);
  return w && code && find_key_in(w.func_keys(), *code);
}

}  // namespace

std::vector<std::string> sort_help_texts(std::vector<std::string> texts) {
  // Alt-with-one-letter texts are moved to the end in their original order and are never sorted.
  // stable_sort keeps texts with equal sort keys in the order they came in.
  auto last = std::stable_partition(texts.begin(), texts.end(), [](const std::string& t) { return !alt_letter(t); });
  std::stable_sort(texts.begin(), last,
                   [](const std::string& a, const std::string& b) { return sort_key(a) < sort_key(b); });
  return texts;
}

std::vector<std::string> global_help_texts(const Window& w) {
  std::vector<std::string> out;
  for (const xb::Value& k : global_keys().arr())
    if (!key_help(k).empty() && !overridden(w, k)) out.push_back(key_help(k));
  return out;
}

Window H_HLPEXITKEYS(const Window& w) {
  if (!w) return {};
  // Only the window's exit keys appear here. An invalid window gives an empty Window.
  return help_window("Taste de iesire", sort_help_texts(texts_of(w.exit_keys())));
}

Window H_HLPFUNCKEYS(const Window& w) {
  // Global texts are sorted on their own and the window's function-key texts are sorted on their
  // own, then appended after them. The two groups never mix. For an invalid window only the
  // globals are listed, since overridden() is false for it.
  std::vector<std::string> texts = sort_help_texts(global_help_texts(w));
  if (w)
    for (const std::string& t : sort_help_texts(texts_of(w.func_keys()))) texts.push_back(t);
  return help_window("Taste functionale", texts);
}

xb::Value help_keys_action() {
  return native_block(
      [](xb::Runtime&, std::span<xb::Value>) {
        // The page position is a static shared reference that starts at 1 and is passed to
        // H_PMESSAGES on every call. Whatever that function stores in it carries over to the next
        // Shift F1.
        static xb::Ref position = std::make_shared<xb::Value>(xb::Value::num(1));
        Window w = H_ACTWINDOW();
        // The exit-key page is always first and the function-key page second. Either may be an
        // empty value when its window could not be built.
        xb::Value pages = xb::Value::array({H_HLPEXITKEYS(w).value(), H_HLPFUNCKEYS(w).value()});
        call_named("H_PMESSAGES", {pages, xb::Value(position)});
        return xb::Value();
      },
      "{|| H_PMESSAGES({H_HLPEXITKEYS(w), H_HLPFUNCKEYS(w)})}");
}

// --- The function-key menu --------------------------------------------------------------

namespace {

class Suspension {
 public:
  // The earlier suspended state is saved before keys are suspended, and the destructor puts that
  // exact state back. Nested suspensions therefore unwind correctly, even if the popup throws.
  Suspension() : was_(keys_suspended()) { suspend_keys(true); }
  ~Suspension() { suspend_keys(was_); }
  Suspension(const Suspension&) = delete;
  Suspension& operator=(const Suspension&) = delete;

 private:
  bool was_;
};

// The keys the menu offers, in menu order.
std::vector<xb::Value> menu_keys(const Window& w) {
  // The filter matches global_help_texts and H_HLPFUNCKEYS but keeps the keys and does no sorting.
  // fx_menu makes one command per key in this same order, so menu command n is ks[n-1].
  std::vector<xb::Value> out;
  for (const xb::Value& k : global_keys().arr())
    if (!key_help(k).empty() && !overridden(w, k)) out.push_back(k);
  if (w && w.func_keys().is_array())
    for (const xb::Value& k : w.func_keys().arr())
      if (!key_help(k).empty()) out.push_back(k);
  return out;
}

Window fx_menu(const std::vector<xb::Value>& ks) {
  xb::Array cmds;
  for (const xb::Value& k : ks)
    cmds.push_back(call_named("H_NEWPCMD", {xb::Value(key_help(k)), key_action(k), {},
                                            xb::Value::num(key_code(k).value_or(0))}));
  Window pd = Window::from(call_named("H_NEWPULLDOWN", {xb::Value("OF"), {}, {}, {}, {},
                                                        xb::Value("Taste functionale"), xb::Value("HELP"),
                                                        xb::Value::array(std::move(cmds)),
                                                        xb::Value::array({xb::Value::num(1)})}));
  // Without a pull-down the caller beeps and runs nothing.
  if (!pd) return {};
  // Enter, a left click and a double click all end the pull-down with .T., which H_FX requires
  // before running the chosen key. The two mouse keys have empty help, so they never show in any
  // help list.
  xb::Value yes = constant_block(xb::Value(true));
  set_key_in(pd.exit_keys(), H_NEWKEY(con::K_ENTER, "Enter      - Selectare optiune", yes));
  set_key_in(pd.exit_keys(), H_NEWKEY(con::K_LBUTTONDOWN, "", yes));
  set_key_in(pd.exit_keys(), H_NEWKEY(con::K_LDBLCLK, "", yes));
  return pd;
}

int chosen_command(const Window& pd) {
  // The number of the chosen command is read from the first element of the pull-down's W_PARAMS
  // slot. A missing or non-numeric value gives 0, which H_FX treats as no choice.
  const xb::Value& p = pd.slot(W_PARAMS);
  if (!p.is_array() || p.arr().empty() || !p.arr()[0].is_number()) return 0;
  return static_cast<int>(p.arr()[0].n());
}

}  // namespace

bool H_FX(const Window& given) {
  // With no valid window given, the active window's keys are offered.
  Window w = given ? given : H_ACTWINDOW();
  std::vector<xb::Value> ks = menu_keys(w);
  Window pd = fx_menu(ks);
  if (!pd) {
    H_BEEPKEY();
    return false;
  }
  xb::Value chosen;
  {
    // Keys stay suspended only while the pull-down is up. The block ends before the chosen action
    // runs, so the action sees the caller's usual key handling.
    Suspension quiet;
    chosen = H_POPUPWINDOW(pd);
  }
  int n = chosen_command(pd);
  // The action runs only when the popup returned logical .T. and the number lies in 1..ks.size().
  // Example: with 3 keys, a value of 0 or 4 returns false.
  if (!(chosen.is_logical() && chosen.logical()) || n < 1 || n > static_cast<int>(ks.size())) return false;
  run_key_action(ks[static_cast<size_t>(n) - 1]);
  return true;
}

}  // namespace vd
