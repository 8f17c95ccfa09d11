// The validation of a receipt: checks before anything is written, then one
// journaled update in which the document type's scripts compute the lots'
// unit prices and the header's totals, which are written back with the
// new state.  Anything that fails inside the update rolls every
// before-image back.
#include <cmath>
#include <cstdio>
#include <optional>

#include "documents/accounts/account.h"
#include "documents/accounts/formula.h"
#include "documents/journals/month.h"
#include "documents/tdoc/tdoc.h"
#include "documents/family/doc_run.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/commands/prgexec.h"
#include "framework/session/xparam.h"
#include "goods/stock/doc_valid.h"
#include "goods/stock/tvai.h"
#include "goods/taxes/icm_rates.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/tranv/tran_valid.h"
#include "receipts/tranv/tran_valid_internal.h"
#include "reference/partners/d394t.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace tranvalid {
// Sets the flag that tran_validation_running reads. RunningMark uses it.
void set_validating(bool on);
}

using namespace ref::detail;
using namespace tranvalid;
using docvalid::lock_alias;
using docvalid::unlock_alias;
using docvalid::fnum;
using docvalid::fdate;
using docvalid::by_ref;
using docvalid::ref_text;
using xb::Value;

namespace {

// The journal opened by begin(); it is also named in its refusal message.
constexpr const char* kJournal = "JURMARFA";
constexpr double kWarnSeconds = 3;
// Differences from the lines are shown longer than the other warnings.
constexpr double kDiffSeconds = 5;
constexpr size_t kPfArticles = 6;  // remembered; five are shown, then " ..."

// Defaults used when the INTRARI parameters give no usable value. The two differences are
// thresholds for compare_with_lines, and anaf decides whether the partner is queried.
struct Params {
  double dif_cmp = 1.00;
  double dif_tva = 0.50;
  bool anaf = true;
};

// A difference replaces its default only when it is a number. VALID_ANAF is true only for text
// that starts with "DA" once trimmed and upper-cased: " da " gives true, while "NU" or a number
// gives false.
Params read_params() {
  xb::Array pairs = {Value::array({Value("DIF_NESEMN_CMP"), Value::num(1.00, 2)}),
                     Value::array({Value("DIF_NESEMN_TVA"), Value::num(0.50, 2)}),
                     Value::array({Value("VALID_ANAF"), Value("DA")})};
  (void)XPARAM_SCT(kParamSubmemo, "INTRARI", pairs);
  Params p;
  Value v;
  if (XPARAM_GV(pairs, "DIF_NESEMN_CMP", v) && v.is_number()) p.dif_cmp = v.n();
  if (XPARAM_GV(pairs, "DIF_NESEMN_TVA", v) && v.is_number()) p.dif_tva = v.n();
  if (XPARAM_GV(pairs, "VALID_ANAF", v))
    p.anaf = v.is_string() && xb::text::upper_ascii(xb::text::trim(v.str())).rfind("DA", 0) == 0;
  return p;
}

bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }
std::string trimmed(const std::string& s) { return xb::text::trim(s); }



// Right-aligns to the width: fixed(-3.5, 10, 2) gives "     -3.50".
std::string fixed(double v, int width, int dec) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%*.*f", width, dec, v);
  return buf;
}


// The running mark: partner accounts and the generated payment follow it.
struct RunningMark {
  // The member initialiser runs before the constructor body, so before holds the flag as it was.
  // The destructor restores it, which keeps an outer run's mark on after a nested one.
  bool before = tran_validation_running();
  RunningMark() { set_validating(true); }
  ~RunningMark() { set_validating(before); }
};

// A refusal or failure inside the run: its message, shown once the
// tables are back.
struct Failure {
  std::string message;
};

