// The lot split: a quantity asked beyond the chosen lot's stock is spread
// over the article's lots in the same stock location, by receipt number.
// Every line one split writes bears one mark in SPLIT, so that deleting
// the split later removes exactly those lines.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "issues/facr/facr_ops.h"
#include "issues/facr/facr_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::facrops {

using namespace ref::detail;
using xb::Value;

namespace {

double round_to(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

struct Lot {
  std::string nrtran, tipgest;
  double stock = 0, pliv = 0, pvin = 0, pcont = 0, pini = 0;
};

double number_of(dbf::Table* t, const char* field) {
  const Value v = field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

Lot lot_here(dbf::Table* t) {
  return {text_of(t, "NRTRAN"),         text_of(t, "TIPGEST"),       round_to(number_of(t, "STOCI") - number_of(t, "IESIRI"), 3),
          number_of(t, "PLIV"),         number_of(t, "PVIN"),        number_of(t, "PCONT"),
          number_of(t, "PINI")};
}

size_t width_of(dbf::Table* t, const char* field) {
  const int i = t->field_index(field);
  return i >= 0 ? t->fields()[static_cast<size_t>(i)].len : 0;
}

// The lot the line names, from lotm's order 1.
bool chosen_lot(Lot* out) {
  dbf::Table* t = table_of("lotm");
  if (!t) return false;
  const std::string key = padr(nl::var_text("FACR_NRTRAN"), width_of(t, "NRTRAN")) +
                          padr(nl::var_text("FACR_CODMAT"), width_of(t, "CODMAT")) +
                          padr(nl::var_text("FACR_GEST"), width_of(t, "GEST"));
  const int order = t->order();
  const bool found = t->set_order(1).ok() && t->seek(Value(key), false).ok() && t->found() && !t->deleted();
  if (found) *out = lot_here(t);
  (void)t->set_order(order);
  return found;
}

// The article's lots in the location (order 2, location + article), by
// receipt number.
std::vector<Lot> lots_of_article() {
  std::vector<Lot> out;
  dbf::Table* t = table_of("lotm");
  const std::string key = padr(nl::var_text("FACR_GEST"), width_of(t, "GEST")) +
                          padr(nl::var_text("FACR_CODMAT"), width_of(t, "CODMAT"));
  const int order = t->order();
  if (t->set_order(2).ok() && t->seek(Value(key), true).ok())
    for (; !t->eof() && text_of(t, "GEST") + text_of(t, "CODMAT") == key; vd::nl::disk_ok(t->skip(1)))
      if (!t->deleted()) out.push_back(lot_here(t));
  (void)t->set_order(order);
  std::stable_sort(out.begin(), out.end(), [](const Lot& a, const Lot& b) { return a.nrtran < b.nrtran; });
  return out;
}

bool receipt_validated(const std::string& nrtran) {
  dbf::Table* t = table_of("tran");
  if (!t) return false;
  const int order = t->order();
  const bool ok = t->set_order(1).ok() && t->seek(Value(nrtran), false).ok() && t->found() && !t->deleted() &&
                  text_of(t, "STARE").rfind('V', 0) == 0;
  (void)t->set_order(order);
  return ok;
}

// Without a pricing letter the line is priced at book value.
bool book_value_variant() {
  std::string layout = nl::var_text("FAC_FL");
  if (!layout.empty() && layout[0] == 'r') layout.erase(0, 1);
  return layout.empty() || std::string("altvELRAV").find(layout[0]) == std::string::npos;
}

bool usable(const Lot& lot, const Lot& chosen) {
  if (lot.stock <= 0 || lot.tipgest != chosen.tipgest) return false;
  if (chosen.tipgest == "MA" && round_to(lot.pvin, 4) != round_to(chosen.pvin, 4)) return false;
  return receipt_validated(lot.nrtran);
}

void price_line(const Lot& lot, const Lot& chosen, double qty, bool book) {
  xb::Runtime& rt = nl::rt();
  rt.assign("FACR_NRTRAN", Value(lot.nrtran));
  rt.assign("FACR_CANT", Value::num(qty, 3));
  rt.assign("FACR_PUCONT", Value::num(lot.pcont, 4));
  if (book) {
    for (const char* f : {"FACR_PULIV", "FACR_PUVIN", "FACR_PUINI"}) rt.assign(f, Value::num(lot.pcont, 4));
    return;
  }
  if (chosen.tipgest == "MA") {
    rt.assign("FACR_PULIV", Value::num(chosen.pliv, 4));
    rt.assign("FACR_PUVIN", Value::num(chosen.pvin, 4));
  }
  rt.assign("FACR_PUINI", Value::num(lot.pini, 4));
}

// A mark no other split of the document bears: this station's code and
// the next number after every mark the document holds.  The caller holds
// the header's lock, which every split of the document takes.
std::string new_mark() {
  dbf::Table* t = lines();
  long top = 0;
  for (uint32_t r : document_lines(t)) {
    (void)t->go_to(r);
    const std::string mark = text_of(t, "SPLIT");
    if (mark.size() > 2) top = std::max(top, std::strtol(mark.c_str() + 2, nullptr, 10));
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06ld", (top + 1) % 1000000);
  return padr(H_STATID(), 2) + digits;
}

std::string quantity_text(double q) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%13.3f", q);
  return buf;
}

// The next line's form draws its keys on the bottom row at once: the
// warning waits a moment (or a key) so that it is read.
void remainder_warning(double has, double should) {
  H_MESWAR("Ultimul lot are" + quantity_text(has) + " si ar trebui" + quantity_text(should), 3);
}

// What no lot could take goes onto the last line written: that lot will
// go below zero at validation, which the user is told.
bool add_remainder(uint32_t recno, double remainder) {
  dbf::Table* t = lines();
  go_line(recno);
  if (!H_RECLOCK()) return false;
  const double before = number_of(t, "CANT");
  const double after = round_to(before + remainder, 3);
  bool written = false;
  {
    LogLock log;
    if (log.ok()) {
      go_line(recno);
      written = H_LOG("<") && vd::nl::disk_ok(t->put("CANT", Value::num(after, 3)));
      written = vd::nl::disk_committed(*t) && written;
      written = H_LOG(">") && written;
    }
  }
  go_line(recno);
  H_UNLOCK();
  if (written) remainder_warning(before, after);
  return written;
}

}  // namespace

bool split_applies() {
  Lot chosen;
  return layout_has('S') && chosen_lot(&chosen) && chosen.stock > 0 && nl::var_number("FACR_CANT") > chosen.stock;
}

bool split_line() {
  Lot chosen;
  if (!chosen_lot(&chosen)) return true;
  const std::string mark = new_mark();
  const bool book = book_value_variant();
  double remainder = round_to(nl::var_number("FACR_CANT"), 3);
  uint32_t last = 0;
  for (const Lot& lot : lots_of_article()) {
    if (remainder <= 0) break;
    if (!usable(lot, chosen)) continue;
    const double qty = std::min(lot.stock, remainder);
    price_line(lot, chosen, qty, book);
    if (!FACR_APPEND(mark)) {
      refuse(kAddStopped);
      return false;
    }
    last = lines()->recno();
    remainder = round_to(remainder - qty, 3);
  }
  if (remainder <= 0) return true;
  if (last == 0) {
    // No lot could take any of it: the line goes as asked, on its lot.
    if (!FACR_APPEND(mark)) return false;
    remainder_warning(chosen.stock, remainder);
    return true;
  }
  return add_remainder(last, remainder);
}

}  // namespace vd::facrops
