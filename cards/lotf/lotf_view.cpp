// The view of one card row in both layouts: a consistent copy of the row
// into LOTF_ variables, the names looked up, and the form "MISCARE" with
// every field locked; PgUp and PgDn move along the browse.
#include <cmath>

#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_window_common.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/htools_dates.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd {

namespace lotf {

using xb::Value;

namespace {

// Reads a LOTF_ private made by LOTF_READ or view; a missing variable gives an empty Value.
Value var(const std::string& name) {
  const Value* v = xb::Runtime::current().var("LOTF_" + name);
  return v ? v->deref() : Value();
}
std::string var_text(const std::string& name) {
  const Value v = var(name);
  return v.is_string() ? v.str() : std::string();
}
double var_num(const std::string& name) {
  const Value v = var(name);
  return v.is_number() ? v.n() : 0;
}

// Looks up the name of the row's document type while keeping tdoc's order and record for the
// caller. The key is journal (5 characters) + document code (5 characters).
std::string doc_type_name() {
  dbf::Table* t = table("tdoc");
  if (!t) return "";
  const uint32_t here = t->recno();
  const int order = t->order();
  std::string name;
  const std::string key = xb::text::padr(var_text("NRJUR"), 5) + xb::text::padr(var_text("CODDOC"), 5);
  // A type defined on the journal's family serves the journal too.
  if (seek_in(t, 1, key)) name = trim(text(t, "DENUM"));
  else if (SR_TDOC(key, &name)) name = trim(name);
  (void)t->set_order(order);
  // A record number of zero means tdoc had no current row, so there is nothing to return to.
  if (here) (void)t->go_to(here);
  return name;
}

struct Say {
  int row, col;
  std::string text;
};

// Builds a four-element form item: row, column, a block returning the text, and an empty fourth
// slot. The text is captured by value, so the block outlives the Say.
Value say_item(const Say& s) {
  const std::string text = s.text;
  return Value::array({Value::num(s.row), Value::num(s.col),
                       native_block([text](xb::Runtime&, std::span<Value>) { return Value(text); }), Value()});
}

std::string qty(double v) { return xb::str_number(v, 12, 3); }
std::string money(double v, int width) { return xb::str_number(v, width, 2); }
// The keyed view's prices and values hold 12 characters ("999999999.99"),
// placed under the same headings as the simple view's 15.
std::string money12(double v) { return std::string(3, ' ') + xb::str_number(v, 12, 2); }

std::vector<Say> simple_form() {
  std::vector<Say> s{{1, 2, "Numar receptie: " + var_text("NRTRAN")},
                     {2, 2, "Cod articol: " + var_text("CODMAT") + "--> " + article_name(var_text("CODMAT"))},
                     {3, 2, "Gestiune : " + var_text("GEST") + "--> " + location_name(var_text("GEST"))}};
  // The line appears only in the lotf0 layout; lotf0_plain has no GRUPA.
  if (has_field(table("lotf"), "GRUPA")) s.push_back({4, 2, "Grupa : " + var_text("GRUPA")});
  s.push_back({6, 2, "DOCUMENT:   Tip: " + var_text("CODDOC") + "--> " + doc_type_name()});
  s.push_back({7, 14, "Numar: " + var_text("NRDOC") + "   Data: " + H_DTOC(var("DATADOC").is_date() ? var("DATADOC").date() : xb::Date{}, "zz/ll/aa")});
  s.push_back({9, 10, "        Cantitate    Pret contabil          Valoare"});
  s.push_back({10, 10, std::string(51, '\xC4')});
  s.push_back({11, 2, "INTRAT: " + qty(var_num("CANTI")) + " " + money(var_num("PUSTOC"), 15) + " " +
                          money(var_num("VALI"), 15)});
  // Issue rows leave the price blank. The 16 spaces stand for the 15-wide price plus its
  // separating space, which keeps the value column aligned.
  s.push_back({12, 2, "IESIT:  " + qty(var_num("CANTE")) + " " + std::string(16, ' ') + money(var_num("VALE"), 15)});
  return s;
}

std::vector<Say> keyed_form(int width) {
  const std::string stamp = var_text("EXTRASLA");
  // The first 8 characters of EXTRASLA are a DTOS date; characters 9-16 and 17-18 are shown as
  // they are, each only when the stamp is long enough.
  const xb::Date d = xb::Date::from_dtos(stamp.substr(0, std::min<size_t>(8, stamp.size())));
  const std::string cont = var_text("CONT");
  std::string title = account_title(cont);
  // Example: at a width of 87 the title keeps 63 characters; max(0) keeps a very narrow window
  // from producing a negative length.
  title = title.substr(0, static_cast<size_t>(std::max(0, width - 24)));
  const std::string kind = trim(var_text("TIP"));
  std::vector<Say> s{
      {1, 2, "Extras la: " + H_DTOC(d, "aaaa/ll/zz") + " " + (stamp.size() >= 16 ? stamp.substr(8, 8) : "") +
                 "   Statia de lucru: " + (stamp.size() >= 18 ? stamp.substr(16, 2) : "")},
      {2, 2, "Numar receptie: " + var_text("NRTRAN")},
      {3, 2, "Cod articol: " + var_text("CODMAT") + "--> " + article_name(var_text("CODMAT"))},
      {4, 2, "Cont : " + cont + "--> " + title},
      {5, 2, "Gestiune : " + var_text("GEST") + "--> " + location_name(var_text("GEST"))},
      {6, 2, "Grupa : " + var_text("GRUPA") + "--> " + group_name(var_text("GRUPA"))},
      {8, 2, "DOCUMENT:"},
      {9, 4, "Tip: " + var_text("CODDOC") + "--> " + doc_type_name()},
      {10, 4, "Numar: " + var_text("NRDOC") + "   Data: " +
                  H_DTOC(var("DATADOC").is_date() ? var("DATADOC").date() : xb::Date{}, "zz/ll/aa")},
      {12, 10, "        Cantitate    Pret contabil          Valoare"},
      {13, 10, std::string(51, '\xC4')}};
  const double ci = var_num("CANTI"), ce = var_num("CANTE"), pu = var_num("PUSTOC");
  const double vi = var_num("VALI"), ve = var_num("VALE");
  // B3+ is the opening row, C1+ a receipt and C1- an issue. Any other kind, such as the closing
  // D2, shows both sides and their difference. Example: CANTI 10, CANTE 4, VALI 100, VALE 40 shows
  // SOLD 6.000 and 60.00.
  if (kind == "B3+") s.push_back({14, 2, "SOLD:   " + qty(ci) + " " + money12(pu) + " " + money12(vi)});
  else if (kind == "C1+") s.push_back({14, 2, "INTRAT: " + qty(ci) + " " + money12(pu) + " " + money12(vi)});
  else if (kind == "C1-") s.push_back({14, 2, "IESIT:  " + qty(ce) + " " + money12(pu) + " " + money12(ve)});
  else {
    s.push_back({14, 2, "INTRAT: " + qty(ci) + " " + std::string(15, ' ') + " " + money12(vi)});
    s.push_back({15, 2, "IESIT:  " + qty(ce) + " " + std::string(15, ' ') + " " + money12(ve)});
    s.push_back({16, 2, "SOLD:   " + qty(r3(ci - ce)) + " " + money12(pu) + " " + money12(r2(vi - ve))});
  }
  return s;
}

// Shows the form until a key other than PgUp/PgDn, which move the browse.
void show(bool keyed) {
  // When there is no browse in X_WFILE, PgUp and PgDn only close the form.
  const Window browse = current_browse();
  const int screen_cols = con::console().screen().cols();
  // Example: on an 80-column screen the keyed form is min(87, 73) = 73 wide and the simple one is
  // min(72, 78) = 72.
  const int width = keyed ? std::min(87, screen_cols - 7) : std::min(72, screen_cols - 2);
  const int height = keyed ? 22 : 18;
  while (true) {
    // The row is reread on each pass, so after a page key the form shows the row the browse moved
    // to.
    LOTF_READ();
    xb::Array items;
    for (const Say& s : keyed ? keyed_form(width) : simple_form()) items.push_back(say_item(s));
    const int top = H_WTOP(height), left = H_WLEFT(width);
    Window w = H_NEWGETWINDOW("", top, left, top + height - 1, left + width - 1, Value("VIZUALIZARE MISCARE"), {},
                              Value::array(std::move(items)));
    H_BEGWINDOW(w);
    if (browse) H_MESHLP("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire");
    const int key = H_INKEY(0.0);
    H_ENDWINDOW(w);
    // Any key other than PgDn or PgUp gives a step of 0 and closes the view.
    const int step = key == con::K_PGDN ? 1 : key == con::K_PGUP ? -1 : 0;
    if (!step || !browse) return;
    (void)select("lotf");
    // A skip that moves no rows, as at either end of the browse, ends the view.
    if (HF_SKIP(step, browse, false) == 0) return;
    (void)select("lotf");
  }
}

// The private scope drops X_OPER and every LOTF_ variable on return. The result is true even when
// lotf is missing or the "V" access test refuses.
bool view(bool keyed) {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  nl::make_private("X_OPER", Value("V"));
  if (!select("lotf") || !X_ACCESTEST("V")) return true;
  for (const dbf::Field& f : table("lotf")->fields()) nl::make_private("LOTF_" + f.name, Value());
  // These are made in advance with two decimals because the simple layout has no VALI or VALE
  // fields to copy.
  for (const char* v : {"LOTF_VALI", "LOTF_VALE"}) nl::make_private(v, Value::num(0, 2));
  show(keyed);
  return true;
}

}  // namespace

}  // namespace lotf