// run() reads the parameters and calls update() under docrun::guarded. update() goes begin,
// open_and_lock, check_before, run_sections, then the checks, then write_back. release() lets go
// of locks and tables once, whichever path ends the run.
class Validation {
 public:
  // Padded to three characters so that final() can compare it: "V" becomes "V  ".
  explicit Validation(const std::string& state) : state_(padr(state, 3)) {}
  void run();

 private:
  bool open_and_lock();
  void update();
  void release();
  std::optional<std::string> check_before();
  std::optional<std::string> check_payments();
  void query_partner();
  std::optional<std::string> begin();
  void initial_values();
  std::optional<std::string> run_sections();
  std::optional<std::string> run_lot();
  void compare_with_lines();
  std::optional<std::string> vat_on_payment();
  std::optional<std::string> write_back();
  void after_final();

  bool final() const { return state_ == "V  "; }
  bool cancel() const { return trimmed(state_).empty(); }

  std::string state_;
  Params params_;
  // True when a transaction is already current. begin() then opens none, and began_ stays false.
  bool nested_ = false;
  bool began_ = false;
  bool released_ = false;
  unsigned long refusals_ = 0;  // the disk's, when the update began
  HeldWarnings held_;           // the checks', told once the locks are let go
  Value save_ = Value::array();
  // Filled by lock_alias and handed back to unlock_alias in release().
  bool locked_tran_ = false, locked_lotm_ = false, locked_inc_ = false;
  dbf::Table* tran_ = nullptr;
  uint32_t recno_ = 0;
  std::string key_;
  Value cache_ = Value::array();
  // Set by check_payments from validated payments. A payment counts as with VAT on payment when
  // its TVAIP is nonzero.
  bool paid_ = false, paid_with_vat_ = false, paid_without_vat_ = false;
  bool queried_ = false;
  // Sums over the lots, compared with the header's totals after #SFIRSIT.
  double lines_cmp_ = 0, lines_vat_ = 0;
  int lots_ = 0;
  std::vector<std::string> pf_articles_;  // articles without a product code for persons
};

// False at the first table that cannot be opened or locked. Everything opened here goes into
// save_, for release() to close.
bool Validation::open_and_lock() {
  // The lots are walked by number: without them open the walk would find
  // none and the receipt would be written with a total of nothing.
  for (const char* alias : {"nomm", "lotm"})
    if (!table_of(alias) && !H_USEALIAS(AliasList{alias}, save_)) return false;
  // The type is checked through its journal: both, as for a validation
  // called by name with only the receipts open.
  for (const char* alias : {"tdoc", "tjur"})
    if (!table_of(alias) && catalogued(alias) && !H_USEALIAS(AliasList{alias}, save_)) return false;
  // Every lot's VAT rate is read from icm: open for the whole run, it is
  // not opened and closed again for each lot.
  if (!table_of("icm") && catalogued("icm") && !H_USEALIAS(AliasList{"icm"}, save_)) return false;
  // Inside an outer update the tables are normally locked already; those
  // that are not are locked here all the same, since writing needs it.
  if (!lock_alias("tran", &locked_tran_) || !lock_alias("lotm", &locked_lotm_)) return false;
  // inc is opened and locked only when it is catalogued. check_payments does nothing when inc is
  // not open.
  if (catalogued("inc")) {
    if (!table_of("inc") && !H_USEALIAS(AliasList{"inc"}, save_)) return false;
    if (!lock_alias("inc", &locked_inc_)) return false;
  }
  return true;
}

// Guarded by released_, so the second call from run() after update() is a no-op. The held warnings
// are shown only after the locks and tables are let go.
void Validation::release() {
  if (released_) return;
  released_ = true;
  unlock_alias("inc", locked_inc_);
  unlock_alias("lotm", locked_lotm_);
  unlock_alias("tran", locked_tran_);
  H_CLOSEALIAS({}, save_);
  // The receipt is re-selected only when tran can still be selected.
  if (tran_ && select_alias("tran")) (void)tran_->go_to(recno_);
  held_.show();
}

