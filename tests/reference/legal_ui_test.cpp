// The maintenance of constants and functions on the virtual console: a
// constant added, a progressive function added with its interval rows (the
// second row continuing the first), a function deleted with its rows, the
// picker typing a code.
#include "framework/data/journal_gate.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/workareas.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "platform/console/keys.h"
#include "reference/functions.h"
#include "reference/rates/legal.h"
#include "reference/rates/legal_internal.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/form.h"

namespace vd {
bool HLP_CF(Coord top, Coord left, Coord bottom, bool at_cursor);
}

namespace vd::test {
namespace {

using xb::Value;

class LegalUi : public KindsTest {
 protected:
  void SetUp() override {
    fresh_run();
    register_reference_functions(rt.registry());
    reset_access_state();
    no_mouse();
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    set_public("H_APPLCODE", Value("M"));
    catalog_self(dir_.path());
    // Every save is a journaled update.
    for (const schema::TableLayout* t :
         {&schema::apl(), &schema::dict(), &schema::cf(), &schema::funi(), &schema::journal_semaphore()})
      add_catalogued_table(dir_.path(), *t);
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(H_USEALIAS("apl", Value(), "", 0));
    dbf::Table* apl = work_areas().table(catalog_entry("apl"));
    ASSERT_TRUE(apl->append_blank().ok() && apl->put("CODE", Value("M")).ok() && apl->commit().ok());
    H_CLOSEALIAS("apl");
    ASSERT_TRUE(H_USEALIAS({"cf", "funi"}, Value(), "", 0));
    // Every save of the screens goes inside a journaled update: a write outside one is refused.
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override {
    gate::reset_policy();
    H_CLOSEALIAS({"cf", "funi"});
    scope_.reset();
    fresh_run();
  }
  // The rows of a table as "FIELD=value ..." of the fields asked, deleted left out.
  std::vector<std::string> rows_of(const char* file, std::vector<const char*> fields) {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_.path() + file, {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      std::string line;
      for (const char* f : fields) {
        Value v;
        (void)t->get(f, &v);
        std::string s = v.is_string() ? v.str() : v.is_number() ? std::to_string(v.n()) : "";
        s = s.substr(0, s.find_last_not_of(' ') + 1);
        if (v.is_number()) s = s.substr(0, s.find('.') + 3);
        line += (line.empty() ? "" : " ") + s;
      }
      out.push_back(line);
    }
    (void)t->close();
    return out;
  }

  ScratchDir dir_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

TEST_F(LegalUi, AConstantIsAddedAndItsValueRead) {
  keys("\"tva\" Enter \"Cota TVA\" Enter \"Cod fiscal\" Enter \"procent\" Enter \"19\" Enter");
  EXPECT_TRUE(legal::cf_add("C"));
  EXPECT_EQ(rows_of("CF", {"COD", "TIP", "VALOARE"}), (std::vector<std::string>{"TVA C 19.00"}));
  std::string err;
  EXPECT_EQ(COFCT(Value("TVA"), Value(), std::nullopt, &err).n(), 19);
  // The same code again is refused in the form.
  then([&] {
    const Value* f = rt.var("GETN_COD");
    ASSERT_TRUE(f && f->is_array());
    EXPECT_EQ(f->arr()[G_CARGO - 1].arr()[GC_ERROR - 1].deref().str(), "Constanta/functie EXISTENTA !");
    keys("Esc Esc Esc");
  });
  keys("\"TVA\" Enter");
  EXPECT_FALSE(legal::cf_add("C"));
}

TEST_F(LegalUi, AProgressiveFunctionWithRowsThatJoin) {
  // The header, then the first interval form at once; the second row
  // starts where the first ended, with the fixed amount carried on.
  keys("\"IMP\" Enter \"Impozit\" Enter Enter Enter Enter "
       "Enter \"1000\" Enter Enter \"10\" Enter "
       "Enter \"5000\" Enter Enter \"20\" Enter Esc Wait 1.5 Esc");
  EXPECT_TRUE(legal::cf_add("P"));
  EXPECT_EQ(rows_of("FUNI", {"COD", "ARGI", "ARGS", "CFIX", "CPRO"}),
            (std::vector<std::string>{"IMP 0.00 1000.00 0.00 10.00", "IMP 1000.00 5000.00 100.00 20.00"}));
  std::string err;
  EXPECT_EQ(COFCT(Value("IMP"), Value::num(3000), std::nullopt, &err).n(), 500);
  EXPECT_EQ(err, "");
}

TEST_F(LegalUi, DeletingAFunctionTakesItsRows) {
  keys("\"FIX\" Enter \"Fix\" Enter Enter Enter Enter Enter \"10\" Enter \"5\" Enter Esc Wait 1.5 Esc");
  ASSERT_TRUE(legal::cf_add("F"));
  ASSERT_EQ(rows_of("FUNI", {"COD"}).size(), 1u);
  ASSERT_TRUE(VF_CF(Value("FIX         ")));
  keys("\"D\" Enter");
  EXPECT_TRUE(legal::cf_delete());
  EXPECT_TRUE(rows_of("CF", {"COD"}).empty());
  EXPECT_TRUE(rows_of("FUNI", {"COD"}).empty());
}

// The disk refusing the header's delete, after the rows went, rolls the
// whole delete back: the function keeps its header and its rows.
TEST_F(LegalUi, ADeleteTheDiskRefusesKeepsTheFunctionAndItsRows) {
  keys("\"FIX\" Enter \"Fix\" Enter Enter Enter Enter Enter \"10\" Enter \"5\" Enter Esc Wait 1.5 Esc");
  ASSERT_TRUE(legal::cf_add("F"));
  H_CLOSEALIAS({"cf", "funi"});
  dbf::FaultEnv disk(dbf::Env::posix());
  dbf::WorkAreas areas(rt, &disk);
  areas.install();
  ASSERT_TRUE(H_USEALIAS({"cf", "funi"}, Value(), "", 0));
  ASSERT_TRUE(VF_CF(Value("FIX         ")));
  disk.fail_sync_of("CF.DBF", 1);
  keys("\"D\" Enter Enter");  // the delete confirmed, the disk's refusal read
  EXPECT_FALSE(legal::cf_delete());
  H_CLOSEALIAS({"cf", "funi"});
  EXPECT_EQ(rows_of("CF", {"COD"}).size(), 1u);
  EXPECT_EQ(rows_of("FUNI", {"COD"}).size(), 1u);
}

TEST_F(LegalUi, ADictionaryCodeMustBeATermOfItsRubric) {
  {
    gate::Unjournaled seeding("the test lays out its terms before the form runs");
    ASSERT_TRUE(H_USEALIAS("dict", Value(), "", 0));
    dbf::Table* d = work_areas().table(catalog_entry("dict"));
    for (const char* term : {"EUR", "RON"}) {
      ASSERT_TRUE(d->append_blank().ok());
      for (const auto& [f, v] : std::vector<std::pair<const char*, Value>>{
               {"RUB", Value("Moneda")}, {"TERM", Value(term)}, {"LUNG", Value::num(3)},
               {"UPPER", Value(true)}, {"TIP", Value("M")}, {"DEN", Value(term)}})
        ASSERT_TRUE(d->put(f, v).ok());
      ASSERT_TRUE(d->commit().ok());
    }
    H_CLOSEALIAS("dict");
  }
  // An unknown rubric is refused; the rubric then takes a term it has.
  then([&] {
    const Value* f = rt.var("GETN_COD");
    ASSERT_TRUE(f && f->is_array());
    EXPECT_EQ(f->arr()[G_CARGO - 1].arr()[GC_ERROR - 1].deref().str(), "Rubrica inexistenta !");
    keys("Ctrl-Y \"Moneda\" Enter \"Moneda de lucru\" Enter Enter Enter \"ron\" Enter");
  });
  keys("\"Valuta\" Enter");
  EXPECT_TRUE(legal::cf_add("D"));
  EXPECT_EQ(rows_of("CF", {"COD", "TIP", "VALCOD"}), (std::vector<std::string>{"Moneda D RON"}));
  std::string name, err;
  EXPECT_EQ(CODICT(Value("Moneda"), &name, &err).str(), "RON");
  EXPECT_EQ(err, "");
}

TEST_F(LegalUi, ThePickerTypesTheCode) {
  keys("\"abc\" Enter \"A\" Enter Enter Enter Enter");
  ASSERT_TRUE(legal::cf_add("O"));
  keys("Enter");
  EXPECT_TRUE(HLP_CF(5, 5, 15, true));
  std::string typed;
  for (int k; (k = H_INKEY(0.1)) != 0;) typed += static_cast<char>(k);
  EXPECT_EQ(typed, "ABC");
}

}  // namespace
}  // namespace vd::test
