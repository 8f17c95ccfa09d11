// The variables a validation starts from, and its walk over the lines:
// each line's lot, the prices the VAT rules fix before the type's "#RIND"
// runs, the line rewritten from the variables, and the lot's stock moved
// by the change of state.
#include <cstdio>

#include "documents/accounts/formula.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/session/batch.h"
#include "goods/stock/doc_valid.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_valid_run.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::facvalid {

using namespace ref::detail;
using docvalid::fnum;
using xb::Value;
using xb::text::trim;

namespace {

// A stock above this bound counts as not negative, so leftovers below a thousandth pass. Stock
// -0.0005 passes, while -0.001 goes on to the negative-stock check.
constexpr double kNegativeStock = -0.0009;


// Right-aligns v in width characters with dec decimals, so fixed(-2.5, 12, 3) gives "
// -2.500".
std::string fixed(double v, int width, int dec) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%*.*f", width, dec, v);
  return buf;
}

// Zeroed with two decimals at the start of every validation, so the scripts sum each run's totals
// from zero.
const char* const kTotals[] = {"XF_TOTFAC",  "XF_TOTFACVAL", "XF_TOTVINZ", "XF_TOTLIV",  "XF_TOTLIVVAL",
                               "XF_TOTCONT", "XF_TOTTVA",    "XF_TOTACZ",  "XF_TOTICM",  "XF_TOTACC",
                               "XF_TOTRABAT", "XF_ETVLIV"};
// Emptied at the start of every validation, before "#RIND" runs for any line.
const char* const kAccounts[] = {"XF_CONTI", "XF_CONTID", "XF_CONTE", "XF_CONTED",
                                 "XF_GESTI", "XF_GESTID", "XF_GESTE", "XF_GESTED"};

// Line fields taken from the variables as the scripts left them.
struct LineField {
  const char* field;
  const char* var;
};
// rewrite_line stores these pairs in this order and stops at the first failing put. The refusal
// names that field.
const LineField kLineFields[] = {
    {"DESCR", "XF_DESCRM"},   {"OBS1", "XF_OBS1"},    {"OBS2", "XF_OBS2"},   {"OBS3", "XF_OBS3"},
    {"GRUPA", "XF_CODGR"},    {"CENTLOT", "XF_CENTLOT"}, {"PUCONT", "XF_PUCONT"}, {"PUINI", "XF_PUINIT"},
    {"PUVIN", "XF_PUVINZ"},   {"PULIV", "XF_PULIV"},  {"PUDOL", "XF_PULIVVAL"}};

// A field the table lacks, or a variable still nil, counts as success and leaves the field as it
// was. Only a failing put gives false.
bool put_var(dbf::Table* t, const char* field, const char* var) {
  if (t->field_index(field) < 0) return true;
  Value v = get_var(var);
  if (v.is_nil()) return true;
  return t->put(field, v).ok();
}

// The value goes through round_to for dec decimals and is stored with dec decimals. An absent
// field counts as success.
bool put_number(dbf::Table* t, const char* field, double v, int dec) {
  return t->field_index(field) < 0 || t->put(field, Value::num(round_to(v, dec), dec)).ok();
}

}  // namespace

void Validation::initial_values() {
  (void)fac_->go_to(recno_);
  // The record is selected again after FAC_INCEPUT, so the reads below see the document wherever
  // the table was left.
  FAC_INCEPUT();
  (void)fac_->go_to(recno_);
  set_var("XF_OPTVA", Value(text_of(fac_, "OPTVA")));
  // The 'V' update id is built from the journal and the document number.
  set_var("XF_UPD_ID", Value(docvalid::update_id('V', text_of(fac_, "NRJUR"), text_of(fac_, "NRFAC"))));
  dbf::Table* lines = table_of("facr");
  const bool exempt = facr::exempt_operation(text_of(fac_, "OPTVA"));
  (void)for_each_line(text_of(fac_, "TIP"), text_of(fac_, "NRFAC"), [&] {
    set_var("XF_TIPTVA", Value(text_of(lines, "TVAPOZ")));
    // Cancelling keeps the rate the line was validated with (ICM), an exempt operation takes 0,
    // and otherwise the article's rate (TVAN) applies. The callback returns false, so only the
    // first non-deleted line sets XF_TIPTVA and XF_TVA.
    const double rate = cancel() ? fnum(lines, "ICM") : exempt ? 0 : fnum(lines, "TVAN");
    set_var("XF_TVA", Value::num(rate, 2));
    return false;
  });
  // move_stock reads this back. Logical .T. allows negative stock, logical .F. refuses it
  // outright, and any other value asks the user.
  set_var("XF_LSTOCNEG", neg_stock_);
  for (const char* n : kTotals) set_var(n, Value::num(0, 2));
  set_var("XF_ETMASA", Value::num(0, 6));
  set_var("XF_STAREFAC", Value(state_));
  set_var("XF_CODLISTA", Value(text_of(fac_, "CODL")));
  for (const char* n : kAccounts) set_var(n, Value(""));
  // The collected amounts start as stored. write_back puts XTOTINC and XVALINC back into VALPLA
  // and DOLPLA.
  set_var("XTOTINC", Value::num(fnum(fac_, "VALPLA"), 2));
  set_var("XVALINC", Value::num(fnum(fac_, "DOLPLA"), 2));
}

