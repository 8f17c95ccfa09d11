// The pick list of definitions from a flag input of the field form: it
// opens on the number under the cursor and, marking, puts an "X" there.
#include "tests/userfiles/defs/defs_fixture.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::test {
namespace {

class DefsPickTest : public DefsTest {
 protected:
  void SetUp() override { ASSERT_GT(sal::X_SETFIS(1), 0); }

  // A form of one flag input whose F1 is HLP_TFL with the mark flag and kind.
  void read_flags(const std::string& flags, V mark, const char* kind) {
    set_var("FLAGS", V(flags));
    const std::string k = kind;
    V f1 = native_block([mark, k](xb::Runtime& r, std::span<V>) {
      std::vector<V> args{V(), V(), V(), mark, V(k)};
      return r.call("HLP_TFL", std::span<V>(args));
    });
    V get = GETNEW(0, 1, variable_block("FLAGS"), "FLAGS", "", {}, {}, "", f1);
    Window w = H_NEWGETWINDOW("", 3, 0, 7, 60, V("Campul"), {}, V::array({get}));
    H_BEGWINDOW(w);
    (void)H_READ(w);
    H_ENDWINDOW(w);
  }

  std::string flags() { return rt.var("FLAGS")->deref().str(); }
};

TEST_F(DefsPickTest, MarkingPutsAnXAtTheChosenNumber) {
  // The cursor on the second position: the list opens on window 02.
  keys("Right F1");
  then({"Enter", "Ctrl-W"});
  // The field form passes the mark itself.
  read_flags("X    ", V("X"), "2");
  ASSERT_FALSE(shots.empty());
  EXPECT_NE(shots[0].find("Tipuri de ferestre fisier"), std::string::npos) << shots[0];
  EXPECT_NE(shots[0].find("K12    02 Pe soferi"), std::string::npos) << shots[0];
  EXPECT_EQ(flags(), "XX   ");
}

TEST_F(DefsPickTest, AFilledPlaceStaysAndListsGiveTheirNumberTyped) {
  keys("F1");
  then({"Enter", "Ctrl-W"});
  read_flags("1    ", V(true), "2");
  EXPECT_EQ(flags(), "1    ") << "a place already marked is kept";

  keys("Right F1");
  then({"Enter", "Ctrl-W"});
  read_flags("     ", V(false), "5");
  EXPECT_NE(all_shots().find("Tipuri de liste"), std::string::npos) << all_shots();
  EXPECT_EQ(flags(), "02   ");
}

}  // namespace
}  // namespace vd::test
