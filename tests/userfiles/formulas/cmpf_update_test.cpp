// The saves of a formula under the gate that refuses any change of a
// shared table outside an update: the add, the edit and the delete each
// write cmpf inside a journaled update, and leave no journal behind.
#include <filesystem>
#include <functional>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "tests/userfiles/formulas/formulas_fixture.h"
#include "userfiles/formulas/cmpf_save.h"

namespace vdtest {
namespace {

using xb::Value;

class CmpfUpdate : public FormulasTest {
 protected:
  void SetUp() override {
    FormulasTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"CMPF_COMP", "CMPF_FEXP", "CMPF_TIPF", "CMPF_FCALC", "CMPF_NB_UPD"}) rt().make_public(name);
    vd::gate::set_policy(vd::gate::Policy::kRefuse);
  }
  void TearDown() override {
    vd::gate::reset_policy();
    FormulasTest::TearDown();
  }

  // The buffer of a formula of X7V1 for the condition value "ZZ".
  void buffer(const char* fcalc, int nb_upd) {
    rt().assign("CMPF_COMP", Value("X7V1"));
    rt().assign("CMPF_FEXP", Value("  "));
    rt().assign("CMPF_TIPF", Value("ZZ"));
    rt().assign("CMPF_FCALC", Value(fcalc));
    rt().assign("CMPF_NB_UPD", Value::num(nb_upd));
  }
  // The row of "ZZ", or nothing.
  std::optional<Stored> zz() {
    for (const Stored& s : rows("X7V1"))
      if (s.tipf == "ZZ") return s;
    return std::nullopt;
  }
};

TEST_F(CmpfUpdate, AddEditAndDeleteAreJournaled) {
  dbf::Table* t = vd::cmpf::table();
  ASSERT_NE(t, nullptr);
  const std::string journal = vd::catalog_path(vd::catalog_entry("jrn")) + "JURMARFA.JUR";
  struct Case {
    const char* name;
    std::function<bool()> run;
    std::function<bool()> done;
  } cases[] = {
      {"an add", [&] { return buffer("X7A1+1", 0), vd::cmpf::save_added(t); },
       [&] { return zz() && zz()->fcalc == "X7A1+1" && zz()->nb_upd == 0; }},
      {"an edit", [&] { return buffer("X7A1+2", 0), vd::cmpf::save_changed(t, zz()->recno, false); },
       [&] { return zz() && zz()->fcalc == "X7A1+2" && zz()->nb_upd == 1; }},
      {"a delete", [&] { return buffer("X7A1+2", 1), vd::cmpf::save_changed(t, zz()->recno, true); },
       [&] { return !zz(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.run()) << seen_;
    EXPECT_TRUE(c.done());
    EXPECT_EQ(vd::gate::unjournaled_changes(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
}

}  // namespace
}  // namespace vdtest
