// The validation of a cash document: checks before anything is written,
// then one journaled update in which the document type's scripts decide
// the figures, which are written onto the cash record and onto the invoice
// or goods receipt it settles.  Anything that fails inside the update rolls
// every before-image back.
#include <cstdio>
#include <optional>

#include "documents/accounts/formula.h"
#include "documents/journals/month.h"
#include "documents/tdoc/tdoc.h"
#include "documents/family/doc_run.h"
#include "framework/commands/prgexec.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "framework/session/hend.h"
#include "payments/inc/inc.h"
#include "payments/incv/inc_valid.h"
#include "payments/incv/inc_valid_internal.h"
#include "payments/incv/inc_valid_post.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace incvalid;
using docvalid::lock_alias;
using docvalid::unlock_alias;
using xb::Value;

namespace {

// The journal begin() opens when the run is not nested; its name also appears in the message shown
// when H_BEGTRANSACTION answers false.
constexpr const char* kJournal = "JURMARFA";
// Seconds passed to H_MESWAR with the date warnings of check_settled, which warn but never refuse.
constexpr double kWarnSeconds = 2;

bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }
std::string trimmed(const std::string& s) { return xb::text::trim(s); }

// Day, month and four-digit year, zero-padded and separated by slashes: day 5 of month 3 prints as
// "05/03/" followed by the year.
std::string dmy(xb::Date d) {
  int y = 0, m = 0, dd = 0;
  d.to_ymd(y, m, dd);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dd, m, y);
  return buf;
}

// Both the years and the months must match; an empty date on either side gives false, so an
// undefined current month or an undated document fails check_record's month test.
bool same_month(xb::Date a, xb::Date b) {
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  a.to_ymd(y1, m1, d1);
  b.to_ymd(y2, m2, d2);
  return !a.empty() && !b.empty() && y1 == y2 && m1 == m2;
}

// The state after a run: a generated document keeps its "F" mark whether
// it is validated or invalidated.
std::string new_state(const std::string& asked, const std::string& old) {
  // Blanks and any asked 'F' are dropped, and 'F' comes back only from the old state: asked "V  "
  // over old "VF " gives "VF ", and asked "   " over old "VF " gives "F  ", always padded to
  // three.
  std::string s;
  for (char c : asked)
    if (c != ' ' && c != 'F') s += c;
  if (has(old, 'F')) s += 'F';
  return xb::text::padr(s, 3);
}

// One run over the current inc record: run() checks the month, update() takes the journal, the
// locks and the checks, then run_sections() and write_back() write, and release() lets everything
// go once; the fields carry positions and lock states between these steps.
class Validation {
 public:
  explicit Validation(const std::string& state) : state_(xb::text::padr(state, 3)) {}
  void run();

 private:
  // A 'V' anywhere in the three-character requested state means validation; anything else
  // invalidates.
  bool validate() const { return has(state_, 'V'); }
  bool open_and_lock();
  void release();
  void update();
  std::optional<std::string> check_record();
  std::optional<std::string> check_settled();
  std::optional<std::string> check_later();
  std::optional<std::string> begin();
  std::optional<std::string> run_sections();
  std::optional<std::string> write_back();

  std::string state_;
  // nested_ is true when a transaction was already current, so begin() opens none and began_ stays
  // false; began_ tells the roll-back and the finish whether this run opened the journal;
  // released_ makes release() run once.
  bool nested_ = false, began_ = false, released_ = false;
  // Filled by lock_alias, so release() hands each unlock the state its lock reported.
  bool locked_inc_ = false, locked_doc_ = false;
  // save_ collects the work areas H_USEALIAS opened here, which H_CLOSEALIAS in release() closes;
  // cache_ is shared by both TDOC_VALPROCESS sections.
  Value save_ = Value::array();
  Value cache_ = Value::array();
  dbf::Table* inc_ = nullptr;
  dbf::Table* doc_ = nullptr;
  // Record numbers of the cash record and of its settled document, to which the steps return after
  // calls that can move the tables.
  uint32_t recno_ = 0, doc_recno_ = 0;
  std::string doc_alias_, flags_;
  bool payment_ = false;
  unsigned long refusals_ = 0;  // the disk's, when the update began
  HeldWarnings held_;
};