Refusal Validation::run_lines() {
  dbf::Table* lines = table_of("facr");
  dbf::Table* lots = table_of("lotm");
  // Without a lines table there is nothing to walk, and the run goes on.
  if (!lines) return std::nullopt;
  if (moves_stock()) H_MESHLP("Se actualizeaza loturile de stoc. Asteptati !");
  // The record numbers first: a rewritten group moves a line in order 4.
  std::vector<uint32_t> numbers;
  (void)for_each_line(text_of(fac_, "TIP"), text_of(fac_, "NRFAC"), [&] {
    // Returning true keeps the walk going, so every non-deleted line of the document is collected.
    numbers.push_back(lines->recno());
    return true;
  });
  nl::KeepOrder keep_lines(lines);
  std::optional<nl::KeepOrder> keep_lots;
  if (lots) keep_lots.emplace(lots);
  // The first refusing line stops the loop, and no later line runs.
  for (uint32_t n : numbers)
    if (Refusal failure = run_line(n)) return failure;
  (void)fac_->go_to(recno_);
  return std::nullopt;
}

Refusal Validation::run_line(uint32_t line) {
  dbf::Table* lines = table_of("facr");
  dbf::Table* lots = table_of("lotm");
  (void)lines->go_to(line);
  const std::string receipt = text_of(lines, "NRTRAN"), article = text_of(lines, "CODMAT"),
                    location = text_of(lines, "GEST");
  // The lot key is the receipt padded to 6, the article padded to 15 and the location padded to 4,
  // 25 characters in all, sought on order 1.
  if (!lots || !lots->set_order(1).ok() || !lots->seek(Value(padr(receipt, 6) + padr(article, 15) + padr(location, 4)), false).ok() ||
      !lots->found())
    return "Lotul de stoc " + trim(receipt) + " - " + trim(article) + " - " + trim(location) + " nu exista !";
  // The lot's record number is kept because FAC_RIND and "#RIND" run between here and the writes.
  // Both tables are repositioned after each of them.
  const uint32_t lot = lots->recno();
  FAC_RIND();
  (void)lines->go_to(line);
  (void)lots->go_to(lot);
  // A cancellation keeps the stored prices and rates.
  if (!cancel()) line_prices();
  // Both records enter the transaction before the scripts run and before anything is written to
  // them.
  H_WRITETRANSACTION("facr", line, "E");
  H_WRITETRANSACTION("lotm", lot, "E");
  // A false "#RIND" is a silent veto: an empty refusal, with no message of its own.
  if (!TDOC_VALPROCESS(sections_, "#RIND", cache_)) return std::string();
  (void)lines->go_to(line);
  (void)lots->go_to(lot);
  if (Refusal failure = rewrite_line(lines)) return failure;
  return move_stock(lots, article);
}

