// The steps of an allocation: the candidates, the suffix of each
// generated document, the amounts it takes and what is left at the end.
#include <algorithm>

#include "payments/inc/inc_buffer_internal.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_alloc.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"

namespace vd::incform {

namespace {

constexpr int kMaxSplit = 99;

bool holds(const std::string& s, char c) { return s.find(c) != std::string::npos; }

}  // namespace

// The client's invoices after the named one (client, then date) that are
// final or proforma, listed, in the journal's currency and still owing.
std::vector<std::string> Allocation::candidates() {
  std::vector<std::string> out;
  dbf::Table* fac = table_of("fac");
  Due named;
  if (text("INC_TIPIP") != "I" || !fac || !invoice_due(text("INC_NRFAC"), &named)) return out;
  const bool negative = text("INC_FL").find('-') != std::string::npos;
  const std::string client = field_text(fac, "TIPBENEF") + field_text(fac, "CODBENEF");
  if (!fac->set_order(3).ok()) return out;
  for ((void)fac->skip(1); !fac->eof(); (void)fac->skip(1)) {
    if (field_text(fac, "TIPBENEF") + field_text(fac, "CODBENEF") != client) break;
    if (fac->deleted() || field_text(fac, "NRJUR") != kInvoices) continue;
    const std::string state = field_text(fac, "STARE");
    if (!holds(state, 'V') && !holds(state, 'P')) continue;
    if (!holds(field_text(fac, "CODL"), 'F')) continue;
    if (trim(field_text(fac, "MONEDA")) != trim(text("INC_MONEDA"))) continue;
    const double due = round2(field_number(fac, "VALINC") + field_number(fac, "VALREV") - field_number(fac, "VALPLA"));
    if (due > 0 || (negative && due != 0)) out.push_back(field_text(fac, "NRFAC"));
  }
  return out;
}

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
// more than what is left.  A payment settles only the receipt it names.
void Allocation::take_candidate(const std::string& nr) {
  Due due;
  if (text("INC_TIPIP") == "I" && invoice_due(nr, &due)) take_invoice(nr, due, false);
  inc::note_due();
  set("INC_REFSEEN", xb::Value(text("INC_NRFAC")));
  if (lei_) {
    const double lei = std::max(0.0, std::min(left_lei_, number("INC_DE")));
    set("INC_SUMA", xb::Value::num(lei, 2));
    set("INC_SUMAR", xb::Value::num(round2(left_lei_ - lei), 2));
    return;
  }
  const double rate = number("INC_CURS");
  const double cur = std::max(0.0, std::min(left_cur_, number("INC_DEVAL")));
  set("INC_SUMAVAL", xb::Value::num(cur, 2));
  set("INC_SUMA", xb::Value::num(round2(cur * rate), 2));
  set("INC_SUMARV", xb::Value::num(round2(left_cur_ - cur), 2));
  set("INC_SUMAR", xb::Value::num(round2((left_cur_ - cur) * rate), 2));
}

// The last document names nothing and takes the whole rest.
void Allocation::take_rest() {
  clear_reference();
  if (lei_) {
    set("INC_SUMA", xb::Value::num(left_lei_, 2));
  } else {
    set("INC_SUMAVAL", xb::Value::num(left_cur_, 2));
    set("INC_SUMA", xb::Value::num(round2(left_cur_ * number("INC_CURS")), 2));
  }
  set("INC_SUMAR", xb::Value::num(0, 2));
  set("INC_SUMARV", xb::Value::num(0, 2));
}

void Allocation::allocate() {
  const std::string nr = text("INC_NRDOC");
  if (xb::text::rtrim(nr).size() + 3 > kNumberWidth) {
    H_MESERR("Numar document prea lung. Modificati numar document si reluati", 0);
    return;
  }
  started_ = true;
  left_lei_ = number("INC_SUMA");
  left_cur_ = number("INC_SUMAVAL");
  set("INC_SMONEDA", xb::Value(text("INC_MONEDA")));
  // The fac table's place and order come back when the allocation ends.
  dbf::Table* fac = table_of("fac");
  std::optional<nl::KeepOrder> keep;
  if (fac) keep.emplace(fac);
  std::vector<std::string> queue = candidates();
  queue.insert(queue.begin(), text("INC_NRFAC"));
  set("INC_ALLOC", xb::Value("g"));
  for (size_t next = 0;;) {
    const bool last = next >= queue.size();
    if (!next_number()) return;
    set("INC_SUMAR0", xb::Value::num(left_lei_, 2));
    set("INC_SRV0", xb::Value::num(left_cur_, 2));
    if (last) {
      take_rest();
    } else {
      take_candidate(queue[next++]);
    }
    if (!run_form(false, false, "g")) return;
    const std::string chosen = save_document(true);
    ignored_ = chosen == "Ignora";
    if (chosen.empty() || chosen == "Abandon") return;
    if (ignored_) {
      if (last) return;
      continue;
    }
    left_lei_ = lei_ ? number("INC_SUMAR") : round2(number("INC_SUMARV") * number("INC_CURS"));
    left_cur_ = number("INC_SUMARV");
    if (last || (lei_ ? left_lei_ : left_cur_) <= 0) return;
  }
}

void Allocation::warn_left() {
  const double left = lei_ ? left_lei_ : left_cur_;
  if (!started_ || left <= 0) return;
  const std::string unit = lei_ ? "lei" : trim(text("INC_MONEDA"));
  (void)H_OPTIONBOX("Atentie !", {"Suma de: " + trim(xb::str_number(left, 12, 2)) + " " + unit + " nu a fost repartizata !"},
                    {" Terminare "});
}

}  // namespace vd::incform
