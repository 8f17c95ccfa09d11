// The validation of an issue document: checks before anything is written,
// then one journaled update in which the lines' lots give up (or take
// back) their quantities and the type's scripts compute the prices and
// totals.  A refusal anywhere inside rolls every before-image back, so the
// header, the lines, the lots, a return's invoice and the generated cash
// documents stay as they were.
#include "documents/accounts/formula.h"
#include "documents/family/doc_run.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/prgexec.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "framework/session/hend.h"
#include "goods/stock/doc_valid.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_valid_run.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using xb::Value;

namespace facvalid {

namespace {

constexpr const char* kJournal = "JURMARFA";
std::string g_requested;

}  // namespace

const std::string& requested_state() { return g_requested; }

Validation::Validation(const std::string& state, const Value& neg_stock)
    : state_(padr(state, 3)), neg_stock_(neg_stock), previous_state_(g_requested) {
  g_requested = state_;
}

Validation::~Validation() { g_requested = previous_state_; }

bool Validation::open_and_lock() {
  for (const char* alias : {"nomm", "tdoc", "tjur", "lotm", "facr"})
    if (!table_of(alias) && catalogued(alias) && !H_USEALIAS(AliasList{alias}, save_)) return false;
  // Inside an outer update the tables are normally locked already; those
  // that are not are locked here all the same, since writing needs it.
  if (!docvalid::lock_alias("fac", &locked_fac_) || !docvalid::lock_alias("lotm", &locked_lotm_) ||
      !docvalid::lock_alias("facr", &locked_facr_))
    return false;
  if (invoice() && catalogued("inc")) {
    if (!table_of("inc") && !H_USEALIAS(AliasList{"inc"}, save_)) return false;
    if (!docvalid::lock_alias("inc", &locked_inc_)) return false;
  }
  // Lines, lots and documents are sought by key: a browse's filter must
  // not hide them.
  for (const char* alias : {"fac", "facr", "lotm", "inc"}) {
    dbf::Table* t = table_of(alias);
    if (!t || t->filter_text().empty()) continue;
    filters_.emplace_back(t, t->filter_text());
    (void)t->set_filter(std::string());
  }
  return true;
}

void Validation::release() {
  if (released_) return;
  released_ = true;
  for (auto& [t, filter] : filters_) (void)t->set_filter(filter);
  docvalid::unlock_alias("inc", locked_inc_);
  docvalid::unlock_alias("facr", locked_facr_);
  docvalid::unlock_alias("lotm", locked_lotm_);
  docvalid::unlock_alias("fac", locked_fac_);
  H_CLOSEALIAS({}, save_);
  if (fac_ && select_alias("fac")) (void)fac_->go_to(recno_);
  held_.show();
}

Refusal Validation::begin() {
  refusals_ = nl::disk_refusals();
  if (nested_) return std::nullopt;
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return std::string();
  if (!*begun) return "Tranzactie JURMARFA neterminata ! ABANDONARE Validare/Anulare";
  began_ = true;
  return std::nullopt;
}

// The scripts veto by the state they leave: a validation ending blank, a
// cancellation ending with a state.
bool Validation::vetoed() const {
  const bool blank = xb::text::trim(var_text("XF_STAREFAC")).empty();
  return cancel() ? !blank : blank;
}

void Validation::roll_back(const std::string& message) { docrun::roll_back(nested_, began_, message); }

void Validation::run() {
  nested_ = !current_transaction().empty();
  fac_ = table_of("fac");
  if (!fac_ || fac_->eof()) return;
  recno_ = fac_->recno();
  key_ = type_key(fac_);
  sections_ = key_;
  journal_ = padr(text_of(fac_, "NRJUR"), 5);
  docrun::guarded([this] { update(); }, began_, [this] { release(); });
  release();
}

void Validation::update() {
  Refusal failure = begin();
  if (!failure && !open_and_lock()) failure = std::string();
  if (!failure) failure = check_document();
  if (!failure && (final() || proforma())) failure = check_company_and_client();
  if (!failure && invoice()) failure = check_collections();
  if (!failure && a_return()) failure = check_return();
  held_.stop();
  if (failure) {
    docrun::roll_back(false, began_, "");  // nothing was written yet
    release();
    // Inside an outer update the caller must not go on as if validated.
    if (nested_) roll_back(*failure);
    if (!failure->empty()) H_MESERR(*failure, 0);
    return;
  }
  initial_values();
  H_WRITETRANSACTION("fac", recno_, "E");
  if (!TDOC_VALPROCESS(sections_, "#INCEPUT", cache_)) failure = std::string();
  if (!failure) failure = run_lines();
  if (!failure && !cancel()) failure = totals_window();
  if (!failure) failure = closing_sections();
  if (!failure && a_return()) failure = return_effect();
  if (!failure && !a_return() && (final() || proforma())) failure = vat_on_collection();
  if (!failure && vetoed()) failure = std::string();
  if (!failure) failure = write_back();
  if (!docrun::finish(failure, nested_, began_, [this] { release(); })) return;
}

}  // namespace facvalid

using namespace facvalid;

bool FAC_VALID(const std::string& state, const Value& neg_stock) {
  xb::Runtime::PrivateScope scope(rt());
  // The run is an edit of the document, whoever calls it: the access test
  // and the event log go by that.
  make_private("X_OPER", Value("E"));
  if (!X_ACCESTEST("E")) return true;
  declare_all();
  Activity activity('V');
  H_MESHLP("Asteptati !");
  Validation(state, neg_stock).run();
  return true;
}

bool FAC_INITIALIZARE() {
  // A document being added is not the current record yet: its buffer names
  // the type whose initialisation runs.
  return docrun::start_type({table_of("fac"), "FAC_", "TIP", type_key, "XF_LOPTVA"});
}

bool FAC_LOTMFILT() {
  const Value filter = get_var("XF_FILTLOT");
  dbf::Table* lots = table_of("lotm");
  if (!lots || !filter.is_string() || xb::text::trim(filter.str()).empty()) return true;
  const std::string before = lots->filter_text();
  if (!lots->set_filter(filter.str()).ok()) {
    (void)lots->set_filter(before);
    return true;
  }
  set_var("XF_FILTLOT0", Value(before));
  return true;
}

bool FAC_TERMINARE() {
  const Value kept = get_var("XF_FILTLOT0");
  dbf::Table* lots = table_of("lotm");
  if (!lots || !kept.is_string()) return true;
  (void)lots->set_filter(kept.str());
  if (xb::text::trim(kept.str()).empty() || lots->eof()) return true;
  // The record the lot filter left may be one the old filter hides.
  nl::AreaRestore area;
  if (!select_alias("lotm")) return true;
  Value keeps;
  try {
    keeps = rt().eval(kept.str());
  } catch (const ProgramEnd&) {
    throw;  // the program is ending: never a value
  } catch (...) {
    keeps = Value(true);
  }
  if (!(keeps.is_logical() && keeps.logical()) && lots->skip(1).ok() && lots->eof()) (void)lots->go_top();
  return true;
}

}  // namespace vd
