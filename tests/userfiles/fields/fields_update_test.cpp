// The field editor's changes under the gate that refuses any change of a
// shared table outside an update: each one is a journaled update (cmps,
// cmpf, tfl and the kind's table alike), and one that fails halfway leaves
// the descriptions and the table as they were, with no journal behind.
#include <filesystem>
#include <functional>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "tests/userfiles/fields/fields_fixture.h"

namespace vdtest {
namespace {

using xb::Value;
using namespace vd::cmps;

class FieldsUpdateTest : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    if (HasFatalFailure()) return;
    vd::gate::set_policy(vd::gate::Policy::kRefuse);
  }
  void TearDown() override {
    vd::gate::reset_policy();
    FieldsTest::TearDown();
  }

  bool journal_left() {
    return std::filesystem::exists(vd::catalog_path(vd::catalog_entry("jrn")) + "JURMARFA.JUR");
  }

  struct Case {
    const char* name;
    std::function<bool()> run;
    std::function<bool()> done;  // what the change left, as it should
  };

  void expect_each(const std::vector<Case>& cases, bool succeeds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.run(), succeeds);
      EXPECT_TRUE(c.done()) << seen_;
      EXPECT_EQ(vd::gate::unjournaled_changes(), std::vector<std::string>{});
      EXPECT_FALSE(journal_left());
    }
  }
};

TEST_F(FieldsUpdateTest, EveryChangeOfTheFieldsIsJournaled) {
  expect_each(
      {{"an added field",
        [&] {
          blank_buffer("X9");
          set_buf("COMP", Value("X9N1  "));
          set_buf("DENUM", Value("Nou"));
          return CMPS_RECOP(true);
        },
        [&] { return has_column("SX9N1") && described("X9N1", "DENUM") == "Nou"; }},
       {"a wider field",
        [&] {
          on_field("X9T");
          set_buf("LGE", Value::num(35));
          return CMPS_RECOP(false);
        },
        [&] { return column("SX9T")->len == 35 && stored_text(1, "X9T") == "Unu"; }},
       {"a new name only",
        [&] {
          on_field("X9B12");
          set_buf("DENUM", Value("Suma foarte mare"));
          return CMPS_RECOP(false);
        },
        [&] { return described("X9B12", "DENUM") == "Suma foarte mare" && described("X9B12", "NB_UPD") == "1"; }},
       {"a closed field",
        [&] {
          on_field("X9T");
          return CMPS_DESCH();
        },
        [&] { return described("X9T", "DESCH") == "F" && stored_text(1, "X9T").empty(); }},
       {"a renamed field",
        [&] {
          on_field("X9B1");
          return rename_field("X9E1");
        },
        [&] {
          return !has_column("SX9B1") && stored(1, "X9E1").n() == 12.5 && described("X9E1", "DENUM") == "Suma" &&
                 all_of("cmpf", "FCALC") == "X9E1*2+X9B12|" &&
                 all_of("tfl", "OPER1").find("X9E1 := X9E1+1") != std::string::npos;
        }},
       {"a deleted field",
        [&] {
          on_field("X9M");
          return CMPS_DELETE(false);
        },
        [&] { return !has_column("SX9M") && described("X9M", "COMP") == "?"; }},
       {"the flags moved", [&] { return CMPS_OPER('M', '3', 1, 3); },
        [&] { return described("X9A1", "FG") == "  M"; }}},
      true);
}

TEST_F(FieldsUpdateTest, AChangeThatFailsHalfwayLeavesEverythingAsItWas) {
  // The rebuild of the table cannot make its temporary table.
  std::filesystem::create_directory(dir_ + "SALTMP.DBF");
  then({"Esc", "Esc", "Esc"});
  expect_each(
      {{"an added field",
        [&] {
          blank_buffer("X9");
          set_buf("COMP", Value("X9N1  "));
          return CMPS_RECOP(true);
        },
        // No row of the field, not even a blank one.
        [&] { return !has_column("SX9N1") && described("X9N1", "COMP") == "?" && described("", "COMP") == "?"; }},
       {"a wider field",
        [&] {
          on_field("X9T");
          set_buf("LGE", Value::num(35));
          return CMPS_RECOP(false);
        },
        [&] { return column("SX9T")->len == 20 && described("X9T", "LGE") == "20" && described("X9T", "NB_UPD") == "0"; }}},
      false);
  std::filesystem::remove(dir_ + "SALTMP.DBF");
  // The swap itself fails once the update has ended (an old file cannot
  // go aside): the restructure's intent record puts the row back, deleted.
  const std::string aside = dir_ + "SALOLD" + vd::station_file_code() + ".0";
  std::filesystem::create_directories(aside + "/kept");
  expect_each({{"an added field whose swap fails",
                [&] {
                  blank_buffer("X9");
                  set_buf("COMP", Value("X9N2  "));
                  return CMPS_RECOP(true);
                },
                [&] { return !has_column("SX9N2") && described("X9N2", "COMP") == "?" && described("", "COMP") == "?"; }}},
              false);
  std::filesystem::remove_all(aside);
  // The last rewrite of a rename, in tfl, refused by the engine: the table
  // is open read-only.  The data copied, the row's code and the formulas'
  // codes already rewritten go back with it.
  {
    vd::gate::Unjournaled seeding("the test's own definition");
    append_row("tfl", {{"FIS", Value("X9")}, {"ORD", Value("1")}, {"TIP", Value("OPERATIE")}, {"NR", Value("08")},
                       {"DENUM", Value("Filtru")}, {"FILT", Value("X9C1 = 'A'")}});
  }
  vd::H_CLOSEALIAS("tfl");
  ASSERT_TRUE(vd::H_USEALIAS("tfl", Value(), "R"));
  expect_each({{"a renamed field",
                [&] {
                  on_field("X9C1");
                  return rename_field("X9CC");
                },
                [&] {
                  return described("X9C1", "DENUM") == "Conditie" && described("X9CC", "DENUM") == "?" &&
                         all_of("cmpf", "COMP") == "X9C1|" && has_column("SX9C1") &&
                         (!has_column("SX9CC") || stored_text(1, "X9CC").empty());
                }}},
              false);
  EXPECT_NE(seen_.find("Eroare de disc"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vdtest
