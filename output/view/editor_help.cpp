// The editor's help pages and the special-character pages (F1).
#include <string>
#include <vector>

#include "output/view/editor.h"
#include "output/view/editor_internal.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// Each page is a message window with the HELP palette, with keys 28 and -10 added to its function
// keys.
Window page(const std::string& title, const std::vector<std::string>& lines) {
  Window m = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value(title), xb::Value("HELP"), lines);
  set_key_in(m.func_keys(), H_NEWKEY(28));
  set_key_in(m.func_keys(), H_NEWKEY(-10));
  return m;
}

// The key name is fitted to 11 columns before "- ", so the descriptions start in the same column
// on every line.
std::string key_line(const char* key, const char* text) { return kind::fit(key, 11) + "- " + text; }

// The pages come in this order: exit keys, navigation, fast navigation, selection, editing, text
// attributes, table drawing, function keys. Editing and table drawing appear only when editing.
std::vector<Window> help_pages(const Window& w) {
  const std::string m = memo::mode(w);
  // Editing means the memo mode contains A or E. Without it, the cut and paste lines and the
  // editing and table pages are left out.
  const bool editing = m.find('A') != std::string::npos || m.find('E') != std::string::npos;
  std::vector<Window> pages{H_HLPEXITKEYS(w)};
  pages.push_back(page("Taste de navigare",
                       {key_line("\x1B", "un caracter la stinga"), key_line("\x1A", "un caracter la dreapta"),
                        key_line("Ctrl \x1B", "un cuvint la stinga"), key_line("Ctrl \x1A", "un cuvint la dreapta"),
                        key_line("Home", "inceputul rindului"), key_line("End", "sfirsitul rindului"),
                        key_line("\x18", "un rind in sus"), key_line("\x19", "un rind in jos")}));
  pages.push_back(page("Taste de navigare rapida",
                       {"  Ctrl Home  - inceputul ferestrei", "  Ctrl End   - sfirsitul ferestrei",
                        "  PgUp       - fereastra precedenta", "  PgDn       - fereastra urmatoare",
                        "  Ctrl PgUp  - inceputul textului", "  Ctrl PgDn  - sfirsitul textului"}));
  std::vector<std::string> selection = {
      key_line("Shift \x1B\x1A\x18\x19", "selectare text"), key_line("Shift Home", "selectare pina la inceputul rindului"),
      key_line("Shift End", "selectare pina la sfirsitul rindului"), key_line("Ctrl A", "selectare tot textul"),
      key_line("Ctrl C", "copiere selectie")};
  if (editing)
    selection.insert(selection.end(), {key_line("Ctrl X", "decupare selectie"), key_line("Shift Del", "decupare selectie"),
                                       key_line("Ctrl V", "lipire"), key_line("Shift Ins", "lipire")});
  pages.push_back(page("Selectare si copiere", selection));
  if (editing) {
    const xb::Value& p = w.slot(W_PARAMS).deref();
    // The tab width is the second window parameter, or 4 when it is missing or not a number. It is
    // right-aligned to three columns, so 4 shows as "  4".
    const int tab = p.is_array() && p.arr().size() >= 2 && p.arr()[1].deref().is_number()
                        ? static_cast<int>(p.arr()[1].deref().n()) : 4;
    std::string width = std::to_string(tab);
    width.insert(0, width.size() < 3 ? 3 - width.size() : 0, ' ');
    pages.push_back(page("Taste de editare",
                         {"  Del        - Sterge caracterul curent", "  Backspace  - Sterge car. din stinga cursorului",
                          "  Ctrl T     - Sterge cuvintul urmator", "  Ctrl Y     - Sterge rindul curent",
                          "  Tab        - Tabulator: " + width + " coloane", "", "  Ctrl B     - Reformare paragraf", "",
                          "  Ins        - Inserare:\xDC / Suprascrire:_",
                          "  Ctrl P     - Glisare cuvinte pe rindul urmator: DA/NU", ""}));
  }
  pages.push_back(page("Atribute de text",
                       {"  Alt B      - aldine: DA/NU", "  Alt S      - subliniat: DA/NU", "  Alt I      - cursiv: DA/NU",
                        "  Alt F n    - selectare font n", "  Alt F      - selectare font implicit",
                        "  Alt E      - inserare Escape", "  Alt Z      - inserare Nul"}));
  if (editing)
    pages.push_back(page("Desenare tabele",
                         {"  F2         - linie simpla (\xDA\xC4\xC4\xD9): DA/NU",
                          "  F3         - linie dubla  (\xC9\xCD\xCD\xBC): DA/NU", "",
                          key_line("\x1A \x1B", "linie orizontala"), key_line("\x19 \x18", "linie verticala"),
                          "  Spatiu     - stergere"}));
  pages.push_back(H_HLPFUNCKEYS(w));
  return pages;
}

// One line of entries "c - nnn" three blanks apart; 0 leaves a column empty.
std::string entries(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) {
    if (!s.empty()) s += "   ";
    if (c == 0) {
      s += std::string(7, ' ');
      continue;
    }
    std::string code = std::to_string(c);
    code.insert(0, code.size() < 3 ? 3 - code.size() : 0, ' ');
    s += std::string(1, static_cast<char>(c)) + " - " + code;
  }
  return s;
}

}  // namespace

namespace memo {

void memo_help() {
  Window w = H_ACTWINDOW();
  // Help shows only for an active editor window (kind 'e'); otherwise nothing happens.
  if (!w || w.kind() != 'e') return;
  // The position is a static, shared by every call, and passed to H_PMESSAGES.
  static int position = 1;
  H_PMESSAGES(help_pages(w), position);
}

}  // namespace memo

// There are four pages of characters with their codes. The page title (three or two Car/Cod pairs)
// matches the number of columns its lines hold.
void H_ASCII_HELP() {
  const char* three = " Car  Cod  Car  Cod  Car  Cod  ";
  const char* two = " Car  Cod  Car  Cod  ";
  std::vector<Window> pages = {
      page(three, {entries({143, 137, 149}), entries({134, 136, 147}), entries({142, 139, 154}),
                   entries({132, 161, 129}), entries({160, 141, 163}), entries({133, 140, 151}),
                   entries({131, 153, 150}), entries({144, 148, 152}), entries({130, 162})}),
      page(two, {entries({160, 143}), entries({130, 144}), entries({161}), entries({162}), entries({148, 153}),
                 entries({147}), entries({163}), entries({129, 154}), entries({150})}),
      page(two, {entries({224, 'A'}), entries({225, 'B'}), entries({0, 226}), entries({235}), entries({238, 228}),
                 entries({233}), entries({145, 'K'}), entries({230, 'M'}), entries({227}), entries({229}),
                 entries({231, 'T'}), entries({237}), entries({0, 234}), ""}),
      page(three, {entries({176, 243, 171}), entries({177, 242, 172}), entries({178, 174, 253}),
                   entries({219, 175, 244}), entries({220, 240, 245}), entries({221, 241, 251}),
                   entries({222, 247, 166}), entries({223, 246, 167})}),
  };
  // The start page is a static, shared by every call, and passed to H_MESSAGES.
  static int start = 1;
  H_MESSAGES(pages, start);
}

}  // namespace vd
