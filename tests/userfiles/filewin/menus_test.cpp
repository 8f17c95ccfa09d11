// The questions menus ask of the list of kinds, the menu bar built from a
// menu structure and the pull-down of one kind.
#include "framework/data/catalog.h"
#include "tests/support/process.h"
#include "tests/userfiles/filewin/filewin_fixture.h"

namespace vd::test {
namespace {

// An empty subclass of FileWinTest, so these tests share its fixture under their own suite name.
class KindMenusTest : public FileWinTest {};

// The cases expect a name to count as closed when it is blank or, with its outer spaces trimmed,
// starts with '<' and ends with '>'; one angle alone leaves it open.
TEST_F(KindMenusTest, ClosedEntriesAreEmptyOrBetweenAngles) {
  struct Case {
    const char* name;
    bool closed;
  } cases[] = {{"", true}, {"   ", true}, {"<Foi>", true}, {" <Foi> ", true}, {"<Foi", false}, {"Foi>", false},
               {"Foi de parcurs", false}};
  for (const Case& c : cases) EXPECT_EQ(call("SAL_MENU_CLOSED", {V(c.name)}).logical(), c.closed) << c.name;
}

TEST_F(KindMenusTest, CountsAndWidthsSeeOnlyOpenEntries) {
  V both = V::array({V("K1"), V("K2"), V("ZZ")});
  // Of K1, K2 and ZZ only two are counted, and repeating K1 still gives 2, so the count is not
  // simply the array's length.
  EXPECT_EQ(call("SAL_XFSCOUNT", {both}).n(), 2);
  EXPECT_EQ(call("SAL_XFSCOUNT", {V::array({V("K1"), V("K1"), V("K2")})}).n(), 2) << "never more than 2";
  // The width is the longer of the given minimum and the longest open entry's name: 14 for "Foi de
  // parcurs" beats 5, while a minimum of 30 wins.
  EXPECT_EQ(call("SAL_MENU_CALC_WIDTH", {both, V::num(5)}).n(), 14);  // "Foi de parcurs"
  EXPECT_EQ(call("SAL_MENU_CALC_WIDTH", {both, V::num(30)}).n(), 30);
  // A closed list name counts as no entry.
  rt.var("X_FISIERE")->deref().arr()[0].arr()[1] = V("<Foi de parcurs>");
  EXPECT_EQ(call("SAL_XFSCOUNT", {both}).n(), 1);
  // With "Foi de parcurs" closed, the longest open name is "Coduri K2", 9 characters.
  EXPECT_EQ(call("SAL_MENU_CALC_WIDTH", {both, V::num(5)}).n(), 9);  // "Coduri K2"
}

TEST_F(KindMenusTest, TheLevelIsTheLargestOfTheInstalledEntries) {
  EXPECT_EQ(call("SAL_READNIVC", {}).n(), 1);
  V& kinds = rt.var("X_FISIERE")->deref();
  // Each entry is widened to ten elements so that index 9, the level, exists; the new elements
  // stay NIL.
  for (V& k : kinds.arr()) k.arr().resize(10);
  kinds.arr()[0].arr()[9] = V::num(3);
  kinds.arr()[1].arr()[9] = V::num(5);
  // The largest of 3 and 5 is 5; once the second entry's first element is blanked it no longer
  // counts, leaving 3.
  EXPECT_EQ(call("SAL_READNIVC", {}).n(), 5);
  kinds.arr()[1].arr()[0] = V("");  // an entry switched off does not count
  EXPECT_EQ(call("SAL_READNIVC", {}).n(), 3);
}

// One row of a menu structure: its row kind, its text, its enabled flag and its action, the last
// two NIL unless given.
V mrow(const char* kind, const char* text, V enabled = V(), V action = V()) {
  return V::array({V(kind), V(text), enabled, action});
}

TEST_F(KindMenusTest, AMenuIsActiveWhenItsRowsOfferSomething) {
  V menu = V::array({mrow("M", "Fisiere"), mrow("2", "ZZ"), mrow("C", "Comanda", V(false)), mrow("M", "Alt"),
                     mrow("2", "K2"), mrow("M", "Gol")});
  // Positions are 1-based; after "Fisiere" come only ZZ and a disabled command before the next M,
  // so nothing is offered.
  EXPECT_FALSE(call("SAL_MENUACTIV", {V::num(1), menu}).logical()) << "nothing before the next M";
  EXPECT_TRUE(call("SAL_MENUACTIV", {V::num(4), menu}).logical()) << "K2 is open";
  EXPECT_TRUE(call("SAL_MENUACTIV", {V::num(6), menu}).logical()) << "the end of the structure";
  V enabled = V::array({mrow("M", "Fisiere"), mrow("C", "Comanda", V(true)), mrow("M", "Alt")});
  EXPECT_TRUE(call("SAL_MENUACTIV", {V::num(1), enabled}).logical());
}

TEST_F(KindMenusTest, AStructureBecomesBarCommands) {
  V direct = rt.eval("{|| .T.}");
  V menu = V::array({mrow("M", "Fisiere"), mrow("2", "K1"), mrow("2", "ZZ"), mrow("C", "Comanda", V(true), direct),
                     mrow("C", "Oprita", V(false), direct), mrow("M", "Direct", V(true), direct),
                     mrow("M", "Goala"), mrow("C", "Oprita", V(false), direct)});
  // "Goala" is expected to drop out because its only command is disabled, while "Direct", which
  // carries its own block, stays on the bar.
  const V bar = call("BLDMENU", {menu});
  ASSERT_EQ(texts(bar), (std::vector<std::string>{"Fisiere", "Direct"}));
  // BC_ACTION and PC_ACTION are 1-based, hence the -1 when indexing the C++ arrays.
  const V& pull = bar.arr()[0].arr()[BC_ACTION - 1];
  ASSERT_EQ(texts(pull), (std::vector<std::string>{"Foi de parcurs", "Comanda"}));
  // The kind row shows the kind's name and opens its pull-down by position: K1 is 1.
  EXPECT_EQ(pull.arr()[0].arr()[PC_ACTION - 1].block()->text(), "{|| PullDwnOp ( 1)}");
  EXPECT_TRUE(bar.arr()[1].arr()[BC_ACTION - 1].is_block());
}

// The pull-down of a kind, as the screen shows it.
std::vector<std::string> pulldown_rows(const std::string& shot) {
  std::vector<std::string> out;
  std::istringstream in(shot);
  for (std::string line; std::getline(in, line);) {
    // Only lines holding two distinct vertical bars are rows of the box; the text between the
    // outermost bars is kept.
    const size_t a = line.find('\xB3'), b = line.rfind('\xB3');
    if (a != std::string::npos && b > a) {
      std::string inner = line.substr(a + 1, b - a - 1);
      // On an all-spaces row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row
      // becomes empty.
      inner.erase(inner.find_last_not_of(' ') + 1);
      out.push_back(inner);
    }
  }
  return out;
}

TEST_F(KindMenusTest, TheKindsPullDownOffersItsWindowOperationsAndDescriptions) {
  struct Case {
    int position;
    std::vector<std::string> items;
  } cases[] = {
      {1,
       {" Foi de parcurs", " " + std::string(44, '\xC4'), " Operatia : 01 Recalculare consum", " " + std::string(44, '\xC4'),
        " Descriere: cimpuri", "            operatii/ferestre/liste"}},
      // Without operations: the file window and the two descriptions.
      {2, {" Coduri K2", " " + std::string(44, '\xC4'), " Descriere: cimpuri", "            operatii/ferestre/liste"}},
  };
  for (const Case& c : cases) {
    // Each case starts from no screens; the queued Esc answers the first wait, so shots[0] is the
    // pull-down as first drawn.
    shots.clear();
    then({"Esc"});
    EXPECT_TRUE(call("PULLDWNOP", {V::num(c.position)}).logical());
    ASSERT_FALSE(shots.empty());
    std::vector<std::string> rows = pulldown_rows(shots[0]);
    ASSERT_FALSE(rows.empty());
    rows.erase(rows.begin());  // the title
    for (std::string& r : rows) r.erase(std::min(r.size(), r.find_last_not_of(' ') + 1));
    std::vector<std::string> want = c.items;
    for (std::string& w : want) w.erase(w.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows, want) << c.position;
  }
}

#ifdef RECORD_STATION
// While another station holds the definitions for itself, the pull-down
// comes up at once without the operations and says why.
TEST_F(KindMenusTest, DefinitionsHeldElsewhereHideTheOperationsWithAWord) {
  vdtest::CommandStation other(RECORD_STATION);
  // The other station takes the file of the "tfl" catalogue entry for itself before the pull-down
  // opens; Enter then answers the message it causes.
  ASSERT_EQ(other("own " + catalog_file_name(catalog_entry("tfl"))), "OK");
  then({"Enter", "Esc"});
  EXPECT_TRUE(call("PULLDWNOP", {V::num(1)}).logical());
  const std::string all = all_shots();
  EXPECT_NE(all.find("Operatii neafisate: fisierul Ferestre este folosit exclusiv de alta statie !"),
            std::string::npos) << all;
  EXPECT_EQ(all.find("Incerc sa deschid EXCLUSIV"), std::string::npos) << all;
  ASSERT_FALSE(shots.empty());
  std::vector<std::string> rows = pulldown_rows(shots.back());
  ASSERT_FALSE(rows.empty());
  rows.erase(rows.begin());  // the title
  for (std::string& r : rows) r.erase(r.find_last_not_of(' ') + 1);
  EXPECT_EQ(rows, (std::vector<std::string>{" Foi de parcurs", " " + std::string(44, '\xC4'), " Descriere: cimpuri",
                                            "            operatii/ferestre/liste"}));
  // After the release the same call is expected to show the operation again.
  ASSERT_EQ(other("unlock"), "OK");
  shots.clear();
  then({"Esc"});
  EXPECT_TRUE(call("PULLDWNOP", {V::num(1)}).logical());
  EXPECT_NE(all_shots().find("Operatia : 01 Recalculare consum"), std::string::npos) << "offered again once released";
}
#endif

TEST_F(KindMenusTest, TheDefinitionsItemOpensTheDefinitionsEditor) {
  // Two Downs reach the definitions item; the Escs close the editor and then the pull-down.
  then({"Down Down Enter", "Esc", "Esc"});
  EXPECT_TRUE(call("PULLDWNOP", {V::num(2)}).logical());
  std::string all;
  for (const std::string& s : shots) all += s;
  EXPECT_NE(all.find("Operatii, ferestre si liste / Coduri K2"), std::string::npos) << all;
  EXPECT_NE(all.find("K2     FISIER   01 Coduri"), std::string::npos) << all;
}

TEST_F(KindMenusTest, TheFieldDescriptionsOpenTheFieldEditor) {
  then({"Down Enter", "Esc", "Esc", "Esc"});
  EXPECT_TRUE(call("PULLDWNOP", {V::num(2)}).logical());
  std::string all;
  for (const std::string& s : shots) all += s;
  EXPECT_NE(all.find("Cimpuri / Coduri K2"), std::string::npos) << all;
  // The field editor must open without reporting OP_CMPS as unavailable.
  EXPECT_EQ(all.find("Functia OP_CMPS nu este disponibila"), std::string::npos) << all;
}

}  // namespace
}  // namespace vd::test
