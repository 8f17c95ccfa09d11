// The spreadsheet journal's filling: heading cells, one row per journal
// row at the template's named columns, and with totals the "Total ...:"
// rows of the E11 and TR1 groups and "TOTAL GENERAL:", whose SUBTOTAL
// formulas leave the inner totals out of the outer ones.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "framework/commands/xsales.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "vdremt/jurxls/jurxls_internal.h"
#include "vdremt/vatjur/vatjur.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt::jurxls {

namespace {

namespace vj = vatjur;
using xlsx::NameRef;

// fill checks these names before writing any cell and reports the first one the template lacks;
// every other name is optional and is skipped where absent.
const char* const kRequired[] = {"Antet", "DataL", "Titlu", "_0",  "_1",   "_2",   "_3",   "_4",
                                 "_5",    "_5B",   "_5T",   "_6_1", "_6_2", "_6_3", "_6_4"};

// A company field that is not text gives an empty string.
std::string company(const char* field) {
  const xb::Value v = X_SOCDATA(field);
  return v.is_string() ? nl::trim(v.str()) : "";
}

xb::Date today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return xb::Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// Holds references to the workbook, journal and settings, which must outlive it; headings, rows
// and page are called in that order, since page reads the last row that rows leaves.
class Filler {
 public:
  Filler(xlsx::Workbook& wb, const Journal& j, const Settings& s, std::map<std::string, NameRef> names)
      : wb_(wb), j_(j), s_(s), names_(std::move(names)) {
    // These names are always summed; correspondence columns join the set when they first get a
    // nonzero amount, so totals written before that leave their column empty.
    for (const char* n : {"_5", "_5B", "_5T", "_6_4"}) summed_.insert(n);
  }

  // The three cells go to the names' own rows, or to rows 1, 2 and 3 when a name has none;
  // locality and CIF are appended only when not empty, and the title keeps its template text with
  // " - " and the period name added.
  void headings() {
    std::string head = company("SH_NAME");
    for (const auto& [field, lead] : {std::pair{"LOCALITATE", " - "}, std::pair{"COD_FISCAL", " - CIF: "}})
      if (const std::string part = company(field); !part.empty()) head += lead + part;
    const NameRef& antet = names_.at("Antet");
    wb_.set_text(antet.sheet, row_of(antet, 1), antet.column, head, {"@", true});
    const NameRef& data = names_.at("DataL");
    wb_.set_date(data.sheet, row_of(data, 2), data.column, today(), {"dd/mm/yyyy", true});
    const NameRef& title = names_.at("Titlu");
    const int r = row_of(title, 3);
    wb_.set_text(title.sheet, r, title.column, wb_.text(title.sheet, r, title.column) + " - " + s_.period_name);
  }

  // With totals, a change of period or TR1 opens a TR1 group and any key change opens an E11
  // group, each heading taking two rows. For example with _0 on row 5: TR1 heading on 5, E11
  // heading on 7, first line on 9; a one-line group then has its E11 total on 11 over 9:9, its TR1
  // total on 13 over 7:11, and the grand total on 15 over 7:13.
  void rows(const std::vector<uint32_t>& recnos, const std::vector<Column>& columns) {
    const int first = row_of(names_.at("_0"), 1);
    row_ = first;
    Keys prev;
    for (size_t i = 0; i < recnos.size(); ++i) {
      (void)j_.table->go_to(recnos[i]);
      const Keys k = keys();
      if (s_.totals && (i == 0 || k.period != prev.period || k.tr1 != prev.tr1)) tr1_start_ = heading(k.tr1);
      if (s_.totals && (i == 0 || k.period != prev.period || k.tr1 != prev.tr1 || k.e11 != prev.e11))
        e11_start_ = heading(k.e11);
      line(columns);
      ++row_;
      Keys next;
      const bool last = i + 1 == recnos.size();
      // The next row is read only to see whether a group ends here; the next pass moves the
      // pointer to it again.
      if (!last) (void)j_.table->go_to(recnos[i + 1]), next = keys();
      const bool tr1_end = last || next.period != k.period || next.tr1 != k.tr1;
      if (s_.totals && (tr1_end || next.e11 != k.e11)) {
        ++row_;
        total("Total " + k.e11 + ":", e11_start_);
        row_ += 2;
      }
      if (s_.totals && tr1_end) {
        total("Total " + k.tr1 + ":", tr1_start_);
        row_ += 2;
      }
      prev = k;
    }
    // The last written row bounds the print area; a grand total moves it to the grand total's own
    // row.
    last_row_ = row_ - 1;
    if (s_.totals && out_.documents > 0) grand_total(first);
  }

