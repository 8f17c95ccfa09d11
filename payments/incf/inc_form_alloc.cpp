// INC_ADD: the typed document and, when its amount exceeds what the named
// invoice or goods receipt owes, the surplus spread over the partner's
// next open documents: one document each, numbered base + "/01", "/02"
// ..., the rest on a last document naming nothing.  A generated document
// may be ignored (its suffix goes to the next one) or the allocation
// abandoned; whatever is not spread is reported at the end.
#include <algorithm>

#include "documents/family/doc_form.h"
#include "documents/tdoc/tdoc_ui.h"
#include "framework/data/disk_status.h"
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
    for (; !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      if (field_text(tb, "NRJUR") != jur) return true;
      if (!tb->deleted()) return false;
    }
    return true;
  });
}

}  // namespace

// Where fac and tran stood (and tran's filter) before the allocation moved
// them; they come back when it ends.
struct Allocation::Places {
  std::optional<nl::KeepOrder> fac, tran;
  std::optional<nl::FilterLifted> tran_filter;
  Places() {
    if (dbf::Table* t = table_of("fac")) fac.emplace(t);
    if (dbf::Table* t = table_of("tran")) {
      tran.emplace(t);
      tran_filter.emplace(t);
    }
  }
};

Allocation::Allocation() = default;
Allocation::~Allocation() = default;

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
    // The typed document is written whatever was chosen.
    if (!generated && chosen == "Abandon") chosen = "Continuare";
  }
  retype_ = false;
  resume_.clear();
  if (chosen == "Ignora" || chosen == "Abandon") return chosen;
  if (!save_add(&retype_, &resume_)) return "";
  dbf::Table* tb = table_of("inc");
  const uint32_t saved = tb ? tb->recno() : 0;
  if (chosen == "Validare") (void)run_named("INC_VALID", {xb::Value("V  ")});
  show_in_browse(saved);
  return chosen;
}

// The form, typed again from the field whose check the last save refused.
bool Allocation::run_resumed(const std::string& state) {
  docform::ResumeOn on(resume_);
  return run_form(false, false, state);
}

// The surplus of the typed document over what its invoice or receipt
// owes: the question whether to spread it.
Allocation::State Allocation::typed_document() {
  retype_ = false;
  if (!run_resumed("")) return State::kEnd;
  const double amount = lei_ ? number("INC_SUMA") : number("INC_SUMAVAL");
  const double due = lei_ ? number("INC_DE") : number("INC_DEVAL");
  const std::string kind = text("INC_TIPIP");
  const bool candidate = !trim(text("INC_NRFAC")).empty() && !trim(text("INC_PARTENER")).empty() &&
                         (kind == "I" || kind == "P") && amount > 0;
  const double surplus = candidate ? std::max(0.0, round2(amount - due)) : 0;
  if (surplus == 0) {
    (void)save_document(false);
    return retype_ ? State::kTyped : State::kEnd;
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
  if (b == 1) return State::kStart;
  return retype_ ? State::kTyped : State::kEnd;
}

// The whole typed amount is left to spread; the document named in the
// form is the first to take from it.
Allocation::State Allocation::begin() {
  const std::string nr = text("INC_NRDOC");
  if (xb::text::rtrim(nr).size() + 3 > kNumberWidth) {
    H_MESERR("Numar document prea lung. Modificati numar document si reluati", 0);
    return State::kEnd;
  }
  started_ = true;
  left_ = {number("INC_SUMA"), number("INC_SUMAVAL")};
  set("INC_SUMA", xb::Value::num(0, 2));
  set("INC_SUMAVAL", xb::Value::num(0, 2));
  set("INC_SMONEDA", xb::Value(text("INC_MONEDA")));
  places_ = std::make_unique<Places>();
  queue_ = {{text("INC_NRFAC"), text("INC_TIPIP") == "P" ? text("INC_TIPFACT") : std::string()}};
  for (Candidate& c : text("INC_TIPIP") == "I" ? invoice_candidates() : receipt_candidates())
    queue_.push_back(std::move(c));
  set("INC_ALLOC", xb::Value("g"));
  return State::kGenerated;
}

Allocation::State Allocation::generated(State s) {
  if (!next_number()) return State::kEndOfAllocation;
  set("INC_SUMAR0", xb::Value::num(left_.lei, 2));
  set("INC_SRV0", xb::Value::num(left_.currency, 2));
  if (s == State::kLast) {
    take_rest();
  } else {
    take_candidate(queue_[next_++]);
  }
  std::string chosen;
  resume_.clear();
  do {
    if (!run_resumed("g")) {
      undo_document();
      return State::kEndOfAllocation;
    }
    chosen = save_document(true);
  } while (retype_);
  return after_generated(s, chosen);
}

// What follows a generated document's save choice.
Allocation::State Allocation::after_generated(State s, const std::string& chosen) {
  ignored_ = chosen == "Ignora";
  if (chosen.empty() || chosen == "Abandon" || ignored_) undo_document();
  if (chosen.empty() || chosen == "Abandon" || (ignored_ && s == State::kLast)) return State::kEndOfAllocation;
  if (!ignored_) {
    left_.currency = number("INC_SUMARV");
    left_.lei = lei_ ? number("INC_SUMAR") : round2(left_.currency * number("INC_CURS"));
    if (s == State::kLast || (lei_ ? left_.lei : left_.currency) <= 0) return State::kEndOfAllocation;
  }
  return next_ < queue_.size() ? State::kGenerated : State::kLast;
}

Allocation::State Allocation::end_of_allocation() {
  places_.reset();
  set("INC_ALLOC", xb::Value(""));
  return State::kEnd;
}

Allocation::State Allocation::step(State s) {
  switch (s) {
    case State::kTyped: return typed_document();
    case State::kStart: return begin();
    case State::kGenerated:
    case State::kLast: return generated(s);
    case State::kEndOfAllocation: return end_of_allocation();
    case State::kEnd: break;
  }
  return State::kEnd;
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
  for (State s = State::kTyped; s != State::kEnd;) s = step(s);
  warn_left();
}

}  // namespace vd::incform
