// What a validation looks at before it writes anything: the document as
// read, its date, the company's and the client's VAT status, the cash
// documents of an invoice, the invoice of a return; and, at the end, the
// rules of VAT on collection the scripts' result must keep.
#include "framework/data/disk_status.h"
#include "goods/stock/doc_valid.h"
#include "documents/accounts/formula.h"
#include "documents/journals/month.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/netlib.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "goods/stock/tvai.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_valid_run.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::facvalid {

using namespace ref::detail;
using docvalid::fnum;
using docvalid::fdate;
using docvalid::by_ref;
using docvalid::ref_text;
using xb::Value;
using xb::text::trim;

namespace {

constexpr double kWarnSeconds = 3;
constexpr const char* kKind = "MV";

bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }




bool same_month(const xb::Date& a, const xb::Date& b) {
  if (a.empty() || b.empty()) return false;
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  a.to_ymd(y1, m1, d1);
  b.to_ymd(y2, m2, d2);
  return y1 == y2 && m1 == m2;
}

// Parameter IESIRI/VALID_ANAF: the client's status is asked for unless
// it is set to something other than "DA".
bool ask_anaf() {
  xb::Array pairs = {Value::array({Value("VALID_ANAF"), Value("DA")})};
  (void)XPARAM_SCT(kParamSubmemo, "IESIRI", pairs);
  Value v;
  if (!XPARAM_GV(pairs, "VALID_ANAF", v)) return true;
  return v.is_string() && xb::text::upper_ascii(trim(v.str())).rfind("DA", 0) == 0;
}

// The record the buffer was read from, as it is now under the locks.  A
// run without the buffer (a script on the current record) takes the
// record as it finds it.
bool changed_since_read(dbf::Table* fac) {
  const Value* nb = rt().var("FAC_NB_UPD");
  if (!nb) return false;
  return text_of(fac, "STARE") != padr(var_text("FAC_STARE"), 3) ||
         nb_upd_of(fac) != static_cast<int>(var_number("FAC_NB_UPD"));
}

}  // namespace

Refusal Validation::check_document() {
  (void)fac_->go_to(recno_);
  const Value month = get_var("DATAMARFA");
  if (!(month.is_date() && !month.date().empty())) return "Luna curenta nu este definita !";
  if (!SR_TDOC(key_)) return "Tip document inexistent ! Validare/anulare interzisa";
  if (dbf::Table* types = table_of("tdoc")) pricing_ = facr::pricing_of(H_GETSUBMEMO(text_of(types, "DESCR"), "MACHETA"));
  if (changed_since_read(fac_)) return "Modificari de alt utilizator ! VALIDARE/ANULARE ABANDONATA";
  old_state_ = text_of(fac_, "STARE");
  const Value vat = field_of(fac_, "FACTVA");
  vat_ = vat.is_logical() && vat.logical();
  const xb::Date date = fdate(fac_, "DATAFAC");
  if (LPERARHIVA(date)) return "Data <= data arhiva. Validare/anulare interzisa";
  if (!same_month(date, month.date())) return "Data nu este in Luna Curenta, F6 - modificare luna curenta";
  return std::nullopt;
}

Refusal Validation::check_company_and_client() {
  std::string err;
  (void)GET_STVAISOC(Value(fdate(fac_, "DATAFAC")), &err);
  if (!err.empty()) return err;
  if (ask_anaf()) query_client();
  return std::nullopt;
}

void Validation::query_client() {
  if (!registered("GET_ANAFWSSTATUS")) {
    // The program's own reason, told under the locks: a notice, kept until
    // they go, that takes none of the keys the clerk typed ahead.
    show_notice("Interogarea starii TVA a partenerului nu este disponibila !", kWarnSeconds);
    return;
  }
  const std::string client = text_of(fac_, "TIPBENEF") + text_of(fac_, "CODBENEF");
  Value active = by_ref(Value(" ")), payer = by_ref(Value(" ")), collect = by_ref(Value(" ")),
        err = by_ref(Value("")), queried = by_ref(Value(false));
  const Value ok =
      call_named("GET_ANAFWSSTATUS", {Value(client), Value(fdate(fac_, "DATAFAC")), active, payer, collect, err, queried})
          .deref();
  (void)fac_->go_to(recno_);
  const Value q = queried.deref();
  queried_ = q.is_logical() && q.logical();
  if (!(ok.is_logical() && ok.logical())) {
    // A status left unknown without a reason is no message to show; the
    // service's reason is a notice: nothing the clerk typed caused it.
    if (!trim(ref_text(err)).empty()) show_notice(ref_text(err), kWarnSeconds);
    return;
  }
  answered_ = true;
  payer_ = ref_text(payer) == "D";
  // What the service says of the client the clerk chose is for the clerk to
  // read: a warning that waits for a key (held until the locks go, and then
  // answered only by a key pressed after it showed).
  if (ref_text(active) == "N") H_MESWAR("Partener inactiv !", kWarnSeconds);
  if (ref_text(collect) == "D" && ref_text(payer) == "N")
    H_MESWAR("Partener cu TVA la incasare dar neplatitor TVA!", kWarnSeconds);
}