  void page() {
    const NameRef& antet = names_.at("Antet");
    const NameRef& data = names_.at("DataL");
    // The print area runs from row 3 down to the last written row, and from Antet's column to the
    // further right of Antet's and DataL's.
    wb_.set_print_area(antet.sheet, 3, antet.column, std::max(last_row_, 3), std::max(data.column, antet.column));
    std::string left = company("SH_NAME");
    if (const std::string cif = company("COD_FISCAL"); !cif.empty()) left += " - CIF: " + cif;
    wb_.set_header(antet.sheet, left, s_.period_name);
  }

  Outcome outcome() const { return out_; }

 private:
  struct Keys {
    std::string period, tr1, e11;
  };

  static int row_of(const NameRef& r, int fallback) { return r.row > 0 ? r.row : fallback; }

  // The period is taken as read, TR1 and E11 trimmed; these same keys decide both the group
  // headings and the group ends.
  Keys keys() const {
    return {vj::text(j_.table, j_.field("00")), vj::trimmed(j_.table, j_.field("TR1")),
            vj::trimmed(j_.table, j_.field("E11"))};
  }

  // Null for names the template lacks, so every put_ call skips them.
  const NameRef* at(const std::string& name) const {
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : &it->second;
  }

  void put_text(const std::string& name, const std::string& value, bool bold = false) {
    if (const NameRef* r = at(name)) wb_.set_text(r->sheet, row_, r->column, value, {"@", bold});
  }
  void put_number(const std::string& name, double value) {
    if (const NameRef* r = at(name)) wb_.set_number(r->sheet, row_, r->column, value, {amount_format()});
  }
  void put_date(const std::string& name, xb::Date value) {
    if (const NameRef* r = at(name)) wb_.set_date(r->sheet, row_, r->column, value, {"dd/mm/yyyy"});
  }
  // For example a decimal ',' gives "0,00".
  std::string amount_format() const { return std::string("0") + s_.decimal + "00"; }

  std::string field_text(const char* code) const { return vj::trimmed(j_.table, j_.field(code)); }
  double field_number(const char* code) const { return vj::number(j_.table, j_.field(code)); }
  xb::Date field_date(const char* code) const { return vj::day(j_.table, j_.field(code)); }

  // A group's heading in the first column; its rows start two rows below.
  int heading(const std::string& value) {
    put_text("Antet", value, true);
    row_ += 2;
    return row_;
  }

  // M0 is read with atof, so empty or non-numeric text counts as 0. Below 2 the row is a document,
  // counted and numbered in _0; with totals on, a row with M0 of 2 or more writes no document
  // amounts and so adds nothing to the sums. The M fields are written whenever M0 is above 0.
  void line(const std::vector<Column>& columns) {
    const double m0 = std::atof(field_text("M0").c_str());
    if (m0 < 2) {
      ++out_.documents;
      if (const NameRef* r = at("_0")) wb_.set_number(r->sheet, row_, r->column, out_.documents, {amount_format()});
    }
    if (m0 < 2 || !s_.totals) document(columns);
    if (m0 > 0) {
      put_text("_6_1", field_text("M1"));
      if (!field_date("M2").empty()) put_date("_6_2", field_date("M2"));
      put_text("_6_3", field_text("M3"));
      put_number("_6_4", field_number("M5"));
    }
    const std::pair<const char*, const char*> extra[] = {{"_A", "E"},   {"_B", "E11"}, {"_C", "E21"},
                                                         {"_D", "E31"}, {"_E", "T30"}, {"_F", "T60"}};
    for (const auto& [name, code] : extra) put_text(name, field_text(code));
    // Any non-empty verification mark counts as one error and is written in _X.
    const std::string mark = j_.sales ? JV_VERIF() : JC_VERIF();
    if (!mark.empty()) ++out_.errors;
    put_text("_X", mark);
  }

