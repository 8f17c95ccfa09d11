// The steps of an allocation: the suffix of each generated document, the
// amounts it takes, what an ignored or abandoned one gives back, what is
// left at the end, and the browse following the saved documents.
#include <algorithm>

#include "payments/inc/inc_buffer_internal.h"
#include "payments/incb/inc_browse.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_alloc.h"
#include "payments/incf/inc_form_fields.h"
#include "platform/xbase/format.h"
#include "ui/browse/browse.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd::incform {

namespace {

constexpr int kMaxSplit = 99;

// The receipt part a generated payment settles becomes its reference.
void take_receipt_part(const Candidate& c) {
  Receipt r;
  if (!receipt_part_of(c.nr, c.kind, &r)) return;
  set("INC_NRFAC", xb::Value(pad(c.nr, 6)));
  set("INC_TIPFACT", xb::Value(pad(trim(c.kind).empty() ? "F" : c.kind, 1)));
  set("INC_OBS1FAC", xb::Value(pad(r.explanation, 40)));
  set("INC_CONTCR", xb::Value(pad(r.account, 11)));
}

}  // namespace

// The next suffix; false when there is no room for another.
bool Allocation::next_number() {
  if (ignored_) return true;
  if (counter_ >= kMaxSplit) {
    H_MESERR("Numar ordine document generat > 99 !", 0);
    return false;
  }
  set("INC_NRDOC", xb::Value(with_suffix(text("INC_NRDOC"), counter_, counter_ + 1)));
  ++counter_;
  return true;
}

// A generated document settles its candidate: no more than it owes, no
// more than what is left.
void Allocation::take_candidate(const Candidate& c) {
  Due due;
  if (text("INC_TIPIP") == "I") {
    if (invoice_due(c.nr, &due)) take_invoice(c.nr, due, false);
  } else {
    take_receipt_part(c);
  }
  inc::note_due();
  inc::note_names();
  set("INC_REFSEEN", xb::Value(text("INC_NRFAC")));
  Due owed;
  owed.lei = number("INC_DE");
  owed.currency = number("INC_DEVAL");
  allocated_amounts(owed);
}

// The last document names nothing and takes the whole rest.
void Allocation::take_rest() {
  clear_reference();
  if (text("INC_TIPIP") == "P") set("INC_TIPFACT", xb::Value(" "));
  inc::note_names();
  set("INC_REFSEEN", xb::Value(text("INC_NRFAC")));
  if (lei_) {
    set("INC_SUMA", xb::Value::num(left_.lei, 2));
  } else {
    set("INC_SUMAVAL", xb::Value::num(left_.currency, 2));
    set("INC_SUMA", xb::Value::num(round2(left_.currency * number("INC_CURS")), 2));
  }
  set("INC_SUMAR", xb::Value::num(0, 2));
  set("INC_SUMARV", xb::Value::num(0, 2));
}

// A document not written gives back all it took: what is left is again
// what was left before it.
void Allocation::undo_document() {
  set("INC_SUMA", xb::Value::num(0, 2));
  set("INC_SUMAVAL", xb::Value::num(0, 2));
  set("INC_SUMAR", xb::Value::num(left_.lei, 2));
  set("INC_SUMARV", xb::Value::num(left_.currency, 2));
}

void Allocation::warn_left() {
  const double left = lei_ ? left_.lei : left_.currency;
  if (!started_ || left <= 0) return;
  const std::string unit = lei_ ? "lei" : trim(text("INC_MONEDA"));
  (void)H_OPTIONBOX("Atentie !", {"Suma de: " + trim(xb::str_number(left, 12, 2)) + " " + unit + " nu a fost repartizata !"},
                    {" Terminare "});
}

void show_in_browse(uint32_t recno) {
  Window w = inc::current_browse();
  if (!w || recno == 0) return;
  nl::AreaRestore area;
  const xb::Value state = w.slot(W_STATE);
  const int lines = state.is_array() && state.arr().size() >= FS_DATALINES &&
                            state.arr()[FS_DATALINES - 1].is_number()
                        ? static_cast<int>(state.arr()[FS_DATALINES - 1].n())
                        : 1;
  kind::set_at(w.slot(W_PARAMS), FP_LINE, xb::Value::num(std::max(lines, 1)));
  HF_REFRPOS(w, recno, false);
}

void stand_on_sheet(const std::string& journal, const std::string& sheet) {
  dbf::Table* tb = table_of("inc");
  if (!tb) return;
  nl::AreaRestore area;
  const uint32_t at = nl::keeping(tb, [&] {
    const std::string key = pad(trim(journal), inc::kJournalWidth) + pad(trim(sheet), inc::kSheetWidth);
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(key), true).ok() || tb->eof()) return 0u;
    return tb->recno();
  });
  if (at == 0) return;
  (void)tb->go_to(at);
  if (Window w = inc::current_browse()) HF_REFRPOS(w, at, false);
}

}  // namespace vd::incform
