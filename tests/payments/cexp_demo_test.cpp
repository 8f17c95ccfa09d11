// The posting run over the demo month: the run reaches each family's
// posting step, and the period filters those steps call back, by their
// registered names.  The demo's validated receipts and cash documents are
// posted; its invoices, none validated, are listed in the run's log.  The
// criteria choose the families posted; a stopped run keeps the buffer.
#include <fstream>
#include <set>
#include <sstream>

#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_schema.h"
#include "framework/data/netlib.h"
#include "payments/functions.h"
#include "tests/support/demo_e2e.h"

namespace vdtest {
namespace {

class CexpDemoTest : public DemoE2E {
 protected:
  void SetUp() override {
    DemoE2E::SetUp();
    vd::register_payments_functions(vd::reftest::rt().registry());
  }

  // The run of January over the journal family; the buffer's browse, from
  // which the run starts, keeps the document types and the journals open.
  vd::cexprun::Outcome run_january(const std::string& journal) {
    EXPECT_TRUE(vd::H_USEALIAS(vd::AliasList{"tdoc", "tjur", "dict"}));
    vd::cexprun::Criteria c;
    c.from = day(2030, 1, 1);
    c.to = day(2030, 1, 31);
    c.journal = journal;
    return vd::cexprun::run(c);
  }

  // The journal families (two letters) of the buffer's entries.
  std::set<std::string> posted_families() {
    std::set<std::string> journals;
    for (const Row& r : stored(dir_, vd::schema::cexp())) journals.insert(text_of(r, "NRJUR").substr(0, 2));
    return journals;
  }
};

TEST_F(CexpDemoTest, TheMonthsRunReachesEveryFamilysPosting) {
  const vd::cexprun::Outcome out = run_january("M");
  EXPECT_TRUE(out.completed);
  EXPECT_EQ(out.erroneous, 0);
  EXPECT_EQ(posted_families(), (std::set<std::string>{"MI", "MR"}));
  std::ifstream in(out.log, std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  for (const char* line : {"*   Receptie/intrare:MRF  /300003 nu este validata",
                           "*   Factura/iesirea : MVF  /000001 nu este validata",
                           "*   Documente de iesire nevalidate/anulate:  5",
                           "*   Incasarea/plata :MIC  /300002/INCN 000002 nu este validata"})
    EXPECT_NE(log.str().find(line), std::string::npos) << line << "\n" << log.str();
  EXPECT_EQ(log.str().find("***"), std::string::npos) << log.str();
}

// The journal criterion chooses the steps: each family reaches the buffer
// only through its own posting.
TEST_F(CexpDemoTest, TheJournalCriterionChoosesTheFamiliesPosted) {
  struct Case {
    const char* journal;
    std::set<std::string> families;
  };
  const Case cases[] = {{"MR", {"MR"}}, {"MI", {"MI"}}, {"MV", {}}, {"XY", {}}, {"", {"MI", "MR"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journal);
    EXPECT_TRUE(run_january(c.journal).completed);
    EXPECT_EQ(posted_families(), c.families);
  }
}

// Esc while the documents are posted stops the run: the buffer keeps what
// the last run left.
TEST_F(CexpDemoTest, AStoppedRunLeavesTheBufferAsItWas) {
  ASSERT_TRUE(run_january("MR").completed);
  const std::vector<Row> before = stored(dir_, vd::schema::cexp());
  ASSERT_FALSE(before.empty());
  std::string error;
  ASSERT_TRUE(vb_->push_script("Esc", &error)) << error;
  const vd::cexprun::Outcome out = run_january("M");
  EXPECT_FALSE(out.completed);
  EXPECT_EQ(posted_families(), (std::set<std::string>{"MR"}));
  EXPECT_EQ(stored(dir_, vd::schema::cexp()).size(), before.size());
}

}  // namespace
}  // namespace vdtest
