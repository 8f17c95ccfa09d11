// The posting runs' walk over a table of documents.
#include "receipts/tranv/posting_walk.h"

#include "goods/stock/doc_valid.h"
#include "ui/input/keys.h"

namespace vd::posting {

namespace {

constexpr int kEsc = 27;

}  // namespace

// The caller's order is saved and put back on every way out. The walk stops when filter "D" fails,
// at the end of the table, on Esc or when a skip fails; it returns false only on Esc or when each
// fails.
bool walk(dbf::Table* t, const Walk& w) {
  bool ok = true;
  const int order = t->order();
  (void)t->set_order(w.order);
  (void)t->seek(w.start, true);
  while (!t->eof() && docvalid::posting_filter(w.filter, "D")) {
    const uint32_t here = t->recno();
    w.declare();
    if (H_INKEY() == kEsc) {
      docvalid::posting_line(w.esc_line);
      ok = false;
      break;
    }
    if (!t->deleted() && (!w.eligible || w.eligible(t)) && docvalid::posting_filter(w.filter, "C") &&
        !w.each(t, here)) {
      ok = false;
      break;
    }
    (void)t->set_order(w.order);
    (void)t->go_to(here);
    if (!t->skip(1).ok()) break;
  }
  (void)t->set_order(order);
  return ok;
}

}  // namespace vd::posting