using namespace lotf;

// Copies the row, again while another station's change of NB_UPD shows.
bool LOTF_READ() {
  // Returns false only when lotf is not open. After 10 tries with NB_UPD still changing it returns
  // true with the last copy.
  dbf::Table* t = table("lotf");
  if (!t) return false;
  xb::Runtime& rt = xb::Runtime::current();
  for (int tries = 0; tries < 10; ++tries) {
    const double before = number(t, "NB_UPD");
    for (const dbf::Field& f : t->fields()) {
      const std::string name = "LOTF_" + f.name;
      // A missing variable is created as a private in the current scope before the assignment.
      if (!rt.var(name)) rt.make_private(name);
      rt.assign(name, field(t, f.name));
    }
    // In the simple layout the values are derived from the price. Example: PUSTOC 2.50 and CANTI 4
    // give LOTF_VALI 10.00.
    if (!has_field(t, "VALI")) {
      const double p = number(t, "PUSTOC");
      for (const char* v : {"LOTF_VALI", "LOTF_VALE"})
        if (!rt.var(v)) rt.make_private(v);
      rt.assign("LOTF_VALI", Value::num(p * number(t, "CANTI"), 2));
      rt.assign("LOTF_VALE", Value::num(p * number(t, "CANTE"), 2));
    }
    (void)t->go_to(t->recno());
    if (number(t, "NB_UPD") == before) return true;
  }
  return true;
}

// Uses the caller's LOTF_ variables and scope; keyed_layout picks the form.
bool LOTF_GETS() {
  show(keyed_layout());
  return true;
}

// Both entry points differ only in which form show builds.
bool LOTF0_VIEW() { return view(false); }
bool LOTF1_VIEW() { return view(true); }

}  // namespace vd
