// The register's existence test and the sheets' pick list.
#include "framework/data/journal_gate.h"
#include "platform/console/keys.h"
#include "tests/payments/inc_fixture.h"
#include "ui/input/keys.h"

namespace vd::inctest {
namespace {

using IncLookupTest = IncTest;

// Each key goes through VF_INC from the same starting sheet. A hit or a miss must leave NB_UPD at
// zero and the index order at 3. Only a miss must also leave the record number as it was.
TEST_F(IncLookupTest, VfIncSeeksTheRegisterAndKeepsThePlace) {
  struct Row {
    const char* key;
    bool found;
  };
  // A bare journal code such as "MIBRO" is expected to count as found, just like a full
  // journal-plus-sheet key.
  const std::vector<Row> rows = {{"MIC  260001", true}, {"MIC  260001S", true}, {"MIBRO", true},
                                 {"MIC  260005", false}, {"MIX", false}};
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  (void)inc()->set_order(3);
  for (const Row& r : rows) {
    const uint32_t here = inc()->recno();
    Value text, nb_upd;
    EXPECT_EQ(VF_INC(Value(r.key), &text, &nb_upd), r.found) << r.key;
    EXPECT_EQ(nb_upd.n(), 0) << r.key;
    EXPECT_EQ(inc()->order(), 3) << r.key;
    // A hit may move the record pointer, so the position is compared only on a miss.
    if (!r.found) {
      EXPECT_EQ(inc()->recno(), here) << r.key;
    }
  }
  EXPECT_TRUE(rt().eval("VF_INC2(\"INCN 000002\")").logical());
}

// A record found whose key is not the one sought means the indexes are
// damaged: a sheet changed behind the index's back.
TEST_F(IncLookupTest, ABrokenIndexEndsTheProgram) {
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  // The record number is kept so the raw table can reach the same row once the alias is closed.
  const uint32_t recno = inc()->recno();
  H_CLOSEALIAS({"inc"});
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> raw;
    ASSERT_TRUE(dbf::Table::open(dir_ + "INC", {true, false}, &raw).ok());
    ASSERT_TRUE(raw->go_to(recno).ok());
    // NRFILA is rewritten through the raw table, so the index still files this record under "MIC
    // 260002".
    ASSERT_TRUE(raw->put("NRFILA", Value("269999")).ok());
    ASSERT_TRUE(raw->close().ok());
  }
  ASSERT_TRUE(H_USEALIAS(AliasList{"inc"}));
  // VF_INC must throw ProgramEnd; falling through to the next line fails the test.
  try {
    (void)VF_INC(Value("MIC  260002"));
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.level, 1);
    EXPECT_NE(e.message.find("Indecsii fisierului Incasari/Plati distrusi !"), std::string::npos) << e.message;
  }
}

size_t occurrences(const std::string& s, const std::string& what) {
  size_t n = 0;
  // Each search resumes one character past the last hit, so overlapping matches count: "aa" in
  // "aaa" gives 2.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The first screen kept (25 rows).
std::string first_screen(const std::string& seen) {
  size_t at = 0;
  // `at` ends just past the 25th newline, and substr keeps everything up to it.
  for (int i = 0; i < 25 && at < seen.size(); ++i) at = seen.find('\n', at) + 1;
  return seen.substr(0, at);
}

std::string typed_keys() {
  std::string out;
  // Pending keys are drained until H_INKEY returns 0. Ctrl-Y is written as '^' and Enter as '|',
  // so "^260001|" reads as clear the field, type 260001, Enter.
  for (int k = H_INKEY(); k != 0; k = H_INKEY()) out += k == con::K_CTRL_Y ? '^' : k == con::K_ENTER ? '|' : static_cast<char>(k);
  return out;
}

// One line per sheet of the journal; Enter types the sheet, Esc leaves the
// table where it stood.
TEST_F(IncLookupTest, ThePickListShowsOneLinePerSheet) {
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  const Value chosen = run("HLP_INC(2, 10, 20, \"MIC\")", {"Down", "Enter"});
  EXPECT_TRUE(chosen.logical());
  const std::string first = first_screen(seen_);
  EXPECT_NE(first.find("MIC  /Incasari/Plati"), std::string::npos) << first;
  for (const char* sheet : {"260000", "260001", "260002"}) EXPECT_EQ(occurrences(first, sheet), 1u) << sheet << first;
  EXPECT_NE(first.find("2026.03.02"), std::string::npos) << first;
  EXPECT_EQ(first.find("MIBRO"), std::string::npos) << first;
  EXPECT_EQ(typed_keys(), "^260001|") << seen_;
  const uint32_t here = inc()->recno();
  // Esc must return false, keep the record and queue no keys.
  const Value left = run("HLP_INC(2, 10, 20, \"MIC\", .F.)", {"Down Esc"});
  EXPECT_FALSE(left.logical());
  EXPECT_EQ(inc()->recno(), here);
  EXPECT_EQ(typed_keys(), "");
}

}  // namespace
}  // namespace vd::inctest
