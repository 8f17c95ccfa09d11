// FAC_PRJUR: the sales VAT journal of the working month or quarter: one
// row per validated document of the period whose list code holds the
// journal's digit, its lines classified over the columns.
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "issues/facp/facp.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/row_report.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"
#include "output/print/lst.h"

namespace vd {

namespace {

using namespace ref::detail;
using facp::JurDoc;
using facp::JurLine;
using facp::JurSums;
using rowrep::Column;
using rowrep::money;
using rowrep::Row;
using rowrep::num;
using rowrep::date;
using xb::Value;
using xb::text::trim;

// Section of the parameters LATIME_A4 and LISTA_ERR read below.
constexpr const char* kSection = "JURNAL_VINZARI";

// Extends the run's kind, rates, period and pct with the choice between the narrow and wide
// document column.
struct Settings : vatj::Run {
  bool narrow = true;
};

// Kind "2" and kind "4" have their own titles; every other journal digit uses the plain sales
// heading.
std::string heading_of(const std::string& kind) {
  if (kind == "2") return "Borderou cuprinzind livrari si/sau prestatii pentru care nu se emite factura fiscala";
  if (kind == "4") return "JURNAL PENTRU VINZARI - OPERATII SPECIALE";
  return "JURNAL PENTRU VINZARI";
}

// For example, rate 19 gives "A 19%-", the first heading line over that rate's base and VAT pair.
std::string rate_head(double r) { return "A " + xb::str_number(r, 2, 0) + "%-"; }

// Cells: 0 number, 1 date ll.zz, 2 document, 3 name, 4 fiscal code,
// 5 total, 6 and 7 exempt with and without deduction, 8-9 standard,
// 10-11 reduced, 12 type, 13 date zz/ll/aa, 14 explanation.
std::vector<Column> columns(const Settings& s) {
  const std::string m = rowrep::picture(12);
  if (s.kind == "2")
    return {{{"Nr.", "crt", "0"}, 4, "", false, 0},
            {{"Tip", "doc", "1"}, 5, "", false, 12},
            {{"Numar", "", "2"}, 6, "", false, 2},
            {{"Data", "", "3"}, 8, "", false, 13},
            {{"Explicatii", "", "4"}, 30, "", false, 14},
            {{rate_head(s.rates.standard), "Baza", "5"}, 15, m, true, 8},
            {{rate_head(s.rates.standard), "TVA", "6"}, 15, m, true, 9},
            {{rate_head(s.rates.reduced), "Baza", "9"}, 15, m, true, 10},
            {{rate_head(s.rates.reduced), "TVA", "8"}, 15, m, true, 11}};
  // The document number column is 6 wide in the narrow layout, or 24 when the special-regime
  // number is appended.
  return {{{"Nr.", "crt", "0"}, 4, "", false, 0},
          {{"Data", "", "1"}, 5, "", false, 1},
          {{"Document", "Numar", "2"}, s.narrow ? size_t{6} : size_t{24}, "", false, 2},
          {{"Beneficiar", "Denumirea", "3"}, 30, "", false, 3},
          {{"Cod", "fiscal", "4"}, 13, "", false, 4},
          {{"Total doc.", "incl. TVA", "5"}, 15, m, true, 5},
          {{"Scutite cu", "drept ded.", "6"}, 15, m, true, 6},
          {{"Scutite fara", "drept ded.", "7"}, 15, m, true, 7},
          {{rate_head(s.rates.standard), "Baza", "8"}, 15, m, true, 8},
          {{rate_head(s.rates.standard), "TVA", "9"}, 15, m, true, 9},
          {{rate_head(s.rates.reduced), "Baza", "10"}, 15, m, true, 10},
          {{rate_head(s.rates.reduced), "TVA", "11"}, 15, m, true, 11}};
}

// The document's lines in facr order 4.
std::vector<JurLine> lines_of(const std::string& key) {
  // Returns an empty list when facr is not open. The document is then classified as a whole.
  std::vector<JurLine> out;
  dbf::Table* l = table_of("facr");
  if (!l) return out;
  (void)l->set_order(4);
  (void)l->seek(Value(key), true);
  // The soft seek lands on the first line at or after the key. The loop stops at the first line of
  // another document, and deleted lines are skipped.
  for (; !l->eof() && text_of(l, "TIP") + text_of(l, "NRFAC") == key; vd::nl::disk_ok(l->skip(1)))
    if (!l->deleted())
      out.push_back({text_of(l, "TVAPOZ"), text_of(l, "CODMAT"), num(l, "VBAZA"), num(l, "VTVA"), num(l, "TVAN")});
  return out;
}

// Text up to the first CR or LF, trimmed. Text without a line break is taken whole.
std::string first_line(const std::string& text) {
  const size_t end = text.find_first_of("\r\n");
  return trim(text.substr(0, end));
}

Row journal_row(size_t n, dbf::Table* t, const Settings& s, const JurSums& j) {
  Partner p;
  const bool known = VF_PART(text_of(t, "TIPBENEF") + text_of(t, "CODBENEF"), &p);
  // The wide layout adds the special-regime series and number.
  std::string number = trim(text_of(t, "NRFAC"));
  // Example: NRFAC "  1234" with NRRS "AB 12345" gives "1234/AB-12345": the first three characters
  // are the series, the rest the number.
  const std::string rs = text_of(t, "NRRS");
  if (!s.narrow && !trim(rs).empty())
    number += "/" + trim(rs.substr(0, 3)) + "-" + trim(rs.size() > 3 ? rs.substr(3) : "");
  // The running row number, right-aligned in 4 characters.
  return {Value(xb::str_number(static_cast<double>(n), 4, 0)),
          Value(H_DTOC(date(t, "DATAFAC"), "ll.zz")),
          Value(number),
          Value(known ? trim(p.name) : std::string("???")),
          Value(known ? trim(p.fiscal) : std::string()),
          money(j.total),
          money(j.exempt_ded),
          money(j.exempt_noded),
          money(j.base_s),
          money(j.vat_s),
          money(j.base_r),
          money(j.vat_r),
          Value(text_of(t, "TIP")),
          Value(H_DTOC(date(t, "DATAFAC"), "zz/ll/aa")),
          Value(first_line(text_of(t, "TXTLIB")).substr(0, 30))};
}

// Only the end of the period is tested; the seek to its first day already sets the start.
bool in_period(xb::Date d, const vatj::Period& p) { return !(p.last < d); }

std::vector<Row> collect(const Settings& s, vatj::Errors& errors) {
  std::vector<Row> rows;
  dbf::Table* t = table_of("fac");
  if (!t) return rows;
  auto error = [&errors](const std::string& e) { errors.add(e); };
  (void)t->set_order(2);
  (void)t->seek(Value(s.period.first.dtos()), true);
  // Order 2 sorts by date, so the first document past the period's end ends the walk.
  for (; !t->eof() && in_period(date(t, "DATAFAC"), s.period); vd::nl::disk_ok(t->skip(1))) {
    const std::string state = text_of(t, "STARE"), codl = text_of(t, "CODL");
    // Only live documents whose STARE holds V or P are journalled.
    if (t->deleted() || (state.find('V') == std::string::npos && state.find('P') == std::string::npos)) continue;
    // The list code must contain the journal's digit, e.g. kind "2" takes only documents with a 2
    // in CODL.
    if (codl.find(s.kind) == std::string::npos) continue;
    // The position is kept so that the row is read from this document after the lines are gathered
    // and classified.
    const uint32_t here = t->recno();
    JurDoc d{text_of(t, "TIP") + text_of(t, "NRFAC"),
             codl,
             !trim(text_of(t, "MONEDA")).empty(),
             num(t, "VALINC"),
             num(t, "VALICM"),
             lines_of(text_of(t, "TIP") + text_of(t, "NRFAC"))};
    const JurSums j = facp::classify(d, s.rates, s.pct, error);
    (void)t->go_to(here);
    // rows.size() + 1 numbers the rows 1, 2, 3 in the order they are printed.
    rows.push_back(journal_row(rows.size() + 1, t, s, j));
  }
  return rows;
}

}  // namespace

bool FAC_PRJUR(const std::string& kind_arg) {
  xb::Runtime::PrivateScope scope(rt());
  if (!listing_allowed()) return true;
  // The headers, their lines and icm are opened shared for the whole run.
  AliasGuard open({"fac", "facr", "icm"}, "S");
  if (!open.ok() || !select_alias("fac")) return true;
  // With no run the journal ends quietly, still answering true; the message given here is handed
  // to start_run.
  const std::optional<vatj::Run> run =
      vatj::start_run(kind_arg, kSection, "Cota redusa AR sau cota standard AS nedefinita !");
  if (!run) return true;
  Settings s{*run};
  // Kind "2" is always narrow. Other kinds follow LATIME_A4, which is narrow unless set otherwise.
  s.narrow = s.kind == "2" || vatj::yes(vatj::parameter(kSection, "LATIME_A4", Value("DA")));
  // The error list is kept as ERRJV only when LISTA_ERR says yes; the default is "NU".
  vatj::Errors errors(vatj::yes(vatj::parameter(kSection, "LISTA_ERR", Value("NU"))), "ERRJV");
  const std::string heading = heading_of(s.kind);
  rowrep::Report r;
  // Each journal kind gets its own list code and title, e.g. JRNVINZ2 for the bordereau.
  r.list_code = "JRNVINZ" + s.kind;
  r.title = "Jurnal vinzari[" + s.kind + "]-" + s.period.last_month;
  r.headings = {heading, s.period.line};
  r.columns = columns(s);
  (void)rowrep::list_rows(
      r, [&s, &errors] { return collect(s, errors); }, rowrep::current_browse("fac"));
  // After the listing, the collected errors are offered under their count, with the journal's
  // heading and period.
  errors.offer("Nr.erori in jurnal vinzari:", "ERRJV" + s.kind, "Erori jurnal vinzari",
               {"ERORI", heading, s.period.line});
  return true;
}

}  // namespace vd
