// The posting run over the demo month: the run reaches each family's
// posting step, and the period filters those steps call back, by their
// registered names.  The demo's validated receipts and cash documents are
// posted; its invoices, none validated, are listed in the run's log.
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
};

TEST_F(CexpDemoTest, TheMonthsRunReachesEveryFamilysPosting) {
  // The buffer's browse, from which the run starts, keeps the document
  // types and the journals open.
  ASSERT_TRUE(vd::H_USEALIAS(vd::AliasList{"tdoc", "tjur", "dict"}));
  vd::cexprun::Criteria c;
  c.from = day(2030, 1, 1);
  c.to = day(2030, 1, 31);
  c.journal = "M";
  const vd::cexprun::Outcome out = vd::cexprun::run(c);
  EXPECT_TRUE(out.completed);
  EXPECT_EQ(out.erroneous, 0);
  std::set<std::string> journals;
  for (const Row& r : stored(dir_, vd::schema::cexp())) journals.insert(text_of(r, "NRJUR").substr(0, 2));
  EXPECT_EQ(journals, (std::set<std::string>{"MI", "MR"}));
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

}  // namespace
}  // namespace vdtest
