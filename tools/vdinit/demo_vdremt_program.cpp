// What the reports program VDREMT shows of its own on the demo: a utility
// that tells the current period and a command that writes it, to run
// unattended.  Both are the reports program's only (application "t").
#include <memory>

#include "framework/data/schema.h"
#include "platform/dbf/table.h"
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_vdremt_journals.h"

namespace vdinit {

namespace {

using xb::Value;

constexpr const char* kShowPeriod =
    "// Perioada curenta si intervalul ei, pina la o tasta\r\n"
    "H_MESWAR(\"Perioada curenta: \" + PERIOADA + \" \" + NUMEPERIOADA + \" (\" + DTOC(DATA_INC) + \" - \" + "
    "DTOC(DATA_SF) + \")\", 0)\r\n";

// Unattended: vdremt DATADIR TPER writes PERIOADA.TXT in the temporary folder.
constexpr const char* kWritePeriod =
    "// Scrie perioada curenta in PERIOADA.TXT din folderul temporar\r\n"
    "MEMOWRIT(H_FILEPATHES[FIL_TMP] + \"PERIOADA.TXT\", PERIOADA + \" \" + NUMEPERIOADA)\r\n";

// The reports program keeps its own state (its period and the date of its
// VAT journals), so that moving to its next period leaves the goods
// programs' working month alone; it starts on the same month with the
// same parameters.
dbf::Status own_state(const std::string& dir, const Options& o) {
  std::unique_ptr<dbf::Table> goods;
  dbf::Status s = dbf::Table::open(dir + vd::schema::stat().file, {false, true}, &goods);
  Value descr, config;
  if (s.ok()) s = goods->go_to(1);
  if (s.ok()) s = goods->get("DESCR", &descr);
  if (s.ok()) s = goods->get("CONFIG", &config);
  if (goods) (void)goods->close();
  if (!s.ok()) return s;
  return add_records(dir, vd::schema::tsta(),
                     {{{"DATA", Value(o.working_month)}, {"STARE", Value("DESCHIS")}, {"CONFIG", config},
                       {"DESCR", descr}}});
}

dbf::Status fill(const std::string& dir, const Options& o) {
  dbf::Status s = own_state(dir, o);
  if (!s.ok()) return s;
  return add_records(dir, vd::schema::gcmd(),
                     {uf::reports_command("UPERC", "Perioada curenta", kShowPeriod,
                                          "Arata perioada curenta si intervalul ei"),
                      uf::reports_command("TPER", "Scriere perioada curenta", kWritePeriod,
                                          "Scrie perioada curenta in PERIOADA.TXT")});
}

}  // namespace

// Each program has its "stat": the goods programs theirs (OPEN "M", see the
// catalogue), the reports program TSTA; each reads the other's as "tsta"
// and "msta".
DemoPart vdremt_program_demo() {
  const std::string user = vd::schema::tsta().user;
  return {{{&vd::schema::tsta(), "", false}},
          fill,
          {{"stat", "TSTA", "", user, "t", {}, ""},
           {"tsta", "TSTA", "", user, "M", {}, ""},
           {"msta", "STAT", "", vd::schema::stat().user, "t", {}, ""}}};
}

}  // namespace vdinit
