// The saves of a definition and its copy, move and clear with the field
// flags that follow its number.
#include "framework/data/hlog.h"
#include "tests/support/process.h"
#include "tests/userfiles/defs/defs_fixture.h"

namespace vd::test {
namespace {

// SetUp adds a kind-2 definition of K1 numbered 05 before open_defs, so it is among the rows when
// the definitions open and every test has an occupied 05 to move onto, copy onto or collide with.
class DefsSaveTest : public DefsTest {
 protected:
  void SetUp() override {
    add_rows("tfl", {def("K1", "2", "05", "Fereastra goala")});
    open_defs();
  }

  std::string name_of(char kind, const char* nr) {
    std::optional<sal::Definition> d = sal::find_definition("K1", kind, nr);
    return d ? d->name : "<none>";
  }
  // Returns -1 for a missing definition so it can never pass for a counter of 0.
  int counter_of(char kind, const char* nr) {
    std::optional<sal::Definition> d = sal::find_definition("K1", kind, nr);
    return d ? d->nb_upd : -1;
  }
};

// K1H starts as " X", as the refused-move test checks, so moving position 2 to 5 gives "    X";
// K1A gives "X   X"; K1G, blank at position 2, keeps its "X".
TEST_F(DefsSaveTest, MovingWindow02Onto05MovesItsFieldsFlags) {
  go_to('2', "02");
  ASSERT_TRUE(defs::copy_definition('M', "05"));
  EXPECT_EQ(name_of('2', "05"), "Pe soferi");
  // A move empties the source rather than deleting it: its name is blank, it is hidden and its
  // first page-break entry is "N".
  std::optional<sal::Definition> emptied = sal::find_definition("K1", '2', "02");
  ASSERT_TRUE(emptied) << "the source keeps its key";
  EXPECT_EQ(emptied->name, "");
  EXPECT_TRUE(emptied->hidden());
  EXPECT_EQ(emptied->page_break[0], "N");
  EXPECT_EQ(counter_of('2', "05"), 1);
  EXPECT_EQ(counter_of('2', "02"), 1);
  // Every "X" at position 2 is now at position 5.
  EXPECT_EQ(flags_of("K1A", "FF"), "X   X");
  EXPECT_EQ(flags_of("K1H", "FF"), "    X");
  EXPECT_EQ(flags_of("K1G", "FF"), "X");
}

// Logging is on around a single move; the hlog table is then reopened and each record flattened to
// SC01|SC02|SD01+SD02|SD03, trailing blanks trimmed. "K1205" is K1, kind 2 and number 05 run
// together.
TEST_F(DefsSaveTest, AMoveIsLoggedStepByStep) {
  add_table(schema::hlog(), "");
  set_var("H_APPLCODE", V("M"));
  set_var("H_APPLIDNT", V::array({V("Firma"), V("vDEMO"), V("1.0")}));
  H_LOGSTATE(true);
  go_to('2', "02");
  ASSERT_TRUE(defs::copy_definition('M', "05"));
  H_LOGCLOSE();
  std::vector<std::string> entries;
  ASSERT_TRUE(H_USEALIAS({"hlog"}, V(), "", 0));
  dbf::Table* t = nl::areas().table(nl::areas().area_of("hlog"));
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    entries.push_back(defs::raw_text(*t, "SC01") + "|" + xb::text::rtrim(defs::raw_text(*t, "SC02")) + "|" +
                      defs::raw_text(*t, "SD01") + defs::raw_text(*t, "SD02") + "|" +
                      xb::text::rtrim(defs::raw_text(*t, "SD03")));
  std::string all;
  for (const std::string& e : entries) all += e + "\n";
  // Checked before entries[1] is read, so a short log fails with its dump instead of indexing past
  // the vector.
  ASSERT_GE(entries.size(), 2u) << all;
  // The destination's write is logged first: entry 0 names 05, entry 1 names 02.
  EXPECT_NE(entries[0].find("Mutare - inscriere valori"), std::string::npos) << all;
  EXPECT_NE(entries[0].find("|K1205|"), std::string::npos) << all;
  EXPECT_NE(entries[1].find("Mutare - golire"), std::string::npos) << all;
  EXPECT_NE(entries[1].find("|K1202|"), std::string::npos) << all;
  H_LOGSTATE(false);
}

TEST_F(DefsSaveTest, CopyAndClear) {
  go_to('2', "01");
  // A copy leaves the source as it was; K1G's "X" gains an X at 5, giving "X   X".
  ASSERT_TRUE(defs::copy_definition('C', "05"));
  EXPECT_EQ(name_of('2', "05"), "Toate cursele");
  EXPECT_EQ(name_of('2', "01"), "Toate cursele");
  EXPECT_EQ(flags_of("K1G", "FF"), "X   X");
  go_to('2', "01");
  // A clear ('G') has no destination, hence the empty number. It blanks the name and every flag at
  // 01: K1G "X   X" becomes "    X", and K1A becomes " X  X".
  ASSERT_TRUE(defs::copy_definition('G', ""));
  EXPECT_EQ(name_of('2', "01"), "");
  EXPECT_EQ(flags_of("K1G", "FF"), "    X");
  EXPECT_EQ(flags_of("K1A", "FF"), " X  X");
}

TEST_F(DefsSaveTest, TheDestinationMustDifferAndExist) {
  go_to('2', "02");
  // Both are refused before anything is written: 02 onto itself, and 07, which no definition
  // holds.
  EXPECT_FALSE(defs::copy_definition('M', "02"));
  EXPECT_FALSE(defs::copy_definition('C', "07"));
  EXPECT_EQ(name_of('2', "02"), "Pe soferi");
  EXPECT_EQ(flags_of("K1H", "FF"), " X") << "no flag moved";
  // The same refusals through the interactive TFL_OPER path: the answers 02 and 07 go in through
  // the typed and queued keys, and the captured screens must show the title, the warning and both
  // refusal messages.
  then({"Ctrl-Y \"07\" Enter", "Esc", "Esc", "Esc"});
  keys("Ctrl-Y \"02\" Enter");
  go_to('2', "02");
  EXPECT_FALSE(call("TFL_OPER", {V("M")}).logical());
  const std::string all = all_shots();
  EXPECT_NE(all.find("MUTARE TIP FISIER"), std::string::npos) << all;
  EXPECT_NE(all.find("ATENTIE ! Operatie critica, in caz de incident restaurati !"), std::string::npos);
  EXPECT_NE(all.find("Sursa = Destinatie"), std::string::npos) << all;
  EXPECT_NE(all.find("Destinatie inexistenta !"), std::string::npos) << all;
}

TEST_F(DefsSaveTest, AnEditCountsItsUpdate) {
  go_to('1', "01");
  rt.make_private("X_OPER", V("E"));
  defs::read_buffer();
  rt.assign("TFL_DENUM", V("Recalculare"));
  ASSERT_TRUE(defs::save_edit());
  EXPECT_EQ(name_of('1', "01"), "Recalculare");
  EXPECT_EQ(counter_of('1', "01"), 1);
}

// The buffer is set up for 05, which SetUp already filled, so save_add reports the other-user
// message and the existing name stays.
TEST_F(DefsSaveTest, AddingRefusesATakenNumberAndCopiesTheFlags) {
  rt.make_private("X_OPER", V("A"));
  defs::init_buffer("K1", '2', "05");
  rt.assign("TFL_DENUM", V("Dubla"));
  then({});
  EXPECT_FALSE(defs::save_add(""));
  EXPECT_NE(all_shots().find("Modificari de alt utilizator. ADAUGARE ABANDONATA !"), std::string::npos);
  EXPECT_EQ(name_of('2', "05"), "Fereastra goala");

  go_to('2', "02");
  defs::read_buffer();
  rt.assign("TFL_NR", V("07"));
  // save_add("02") names the source whose flags are copied to the new number 07: K1H " X" becomes
  // " X    X", K1A becomes "XX    X", and the new definition starts at nb_upd 0.
  ASSERT_TRUE(defs::save_add("02"));
  EXPECT_EQ(name_of('2', "07"), "Pe soferi");
  EXPECT_EQ(sal::find_definition("K1", '2', "07")->nb_upd, 0);
  EXPECT_EQ(flags_of("K1H", "FF"), " X    X");
  EXPECT_EQ(flags_of("K1A", "FF"), "XX    X");
}

TEST_F(DefsSaveTest, DeletingClearsTheFlagsAtItsNumber) {
  go_to('2', "02");
  rt.make_private("X_OPER", V("D"));
  defs::read_buffer();
  // The definition is removed and position 2 is cleared in every flag string: K1H " X" reads ""
  // and K1A reads "X", with no trailing blanks.
  ASSERT_TRUE(defs::save_delete());
  EXPECT_EQ(name_of('2', "02"), "<none>");
  EXPECT_EQ(flags_of("K1H", "FF"), "");
  EXPECT_EQ(flags_of("K1A", "FF"), "X");
}

#ifdef RECORD_STATION
TEST_F(DefsSaveTest, ADefinitionChangedByAnotherStationMeanwhileIsNotOverwritten) {
  go_to('1', "01");
  const uint32_t recno = defs::tfl()->recno();
  rt.make_private("X_OPER", V("E"));
  defs::read_buffer();
  rt.assign("TFL_DENUM", V("Al meu"));
  vdtest::CommandStation other(RECORD_STATION);
  // The other station changes the same record, found by recno, between read_buffer and save_edit,
  // so save_edit must find the row changed under it.
  ASSERT_EQ(other("touch " + dir + "TFL " + std::to_string(recno) + " DENUM Altul"), "OK");
  then({});
  EXPECT_FALSE(defs::save_edit());
  EXPECT_NE(all_shots().find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos)
      << all_shots();
  EXPECT_EQ(name_of('1', "01"), "Altul");
  EXPECT_EQ(counter_of('1', "01"), 1);
}
#endif

}  // namespace
}  // namespace vd::test
