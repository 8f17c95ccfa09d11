// The reports program's demo: the VAT journals' layout columns, listings
// and exports.  P_ gets the columns of layout 1 for both journals (the
// document's number and date under one heading "Document", the partner,
// the three amounts under "Valori", totalled) grouped by the VAT operation
// code, and layout 2, the same amounts summed per operation code; the
// journals T1 and T2 get list 04 printing layout 1 and list 05 exporting it
// with subtotals per operation.
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_userfiles.h"
#include "tools/vdinit/demo_vdremt_decl.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit {

namespace {

using xb::Value;

struct LayoutRow {
  const char* code;
  const char* kind;    // C N D S
  const char* layouts;  // the layouts it is in: "12"
  const char* width;
  const char* decimals;
  bool totalled;
  const char* expr;
  const char* head1;
  const char* head2;
  const char* head3;
};

// clang-format off
const LayoutRow kLayout[] = {
    {"LOP",   "S", "1",  "5",  "",  false, "TxE",  "Operatie TVA", "", ""},
    {"LNR",   "C", "1",  "8",  "",  false, "TxA2", "Document", "--------", "Numar"},
    {"LDATA", "D", "1",  "10", "",  false, "TxA3", "", "--------", "Data"},
    {"LPART", "C", "1",  "30", "",  false, "TxD2", "Client", "", ""},
    {"LCIF",  "C", "1",  "14", "",  false, "TxD5", "Cod fiscal", "", ""},
    {"LOP",   "C", "2",  "8",  "",  false, "TxE",  "Operatie", "TVA", ""},
    {"LBAZA", "N", "12", "12", "2", true,  "TxH1", "Valori", "--------", "Baza"},
    {"LTVA",  "N", "12", "11", "2", true,  "TxH2", "", "--------", "TVA"},
    {"LTOT",  "N", "12", "12", "2", true,  "TxH3", "", "--------", "Total"},
    {"LOP",   "S", "2",  "5",  "",  false, "TxE",  "Operatie TVA", "", ""},
};
// clang-format on

Record layout_record(const LayoutRow& r, const char* journal, int order) {
  char ord[8];
  std::snprintf(ord, sizeof ord, "%03d", order);
  std::string partner = r.head1;
  if (partner == "Client" && std::string(journal) == "JC") partner = "Furnizor";
  Record out = {{"SP_03", Value(r.code)},      {"SP_04", Value(ord)},           {"SP_020", Value("")},
                {"SP_0201", Value(journal)},    {"SP_030", Value(r.kind)},       {"SP_C0", Value("D")},
                {"SP_A1", Value(r.width)},      {"SP_A2", Value(r.decimals)},    {"SP_A3", Value(r.totalled ? "D" : "")},
                {"SP_B1", Value(r.expr)},       {"SP_0331", Value(partner)},     {"SP_0332", Value(r.head2)},
                {"SP_0333", Value(r.head3)},    {"SP_031", Value(partner.empty() ? r.head3 : partner)},
                {"NB_UPD", Value::num(0)}};
  static const char* const kInLayout[4] = {"SP_C1", "SP_C2", "SP_C3", "SP_C4"};
  for (int l = 0; l < 4; ++l)
    out.push_back({kInLayout[l], Value(std::string(r.layouts).find(char('1' + l)) != std::string::npos ? "D" : "")});
  return out;
}

std::vector<Record> layout_records() {
  std::vector<Record> out;
  for (const char* journal : {"JC", "JV"}) {
    int order = 500;
    for (const LayoutRow& r : kLayout) out.push_back(layout_record(r, journal, order += 10));
  }
  return out;
}

// The lists of a journal: each runs the general command of its code.
uf::Kind lists_of(const std::string& prefix) {
  uf::Kind k{.prefix = prefix, .user = "", .singular = ""};
  k.defs = {{.ord = '5', .nr = "04", .name = "Jurnal pe coloane", .tipl = "P"},
            {.ord = '5', .nr = "05", .name = "Jurnal pe coloane in Excel", .tipl = "P"}};
  return k;
}

dbf::Status fill(const std::string& dir, const Options&) {
  dbf::Status s = add_records(dir, uf::layout_of(uf::p_kind()), layout_records());
  for (const char* prefix : {"T1", "T2"})
    if (s.ok()) s = add_records(dir, vd::schema::tfl(), uf::tfl_rows(lists_of(prefix)));
  if (s.ok())
    s = add_records(dir, vd::schema::gcmd(),
                    uf::journal_list_commands("04", "Jurnal pe coloane",
                                              [](const std::string& j) { return "PR_LD(\"" + j + "\", \"1\")"; }));
  if (s.ok())
    s = add_records(dir, vd::schema::gcmd(),
                    uf::journal_list_commands("05", "Jurnal pe coloane (xls)", [](const std::string& j) {
                      return "EXP_LD(\"" + j + "\", \"1\", .T.)";
                    }));
  return s;
}

}  // namespace

DemoPart vdremt_listings_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