  void document(const std::vector<Column>& columns) {
    put_text("_1", field_text("B2"));
    put_date("_2", field_date("B3"));
    if (!j_.sales) {
      put_text("_1A", field_text("A2"));
      put_date("_2A", field_date("A3"));
    }
    put_text("_3", field_text("D2"));
    put_text("_4", field_text("D5"));
    put_number("_5", field_number("H3"));
    put_number("_5B", field_number("H1"));
    put_number("_5T", field_number("H2"));
    correspondences(columns);
  }

  // The INIT and CIT calls run in the journal's work area, which AreaRestore gives back on return.
  // A split column fills two names: code "4.1" gives "_4_1B" from "4.1B" and "_4_1" from "4.1T".
  // Zero amounts and names the template lacks are left empty.
  void correspondences(const std::vector<Column>& columns) {
    const nl::AreaRestore area;
    (void)nl::areas().select(j_.area);
    j_.sales ? JV_INIT() : JC_INIT();
    const std::string op = field_text("E");
    auto amount = [&](const std::string& column) { return j_.sales ? JV_CIT(op, column) : JC_CIT(op, column); };
    for (const Column& c : columns) {
      std::vector<std::pair<std::string, double>> parts;
      if (c.split) parts = {{c.name() + "B", amount(c.code + "B")}, {c.name(), amount(c.code + "T")}};
      else parts = {{c.name(), amount(c.code)}};
      for (const auto& [name, value] : parts)
        if (value != 0 && at(name)) {
          put_number(name, value);
          summed_.insert(name);
        }
    }
  }

  // For example column C, rows 9 to 11 and ';' as list separator give "=SUBTOTAL(9;C9:C11)"; the
  // upper end is never below the lower one.
  void subtotals(int from, int to) {
    for (const std::string& name : summed_)
      if (const NameRef* r = at(name)) {
        const std::string col = xlsx::column_name(r->column);
        const std::string f = std::string("=SUBTOTAL(9") + s_.list + col + std::to_string(from) + ":" + col +
                              std::to_string(std::max(from, to)) + ")";
        wb_.set_formula(r->sheet, row_, r->column, f, {amount_format()});
      }
  }

  // The range ends two rows up: for an E11 total that is the group's last line, and for a TR1
  // total it is the last E11 total, which SUBTOTAL does not count again.
  void total(const std::string& label, int start) {
    put_text("Antet", label, true);
    subtotals(start, row_ - 2);
  }

  // The range starts two rows below the first TR1 heading; borders go on this row at every named
  // column of _0's sheet.
  void grand_total(int first) {
    put_text("Antet", "TOTAL GENERAL:", true);
    subtotals(first + 2, row_ - 2);
    for (const auto& [name, r] : names_)
      if (r.sheet == names_.at("_0").sheet) wb_.set_borders(r.sheet, row_, r.column);
    last_row_ = row_;
  }

  xlsx::Workbook& wb_;
  const Journal& j_;
  const Settings& s_;
  std::map<std::string, NameRef> names_;
  std::set<std::string> summed_;
  Outcome out_;
  int row_ = 1, last_row_ = 1, tr1_start_ = 1, e11_start_ = 1;
};

}  // namespace

// When a required name is absent, only missing is set and documents and errors stay 0.
Outcome fill(xlsx::Workbook& wb, const Journal& j, const std::vector<uint32_t>& rows,
             const std::vector<Column>& columns, const Settings& s) {
  wb.set_separators(s.list, s.decimal);
  std::map<std::string, NameRef> names = wb.names();
  for (const char* n : kRequired)
    if (!names.count(n)) return {.missing = n};
  Filler f(wb, j, s, std::move(names));
  f.headings();
  f.rows(rows, columns);
  f.page();
  return f.outcome();
}

}  // namespace vd::vdremt::jurxls