// tdoc and tjur are opened only when they are not already open and are catalogued; the settled
// document's table is opened and locked before inc, and a false from any step becomes a silent
// refusal in update().
bool Validation::open_and_lock() {
  for (const char* alias : {"tdoc", "tjur"})
    if (!table_of(alias) && catalogued(alias) && !H_USEALIAS(AliasList{alias}, save_)) return false;
  if (settles(inc_)) {
    doc_alias_ = payment_ ? "tran" : "fac";
    if (!table_of(doc_alias_) && !H_USEALIAS(AliasList{doc_alias_}, save_)) return false;
    if (!lock_alias(doc_alias_.c_str(), &locked_doc_)) return false;
  }
  return lock_alias("inc", &locked_inc_);
}

// Runs once: it unlocks inc and any settled table, closes the areas this run opened, puts inc back
// on its record and only then shows the warnings held during the checks.
void Validation::release() {
  if (released_) return;
  released_ = true;
  unlock_alias("inc", locked_inc_);
  if (!doc_alias_.empty()) unlock_alias(doc_alias_.c_str(), locked_doc_);
  H_CLOSEALIAS({}, save_);
  if (select_alias("inc")) (void)inc_->go_to(recno_);
  held_.show();
}

// INC_STARE and INC_NB_UPD hold the state and update count read with the form; a difference means
// the record has changed since, and the run stops before its sheet, dates or type are looked at.
std::optional<std::string> Validation::check_record() {
  (void)inc_->go_to(recno_);
  if (text_of(inc_, "STARE") != xb::text::padr(var_text("INC_STARE"), 3) ||
      nb_upd_of(inc_) != static_cast<int>(var_number("INC_NB_UPD")))
    return "Modificari de alt utilizator ! Validare/invalidare ABANDONATA";
  // The inc record is sought again after the sheet test, before any further field is read.
  const bool closed = inc_sheet_closed(text_of(inc_, "NRJUR"), text_of(inc_, "NRFILA"));
  (void)inc_->go_to(recno_);
  if (closed) return "Fila este inchisa, Validare/invalidare interzisa !";
  const xb::Date date = fdate(inc_, "DATA");
  if (LPERARHIVA(date)) return "Data <= data arhiva. Validare/invalidare interzisa";
  // The current month DATAMARFA must be a date in the document's own year and month, and the type
  // must exist; flags_ is set only when every test passes, and the later checks read it.
  const Value month = get_var("DATAMARFA");
  if (!month.is_date() || !same_month(month.date(), date))
    return "Data nu este in Luna Curenta, F6 - modificare luna curenta";
  if (!SR_TDOC(type_key(inc_))) return "Tip document inexistent ! Validare/anulare interzisa";
  flags_ = type_flags(inc_);
  return std::nullopt;
}

std::optional<std::string> Validation::check_settled() {
  if (!settles(inc_)) return std::nullopt;
  bool missing = false;
  doc_ = find_settled(inc_, &missing);
  if (!doc_) return missing_text(inc_);
  doc_recno_ = doc_->recno();
  const std::string currency = text_of(inc_, "MONEDA");
  const std::string kind = text_of(inc_, "TIPFACT");
  const xb::Date date = fdate(inc_, "DATA");
  // A collection's invoice must share its currency unless the type carries 'T' or 'O'; a
  // collection dated before the invoice only draws a warning.
  if (!payment_) {
    if (!has(flags_, 'T') && !has(flags_, 'O') && text_of(doc_, "MONEDA") != currency)
      return "Moneda facturii # moneda incasarii";
    const xb::Date issued = fdate(doc_, "DATAFAC");
    if (!date.empty() && !issued.empty() && date.jd < issued.jd)
      H_MESWAR("Data incasare (" + dmy(date) + ") < Data factura (" + dmy(issued) + ")", kWarnSeconds);
    return std::nullopt;
  }
  // A payment of kind "F" must share the receipt's currency; for any other kind wanted is empty,
  // so a payment in a currency such as "EUR" is refused unless the type carries 'T'.
  const std::string wanted = kind == "F" ? text_of(doc_, "MONEDA") : std::string();
  if (!has(flags_, 'T') && trimmed(wanted) != trimmed(currency)) return "Moneda facturii # moneda platii";
  // Only a validation is refused here; invalidating such a document stays allowed.
  if (validate() && (kind == "V" || kind == "C") && has(text_of(doc_, "OPTVA"), 'z'))
    return "TVA la plata, Vama si Cheltuieli interzis. VALIDARE ABANDONATA !";
  const xb::Date received = fdate(doc_, "DATAINT");
  if (!date.empty() && !received.empty() && date.jd < received.jd)
    H_MESWAR("Data plata (" + dmy(date) + ") < Data receptie (" + dmy(received) + ")", kWarnSeconds);
  return std::nullopt;
}