std::optional<std::string> Validation::check_before() {
  (void)tran_->go_to(recno_);
  if (!SR_TDOC(key_)) return "Tip document inexistent ! Validare/anulare interzisa";
  // The state and update count read into the buffer are compared with the record. A write by
  // another user changes either one.
  if (text_of(tran_, "STARE") != padr(var_text("TRAN_STARE"), 3) ||
      nb_upd_of(tran_) != static_cast<int>(var_number("TRAN_NB_UPD")))
    return "Modificari de alt utilizator ! VALIDARE/ANULARE ABANDONATA";
  const xb::Date date = fdate(tran_, "DATAINT");
  if (LPERARHIVA(date)) return "Data <= data arhiva. Validare/anulare interzisa";
  const Value month = get_var("DATAMARFA");
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  if (month.is_date() && !month.date().empty()) month.date().to_ymd(y1, m1, d1);
  if (!date.empty()) date.to_ymd(y2, m2, d2);
  // Only the year and month are compared. An empty receipt date is refused, and an unset DATAMARFA
  // leaves 0/0, so every date is refused then.
  if (date.empty() || y1 != y2 || m1 != m2) return "Data nu este in Luna Curenta, F6 - modificare luna curenta";
  return check_payments();
}

// Walks inc in order 3 from the receipt's number while NRFAC matches. Only rows that are not
// deleted, are validated and are of kind F, V or C count. inc's order is restored on every path.
std::optional<std::string> Validation::check_payments() {
  dbf::Table* inc = table_of("inc");
  if (!inc) return std::nullopt;
  const std::string number = text_of(tran_, "NRTRAN");
  const bool currency = !trimmed(text_of(tran_, "MONEDA")).empty();
  const int order = inc->order();
  std::optional<std::string> refusal;
  if (inc->set_order(3).ok() && inc->seek(Value(number), false).ok()) {
    for (; !inc->eof() && text_of(inc, "NRFAC") == number; vd::nl::disk_ok(inc->skip(1))) {
      const std::string kind = text_of(inc, "TIPFACT");
      // kind.empty() is tested because an empty string is found inside "FVC". "V" passes, while
      // "X" or "" are skipped.
      if (inc->deleted() || !has(text_of(inc, "STARE"), "V") || kind.empty() || !has("FVC", kind)) continue;
      // A receipt in a currency is refused as soon as an F payment is met.
      if (kind == "F" && currency) {
        refusal = "Exista plati in valuta. Validare/anulare interzisa";
        break;
      }
      paid_ = true;
      (fnum(inc, "TVAIP") != 0 ? paid_with_vat_ : paid_without_vat_) = true;
    }
  }
  (void)inc->set_order(order);
  // The warning is given only when nothing was refused.
  if (!refusal && paid_) H_MESWAR("Exista plati validate", kWarnSeconds);
  return refusal;
}

