// The posting run over the demo month: the run reaches each family's
// posting step, and the period filters those steps call back, by their
// registered names.  The criteria choose the steps run and the documents
// posted; the month carried; a stopped run keeps the buffer.
#include <filesystem>
#include <regex>

#include "tests/payments/cexp_demo_fixture.h"

namespace vdtest {
namespace {

TEST_F(CexpDemoTest, TheMonthsRunReachesEveryFamilysPosting) {
  const vd::cexprun::Outcome out = run_january("M");
  EXPECT_TRUE(out.completed);
  EXPECT_EQ(out.erroneous, 0);
  EXPECT_EQ(posted_families(), (std::set<std::string>{"MI", "MR"}));
  const std::string log = vd::test::slurp(out.log);
  for (const char* line : {"*   Receptie/intrare:MRF  /300003 nu este validata",
                           "*   Factura/iesirea : MVF  /000001 nu este validata",
                           "*   Documente de iesire nevalidate/anulate:  5",
                           "*   Incasarea/plata :MIC  /300002/INCN 000002 nu este validata"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("***"), std::string::npos) << log;
}

// The application, journal, type and number criteria choose the steps run
// and the documents each step posts or lists: each family reaches the
// buffer only through its own posting.
TEST_F(CexpDemoTest, TheCriteriaChooseTheStepsAndTheirDocuments) {
  using Docs = std::set<std::string>;
  const Docs receipts{"MRF/300003"};
  const Docs invoices{"MVF/000001", "MVF/000002", "MVF/000003", "MVI/000001", "MVR/000001"};
  const Docs cash{"MIC/300001/INCN000001", "MIC/300001/PLN000001", "MIC/300002/INCN000002",
                  "MIBRO/300001/OP101",    "MIBRO/300001/OP102/02", "MIBRO/300001/OPI201"};
  const auto both = [](Docs a, const Docs& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  struct Case {
    const char *app, *journal, *type, *number;
    const char* headed;  // the steps whose heading the log holds: V issues, I cash
    Docs listed, posted;
  };
  // The demo's journals are the goods application's (M): the runs of the
  // cash (A) and receipts (R) applications reach only their own step, and
  // it finds no document type of theirs to post with.
  const Case cases[] = {
      {"M", "M", "", "", "VI", both(both(receipts, invoices), cash), {"MRF/300001", "MRF/300002", "MIBRO/102/01"}},
      {"M", "", "", "", "VI", both(both(receipts, invoices), cash), {"MRF/300001", "MRF/300002", "MIBRO/102/01"}},
      {"M", "MR", "", "", "", receipts, {"MRF/300001", "MRF/300002"}},
      {"M", "MRF", "NIRC", "300002", "", {}, {"MRF/300002"}},
      {"M", "MV", "", "", "V", invoices, {}},
      {"M", "MVF", "FACT", "", "V", {"MVF/000001", "MVF/000002", "MVF/000003"}, {}},
      {"M", "MVF", "FACT", "000002", "V", {"MVF/000002"}, {}},
      {"M", "MI", "", "", "I", cash, {"MIBRO/102/01"}},
      {"M", "XY", "", "", "", {}, {}},
      {"A", "", "", "", "I", {}, {}},
      {"R", "", "", "", "", receipts, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + " " + c.journal + " " + c.type + " " + c.number);
    vd::reftest::rt().assign("H_APPLCODE", xb::Value(c.app));
    const vd::cexprun::Outcome out = run_january(c.journal, c.type, c.number);
    EXPECT_TRUE(out.completed);
    const std::string log = vd::test::slurp(out.log);
    std::string headed;
    if (log.find("*   Contare iesiri") != std::string::npos) headed += "V";
    if (log.find("*   Contare incasari/plati") != std::string::npos) headed += "I";
    EXPECT_EQ(headed, c.headed);
    EXPECT_EQ(reported(out.log), c.listed);
    EXPECT_EQ(posted_documents(), c.posted);
  }
  vd::reftest::rt().assign("H_APPLCODE", xb::Value("M"));
}

// The entries carry the month only when the run is one whole month of all
// journals; the steps post from the period's first day on.
TEST_F(CexpDemoTest, EntriesCarryTheMonthOnlyForOneWholeMonthOfAllJournals) {
  struct Case {
    const char *journal, *type;
    int first_day;
    std::set<std::string> posted;
    const char* month;
  };
  const Case cases[] = {
      {"", "", 1, {"MRF/300001", "MRF/300002", "MIBRO/102/01"}, "30/01"},
      {"MR", "", 1, {"MRF/300001", "MRF/300002"}, "30/01"},
      {"MRF", "", 1, {"MRF/300001", "MRF/300002"}, "/"},
      {"MR", "NIRC", 1, {"MRF/300001", "MRF/300002"}, "/"},
      {"", "", 4, {"MRF/300002", "MIBRO/102/01"}, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.journal) + " " + c.type + " " + std::to_string(c.first_day));
    ASSERT_TRUE(run_january(c.journal, c.type, "", false, c.first_day).completed);
    EXPECT_EQ(posted_documents(), c.posted);
    for (const Row& r : stored(dir_, vd::schema::cexp()))
      EXPECT_EQ(xb::text::trim(text_of(r, "AN")) + "/" + xb::text::trim(text_of(r, "LUNA")), c.month);
  }
}

// The run replaces the buffer (entries typed by hand included) while its
// browse holds it: the browse keeps its order and is shown on the first
// entry of order 2, which the last hook finds too.  The hooks come before
// the steps, at every line the steps post (with the family's own), before
// the totalling and at the end.
TEST_F(CexpDemoTest, TheRunReplacesTheBufferThroughItsHooks) {
  auto& rt = vd::reftest::rt();
  for (const char* v : {"HOOKS", "FIRST_AT_END"}) {
    rt.make_public(v);
    rt.assign(v, xb::Value(""));
  }
  ASSERT_NO_FATAL_FAILURE(add_commands({{"CEXP0", "HOOKS := HOOKS + 'CEXP0|'"},
                                        {"CEXP1", "HOOKS := HOOKS + '1'"},
                                        {"CEXP1R", "HOOKS := HOOKS + 'R'"},
                                        {"CEXP1I", "HOOKS := HOOKS + 'I'"},
                                        {"CEXP2", "HOOKS := HOOKS + 'CEXP2|'"},
                                        {"CEXP3", "HOOKS := HOOKS + 'CEXP3|', FIRST_AT_END := cexp->NRDOC"}}));
  ASSERT_TRUE(vdinit::add_records(dir_, vd::schema::cexp(),
                                  {{{"NRJUR", xb::Value("MVF  ")}, {"NRDOC", xb::Value("000099")},
                                    {"CONTDB", xb::Value("607")}, {"CONTCR", xb::Value("371")},
                                    {"VAL", xb::Value::num(5, 2)}, {"NB_UPD", xb::Value::num(1)}}})
                  .ok());
  ASSERT_TRUE(vd::H_USEALIAS("cexp", xb::Value(), "E", 0));
  dbf::WorkAreas& wa = dbf::WorkAreas::of(rt);
  dbf::Table* b = wa.table(wa.area_of("cexp"));
  ASSERT_TRUE(b && b->set_order(1).ok());
  const vd::cexprun::Outcome out = run_january("M");
  EXPECT_TRUE(out.completed);
  EXPECT_EQ(b->order(), 1);
  xb::Value first;
  (void)b->get("NRDOC", &first);
  EXPECT_EQ(first.str(), "300001");
  EXPECT_EQ(rt.var("FIRST_AT_END")->deref().str(), "300001");
  const std::string hooks = rt.var("HOOKS")->deref().str();
  EXPECT_TRUE(std::regex_match(hooks, std::regex("CEXP0\\|(1R)+(1I)+CEXP2\\|CEXP3\\|"))) << hooks;
  vd::H_CLOSEALIAS("cexp");
  EXPECT_EQ(out.written, static_cast<int>(stored(dir_, vd::schema::cexp()).size()));
  EXPECT_EQ(posted_documents(), (std::set<std::string>{"MRF/300001", "MRF/300002", "MIBRO/102/01"}));

  // Nothing listed: the log holds only its header and is not shown; the
  // work files are gone.
  const vd::cexprun::Outcome quiet = run_january("MRF", "NIRC", "300001");
  EXPECT_TRUE(quiet.completed);
  EXPECT_FALSE(quiet.log_has_body);
  EXPECT_EQ(vd::test::slurp(quiet.log), "\r\nContare automata perioada: 01/01/2030 - 31/01/2030\r\nJurnal: MRF\r\n"
                                  "Tip document: NIRC\r\nNr.document: 300001\r\n"
                                  "Blocare actualizare in timpul contarii: N\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(vd::cexp::work_file() + ".DBF"));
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
  // The receipts' step read the key; the later steps did not run.
  const std::string log = vd::test::slurp(out.log);
  EXPECT_NE(log.find("ESC apasat => Abandon"), std::string::npos) << log;
  EXPECT_EQ(log.find("Contare iesiri"), std::string::npos) << log;
  EXPECT_EQ(log.find("Contare incasari/plati"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(vd::cexp::work_file() + ".DBF"));
}

}  // namespace
}  // namespace vdtest
