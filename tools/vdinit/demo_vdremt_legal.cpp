// The reports program's demo: the VAT journals' legal listings.  The
// journals T1 and T2 and their archives T3 and T4 get list 02, the legal
// journal of their documents, and list 03, its summary by journal group
// (an archive's asks the closed period first); each runs the general command
// of its code, which calls PR_JTVA.  The legal journal is wider than the
// continuous paper: a laser printer on A3 landscape paper (330 columns at
// 20 cpi) is the pair the print dialog proposes for it.
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_userfiles.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit {

namespace {

using xb::Value;

uf::Kind lists_of(const std::string& prefix) {
  uf::Kind k = uf::journal_kind(prefix);
  k.defs = {{.ord = '5', .nr = "02", .name = "Jurnal legal", .tipl = "P"},
            {.ord = '5', .nr = "03", .name = "Jurnal legal centralizat", .tipl = "P"}};
  return k;
}

dbf::Status wide_printer(const std::string& dir) {
  dbf::Status s = add_records(
      dir, vd::schema::prts(),
      {{{"CODE", Value("LASERA3")}, {"NAME", Value("Imprimanta laser A3")}, {"USED", Value("U3")},
        {"SINI", Value("1B,40,")}, {"S6LPI", Value("1B,32,")}, {"S8LPI", Value("1B,30,")},
        {"S10CPI", Value("12,")}, {"S12CPI", Value("1B,4D,")}, {"S17CPI", Value("0F,")},
        {"S20CPI", Value("1B,28,73,32,30,48,")}, {"SBLD1", Value("1B,45,")}, {"SBLD0", Value("1B,46,")}}});
  if (s.ok())
    s = add_records(dir, vd::schema::paps(),
                    {{{"CODE", Value("A3L")}, {"NAME", Value("A3 vedere")}, {"USED", Value("U3")},
                      {"WIDTH", Value::num(165)}, {"LEN", Value::num(70)}}});
  return s;
}

dbf::Status fill(const std::string& dir, const Options&) {
  dbf::Status s = wide_printer(dir);
  for (const char* prefix : {"T1", "T2", "T3", "T4"})
    if (s.ok()) s = add_records(dir, vd::schema::tfl(), uf::tfl_rows(lists_of(prefix)));
  if (s.ok())
    s = add_records(dir, vd::schema::gcmd(),
                    uf::journal_list_commands("02", "Jurnal legal de TVA",
                                              [](const std::string& j) { return "PR_JTVA(\"" + j + "\", 0, .F.)"; }, true));
  if (s.ok())
    s = add_records(dir, vd::schema::gcmd(),
                    uf::journal_list_commands("03", "Jurnal legal de TVA centralizat",
                                              [](const std::string& j) { return "PR_JTVA(\"" + j + "\", 0, .T.)"; }, true));
  return s;
}

}  // namespace

DemoPart vdremt_legal_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
