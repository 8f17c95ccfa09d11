// The reports program's demo: the VAT journals' spreadsheet templates
// "jurnVct.xlsx" and "jurnCct.xlsx" in the listings' folder, the journals'
// (and archives') spreadsheet entries t1x .. t4x in the folder EXPORT, and the operation
// 02 of T1 and T2 that writes the journal into its spreadsheet.
#include "tools/vdinit/demo_vdremt_xls.h"

#include <algorithm>
#include <cerrno>

#include "output/xlsx/workbook.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/text.h"
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_vdremt_decl.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit {

namespace {

using xb::Value;

// Builds the VAT journals' spreadsheet templates and registers the operation that exports a
// journal into one. columns puts fixed columns and the correspondence columns read from the P_
// records in order. write_journal_template lays those columns out on the single sheet, with
// widths, bold headings and a defined name for each column. fill creates EXPORT, writes both
// templates into LISTE and adds operation 02 for T1 and T2 to the tfl table. vdremt_xls_demo pairs
// that fill with the catalogue entries t1x..t4x.
const char* const kSheet = "Jurnal";

// A named column: its name, three heading lines, its width.
struct Col {
  std::string name, head1, head2, head3;
  double width;
};

// Returns the right-trimmed value of the first string field with that name. A missing or
// non-string field gives "", so it never matches the "JV", "JC" or "D" tests.
std::string field(const Record& r, const char* name) {
  for (const auto& [n, v] : r)
    if (std::string(n) == name && v.is_string()) return xb::text::rtrim(v.str());
  return "";
}

// The correspondence columns of the journal, as P_ describes them.
std::vector<Col> corr_columns(bool sales) {
  std::vector<Col> out;
  for (const Record& r : uf::p_records()) {
    if (field(r, "SP_020") != (sales ? "JV" : "JC")) continue;
    const std::string name = "_" + field(r, "SP_03"), head = field(r, "SP_031"), detail = field(r, "SP_032");
    // A "D" row gives two columns, a base column and a VAT column. For example, SP_03 "12" yields
    // "_12B" and then "_12". Any other row gives a single value column.
    if (field(r, "SP_A2") == "D") {
      out.push_back({name + "B", head, detail, "Baza", 13});
      out.push_back({name, "", "", "TVA", 12});
    } else {
      out.push_back({name, head, detail, "Valoare", 13});
    }
  }
  return out;
}

std::vector<Col> columns(bool sales) {
  std::vector<Col> c = {{"_0", "Nr.", "crt", "", 6}};
  // Only the purchases journal gets the reception number and date columns, placed between Nr. crt
  // and the document columns.
  if (!sales) c.push_back({"_1A", "Receptia", "Numar", "", 9}), c.push_back({"_2A", "", "Data", "", 11});
  for (const Col& x : std::vector<Col>{{"_1", "Documentul", "Numar", "", 14},
                                       {"_2", "", "Data", "", 11},
                                       {"_3", sales ? "Client/beneficiar" : "Furnizor/prestator", "", "", 32},
                                       {"_4", "Cod inregistrare", "in scopuri de TVA", "", 14},
                                       {"_5", "Total document", "(inclusiv TVA)", "", 14},
                                       {"_5B", "din care", "Baza", "", 13},
                                       {"_5T", "", "TVA", "", 12}})
    c.push_back(x);
  // The correspondence columns sit between the document's totals and the payment columns, in P_
  // record order.
  for (const Col& x : corr_columns(sales)) c.push_back(x);
  const char* doc = sales ? "Document de incasare" : "Document de plata";
  for (const Col& x : std::vector<Col>{{"_6_1", doc, "Nr.fila", "", 10},
                                       {"_6_2", "", "Data", "", 11},
                                       {"_6_3", "", "Nr.doc.", "", 14},
                                       {"_6_4", "Valoarea", sales ? "incasata" : "platita", "(inclusiv TVA)", 13},
                                       {"_A", "Op", "TVA", "", 7},
                                       {"_X", "Err", "", "", 6}})
    c.push_back(x);
  return c;
}

bool omitted(const std::vector<std::string>& omit, const std::string& name) {
  return std::find(omit.begin(), omit.end(), name) != omit.end();
}

// The catalogue entry of a journal's spreadsheet (its export folder).
vd::schema::CatalogRecord sheet_entry(const char* alias, const char* name, const char* user) {
  return {alias, name, "EXPORT", user, "", {}, ""};
}

uf::Kind export_operation(const std::string& prefix) {
  // T2 is the sales journal; every other prefix, here T1, is the purchases journal.
  const bool sales = prefix == "T2";
  uf::Kind k{.prefix = prefix, .user = "", .singular = ""};
  k.defs = {{.ord = '1', .nr = "02", .name = "Jurnal in foaie de calcul", .tipf = "R",
             .oper = {"JURTVA2XLS()"},
             .expl = {sales ? "Scrie jurnalul de vanzari in sablonul jurnVct.xlsx"
                            : "Scrie jurnalul de cumparari in sablonul jurnCct.xlsx",
                      "si il salveaza in dosarul EXPORT."}}};
  return k;
}

dbf::Status fill(const std::string& dir, const Options&) {
  if (!xb::rights::make_folders(dir + "EXPORT")) return dbf::Status::IoError("cannot create " + dir + "EXPORT", errno);
  for (const bool sales : {true, false})
    if (!write_journal_template(dir + "LISTE/" + (sales ? "jurnVct.xlsx" : "jurnCct.xlsx"), sales))
      return dbf::Status::IoError("cannot write the journal templates", 0);
  dbf::Status st;
  // Once one add_records fails, the later prefix is skipped and that failure is returned.
  for (const char* prefix : {"T1", "T2"})
    if (st.ok()) st = add_records(dir, vd::schema::tfl(), uf::tfl_rows(export_operation(prefix)));
  return st;
}

}  // namespace

bool write_journal_template(const std::string& path, bool sales, const std::vector<std::string>& omit) {
  std::unique_ptr<vd::xlsx::Workbook> wb = vd::xlsx::Workbook::create(kSheet);
  const std::vector<Col> cols = columns(sales);
  // The column count is also the 1-based index of the last column, which is where DataL is named
  // in row 1.
  const int last = static_cast<int>(cols.size());
  const vd::xlsx::Style bold{"@", true};
  // A name listed in omit is never defined, which gives a template that lacks it.
  auto name = [&](const std::string& n, int column, int row) {
    if (!omitted(omit, n)) wb->define_name(n, kSheet, column, row);
  };
  wb->set_text(kSheet, 2, 1, sales ? "JURNAL PENTRU VANZARI" : "JURNAL PENTRU CUMPARARI", bold);
  name("Antet", 1, 1);
  name("Titlu", 1, 2);
  name("DataL", last, 1);
  for (int i = 0; i < last; ++i) {
    const Col& c = cols[static_cast<size_t>(i)];
    wb->set_column_width(kSheet, i + 1, c.width);
    // The headings occupy rows 3 to 5. An empty heading leaves its cell blank but still advances
    // the row, so head3 always lands in row 5.
    int row = 3;
    for (const std::string* h : {&c.head1, &c.head2, &c.head3}) {
      if (!h->empty()) wb->set_text(kSheet, row, i + 1, *h, bold);
      ++row;
    }
    // Only _0 is named with row 6; every other column is named with row 0.
    name(c.name, i + 1, c.name == "_0" ? 6 : 0);
  }
  std::string error;
  // Failure shows only in the return value; the error text is dropped.
  return wb->save(path, &error);
}

DemoPart vdremt_xls_demo() {
  DemoPart part;
  // These entries only catalogue the spreadsheets in EXPORT. The templates themselves come from
  // fill.
  part.entries = {sheet_entry("t1x", "JURNCUMP", "Jurnal cumparari (foaie de calcul)"),
                  sheet_entry("t2x", "JURNVINZ", "Jurnal vanzari (foaie de calcul)"),
                  sheet_entry("t3x", "ARHCUMP", "Arhiva jurnal cumparari (foaie de calcul)"),
                  sheet_entry("t4x", "ARHVINZ", "Arhiva jurnal vanzari (foaie de calcul)")};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