Refusal Validation::check_collections() {
  const std::string number = text_of(fac_, "NRFAC");
  if (dbf::Table* inc = table_of("inc")) {
    const bool currency = !trim(text_of(fac_, "MONEDA")).empty();
    nl::KeepOrder keep(inc);
    if (inc->set_order(3).ok() && inc->seek(Value(number + " "), false).ok()) {
      for (; !inc->eof() && text_of(inc, "NRFAC") == number && text_of(inc, "TIPFACT") == " ";
           vd::nl::disk_ok(inc->skip(1))) {
        if (inc->deleted() || !has(text_of(inc, "STARE"), "V")) continue;
        if (currency) return "Exista incasari. Validare/anulare interzisa";
        collected_ = true;
        (fnum(inc, "TVAIP") != 0 ? collected_with_vat_ : collected_without_vat_) = true;
      }
    }
    if (collected_) H_MESWAR("Exista incasari validate", kWarnSeconds);
  }
  nl::KeepOrder keep(fac_);
  if (fac_->set_order(4).ok() && fac_->seek(Value(number), false).ok())
    for (; !fac_->eof() && text_of(fac_, "NRSEC") == number; vd::nl::disk_ok(fac_->skip(1)))
      if (!fac_->deleted() && padr(text_of(fac_, "NRJUR"), 5) == "MVR  " && has(text_of(fac_, "STARE"), "V"))
        return "Factura de retur atasata. Validare/anulare interzisa";
  return std::nullopt;
}

Refusal Validation::check_return() {
  const std::string number = text_of(fac_, "NRSEC");
  std::string type, model, optva;
  double revalued = 0;
  {
    nl::KeepOrder keep(fac_);
    if (trim(number).empty() || !fac_->set_order(5).ok() || !fac_->seek(Value("MVF  " + padr(number, 6)), false).ok() ||
        !fac_->found())
      return "Factura de referinta absenta. Validare/anulare interzisa";
    invoice_recno_ = fac_->recno();
    type = text_of(fac_, "TIP");
    model = text_of(fac_, "MODEL");
    optva = text_of(fac_, "OPTVA");
    revalued = fnum(fac_, "VALREV");
  }
  if (revalued != 0) return "Factura de referinta reevaluata. Validare/anulare interzisa";
  if (has(optva, "Iz")) {
    if (final() || proforma()) return "Factura cu TVA la incasare nu admite retur !";
    H_MESWAR("Factura cu TVA la incasare nu admite retur !", kWarnSeconds);
  }
  // A return type without validation scripts of its own runs its invoice's.
  bool own = false;
  for (const char* s : {"#INCEPUT", "#RIND", "#SFIRSIT"}) own = own || TDOC_VALEXISTS(key_, s, cache_);
  if (!own) sections_ = "MVF  " + padr(type, 5) + padr(model, 1);
  return std::nullopt;
}

Refusal Validation::vat_on_collection() {
  const std::string optva = var_text("XF_OPTVA");
  const std::string list = var_text("XF_CODLISTA");
  const bool on_collection = has(optva, "Iz");
  if (on_collection && !has(list, "F") && !has(list, "T"))
    return "Operatia TVA la incasare, documentul trebuie sa fie incasabil !";
  if (!on_collection && collected_with_vat_)
    return "Factura a fost cu TVA la incasare, anulati incasarile/fact.retur aferente !";
  if (on_collection && collected_without_vat_) return "Factura a fost fara TVA la incasare, anulati incasarile aferente !";
  if (answered_) {
    const bool ro = xb::text::upper_ascii(trim(var_text("XF_CODFISC"))).rfind("RO", 0) == 0;
    if (payer_ && !ro) H_MESWAR("Atentie, partenerul platitor TVA cu CIF fara RO !", kWarnSeconds);
    if (!payer_ && ro) H_MESWAR("Partenerul neplatitor TVA si CIF cu RO !", kWarnSeconds);
  }
  if (!has(pricing_.layout, "J")) return std::nullopt;
  Value initial = get_var("XF_LOPTVA0");
  if (!initial.is_array()) initial = get_var("XF_LOPTVA");
  if (!initial.is_array()) initial = Value::array();
  bool initial_has_empty = false;
  for (const Value& c : initial.arr()) initial_has_empty |= c.deref().is_string() && trim(c.deref().str()).empty();
  if (!has(optva, "Ix") && !on_collection && !(trim(optva).empty() && !initial_has_empty)) return std::nullopt;
  std::string err;
  const std::string company = GET_STVAISOC(Value(fdate(fac_, "DATAFAC")), &err);
  if (!err.empty()) return err;
  // Run from outside the issues' entry, the rule table is not loaded yet.
  if (!rt().var("ATVAI")) make_private("ATVAI", BLD_AVTVAI());
  std::string flag = var_text("XF_TVAICLIENT");
  if (flag.empty()) flag = text_of(fac_, "TVAIBENEF");
  const Value mark(padr(flag, 1));
  set_var("XF_LOPTVA", GET_LOPTVA(Value(kKind), Value(company), mark, initial, Value("V")));
  std::string msg;
  if (!VAL_OPTVAI(Value(kKind), Value(company), mark, Value(optva), Value("V"), &msg))
    return msg.empty() ? std::string("Operatie TVA eronata") : msg;
  if (!msg.empty()) H_MESWAR(msg, kWarnSeconds);
  return std::nullopt;
}

}  // namespace vd::facvalid
