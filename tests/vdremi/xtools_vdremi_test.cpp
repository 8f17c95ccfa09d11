// VDREMI attaches the accounting product's database at start: on the demo
// database the accounting tables are there, read-only, from the accounting
// folder; an attachment that fails ends the program.
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

// The general command run as the second argument writes what the program
// sees of the accounting tables.
const char* const kReport =
    "MEMOWRIT('batch.txt', H_ACCESMODE[FIL_CONT] + H_ACCESMODE[FIL_XSTAT] + H_ACCESMODE[FIL_XCOM] + '|' + "
    "H_FILENAMES[FIL_CONT] + '|' + IIF(H_USEALIAS('cbal', NIL, 'SW'), TRIM(CBAL->CONT), 'nedeschis'))";

void set_data_company(const std::string& file, const char* short_name) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(file, {true, false}, &t).ok());
  ASSERT_TRUE(t->go_to(2).ok());
  ASSERT_TRUE(t->put("SH_NAME", xb::Value(short_name)).ok());
  ASSERT_TRUE(t->close().ok());
}

TEST_F(VdremiTest, TheAccountingTablesAreAttachedReadOnlyAtStart) {
  build();
  add_commands({{"ACCT", "Contabilitate", kReport}});
  Outcome r = run("", "ACCT");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(file("batch.txt"), "RRR|" + dir_ + "VPLAX/CONT|371");
}

TEST_F(VdremiTest, AFailedAttachmentEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string line;
  };
  const Case cases[] = {
      {"another data company", [this] { set_data_company(dir_ + "VPLAX/COMP.DBF", "ALTA FIRMA"); },
       "Proprietar date diferit in vPLAX si vDREMA"},
      {"no catalogue", [this] { std::filesystem::remove(dir_ + "VPLAX/FILES.DBF"); },
       "Nu este o baza de date de tip QUELB: " + dir_ + "VPLAX/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    add_commands({{"ACCT", "Contabilitate", kReport}});
    c.spoil();
    std::filesystem::remove(root_ + "/batch.txt");
    Outcome r = run("", "ACCT");
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nEROARE: Conexiune nereusita la BD vPLAX !"), std::string::npos) << r.out;
    EXPECT_FALSE(exists("batch.txt"));
  }
}

}  // namespace
}  // namespace vd::test
