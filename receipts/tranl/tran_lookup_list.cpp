// HLP_TRANNEIN, F2 of the receipts browse: the partner's unpaid receipts,
// a total first, in a list window.
#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_numbers.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/tranl/tran_lookup.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/browse/list.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"

namespace vd {

using namespace ref::detail;
using namespace tranlk;
using xb::Value;
using xb::text::trim;

namespace {

// Each title has to sit over the matching field of row_of, so changing a width in row_of means
// changing this heading too.
constexpr const char* kHeading = "  Tip  Nr.rec       Nr.fac.           Data        De platit    Zi intirz. ";
// Where row_of puts the amount: 1 space, type 5, space, number 6, space, document 20, space, date
// 10, space gives 46. The TOTAL row pads its label to this width so its amount lines up.
constexpr size_t kAmountColumn = 46;  // where the amounts begin in a row

// Formats with two decimals through the picture. When the transform does not give a string, 16
// spaces (the picture's width) keep the later columns in place.
std::string amount_text(double v) {
  Value t = H_TRANSFORM(rt(), Value::num(v, 2), "9.999.999.999,99");
  return t.is_string() ? t.str() : std::string(16, ' ');
}

std::string row_of(const OpenPart& p) {
  // A part that is not overdue shows no days. Otherwise the count is right-aligned in 10
  // characters, so 7 days becomes nine spaces and "7".
  std::string days = p.days > 0 ? std::to_string(p.days) : std::string();
  days.insert(0, days.size() < 10 ? 10 - days.size() : 0, ' ');
  return " " + padr(p.type, 5) + " " + padr(p.number, 6) + " " + padr(p.document, 20) + " " +
         H_DTOC(p.date, "aaaa.ll.zz", ' ') + " " + amount_text(p.amount) + " " + days;
}

// Looks through the window's column arrays for one whose FC_HEADING slot (1-based) equals the
// heading, both sides trimmed. Entries that are not arrays or are too short are skipped.
bool heading_present(const Value& columns, const std::string& heading) {
  if (!columns.deref().is_array()) return false;
  for (const Value& c : columns.deref().arr()) {
    if (!c.deref().is_array() || c.deref().arr().size() < FC_HEADING) continue;
    const Value& h = c.deref().arr()[FC_HEADING - 1].deref();
    if (h.is_string() && trim(h.str()) == trim(heading)) return true;
  }
  return false;
}

// The customs and expenses views show their firm instead of the supplier:
// the list is then that firm's.
void partner_of(dbf::Table* t, std::string* kind, std::string* code) {
  // The active window's items are its columns. A shown "Furnizor" heading wins over the customs
  // one, and the customs heading is checked before the expenses one.
  const Window w = H_ACTWINDOW();
  const Value cols = w ? w.slot(W_ITEMS) : Value();
  const bool supplier_shown = heading_present(cols, "Furnizor ");
  if (!supplier_shown && heading_present(cols, "F.vama ")) {
    *kind = "F", *code = text_of(t, "FURVAMA");
  } else if (!supplier_shown && heading_present(cols, "F.chelt")) {
    *kind = "F", *code = text_of(t, "FURCHEL");
  } else {
    *kind = text_of(t, "TIPFURN"), *code = text_of(t, "FURNIZOR");
  }
}

// Only kind "F" has a firm type. The firm table's order and record are put back so its other users
// keep their place. Gives "" when the table fails to open or the code is not found.
std::string firm_type(const std::string& kind, const std::string& code) {
  if (kind != "F") return "";
  AliasGuard open({"firm"}, "S");
  dbf::Table* f = table_of("firm");
  if (!open.ok() || !f) return "";
  const uint32_t here = f->recno();
  const int order = f->order();
  std::string type;
  if (f->set_order(1).ok() && f->seek(Value(code), false).ok() && f->found()) type = trim(text_of(f, "TIP"));
  (void)f->set_order(order);
  (void)f->go_to(here);
  return type;
}

void show(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, const std::string& title,
          std::shared_ptr<const std::vector<std::string>> rows) {
  // The block shares ownership of the rows, so they outlive this call while the window reads them.
  // It maps the 1-based row n to its text and gives "" outside 1..size.
  Value value = native_block([rows](xb::Runtime&, std::span<Value> a) {
    const size_t n = !a.empty() && a[0].is_number() ? static_cast<size_t>(a[0].n()) : 0;
    return Value(n >= 1 && n <= rows->size() ? (*rows)[n - 1] : std::string());
  }, "{|n| aRows[n]}");
  const int count = static_cast<int>(rows->size());
  Window w = H_NEWLISTWINDOW("", top, left, bottom, Value(title), Value("HELP"),
                             Value::array({H_NEWLCOLUMN(Value(kHeading), value)}),
                             Value::array({Value::num(count ? 1 : 0), Value::num(1), Value::num(count)}));
  // Enter and Esc both just close the list. HLP_TRANNEIN ignores which one was used.
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  (void)H_POPUPWINDOW(w);
}

}  // namespace

// Always returns true, whether or not a list was shown.
bool HLP_TRANNEIN(std::optional<int> top, std::optional<int> left, std::optional<int> bottom) {
  dbf::Table* t = table_of("tran");
  std::string kind, code;
  if (t && !t->eof()) partner_of(t, &kind, &code);
  // With no tran table, tran at end of file or a blank partner code there is nothing to list, so
  // it only beeps.
  if (trim(code).empty()) {
    (void)H_BEEPKEY();
    return true;
  }
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  auto rows = std::make_shared<std::vector<std::string>>();
  double total = 0;
  // An empty date starts at the newest receipt, so rows come newest first. The legal coefficient
  // (0 for none) ends the walk early.
  walk_unpaid(kind, code, xb::Date{}, unpaid_limit(), [&](const OpenPart& p) {
    rows->push_back(row_of(p));
    total += p.amount;
  });
  // The total is known only after the walk, so it is inserted as the first row afterwards.
  rows->insert(rows->begin(), padr("TOTAL NEPLATIT:", kAmountColumn) + amount_text(total));
  std::string title = "Fact. neplatite: " + kind + "-" + trim(code);
  if (const std::string type = firm_type(kind, code); !type.empty()) title += "/ Tip: " + type;
  (void)wa.select(area);
  show(top, left, bottom, title, rows);
  (void)wa.select(area);
  return true;
}

}  // namespace vd