// Warnings only; it never refuses. update() calls it only for a final validation.
void Validation::query_partner() {
  const std::string partner = text_of(tran_, "TIPFURN") + text_of(tran_, "FURNIZOR");
  bool payer = false;
  bool answered = false;
  if (params_.anaf) {
    // The function is looked up by name, and its absence gives a notice instead of a refusal.
    if (!registered("GET_ANAFWSSTATUS")) {
      // A service missing or not answering is the program's own reason: a
      // notice that takes none of the keys typed ahead.  What the service
      // says of the partner the clerk chose still waits for a key.
      show_notice("Interogarea starii TVA a partenerului nu este disponibila !", kWarnSeconds);
    } else {
      // Filled by the call through by_ref and read back with deref and ref_text.
      Value active = by_ref(Value(" ")), vat = by_ref(Value(" ")), collect = by_ref(Value(" ")),
            err = by_ref(Value("")), queried = by_ref(Value(false));
      const Value ok = call_named("GET_ANAFWSSTATUS",
                                  {Value(partner), Value(fdate(tran_, "DATADOC")), active, vat, collect, err, queried})
                           .deref();
      const Value q = queried.deref();
      queried_ = q.is_logical() && q.logical();
      if (!(ok.is_logical() && ok.logical())) {
        // A query that failed without saying why still says what is missing.
        const std::string why = ref_text(err);
        show_notice(trimmed(why).empty() ? "Starea TVA a partenerului nu a putut fi aflata !" : why, kWarnSeconds);
      } else {
        answered = true;
        payer = ref_text(vat) == "D";
        const std::string mark = text_of(tran_, "TVAIFURN");
        const std::string flag = ref_text(collect);
        // The document's mark must equal ANAF's flag. Two cases are exempt: a mark of "&", and a
        // blank mark when ANAF says "N".
        if (mark != flag && mark != "&" && !(trimmed(mark).empty() && flag == "N"))
          H_MESWAR("RTVAI document (" + mark + ") # RTVAI ANAF (" + flag + ") !", kWarnSeconds);
        if (ref_text(active) == "N") H_MESWAR("Partener inactiv !", kWarnSeconds);
        else if (flag == "D" && !payer) H_MESWAR("Partener cu TVA la incasare dar neplatitor TVA!", kWarnSeconds);
      }
    }
  }
  // The CIF's "RO" prefix is checked against the VAT amount first. The answered payer status is
  // checked only when the VAT amount is 0.
  const bool ro = var_text("XR_CODFISF").rfind("RO", 0) == 0;
  if (fnum(tran_, "TVA") != 0 && !ro) H_MESWAR("Atentie, TVA#0 si partener fara RO !", kWarnSeconds);
  else if (answered && payer && !ro) H_MESWAR("Partener platitor TVA cu CIF fara RO !", kWarnSeconds);
  else if (answered && !payer && ro) H_MESWAR("Atentie, partenerul neplatitor TVA si CIF cu RO !", kWarnSeconds);
}

// Records the disk's refusal count so that write_back can detect later refusals. An empty failure
// means H_BEGTRANSACTION gave no answer; false gives the message.
std::optional<std::string> Validation::begin() {
  refusals_ = nl::disk_refusals();
  if (nested_) return std::nullopt;
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return std::string();
  if (!*begun) return "Tranzactie JURMARFA neterminata ! ABANDONARE Validare/Anulare";
  began_ = true;
  return std::nullopt;
}

// XR_TIPM comes from GEST's stock accounts. The first lot then overrides it with its TIPGEST and
// supplies XR_CONTM.
void Validation::initial_values() {
  StockAccounts acc;
  (void)CNTS_GETCONT(text_of(tran_, "GEST"), "", acc);
  set_var("XR_TIPM", Value(acc.type));
  set_var("XR_CONTM", Value(""));
  dbf::Table* lots = table_of("lotm");
  bool first = true;
  (void)for_each_lot(text_of(tran_, "NRTRAN"), [&] {
    if (first) {
      set_var("XR_TIPM", Value(trimmed(text_of(lots, "TIPGEST"))));
      set_var("XR_CONTM", Value(text_of(lots, "CONT")));
    }
    first = false;
    // Returning false stops the walk after the first lot.
    return false;
  });
  set_var("XR_ETMASA", Value::num(0, 6));
  set_var("XR_ETVLIV", Value::num(0, 2));
  set_var("XR_STAREREC", Value(state_));
  set_var("XR_CODLISTA", Value(text_of(tran_, "CODL")));
  set_var("XR_TOTINR", Value::num(0, 2));
  set_var("XR_TOTCONT", Value::num(0, 2));
  for (const char* n : {"XR_CONTI", "XR_CONTID", "XR_CONTE", "XR_CONTED", "XR_GESTI", "XR_GESTID", "XR_GESTE",
                        "XR_GESTED"})
    set_var(n, Value());
  // The update id is built from 'R', the journal and the receipt number, and write_back stamps it.
  set_var("XR_UPD_ID", Value(docvalid::update_id('R', text_of(tran_, "NRJUR"), text_of(tran_, "NRTRAN"))));
  set_var("XPLAFURN", Value::num(fnum(tran_, "PLA"), 2));
}

