// A table of the demo cut short under its header's count (a crash cut the
// file, a copy stopped half-way): an unattended invoice validation refuses
// to run, names the table and leaves every file as it was, where it would
// otherwise correct the header and validate over what was left.  The
// cash table counts too: the validation writes the invoice's collection
// into it.
#include <filesystem>

#include "tests/support/scratch_db.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

// The validation as the invoice dialog runs it, on FACT 000001.
const char* const kValidate =
    "V1 := H_USEALIAS({\"tdoc\", \"tjur\", \"firm\", \"per\", \"gest\", \"dict\", \"nomm\", \"lotm\", \"fac\", "
    "\"facr\"}, NIL, \"S\")\r\n"
    "#IF V1\r\n"
    "DBSELECTAREA(\"fac\")\r\n"
    "DBSETORDER(1)\r\n"
    "DBSEEK(\"FACT 000001\")\r\n"
    "FAC_READ()\r\n"
    "X_OPER := \"E\"\r\n"
    "FAC_VALID(\"V  \")\r\n"
    "#ELSE\r\n"
    "ABANDON(NIL, \"A\")\r\n"
    "#ENDIF\r\n";

TEST_F(VdremiTest, AnUpdateRefusesATableShorterThanItsHeader) {
  struct Case {
    const char* table;  // cut to 40%; "" none
    const char* shown;  // its catalogue name
  };
  const Case cases[] = {{"", ""}, {"FACR", "Loturi de iesire"}, {"INC", "Incasari/Plati"}, {"NOMM", "Nomenclator articole"}, {"TDOC", "Tipuri documente"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.table ? c.table : "whole");
    build();
    add_commands({{"VALF", "Validare factura", kValidate}});
    const std::vector<std::string> files = {"FAC.DBF", "FACR.DBF", "INC.DBF", "LOTM.DBF", "NOMM.DBF", "TDOC.DBF"};
    if (*c.table) {
      const std::string path = dir_ + c.table + ".DBF";
      std::filesystem::resize_file(path, std::filesystem::file_size(path) * 4 / 10);
    }
    std::vector<std::string> before;
    for (const std::string& f : files) before.push_back(vdtest::bytes_of(dir_ + f));
    Outcome r = run("", "VALF");
    if (!*c.table) {
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      EXPECT_NE(vdtest::bytes_of(dir_ + "FAC.DBF"), before[0]) << "validated: " << r.out;
      continue;
    }
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(" este trunchiat: lipsesc "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("Fisierul ") + c.shown), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("antetul corectat"), std::string::npos) << r.out;
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(vdtest::bytes_of(dir_ + files[i]), before[i]) << files[i];
  }
}

}  // namespace
}  // namespace vd::test