// In a currency journal a revaluation document freezes the documents of
// the same reference before it, and is frozen by any validated after it.
std::optional<std::string> Validation::check_later() {
  // Only currency documents that settle something are tested; index order 3 is sought on the
  // settled document's number plus its kind, and a higher record number counts as later.
  if (!settles(inc_) || trimmed(text_of(inc_, "MONEDA")).empty()) return std::nullopt;
  const std::string key = text_of(inc_, "NRFAC") + text_of(inc_, "TIPFACT");
  const bool revaluation = has(flags_, 'R');
  const int order = inc_->order();
  std::optional<std::string> refusal;
  if (inc_->set_order(3).ok() && inc_->seek(Value(key), false).ok()) {
    for (; !inc_->eof() && text_of(inc_, "NRFAC") + text_of(inc_, "TIPFACT") == key; vd::nl::disk_ok(inc_->skip(1))) {
      // Skipped: this record and those before it, deleted records and records not validated.
      if (inc_->recno() <= recno_ || inc_->deleted() || !has(text_of(inc_, "STARE"), 'V')) continue;
      // A later validated revaluation freezes every document before it; a revaluation being run is
      // frozen by any later validated document of the same key.
      if (has(text_of(inc_, "CODL"), 'R')) {
        refusal = "Exista document reevaluare ulterior. Validare/anulare interzisa";
        break;
      }
      if (revaluation) {
        refusal = "Exista document incasare/plata ulterior. Validare/anulare interzisa";
        break;
      }
    }
  }
  (void)inc_->set_order(order);
  (void)inc_->go_to(recno_);
  return refusal;
}

std::optional<std::string> Validation::begin() {
  // The disk's refusal count is taken even when nested, because write_back() compares against it
  // to tell whether any write since was refused.
  refusals_ = nl::disk_refusals();
  if (nested_) return std::nullopt;
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  // No answer at all is a silent failure (an empty message); false is a refusal shown with its
  // message.
  if (!begun) return std::string();
  if (!*begun) return "Tranzactie JURMARFA neterminata ! Validare/Invalidare ABANDONATA";
  began_ = true;
  return std::nullopt;
}

std::optional<std::string> Validation::run_sections() {
  // INC_INCEPUT fills the XI_ variables; XI_STAREIP then takes the requested state, which the
  // scripts may change or blank.
  INC_INCEPUT();
  set_var("XI_STAREIP", Value(state_));
  // The list code marks VAT-on-payment documents, and revaluation
  // documents, which freeze the currency documents before them.
  set_var("XI_CODLISTA", Value(has(flags_, 'T') ? "T" : has(flags_, 'R') ? "R" : ""));
  // The before-images of the cash record and of its settled document are written before any script
  // runs, so a failure in either section rolls both back.
  H_WRITETRANSACTION("inc", recno_, "E");
  if (doc_) H_WRITETRANSACTION(doc_alias_, doc_recno_, "E");
  const std::string key = type_key(inc_, 'A');
  // A false from either section is a silent failure.
  if (!TDOC_VALPROCESS(key, "#INCEPUT", cache_)) return std::string();
  if (validate() || has(text_of(inc_, "STARE"), 'V'))
    H_MESHLP(std::string("Se actualizeaza ") + (payment_ ? "receptia." : "factura.") + " Asteptati !");
  (void)inc_->go_to(recno_);
  if (!TDOC_VALPROCESS(key, "#SFIRSIT", cache_)) return std::string();
  (void)inc_->go_to(recno_);
  // A validation whose XI_STAREIP the scripts left blank is refused silently, and write_back()
  // never runs.
  if (validate() && trimmed(var_text("XI_STAREIP")).empty()) return std::string();
  return std::nullopt;
}