struct LotField {
  const char* field;
  const char* var;
};
// After #RIND, each lot field takes the variable beside it.
const LotField kLotFields[] = {
    {"CENTLOT", "XR_CENTLOT"}, {"PACH", "XR_PUCMP"},     {"PACHDOL", "XR_PUCMPVAL"}, {"PINVAMA", "XR_PUINVAMA"},
    {"PVAMA", "XR_PUVAMA"},    {"PTAXE", "XR_PUTVA"},    {"PACCR", "XR_PUACZ"},      {"PCHELT", "XR_PUCHELT"},
    {"PINR", "XR_PUINR"},      {"PINI", "XR_PUINIT"},    {"PLIV", "XR_PULIVCAT"},    {"PVIN", "XR_PUVINZCAT"},
    {"PCONT", "XR_PUCONT"},    {"CONT", "XR_CONTM"}};

// True when the field is absent or the variable is nil, so such a pair is skipped. False only when
// the put itself fails.
bool put_var(dbf::Table* t, const char* field, const char* var) {
  if (t->field_index(field) < 0) return true;
  Value v = get_var(var);
  if (v.is_nil()) return true;
  return t->put(field, v).ok();
}

// A missing article refuses with its code. A failing #RIND section or NB_UPD write gives an empty
// failure, with no message here.
std::optional<std::string> Validation::run_lot() {
  dbf::Table* lots = table_of("lotm");
  const std::string code = text_of(lots, "CODMAT");
  dbf::Table* nomm = table_of("nomm");
  bool found = false;
  // The code is padded to 15 characters for the seek.
  if (nomm && nomm->set_order(1).ok() && nomm->seek(Value(padr(code, 15)), false).ok()) found = nomm->found();
  if (!found) return "Articolul " + trimmed(code) + " nu exista !";
  const uint32_t lot = lots->recno();
  TRAN_RIND();
  // The lot's before-image is journaled before the script can change it.
  H_WRITETRANSACTION("lotm", lot, "E");
  if (!TDOC_VALPROCESS(key_, "#RIND", cache_)) return std::string();
  (void)lots->go_to(lot);
  const double cmp = var_number("XR_VCMP");
  lines_cmp_ += cmp;
  ++lots_;
  (void)nomm->set_order(1);
  (void)nomm->seek(Value(padr(code, 15)), false);
  const int rate = taxes::GET_TVAC(fdate(tran_, "DATADOC"), text_of(nomm, "TVAPOZ"));
  // Rounded per lot: a cmp of 123.45 at rate 19 gives 23.4555, which adds 23.46.
  lines_vat_ += round_to(cmp * rate / 100, 2);
  // At most six articles are kept (kPfArticles).
  if (trimmed(text_of(nomm, "PROD_TX0")).empty() && pf_articles_.size() < kPfArticles)
    pf_articles_.push_back(trimmed(code));
  for (const LotField& f : kLotFields)
    if (!put_var(lots, f.field, f.var)) return "Valoare eronata in " + std::string(f.field) + " !";
  if (!lots->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(lots)), 0)).ok()) return std::string();
  return std::nullopt;
}

// Journals the header's before-image, then runs #INCEPUT, each lot and #SFIRSIT. The lot walk
// stops at the first failure and returns it.
std::optional<std::string> Validation::run_sections() {
  H_WRITETRANSACTION("tran", recno_, "E");
  if (!TDOC_VALPROCESS(key_, "#INCEPUT", cache_)) return std::string();
  std::optional<std::string> failure;
  (void)for_each_lot(text_of(tran_, "NRTRAN"), [&] {
    failure = run_lot();
    return !failure;
  });
  if (failure) return failure;
  (void)tran_->go_to(recno_);
  set_var("XR_GEST", Value(text_of(tran_, "GEST")));
  if (!TDOC_VALPROCESS(key_, "#SFIRSIT", cache_)) return std::string();
  (void)tran_->go_to(recno_);
  // The TRA_ES command runs only when it is defined; its result is ignored.
  if (VF_GCMD("TRA_ES")) {
    std::string result;
    (void)GCMD_EXEC("TRA_ES", "SECTIUNE_ET_VALID", result);
    (void)tran_->go_to(recno_);
  }
  return std::nullopt;
}

