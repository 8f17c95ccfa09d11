// The help windows of the standard column filters (F1 on the filter row),
// and the two pick helps that type their choice into the filter or the
// form field they were called from.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/runtime.h"
#include "ui/form/block.h"
#include "ui/browse/browse_internal.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using Lines = std::vector<std::string>;

// A sample column before and after the filter, drawn with box lines.
Lines example(const std::string& filter, const Lines& before, const Lines& after) {
  // Both boxes take the width of the longest of the filter and the "before" lines. "After" lines
  // beyond the count of "before" lines are dropped, and missing ones are shown as empty cells.
  size_t width = filter.size();
  for (const std::string& s : before) width = std::max(width, s.size());
  const std::string rule(width, '\xC4');
  auto cell = [&](const std::string& s) { return "\xB3" + kind::fit(s, static_cast<int>(width)) + "\xB3"; };
  Lines out{" ", "Exemplu:", "\xDA" + rule + "\xBF   \xDA" + rule + "\xBF"};
  for (size_t i = 0; i < before.size(); ++i)
    out.push_back(cell(before[i]) + "   " + cell(i < after.size() ? after[i] : ""));
  out.push_back("\xC3" + rule + "\xB4   \xC3" + rule + "\xB4");
  // The filter row shows the filter under the filtered column and leaves the source column empty.
  out.push_back(cell("") + "   " + cell(filter));
  out.push_back("\xC0" + rule + "\xD9   \xC0" + rule + "\xD9");
  return out;
}

Lines join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void show(const std::optional<int>& top, const std::optional<int>& left, const char* title, const Lines& lines) {
  H_HELP(top, left, title, lines);
}

// Types the chosen text after a Ctrl Y into the window the help was
// called from; a list choice goes only into a browse's filter or a form's
// field (followed by Enter there).  A choice as wide as the field fills
// it, and a filled field is left by the typing itself: an Enter after it
// would pass over the next field too.
void type_choice(const std::string& value, bool list) {
  // Kind 'g' is a form and 'f' a browse. A yes/no choice (list false) is typed into whatever
  // window is active and gets no Enter.
  const Window a = H_ACTWINDOW();
  const bool form = a && a.kind() == 'g', browse = a && a.kind() == 'f';
  if (list && !form && !browse) return;
  // Only a form field can be filled, so a browse filter never gets the trailing Enter.
  const bool fills = form && fills_active_input(value);
  con::console().stuff(con::K_CTRL_Y);
  for (unsigned char c : value) con::console().stuff(c);
  if (list && form && !fills) con::console().stuff(con::K_ENTER);
}

// An explicit non-empty title wins. Next comes the column heading, trimmed and followed by " ?",
// so a heading of only blanks gives " ?". The fallback is used only when the heading is empty.
std::string pick_title(const xb::Value& column, const xb::Value& title, const char* fallback) {
  if (title.deref().is_string() && !title.deref().str().empty()) return title.deref().str();
  const std::string heading = browse::text(column, FC_HEADING);
  if (!heading.empty()) {
    std::string h = heading;
    h.erase(h.find_last_not_of(' ') + 1);
    h.erase(0, h.find_first_not_of(' '));
    return h + " ?";
  }
  return fallback;
}

// A pull-down of texts in palette HELP; the item chosen with Enter or the
// mouse, 0 after Esc.
int pick(Coord top, Coord left, const std::string& title, const std::vector<std::pair<std::string, int>>& items) {
  xb::Array cmds;
  // Each item's key acts as its hotkey in the pull-down.
  for (const auto& [text, key] : items) cmds.push_back(H_NEWPCMD(text, {}, {}, key));
  Window p = H_NEWPULLDOWN("", top, left, std::nullopt, xb::Value(title), xb::Value("HELP"),
                           xb::Value::array(std::move(cmds)));
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p);
  // The choice is 1-based, as H_HLIST's index shows. Any exit value other than true, such as from
  // Esc, gives 0.
  return r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
}

}  // namespace

