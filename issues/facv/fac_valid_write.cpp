// The end of a validation: the type's "#SFIRSIT" and the e-document
// commands, what a return does to its invoice's collected amounts, and
// the header written back from the scripts' variables by one table.
#include "documents/accounts/formula.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "goods/stock/doc_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_valid_run.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/rates/legal.h"

namespace vd::facvalid {

using namespace ref::detail;
using docvalid::fnum;
using docvalid::fdate;
using xb::Value;

namespace {

// The header's fields and the variables the scripts leave them in; the
// second variable, when given, is the one of a document without VAT.
struct HeaderField {
  const char* field;
  const char* var;
  const char* var_without_vat = nullptr;
};
const HeaderField kHeaderFields[] = {
    {"VALINC", "XF_TOTFAC"},         {"DOLINC", "XF_TOTFACVAL"},  {"VALVIN", "XF_TOTVINZ"},
    {"VALLIV", "XF_TOTLIV"},         {"DOLLIV", "XF_TOTLIVVAL"},  {"VALPLA", "XTOTINC"},
    {"DOLPLA", "XVALINC"},           {"INCCURS", "XF_INCCURS"},   {"VALINR", "XF_TOTCONT"},
    {"VALICM", "XF_TOTTVA", "XF_TOTICM"}, {"VALACC", "XF_TOTACZ", "XF_TOTACC"},
    {"CONT", "XF_CONTCLIENT"},       {"TVAIBENEF", "XF_TVAICLIENT"}, {"CODL", "XF_CODLISTA"},
    {"OPTVA", "XF_OPTVA"},           {"NRCMD", "XF_NRCMD"},       {"CENTDOC", "XF_CENTDOC"},
    {"DSCAD", "XF_DATASCAD"},        {"ETMASA", "XF_ETMASA"},     {"ETVLIV", "XF_ETVLIV"}};

bool put_var(dbf::Table* t, const char* field, const char* var) {
  if (t->field_index(field) < 0) return true;
  Value v = get_var(var);
  if (v.is_nil()) return true;
  return t->put(field, v).ok();
}



bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

void run_command_section(const char* section) {
  std::string result;
  if (VF_GCMD("FAC_ES")) (void)GCMD_EXEC("FAC_ES", section, result);
}

}  // namespace

Refusal Validation::closing_sections() {
  (void)fac_->go_to(recno_);
  if (!TDOC_VALPROCESS(sections_, "#SFIRSIT", cache_)) return std::string();
  (void)fac_->go_to(recno_);
  if (final()) run_command_section("SECTIUNE_EF_VALID");
  run_command_section("SECTIUNE_ET_VALID");
  (void)fac_->go_to(recno_);
  return std::nullopt;
}

// A return to collect settles itself, and moves its invoice's collected
// amounts by what it is worth.
Refusal Validation::return_effect() {
  (void)fac_->go_to(recno_);
  if (!has(var_text("XF_CODLISTA"), "F")) return std::nullopt;
  set_var("XTOTINC", Value::num(cancel() ? 0 : var_number("XF_TOTFAC"), 2));
  set_var("XVALINC", Value::num(cancel() ? 0 : var_number("XF_TOTFACVAL"), 2));
  if (calculation()) return std::nullopt;
  const std::string number = text_of(fac_, "NRSEC");
  const double stored_lei = fnum(fac_, "VALPLA"), stored_currency = fnum(fac_, "DOLPLA");
  nl::KeepOrder keep(fac_);
  if (!fac_->set_order(5).ok() || !fac_->seek(Value("MVF  " + padr(number, 6)), false).ok() || !fac_->found())
    return "Factura referita: " + number + " NU EXISTA !";
  H_WRITETRANSACTION("fac", fac_->recno(), "E");
  double lei = 0, currency = 0;
  if (cancel() && was_final()) {
    lei = stored_lei;
    currency = stored_currency;
  } else if (final()) {
    lei = -var_number("XF_TOTFAC");
    currency = -var_number("XF_TOTFACVAL");
  }
  const bool ok = fac_->put("VALPLA", Value::num(round_to(fnum(fac_, "VALPLA") + lei, 2), 2)).ok() &&
                  fac_->put("DOLPLA", Value::num(round_to(fnum(fac_, "DOLPLA") + currency, 2), 2)).ok() &&
                  fac_->put("NRSEC", Value(text_of(fac_, "NRFAC"))).ok() &&
                  fac_->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(fac_)), 0)).ok();
  return ok ? std::nullopt : Refusal(std::string());
}

Refusal Validation::write_back() {
  (void)fac_->go_to(recno_);
  if (!select_alias("fac") || !H_LOGLOCK()) return std::string();
  const std::string result = padr(var_text("XF_STAREFAC"), 3);
  const bool clears = cancel() || calculation();
  Refusal failure;
  // The log's opening commits: a disk that refused it is told, and
  // nothing is written.
  if (!H_LOG("<", LogKey::kDefault, docvalid::log_text(clears ? state_ : result, queried_))) {
    H_LOGUNLOCK();
    return std::string();
  }
  for (const HeaderField& f : kHeaderFields) {
    const char* var = !vat_ && f.var_without_vat ? f.var_without_vat : f.var;
    if (!put_var(fac_, f.field, var)) failure = "Valoare eronata in " + std::string(f.field) + " !";
  }
  // The VAT of a collection-based document falls due after a term; from
  // 2014 on the date is not kept here.
  xb::Date vat_due;
  const xb::Date date = fdate(fac_, "DATAFAC");
  if (final() && !date.empty() && date.jd < xb::Date::from_ymd(2014, 1, 1).jd) {
    vat_due = date;
    if (has(var_text("XF_OPTVA"), "Iz")) {
      std::string err;
      vat_due = X_CALCSCAD(Value(date), COFCT(Value("SCADENTA-TVA"), Value(), std::nullopt, &err));
    }
  }
  const Value ef = final() ? get_var("XF_EFTIP") : Value("  ");
  const Value et = clears ? Value("  ") : get_var("XF_ETTIP");
  bool ok = !failure && fac_->put("DSCADTVA", Value(vat_due)).ok() &&
            fac_->put("STARE", Value(clears ? std::string(3, ' ') : result)).ok() &&
            (!ef.is_string() || fac_->put("EF_TIP", ef).ok()) && (!et.is_string() || fac_->put("ET_TIP", et).ok());
  if (ok && !calculation() && fac_->field_index("UPD_ID") >= 0) ok = fac_->put("UPD_ID", get_var("XF_UPD_ID")).ok();
  if (ok) ok = fac_->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(fac_)), 0)).ok();
  if (!ok && !failure) failure = std::string();
  (void)select_alias("fac");
  // The log's closing commits the invoice and its lines and lots: a disk
  // that refused that, or any step before, leaves no validation.
  if (!failure && !H_LOG(">")) failure = std::string();
  if (!failure && nl::disk_refusals() != refusals_) failure = std::string();
  H_LOGUNLOCK();
  return failure;
}

}  // namespace vd::facvalid