void Validation::compare_with_lines() {
  const std::string layout = var_text("TRAN_FL");
  // With no lots there is nothing to compare.
  if (lots_ == 0) return;
  if (has(layout, "c")) {
    const double diff = round_to(var_number("XR_TOT") - var_number("XR_TOTTVA") - lines_cmp_, 2);
    if (std::fabs(diff) >= params_.dif_cmp - 1e-9)
      H_MESWAR("Diferenta valoare cumparare document-rinduri = " + fixed(diff, 10, 2), kDiffSeconds);
  }
  const std::string optva = var_text("XR_OPTVA");
  if (has(layout, "t") && (has(optva, "z") || has(optva, "x"))) {
    const double diff = round_to(var_number("XR_TOTTVA") - lines_vat_, 2);
    if (std::fabs(diff) >= params_.dif_tva - 1e-9)
      H_MESWAR("Diferenta valoare TVA document-rinduri = " + fixed(diff, 10, 2), kDiffSeconds);
  }
}

std::optional<std::string> Validation::vat_on_payment() {
  const std::string optva = var_text("XR_OPTVA");
  const bool on_payment = has(optva, "Iz");
  const std::string list = var_text("XR_CODLISTA");
  // VAT on payment needs a payable list, one whose code holds F or T.
  if (on_payment && !has(list, "F") && !has(list, "T"))
    return "Operatia TVA la plata, documentul trebuie sa fie platibil  !";
  if (on_payment && !trimmed(var_text("XR_CODFVAMA")).empty()) return "Operatie TVA la plata, vama nu este permis  !";
  if (on_payment && !trimmed(var_text("XR_CODFCHELT")).empty())
    return "Operatie Tva la plata, cheltuieli nu este permis !";
  // Existing payments must agree with the option: VAT-on-payment payments against a normal option,
  // or plain payments against "Iz", refuse.
  if (!on_payment && paid_with_vat_) return "Factura a fost cu TVA la plata, anulati platile aferente !";
  if (on_payment && paid_ && !paid_with_vat_) return "Factura a fost fara TVA la plata, anulati platile aferente !";
  if (!has(var_text("TRAN_FL"), "J")) return std::nullopt;
  const std::string stored = text_of(tran_, "OPTVA");
  const Value initial = get_var("XR_LOPTVA");
  bool initial_has_empty = false;
  if (initial.is_array())
    for (const Value& c : initial.arr()) initial_has_empty |= c.is_string() && trimmed(c.str()).empty();
  // Goes on only when the stored option holds Ix or Iz, or is blank while the initial list has no
  // blank entry.
  if (!has(stored, "Ix") && !has(stored, "Iz") && !(trimmed(stored).empty() && !initial_has_empty))
    return std::nullopt;
  std::string err;
  const std::string company = GET_STVAISOC(Value(fdate(tran_, "DATAINT")), &err);
  if (!err.empty()) return err;
  // Run from outside the receipts' entry, the rule table is not loaded yet.
  if (!rt().var("ATVAI")) make_private("ATVAI", BLD_AVTVAI());
  const Value mark(text_of(tran_, "TVAIFURN"));
  set_var("XR_LOPTVA", GET_LOPTVA(Value("MR"), Value(company), mark,
                                  initial.is_array() ? initial : Value::array(), Value("V")));
  std::string msg;
  // False refuses, with the message or a default. True with a message only warns.
  if (!VAL_OPTVAI(Value("MR"), Value(company), mark, Value(optva), Value("V"), &msg))
    return msg.empty() ? std::string("Operatie TVA eronata") : msg;
  if (!msg.empty()) H_MESWAR(msg, kWarnSeconds);
  return std::nullopt;
}