// The message window opens in palette HELP and stays up until it is closed.
void H_HELP(Coord top, Coord left, const std::string& title, const std::vector<std::string>& lines) {
  H_POPUPWINDOW(H_NEWMESSAGE("O", top, left, xb::Value(title), xb::Value("HELP"), lines));
}

void H_HEQNE(Coord top, Coord left) {
  show(top, left, "SELECTARE DUPA CONDITIE",
       join({"Daca filtrul incepe cu semnul:", "    = se afiseaza liniile in care cimpul este",
             "      exact egal cu restul filtrului;        ", "    # se afiseaza liniile in care cimpul este",
             "      diferit de restul filtrului;           ", "In caz contrar  se afiseaza  liniile  in care",
             "      cimpul incepe cu fitrul introdus.      "},
            example("=SURUB", {"PIULITA", "SURUB", "SURUB M8", "SAIBA"}, {"SURUB"})));
}

void H_HNAME(Coord top, Coord left) {
  show(top, left, "SELECTARE NUME",
       join({"    Selecteaza liniile in care  cimpul contine,", "incepind cu oricare pozitie, sirul de caractere",
             "introdus ca filtru.                            "},
            example("RES", {"PRESA", "ROBINET", "RESOU", "FREZA"}, {"PRESA", "RESOU"})));
}

void H_HNUM(Coord top, Coord left) {
  show(top, left, "SELECTARE NUMAR",
       join({"    Selecteaza numai liniile in care cimpul satisface", "conditia introdusa in filtru.                        ",
             "    Conditia incepe  cu unul din  semnele =, #, >, <.", "    = egal cu numarul care urmeaza",
             "    # diferit de numarul care urmeaza", "    > mai mare decit numarul care urmeaza",
             "    < mai mic decit numarul care urmeaza"},
            example(">100", {"50", "150", "100", "720"}, {"150", "720"})));
}

// The sample agrees with H_FDOT: "B191" fails at the first position, and the other three have '9'
// third.
void H_HDOT(Coord top, Coord left) {
  show(top, left, "SELECTARE DUPA MODEL",
       join({"    Selecteaza liniile in  care cimpul incepe cu", "secventa introdusa ca filtru. In pozitia in care",
             "in filtru este punct (.), in cimp poate fi orice", "caracter.                                       "},
            example("A.9.", {"A197", "AX9B", "B191", "A29C"}, {"A197", "AX9B", "A29C"})));
}

void H_HDATE(Coord top, Coord left) {
  show(top, left, "SELECTARE DATA",
       join({"    Selecteaza liniile in  care data incepe cu", "secventa introdusa ca filtru. In pozitia in care",
             "in filtru este punct (.), in data poate fi orice", "caracter. Exemple:",
             "       Zi   - 02, 02/, 02/12, 02/12/, 02/12/90", "       Luna - ../12, ../12/, ../12/90         ",
             "       An   - ...../90                        "},
            example("../12", {"02/12/90", "05/11/90", "17/12/91"}, {"02/12/90", "17/12/91"})));
}

// The '~' line and its sample are shown only when last_level is set. In the "302#" sample, "302"
// drops out because nothing, or a blank, stands where the filter has '#'.
void H_HCAR(Coord top, Coord left, bool last_level) {
  Lines lines{"    Selecteaza liniile in  care cimpul incepe cu", "secventa introdusa ca filtru. Caractere speciale:",
              "    * - inlocuieste orice caracter din coloana ", "    # - inlocuieste orice caracter din coloana ",
              "        in afara de spatiu (' ')"};
  if (last_level) lines.push_back("    ~ - selecteaza cheile de ultimul nivel");
  lines = join(lines, example("302*", {"302", "3021", "3022", "401"}, {"302", "3021", "3022"}));
  lines = join(lines, example("302#", {"302", "3021", "3022", "401"}, {"3021", "3022"}));
  if (last_level) lines = join(lines, example("3~", {"30", "302", "3021", "303"}, {"3021", "303"}));
  show(top, left, "SELECTARE DUPA MODEL", lines);
}

