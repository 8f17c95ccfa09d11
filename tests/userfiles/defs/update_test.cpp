// The definitions' saves under the gate that refuses any change of a
// shared table outside an update: each is one journaled update with the
// field flags that follow it, and one whose flags the engine refuses
// leaves the definitions as they were.
#include <filesystem>
#include <functional>

#include "framework/data/journal_gate.h"
#include "tests/userfiles/defs/defs_fixture.h"

namespace vd::test {
namespace {

// SetUp sets the gate to refuse any change of a shared table made outside an update. TearDown
// resets it so the policy does not outlast the test.
class DefsUpdateTest : public DefsTest {
 protected:
  void SetUp() override {
    add_rows("tfl", {def("K1", "2", "05", "Fereastra goala")});
    open_defs();
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override { gate::reset_policy(); }

  std::string name_of(char kind, const char* nr) {
    std::optional<sal::Definition> d = sal::find_definition("K1", kind, nr);
    return d ? d->name : "<none>";
  }
  // The buffer of a definition, read as the editor's operation reads it.
  void read(char kind, const char* nr, const char* op) {
    go_to(kind, nr);
    rt.make_private("X_OPER", V(op));
    defs::read_buffer();
  }

  // run performs one save and returns its result; done checks what that save left in the
  // definitions and flags.
  struct Case {
    const char* name;
    std::function<bool()> run;
    std::function<bool()> done;  // what the save left, as it should
  };

  // Cases run in order on shared state, so each one sees what the earlier ones saved. After every
  // case the gate must report no unjournaled change and JURNAL/JURMARFA.JUR must not exist.
  void expect_each(const std::vector<Case>& cases, bool succeeds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.run(), succeeds);
      EXPECT_TRUE(c.done()) << all_shots();
      EXPECT_EQ(gate::unjournaled_changes(), std::vector<std::string>{});
      EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
    }
  }
};

// The flags accumulate: after the add K1H is " X    X", and the move of 02 onto 05 makes it "    X
// X". The copy of 01 onto 02 turns K1G "X" into "XX", the clear of 01 leaves " X", and deleting 07
// leaves K1H "    X".
TEST_F(DefsUpdateTest, EverySaveIsJournaledWithItsFlags) {
  expect_each(
      {{"the counts recounted", [] { return defs::TFL_REFR(); },
        [&] {
          const std::optional<sal::Definition> d = sal::find_definition("K1", '2', "01");
          return d && d->ncol == 4 && d->width == 47;
        }},
       {"an edit",
        [&] {
          read('1', "01", "E");
          rt.assign("TFL_DENUM", V("Recalculare"));
          return defs::save_edit();
        },
        [&] { return name_of('1', "01") == "Recalculare"; }},
       {"an add copying the flags",
        [&] {
          read('2', "02", "A");
          rt.assign("TFL_NR", V("07"));
          return defs::save_add("02");
        },
        [&] { return name_of('2', "07") == "Pe soferi" && flags_of("K1H", "FF") == " X    X"; }},
       {"a move", [&] { return go_to('2', "02"), defs::copy_definition('M', "05"); },
        [&] { return name_of('2', "05") == "Pe soferi" && name_of('2', "02").empty() && flags_of("K1H", "FF") == "    X X"; }},
       {"a copy", [&] { return go_to('2', "01"), defs::copy_definition('C', "02"); },
        [&] { return name_of('2', "02") == "Toate cursele" && flags_of("K1G", "FF") == "XX"; }},
       {"a clear", [&] { return go_to('2', "01"), defs::copy_definition('G', ""); },
        [&] { return name_of('2', "01").empty() && flags_of("K1G", "FF") == " X"; }},
       {"a delete",
        [&] {
          read('2', "07", "D");
          return defs::save_delete();
        },
        [&] { return name_of('2', "07") == "<none>" && flags_of("K1H", "FF") == "    X"; }}},
      true);
}

// Each case must fail and leave things as before: no 07, 05 still "Fereastra goala", 02 still "Pe
// soferi". The queued Esc answers close the dialogs, and one of them must read "Eroare de disc".
TEST_F(DefsUpdateTest, ASaveWhoseFlagsAreRefusedLeavesTheDefinitionsAsTheyWere) {
  // The fields' flags cannot be written: cmps is open read-only.
  H_CLOSEALIAS("cmps");
  ASSERT_TRUE(H_USEALIAS("cmps", V(), "R"));
  then({"Esc", "Esc", "Esc", "Esc"});
  expect_each(
      {{"an add copying the flags",
        [&] {
          read('2', "02", "A");
          rt.assign("TFL_NR", V("07"));
          return defs::save_add("02");
        },
        [&] { return name_of('2', "07") == "<none>" && flags_of("K1H", "FF") == " X"; }},
       {"a move", [&] { return go_to('2', "02"), defs::copy_definition('M', "05"); },
        [&] { return name_of('2', "05") == "Fereastra goala" && name_of('2', "02") == "Pe soferi"; }},
       {"a delete",
        [&] {
          read('2', "02", "D");
          return defs::save_delete();
        },
        [&] { return name_of('2', "02") == "Pe soferi"; }}},
      false);
  EXPECT_NE(all_shots().find("Eroare de disc"), std::string::npos) << all_shots();
}

}  // namespace
}  // namespace vd::test