struct HeaderField {
  const char* field;
  const char* var;
};
// The header fields written from their variables in write_back.
const HeaderField kHeaderFields[] = {
    {"TVAIFURN", "XR_TVAIFURN"}, {"CODL", "XR_CODLISTA"},   {"OPTVA", "XR_OPTVA"},     {"NRCMD", "XR_NRCMD"},
    {"CENTDOC", "XR_CENTDOC"},   {"VAL", "XR_TOT"},         {"TVANED", "XR_TVANEDED"}, {"PLA", "XPLAFURN"},
    {"VALVAMA", "XR_TOTVAMA"},   {"CONT", "XR_CONTFURN"},   {"CONTVAMA", "XR_CONTVAMA"},
    {"CONTCHEL", "XR_CONTCHELT"}, {"FDSCAD", "XR_DATAFSCAD"}, {"VDSCAD", "XR_DATAVSCAD"},
    {"CDSCAD", "XR_DATACSCAD"},  {"ETMASA", "XR_ETMASA"},   {"ETVLIV", "XR_ETVLIV"}};

// Everything happens under the log lock, between H_LOG("<") and H_LOG(">"), and the lock is
// released on every path after it was taken.
std::optional<std::string> Validation::write_back() {
  (void)tran_->go_to(recno_);
  if (!select_alias("tran") || !H_LOGLOCK()) return std::string();
  const std::string result = padr(var_text("XR_STAREREC"), 3);
  // A cancellation or a calculation writes a blank STARE, and the log gets state_: a run with "C
  // " leaves STARE "   ".
  const bool clears = cancel() || has(state_, "C");
  std::optional<std::string> failure;
  // The log's opening commits: a disk that refused it is told, and
  // nothing is written.
  if (!H_LOG("<", LogKey::kDefault, docvalid::log_text(clears ? state_ : result, queried_))) {
    H_LOGUNLOCK();
    return std::string();
  }
  for (const HeaderField& f : kHeaderFields)
    if (!put_var(tran_, f.field, f.var)) failure = "Valoare eronata in " + std::string(f.field) + " !";
  Value state = Value(clears ? std::string(3, ' ') : result);
  // A calculation keeps the road-transport kind the user entered; only a
  // cancellation clears it.
  Value road = cancel() ? Value("  ") : get_var("XR_ETTIP");
  // ET_TIP is written only when the value is text.
  if (!failure && (!tran_->put("STARE", state).ok() || (road.is_string() && !tran_->put("ET_TIP", road).ok())))
    failure = std::string();
  // Every run but a calculation stamps the receipt, a cancellation too.
  if (!failure && !has(result, "C") && !has(state_, "C") && tran_->field_index("UPD_ID") >= 0)
    (void)tran_->put("UPD_ID", get_var("XR_UPD_ID"));
  if (!failure && !tran_->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(tran_)), 0)).ok()) failure = std::string();
  (void)select_alias("tran");
  // The log's closing commits the receipt and its lots: a disk that
  // refused that, or any step before, leaves no validation.
  if (!failure && !H_LOG(">")) failure = std::string();
  // Any disk refusal since begin() fails the run, even one in a put whose result was ignored.
  if (!failure && nl::disk_refusals() != refusals_) failure = std::string();
  H_LOGUNLOCK();
  return failure;
}