void H_HCODE(Coord top, Coord left) {
  show(top, left, "SELECTARE COD SAU NUME",
       join({"    Selecteaza liniile in care cimpul incepe", "cu sirul de caractere introdus ca filtru.   "},
            example("ALB", {"ALBASTRU", "ALB", "NEGRU", "ROSU"}, {"ALBASTRU", "ALB"})));
}

// The help is called with no position, so it opens at H_HELP's default place. The text passed
// after the block is the source text the block reports.
xb::Value filter_help_block(void (*help)(Coord, Coord), const char* name) {
  return native_block([help](xb::Runtime&, std::span<xb::Value>) {
    help({}, {});
    return xb::Value();
  }, std::string("{|c| ") + name + "()}");
}

bool H_HLOGIC(Coord top, Coord left, const xb::Value& column, const xb::Value& title) {
  // Choice 1 types "D" and choice 2 types "N"; the hotkeys are d and n.
  const int n = pick(top, left, pick_title(column, title, "Selectare DA sau NU"), {{"D - da", 'd'}, {"N - nu", 'n'}});
  if (n == 0) return false;
  type_choice(n == 1 ? "D" : "N", false);
  return true;
}

// Each item gives its text at position 1, the value to type at 2 (the text when that is not a
// string) and a hotkey at 4, as a number or the first character of a string. For example, {"Red",
// "R", nil, "r"} types "R". chosen is reset first and stays 0 for an empty list or after Esc.
bool H_HLIST(Coord top, Coord left, const xb::Value& column, const xb::Value& title, const xb::Value& items,
             int& chosen) {
  chosen = 0;
  std::vector<std::pair<std::string, int>> texts;
  std::vector<std::string> values;
  for (const xb::Value& it : items.deref().is_array() ? items.deref().arr() : xb::Array{}) {
    const std::string text = browse::text(it, 1);
    const xb::Value& v = browse::at(it, 2);
    const xb::Value& key = browse::at(it, 4);
    texts.push_back({text, key.is_number() ? static_cast<int>(key.n()) : key.is_string() && !key.str().empty() ? key.str()[0] : 0});
    values.push_back(v.is_string() ? v.str() : text);
  }
  if (texts.empty()) return false;
  chosen = pick(top, left, pick_title(column, title, ""), texts);
  if (chosen == 0) return false;
  // chosen is 1-based, hence the -1.
  type_choice(values[static_cast<size_t>(chosen - 1)], true);
  return true;
}

// Only a form field counts. A field holding "ABC" is filled by any text of three or more
// characters, and a field that is empty or not a string is never filled.
bool fills_active_input(const std::string& text) {
  Window w = H_ACTWINDOW();
  if (!w || w.kind() != 'g') return false;
  const xb::Value v = typed_by_caller().deref();
  return v.is_string() && !v.str().empty() && text.size() >= v.str().size();
}

// In a browse, FP_COLUMN holds the 1-based current column, and that column's FC_VALUE block is
// evaluated. In a form, the active field's value is used. Anything else gives nil.
xb::Value typed_by_caller() {
  Window w = H_ACTWINDOW();
  if (w && w.kind() == 'f') {
    const xb::Value& params = w.slot(W_PARAMS).deref();
    const xb::Value& items = w.slot(W_ITEMS).deref();
    // The parameter array is checked to reach FP_COLUMN before it is read, and a column number out
    // of range gives nil.
    if (params.is_array() && params.arr().size() >= FP_COLUMN && items.is_array()) {
      const xb::Value& n = params.arr()[FP_COLUMN - 1].deref();
      size_t i = n.is_number() ? static_cast<size_t>(n.n()) : 0;
      if (i >= 1 && i <= items.arr().size()) return eval_action(items.arr()[i - 1].deref().arr()[FC_VALUE - 1]);
    }
  } else if (w && w.kind() == 'g') {
    xb::Value f = GETACTIVE();
    if (is_field(f)) return field_value(f);
  }
  return {};
}

}  // namespace vd
