// TRAN_PRJUR: the purchase VAT journal of the working month or quarter.
// Each validated receipt of the period whose list code holds the
// journal's digit gives a row per document: the supplier's, the customs
// firm's and the expenses firm's.
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/row_report.h"
#include "receipts/tranp/tranp.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"
#include "output/print/lst.h"

namespace vd {

namespace {

using namespace ref::detail;
using rowrep::Column;
using rowrep::Row;
using tranp::CoteInput;
using tranp::CoteRow;
using rowrep::num;
using rowrep::date;
using xb::Value;
using xb::text::trim;

// The parameter section every setting, tolerance and error listing of the journal is read from.
constexpr const char* kSection = "JURNAL_CUMPARARI";

struct Settings : vatj::Run {
  // Read from FAC_EXT by customs_goods(); it decides whether the supplier's value is counted
  // inside the customs document.
  bool customs_goods = true;  // FAC_EXT "N..."
};

std::string kind_text(const std::string& kind) {
  if (kind == "1") return "CU/FARA drept de deducere";
  if (kind == "2") return "CU  drept de deducere";
  if (kind == "3") return "FARA drept de deducere";
  // Kinds other than "1" to "3" all get the last heading text.
  return "SPECIALE";
}

// Example: 19 gives "19%"; the rate is shown with no decimals.
std::string rate_text(double r) { return xb::text::trim(xb::str_number(r, 3, 0)) + "%"; }

std::vector<Column> columns(const vatj::Rates& r) {
  const std::string m = rowrep::picture(12);
  // The third heading line is the column number. Each column's cell index matches the position in
  // journal_row, and columns 5 to 10 are summed.
  return {{{"Nr.", "crt", "0"}, 4, "", false, 0},
          {{"Data", "", "1"}, 5, "", false, 1},
          {{"Documentul", "Numar", "2"}, 20, "", false, 2},
          {{"Furnizor/prestator", "Denumirea", "3"}, 30, "", false, 3},
          {{"Cod", "fiscal", "4"}, 13, "", false, 4},
          {{"Total doc.", "incl. TVA", "5"}, 15, m, true, 5},
          {{"Achizitii", "scutite", "6"}, 15, m, true, 6},
          {{"Cota " + rate_text(r.standard), "Baza", "7"}, 15, m, true, 7},
          {{"Cota " + rate_text(r.standard), "TVA", "8"}, 15, m, true, 8},
          {{"Cota " + rate_text(r.reduced), "Baza", "9"}, 15, m, true, 9},
          {{"Cota " + rate_text(r.reduced), "TVA", "10"}, 15, m, true, 10}};
}

struct Doc {
  char part;
  std::string partner, number;
  xb::Date date;
  double total, base, vat;
};

// The documents of the current receipt the journal lists, with the
// amounts each passes to the allocation.
std::vector<Doc> documents(dbf::Table* t, const Settings& s) {
  std::vector<Doc> out;
  // A customs or expenses document is listed only when it has both a firm and a non-zero value.
  const bool customs = !trim(text_of(t, "FURVAMA")).empty() && num(t, "VALVAMA") != 0;
  const bool currency = !trim(text_of(t, "MONEDA")).empty();
  const double val = num(t, "VAL"), tva = num(t, "TVA");
  if (val != 0) {
    // The supplier document is taken only when VAL is non-zero, with base VAL minus TVA.
    Doc d{'F', text_of(t, "TIPFURN") + text_of(t, "FURNIZOR"), text_of(t, "NRDOC"), date(t, "DATADOC"), val, val - tva,
          tva};
    // In currency the whole value is base without VAT. With customs as well, the base is kept only
    // for customs goods, and in that case the document is dropped because its value enters the
    // customs document's base.
    if (currency) d.base = val, d.vat = 0;
    if (currency && customs) d.base = s.customs_goods ? val : 0;
    if (!(currency && customs && s.customs_goods)) out.push_back(d);
  }
  if (customs) {
    const double v = num(t, "VALVAMA"), tv = num(t, "TVAVAMA");
    // Example: VAL 1000, VALVAMA 300 and TVAVAMA 190 give a customs document with total 300, base
    // 1000 + 300 - 190 = 1110 and VAT 190.
    out.push_back({'V', "F" + text_of(t, "FURVAMA"), text_of(t, "NRVAMA"), date(t, "DATAVAMA"), v, val + v - tv, tv});
  }
  if (!trim(text_of(t, "FURCHEL")).empty() && num(t, "VALCHEL") != 0) {
    const double v = num(t, "VALCHEL"), tv = num(t, "TVACHEL");
    out.push_back({'C', "F" + text_of(t, "FURCHEL"), text_of(t, "NRCHEL"), date(t, "DATACHEL"), v, v - tv, tv});
  }
  return out;
}

Row journal_row(size_t n, const Doc& d, const std::string& receipt, const CoteRow& c) {
  Partner p;
  const bool known = VF_PART(d.partner, &p);
  // With blank_rates the four rate cells are empty, while the total and exempt cells still print.
  auto rate_cell = [&c](double v) { return c.blank_rates ? Value() : rowrep::money(v); };
  return {Value(xb::str_number(static_cast<double>(n), 4, 0)),
          Value(H_DTOC(d.date, "ll.zz")),
          Value(trim(d.number) + "/" + trim(receipt)),
          Value(known ? trim(p.name) : std::string("???")),
          Value(known ? trim(p.fiscal) : std::string()),
          rowrep::money(c.total),
          rowrep::money(c.exempt),
          rate_cell(c.base_s),
          rate_cell(c.vat_s),
          rate_cell(c.base_r),
          rate_cell(c.vat_r)};
}

std::vector<Row> collect(const Settings& s, vatj::Errors& errors) {
  std::vector<Row> rows;
  dbf::Table* t = table_of("tran");
  if (!t) return rows;
  auto error = [&errors](const std::string& e) { errors.add(e); };
  (void)t->set_order(2);
  (void)t->seek(Value(s.period.first.dtos()), true);
  for (; !t->eof() && date(t, "DATAINT") <= s.period.last; vd::nl::disk_ok(t->skip(1))) {
    // Only undeleted receipts with 'V' in STARE and the journal's kind in CODL are taken.
    if (t->deleted() || text_of(t, "STARE").find('V') == std::string::npos) continue;
    const std::string codl = text_of(t, "CODL"), receipt = text_of(t, "NRTRAN");
    if (codl.find(s.kind) == std::string::npos) continue;
    const uint32_t here = t->recno();
    for (const Doc& d : documents(t, s)) {
      CoteInput in{d.part, d.total, d.base, d.vat, trim(receipt), codl, s.customs_goods, {}};
      // Lots are summed only for supplier and customs documents that carry VAT.
      if (d.part != 'C' && d.vat != 0) in.lots = tranp::lot_sums(receipt, d.part, error);
      const CoteRow c = tranp::cote_calc(in, s.rates, s.pct, error);
      // Numbering runs over every document row, not per receipt; each receipt can add up to three
      // numbers.
      rows.push_back(journal_row(rows.size() + 1, d, receipt, c));
    }
    (void)t->go_to(here);
  }
  return rows;
}

bool customs_goods() {
  const Value ext = vatj::parameter(kSection, "FAC_EXT", Value("NU"));
  // Only a string starting with a letter other than N or n turns customs goods off; a missing,
  // non-string or empty value leaves them on.
  return !ext.is_string() || ext.str().empty() || ext.str()[0] == 'N' || ext.str()[0] == 'n';
}

}  // namespace

// Allocates one document of the current tran record with the working month's rates. The second
// argument is not used. The result is empty when there are no rates or no tran table; otherwise it
// holds total, exempt, standard base and VAT, then reduced base and VAT.
Value TRAN_COTECALC(const std::string& part, const std::string&, double total, double base, double vat) {
  const vatj::Period period = vatj::journal_period(vatj::working_month(), false);
  const std::optional<vatj::Rates> rates = vatj::journal_rates(period.last);
  dbf::Table* t = table_of("tran");
  if (!rates || !t) return Value();
  // An empty part counts as the supplier's document.
  const char p = part.empty() ? 'F' : part[0];
  const std::string receipt = text_of(t, "NRTRAN");
  // Here errors are shown as messages at once instead of being collected.
  auto error = [](const std::string& e) { H_MESERR(e, 0); };
  CoteInput in{p, total, base, vat, trim(receipt), text_of(t, "CODL"), customs_goods(), {}};
  if (p != 'C' && vat != 0) in.lots = tranp::lot_sums(receipt, p, error);
  const CoteRow c = tranp::cote_calc(in, *rates, vatj::section_tolerance(kSection), error);
  return Value::array({rowrep::money(c.total), rowrep::money(c.exempt), rowrep::money(c.base_s), rowrep::money(c.vat_s),
                       rowrep::money(c.base_r), rowrep::money(c.vat_r)});
}

bool TRAN_PRJUR(const std::string& kind_arg) {
  xb::Runtime::PrivateScope scope(rt());
  if (!listing_allowed()) return true;
  AliasGuard open({"tran", "lotm", "nomm", "icm"}, "S");
  if (!open.ok() || !select_alias("tran")) return true;
  const std::optional<vatj::Run> run =
      vatj::start_run(kind_arg, kSection, "Cota redusa AR sau cota standard As nedefinita !");
  // Without a run, for instance when the rates are not defined, nothing is printed and the result
  // is still true.
  if (!run) return true;
  Settings s{*run};
  s.customs_goods = customs_goods();
  (void)vatj::parameter(kSection, "LATIME_A4", Value("DA"));
  // Errors are listed only when LISTA_ERR says yes. collect fills them during printing, and they
  // are offered after list_rows whether or not the print went ahead.
  vatj::Errors errors(vatj::yes(vatj::parameter(kSection, "LISTA_ERR", Value("NU"))), "ERRJC");
  const std::string heading = "JURNAL PENTRU CUMPARARI - achizitii destinate operatiunilor " + kind_text(s.kind);
  rowrep::Report r;
  // The kind is added to the list code and title, so each journal kind has its own listing
  // settings.
  r.list_code = "JRNCUMP" + s.kind;
  r.title = "Jurnal cumparari[" + s.kind + "]-" + s.period.last_month;
  r.headings = {heading, s.period.line};
  r.columns = columns(s.rates);
  const Window browse = rowrep::current_browse("tran");
  (void)rowrep::list_rows(
      r, [&s, &errors] { return collect(s, errors); }, browse);
  errors.offer("Nr.erori in jurnal cumparari:", "ERRJC" + s.kind, "Erori jurnal cumparari",
               {"ERORI", heading, s.period.line});
  return true;
}

}  // namespace vd
