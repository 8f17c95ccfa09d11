// INC_ADD: the typed document and, when its amount exceeds what the named
// invoice owes, the surplus spread over the client's next open invoices:
// one document each, numbered base + "/01", "/02" ..., the rest on a last
// document naming nothing.  A generated document may be ignored (its
// suffix goes to the next one) or the allocation abandoned; whatever is
// not spread is reported at the end.
#include <algorithm>
#include <cstdio>

#include "documents/tdoc/tdoc_ui.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_alloc.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"

namespace vd::incform {

namespace {

std::string amount_text(double v) { return xb::str_number(v, 12, 2); }

bool journal_empty() {
  dbf::Table* tb = table_of("inc");
  const std::string jur = pad(trim(text("X_JUR")), 5);
  return nl::keeping(tb, [&] {
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(jur), true).ok()) return true;
    for (; !tb->eof(); (void)tb->skip(1)) {
      if (field_text(tb, "NRJUR") != jur) return true;
      if (!tb->deleted()) return false;
    }
    return true;
  });
}

}  // namespace

bool Allocation::balance_of_empty_journal() {
  if (!INC_INIT("S")) return true;
  if (!run_form(false, false, "")) return true;
  bool refused = false;
  (void)save_add(&refused);
  return true;
}

// The journal's type picker, started on the current record's type.
bool Allocation::choose_type() {
  dbf::Table* tb = table_of("inc");
  const std::string start =
      tb && !tb->eof() ? pad(field_text(tb, "TIPDOC"), 5) + pad(field_text(tb, "MODEL"), 1) : std::string();
  if (!HLP_TDOCADD(std::nullopt, std::nullopt, std::nullopt, trim(text("X_JUR")), false, start)) return false;
  (void)select_inc();
  return true;
}

std::string Allocation::save_document(bool generated) {
  std::vector<std::string> items;
  if (text("INC_TIPIP") != "S") {
    if (may_validate()) items.push_back("Validare");
    else if (generated) items.push_back("Continuare");
    if (generated) {
      items.push_back("Ignora ");
      items.push_back("Abandon");
    }
  }
  std::string chosen = "Continuare";
  if (!items.empty()) {
    chosen = choose(items, 1, 79);
    if (chosen.empty()) chosen = "Abandon";
    if (items.size() == 1 && chosen == "Abandon") chosen = "Continuare";  // the typed document is kept
  }
  if (chosen == "Ignora" || chosen == "Abandon") return chosen;
  bool number_refused = false;
  if (!save_add(&number_refused)) return "";
  if (chosen == "Validare") (void)run_named("INC_VALID", {xb::Value("V  ")});
  return chosen;
}

// The surplus of the typed document over what its invoice owes.
bool Allocation::typed_document() {
  if (!run_form(false, false, "")) return false;
  const double amount = lei_ ? number("INC_SUMA") : number("INC_SUMAVAL");
  const double due = lei_ ? number("INC_DE") : number("INC_DEVAL");
  const std::string kind = text("INC_TIPIP");
  const bool candidate = !trim(text("INC_NRFAC")).empty() && !trim(text("INC_PARTENER")).empty() &&
                         (kind == "I" || kind == "P") && amount > 0;
  const double surplus = candidate ? std::max(0.0, round2(amount - due)) : 0;
  if (surplus == 0) {
    (void)save_document(false);
    return false;
  }
  const bool in = kind == "I";
  const std::string unit = lei_ ? " lei" : " " + trim(text("INC_MONEDA"));
  const std::vector<std::string> lines = {
      std::string("Suma ") + (in ? "incasata:   " : "platita:    ") + amount_text(amount) + unit,
      std::string("Suma de ") + (in ? "incasat: " : "platit:  ") + amount_text(due),
      "----------------------------------",
      "Diferenta:       " + amount_text(surplus),
      "",
      std::string("Repartizati diferenta pe facturile ") +
          (in ? "neincasate ale clientului: " : "neplatite ale furnizorului: "),
      trim(text("INC_PARTENER")) + " - " + trim(text("INC_OBSPART")) + " ?"};
  const int b = H_OPTIONBOX("", lines, {" Repartizare ", " Acceptare suma ", " Esc - Abandon "});
  if (b == 2) (void)save_document(false);
  return b == 1;
}

void Allocation::start() {
  if (journal_empty()) {
    (void)balance_of_empty_journal();
    return;
  }
  if (!choose_type()) return;
  if (!INC_INIT()) return;
  if (registered("INC_INITIALIZARE")) (void)call("INC_INITIALIZARE");
  lei_ = trim(text("INC_MONEDA")).empty();
  if (typed_document()) allocate();
  warn_left();
}

}  // namespace vd::incform
