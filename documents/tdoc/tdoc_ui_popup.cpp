// The pop-ups of the document-type browse: their entries, built from the
// current type's model letter and status characters, and the pop-up
// shown under the bar command that opened it.
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_ui.h"
#include "documents/tdoc/tdoc_ui_internal.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/menu_internal.h"

namespace vd {

namespace {

// Section headings: box lines around the section's name.
const char kMacheta[] = "\xC4\xC4\xC4 MACHETA \xC4\xC4\xC4\xC4";
const char kInit[] = "\xC4\xC4\xC4 INITIALIZARE";
const char kValid[] = "\xC4\xC4\xC4 VALIDARE \xC4\xC4\xC4";
const char kModel[] = "\xC4\xC4\xC4\xC4 MODEL \xC4\xC4\xC4\xC4\xC4";
const char kContare[] = "\xC4\xC4\xC4 CONTARE \xC4\xC4\xC4\xC4";
const char kSquare[] = "\xFE";

// "■" while the section's last check passed, "?" when it failed.
std::string mark(const std::string& ok, const char* section) {
  const size_t at = static_cast<size_t>(tdoc_status_position(section));
  const char c = at > 0 && at <= ok.size() ? ok[at - 1] : ' ';
  return c == ' ' ? kSquare : "?";
}

bool full(char model) { return model == 'A'; }
bool printed(char model) { return model != ' ' && model != '\0'; }
bool posting(char model) { return model == ' ' || model == 'A'; }

using Entries = std::vector<TdocEntry>;

void heading(Entries& out, const char* text) { out.push_back({text, TdocEntry::kHeading, ""}); }

void section(Entries& out, const std::string& text, const char* name, TdocEntry::Kind kind = TdocEntry::kSection) {
  out.push_back({text, kind, name});
}

}  // namespace

std::vector<TdocEntry> tdoc_view_entries(char model, const std::string& ok, bool reports, bool external) {
  Entries out;
  out.push_back({std::string(kSquare) + " Tip document", TdocEntry::kType, ""});
  if (full(model)) {
    heading(out, kMacheta);
    if (!reports) section(out, std::string(kSquare) + " Parametri    ", "MACHETA");
    section(out, std::string(kSquare) + " Text liber   ", "TXTLIBER");
    if (!reports) {
      heading(out, kInit);
      section(out, mark(ok, "INITIALIZARE") + " Formule     ", "INITIALIZARE");
      heading(out, kValid);
      section(out, mark(ok, "VALIDARE") + " Formule     ", "VALIDARE");
    }
  }
  if (printed(model)) {
    heading(out, kModel);
    out.push_back({std::string(kSquare) + " Format pagina", TdocEntry::kFormat, ""});
    section(out, mark(ok, "MODEL") + " Formular     ", "MODEL");
    section(out, mark(ok, "FORMULE") + " Formule      ", "FORMULE");
    if (reports && external) {
      section(out, mark(ok, "MODEL") + " Formular cu editor extern ", "MODEL", TdocEntry::kExternal);
      section(out, mark(ok, "FORMULE") + " Formule cu editor extern ", "FORMULE", TdocEntry::kExternal);
    }
  }
  if (posting(model) && !reports) {
    heading(out, kContare);
    section(out, mark(ok, "CONTARE") + " Formule      ", "CONTARE");
  }
  return out;
}

std::vector<TdocEntry> tdoc_transfer_entries(char model, const std::string& ok, bool import, bool reports) {
  Entries out;
  out.push_back({std::string(kSquare) + (import ? " din DBF    " : " in DBF sel."), TdocEntry::kDbf, ""});
  if (model == '\0') return out;  // no current type
  if (full(model)) {
    heading(out, kMacheta);
    section(out, std::string(kSquare) + " Text liber   ", "TXTLIBER");
    if (!reports) {
      heading(out, kValid);
      section(out, mark(ok, "VALIDARE") + " Formule     ", "VALIDARE");
    }
  }
  if (printed(model)) {
    heading(out, kModel);
    section(out, mark(ok, "MODEL") + " Formular     ", "MODEL");
    section(out, mark(ok, "FORMULE") + " Formule      ", "FORMULE");
  }
  if (posting(model) && !reports) {
    heading(out, kContare);
    section(out, mark(ok, "CONTARE") + " Formule      ", "CONTARE");
  }
  return out;
}

namespace tdocui {

// Under the bar command that opened it, as the bar places its own
// pull-downs; Enter or a click closes it on the entry chosen, so that the
// entry runs with the browse in sight and the next opening shows the
// status characters as they are then.
int popup(const xb::Value& bar_value, const std::vector<std::string>& texts) {
  Window bar = Window::from(bar_value);
  xb::Array cmds;
  for (const std::string& t : texts) cmds.push_back(H_NEWPCMD(t, constant_block(xb::Value())));
  Coord top, left;
  if (bar) {
    const int command = menubar_choice(bar).first;
    left = std::max(menu::bar_col(bar, command) - 1, 0);
    top = bar.num(W_BOTTOM) + 2 + (bar.has('O') ? 1 : 0);
  }
  Window p = H_NEWPULLDOWN("", top, left, std::nullopt, {}, bar ? bar.slot(W_PALETTENO) : xb::Value(),
                           xb::Value::array(std::move(cmds)));
  for (int key : {13, 1002, 1006}) kind::set_exit_key(p, key, "", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  const int chosen = pulldown_choice(p);
  if (!r.is_logical() || !r.logical() || chosen < 1 || chosen > static_cast<int>(texts.size())) return 0;
  return chosen;
}

}  // namespace tdocui

}  // namespace vd