std::optional<std::string> Validation::write_back() {
  (void)inc_->go_to(recno_);
  // A failure to select inc or to take the log lock is silent; nothing has been posted yet.
  if (!select_alias("inc") || !H_LOGLOCK()) return std::string();
  // The log's opening commits: a disk that refused it is told, and
  // nothing is written.
  if (!H_LOG("<", LogKey::kDefault, std::string(validate() ? "Validare" : "Invalidare") + " incasare/plata")) {
    H_LOGUNLOCK();
    return std::string();
  }
  Posting p;
  p.validate = validate();
  // A validation keeps the state the scripts left in XI_STAREIP and an invalidation asks for three
  // blanks; either way an old 'F' survives.
  p.state = validate() ? new_state(var_text("XI_STAREIP"), text_of(inc_, "STARE"))
                       : new_state(std::string(3, ' '), text_of(inc_, "STARE"));
  p.flags = flags_;
  p.currency_journal = !trimmed(text_of(inc_, "MONEDA")).empty();
  p.second_method = second_method(payment_);
  p.date = fdate(inc_, "DATA");
  p.currency_amount = fnum(inc_, "SUMAVAL");
  p.lei_amount = fnum(inc_, "SUMA");
  p.old_tvaip = fnum(inc_, "TVAIP");
  p.update_id = docvalid::update_id('I', text_of(inc_, "NRJUR"), text_of(inc_, "NRFILA"));
  // A validation splits XI_SUMA by type: with 'R' all of it is revaluation, with 'O' all of it is
  // provision, else all is booked, so XI_SUMA 100 under 'R' gives booked 0, revaluation 100 and
  // provision 0; an invalidation takes back what the record stored.
  if (validate()) {
    const double amount = var_number("XI_SUMA");
    p.booked = has(flags_, 'R') || has(flags_, 'O') ? 0 : amount;
    p.revaluation = has(flags_, 'R') ? amount : 0;
    p.provision = has(flags_, 'O') ? amount : 0;
  } else {
    p.booked = fnum(inc_, "SUMAFAC");
    // The method decides which field stored the exchange difference, the same field written below.
    p.revaluation = fnum(inc_, p.second_method ? "SUMAREV2" : "SUMAREV");
    p.provision = fnum(inc_, "SUMAPRV2");
  }
  std::optional<std::string> failure;
  if (doc_) {
    (void)doc_->go_to(doc_recno_);
    failure = post_settled(doc_, payment_, text_of(inc_, "TIPFACT"), p);
  } else if (!has(flags_, 'T')) {
    p.tvaip = 0;
  } else {
    p.tvaip = p.old_tvaip;
  }
  (void)inc_->go_to(recno_);
  // post_settled may have changed p.booked (a currency validation books its lei share), and that
  // value is stored; an invalidation zeroes all three amounts.
  const double booked = validate() ? p.booked : 0;
  const double rev = validate() ? p.revaluation : 0;
  const double prv = validate() ? p.provision : 0;
  // Exactly one of SUMAREV and SUMAREV2 takes the difference; the other is zeroed.
  const std::pair<const char*, Value> fields[] = {
      {"STARE", Value(p.state)},
      {"SUMAFAC", Value::num(booked, 2)},
      {"SUMAREV", Value::num(p.second_method ? 0 : rev, 2)},
      {"SUMAREV2", Value::num(p.second_method ? rev : 0, 2)},
      {"SUMAPRV2", Value::num(prv, 2)},
      {"TVAIP", Value::num(p.tvaip, 2)},
      {"CENTDOC", Value(var_text("XI_CENTDOC"))},
      {"CONTCR", Value(var_text("XI_CONTCRSP"))},
      {"CODL", Value(var_text("XI_CODLISTA"))}};
  // The first refused write stops the rest and becomes a silent failure, which the finish rolls
  // back.
  for (const auto& [field, value] : fields)
    if (!failure && !inc_->put(field, value).ok()) failure = std::string();
  // UPD_ID is written only when the table has that field; NB_UPD is always advanced, so a later
  // check_record against an older form buffer sees the change.
  if (!failure && inc_->field_index("UPD_ID") >= 0 && !inc_->put("UPD_ID", Value(p.update_id)).ok())
    failure = std::string();
  if (!failure && !inc_->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(inc_)), 0)).ok()) failure = std::string();
  (void)select_alias("inc");
  // The log's closing commits the cash document and what it settles: a
  // disk that refused that, or any step before, leaves no validation.
  if (!failure && !H_LOG(">")) failure = std::string();
  // Any write the disk refused since begin() fails the run, even when every put reported success.
  if (!failure && nl::disk_refusals() != refusals_) failure = std::string();
  H_LOGUNLOCK();
  return failure;
}