// A final validation classifies the supplier for the VAT declaration; a
// person's receipt with articles lacking their product code is pointed out.
void Validation::after_final() {
  (void)tran_->go_to(recno_);
  // Reads the written state again: nothing is done unless it holds 'V'.
  if (text_of(tran_, "STARE").find('V') == std::string::npos) return;
  Part394 p;
  const std::string partner = text_of(tran_, "TIPFURN") + "-" + text_of(tran_, "FURNIZOR");
  // A failed classification warns only when it gave an error text.
  if (!TIP_PART394(partner, std::nullopt, fdate(tran_, "DATAINT"), p)) {
    if (!p.err.empty()) H_MESWAR(p.err, kWarnSeconds);
    return;
  }
  // The notice is only for type "2" partners whose kind is not "J", when articles were collected.
  if (p.type != "2" || p.kind == "J" || pf_articles_.empty()) return;
  std::vector<std::string> lines = {"", "Partener persoana fizica (PF)", ""};
  if (pf_articles_.size() == 1) {
    lines.push_back("Articol cu Cod produs PF necompletat:");
    lines.push_back(pf_articles_[0]);
  } else {
    lines.push_back("Articole cu Cod prod.neplat.TVA necompletate:");
    // With six collected, five are shown and then " ..."; with three, all three are shown.
    for (size_t i = 0; i < pf_articles_.size() && i < kPfArticles - 1; ++i) lines.push_back(" " + pf_articles_[i]);
    if (pf_articles_.size() >= kPfArticles) lines.push_back(" ...");
  }
  (void)H_OPTIONBOX("", lines, {" Continuare "}, 1, "WARNING");
}

void Validation::run() {
  const Value month = get_var("DATAMARFA");
  params_ = read_params();
  // Nested when a transaction is already current; the month then need not be set.
  nested_ = !current_transaction().empty();
  tran_ = table_of("tran");
  if (!tran_ || tran_->eof()) return;
  recno_ = tran_->recno();
  key_ = type_key(tran_);
  if (!nested_ && !(month.is_date() && !month.date().empty())) {
    H_MESERR("Luna curenta nu este definita !", 0);
    return;
  }
  // release() is called again afterwards; that call is a no-op when the run already released.
  docrun::guarded([this] { update(); }, began_, [this] { release(); });
  release();
}

void Validation::update() {
  // The journal first, then the locks, as in every update.
  std::optional<std::string> failure = begin();
  if (!failure && !open_and_lock()) failure = std::string();
  if (!failure) failure = check_before();
  if (!failure) {
    TRAN_INCEPUT();
    if (final()) query_partner();
  }
  held_.stop();
  if (failure) {
    docrun::roll_back(false, began_, "");  // nothing was written yet
    release();
    // An empty failure shows nothing here.
    if (!failure->empty()) H_MESERR(*failure, 0);
    return;
  }
  initial_values();
  failure = run_sections();
  if (!failure) {
    compare_with_lines();
    if (final()) failure = vat_on_payment();
  }
  const std::string result = trimmed(var_text("XR_STAREREC"));
  // A validation or calculation must leave XR_STAREREC non-blank, and a cancellation must leave it
  // blank. Otherwise the run fails with no message.
  if (!failure && !cancel() && result.empty()) failure = std::string();
  if (!failure && cancel() && !result.empty()) failure = std::string();
  if (!failure) failure = write_back();
  // Stops here unless finish reports success, so after_final runs only for a final validation that
  // went through.
  if (!docrun::finish(failure, nested_, began_, [this] { release(); })) return;
  if (final()) after_final();
}

}  // namespace

bool TRAN_INITIALIZARE() {
  // A receipt being added is not the current record yet: its buffer names
  // the type whose initialisation runs.
  return docrun::start_type({table_of("tran"), "TRAN_", "TIPDCM", type_key, "XR_LOPTVA"});
}

bool TRAN_VALID(const std::string& state) {
  // Without "E" access it returns true having done nothing.
  if (!X_ACCESTEST("E")) return true;
  xb::Runtime::PrivateScope scope(rt());
  declare_all();
  // Marks the validation as running until this call returns.
  RunningMark mark;
  H_MESHLP("Asteptati !");
  Validation(state).run();
  return true;
}

}  // namespace vd