// Exempt operations sell at the delivery price without VAT; a line whose
// article's rate changed since it was entered takes the new rate.
void Validation::line_prices() {
  // Only the VAT and export variants have their sale price rewritten; the other variants keep the
  // scripts' price.
  const bool priced = pricing_.variant == facr::Variant::kVat || pricing_.variant == facr::Variant::kExport;
  const double qty = var_number("XF_CANTIT");
  // For example, quantity 3 at price 1.2345 stores XF_PUVINZ 1.2345 and XF_VVINZ as
  // round_to(3.7035, 2).
  auto sale_at = [&](double price) {
    set_var("XF_PUVINZ", Value::num(price, 4));
    set_var("XF_VVINZ", Value::num(round_to(qty * price, 2), 2));
  };
  // An exempt operation sells at the delivery price with rate 0.
  if (facr::exempt_operation(var_text("XF_OPTVA"))) {
    set_var("XF_TVA", Value::num(0, 2));
    if (priced) sale_at(var_number("XF_PULIV"));
  } else if (var_number("XF_TVAN") != var_number("XF_TVA")) {
    const double rate = var_number("XF_TVAN");
    set_var("XF_TVA", Value::num(rate, 2));
    if (priced) sale_at(round_to(var_number("XF_PULIV") * (100 + rate) / 100, 2));
  }
  // The VAT uses XF_TVA as it may have just been changed. A base of 100 at 19 gives round_to(19,
  // 2).
  if (vat_) {
    const double base = round_to(var_number("XF_VLIV"), 2);
    set_var("XF_VBAZATVA", Value::num(base, 2));
    set_var("XF_VTVA", Value::num(round_to(base * var_number("XF_TVA") / 100, 2), 2));
  } else {
    // Without VAT, the ICM is charged on the initial value XF_VINIT.
    set_var("XF_VICM", Value::num(round_to(var_number("XF_VINIT") * var_number("XF_ICM") / 100, 2), 2));
  }
}

Refusal Validation::rewrite_line(dbf::Table* lines) {
  for (const LineField& f : kLineFields)
    if (!put_var(lines, f.field, f.var)) return "Valoare eronata in " + std::string(f.field) + " !";
  // With VAT, ICM and ACC take the VAT variables and TVAPOZ the VAT position. Without VAT, TVAPOZ
  // is blanked to three spaces and VBAZA and VTVA are zeroed. The chain stops at the first failing
  // put.
  const bool ok = put_var(lines, "ICM", vat_ ? "XF_TVA" : "XF_ICM") && put_var(lines, "ACC", vat_ ? "XF_ACZ" : "XF_ACC") &&
                  (vat_ ? put_var(lines, "TVAPOZ", "XF_TIPTVA") : lines->put("TVAPOZ", Value("   ")).ok()) &&
                  put_number(lines, "VBAZA", vat_ ? var_number("XF_VBAZATVA") : 0, 2) &&
                  put_number(lines, "VTVA", vat_ ? var_number("XF_VTVA") : 0, 2);
  if (!ok) return "Valoare eronata in linia documentului !";
  // A failing update counter gives an empty refusal.
  if (!lines->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(lines)), 0)).ok()) return std::string();
  return std::nullopt;
}

// A final state takes the quantity out of the lot, leaving one puts it
// back; proforma and calculation move nothing.
Refusal Validation::move_stock(dbf::Table* lot, const std::string& article) {
  // A document that neither is nor was final (proforma, calculation, or a cancellation of one)
  // leaves the lot alone.
  if (!moves_stock()) return std::nullopt;
  const double qty = fnum(table_of("facr"), "CANT");
  const double cost = var_number("XF_VCIST");
  // The sign is +1 when the document becomes final, -1 when it leaves a final state, and 0 when a
  // final document is validated again. V to "   " gives -1, which lowers IESIRI by the line's
  // quantity.
  const double sign = (final() ? 1 : 0) - (was_final() ? 1 : 0);
  const double received = fnum(lot, "STOCI");
  const double issued = fnum(lot, "IESIRI") + sign * qty;
  const double stock = received - issued;
  const Value allowed = get_var("XF_LSTOCNEG");
  // Only a move that takes stock out is checked, and only for a lot with receipts, unless
  // XF_LSTOCNEG is .T. Receipts 10, issues 8 and quantity 5 give stock -3, which is checked.
  if (sign * qty > 0 && !(allowed.is_logical() && allowed.logical()) && stock < kNegativeStock && received != 0) {
    const std::string what = "Marfa:" + trim(article) + " stoc negativ:" + fixed(stock, 12, 3);
    // Refused outright, or in batch mode where nobody answers.
    if (allowed.is_logical() || batch_mode()) return what + " ABANDON !";
    // "N" is the default answer. A failed query, or any answer but "D", gives an empty refusal.
    std::string answer = "N";
    if (!H_MESQRY(what + " Acceptati ? [D,N] :", "DN", answer) || answer != "D") return std::string();
  }
  // Issues move by the signed quantity, and the lot's cost CIST moves by the signed line cost
  // XF_VCIST.
  if (!put_number(lot, "IESIRI", issued, 3) || !put_number(lot, "CIST", fnum(lot, "CIST") + sign * cost, 2) ||
      !lot->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(lot)), 0)).ok())
    return std::string();
  return std::nullopt;
}

}  // namespace vd::facvalid