// Every update takes the journal first and the tables' locks after it, as
// the adds do: a station that holds the journal never waits for a lock
// held by one that waits for the journal.  The checks' warnings wait for
// the locks to be let go.
void Validation::update() {
  // Journal first, then locks, then the checks in a fixed order, each run only if the one before
  // it passed; a failure before run_sections() has written nothing.
  payment_ = is_payment(inc_);
  std::optional<std::string> failure = begin();
  if (!failure && !open_and_lock()) failure = std::string();  // a refused lock ends silently
  if (!failure) failure = check_record();
  if (!failure) failure = check_settled();
  if (!failure) failure = check_later();
  held_.stop();
  if (failure) {
    docrun::roll_back(false, began_, "");  // nothing was written yet
    release();
    // An empty message ends the run without showing one.
    if (!failure->empty()) H_MESERR(*failure, 0);
    return;
  }
  failure = run_sections();
  if (!failure) failure = write_back();
  if (!docrun::finish(failure, nested_, began_, [this] { release(); })) return;
}

void Validation::run() {
  // A transaction already current makes this run nested, so it writes into that transaction
  // without opening the journal.
  nested_ = !current_transaction().empty();
  inc_ = table_of("inc");
  // With no inc table or no current record, nothing happens and no message is shown.
  if (!inc_ || inc_->eof()) return;
  recno_ = inc_->recno();
  const Value month = get_var("DATAMARFA");
  if (!month.is_date() || month.date().empty()) {
    H_MESERR("Luna curenta nu este definita !", 0);
    return;
  }
  docrun::guarded([this] { update(); }, began_, [this] { release(); });
}

}  // namespace

// The key is built from the form's buffer in the same layout as type_key: journal padded to 5,
// type to 5 and model to 1; the result of the "#INCEPUT" initialisation is not checked.
bool INC_INITIALIZARE() {
  dbf::Table* inc = table_of("inc");
  const std::string key = xb::text::padr(var_text("INC_NRJUR"), 5) + xb::text::padr(var_text("INC_TIPDOC"), 5) +
                          xb::text::padr(var_text("INC_MODEL"), 1);
  if (!inc || !SR_TDOC(key)) {
    H_MESERR("Tip document inexistent ! Validare/anulare interzisa", 0);
    return false;
  }
  (void)TDOC_INIPROCESS(key, "#INCEPUT", Value());
  return true;
}

bool INC_VALID(const std::string& state) {
  // Without edit access the call returns true having done nothing.
  if (!X_ACCESTEST("E")) return true;
  // The private scope ends X_OPER and the XI_ variables with the call; declare_all resets them to
  // NIL before INC_INCEPUT fills them during the run.
  xb::Runtime::PrivateScope scope(rt());
  // A validation is an edit, also when it follows the add that typed the
  // document: the log names it so.
  make_private("X_OPER", Value("E"));
  declare_all();
  H_MESHLP("Asteptati !");
  Validation(state).run();
  return true;
}

}  // namespace vd
