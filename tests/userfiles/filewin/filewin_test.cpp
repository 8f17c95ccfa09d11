// Opening a kind (OP_SAL) and its file window on the virtual console: the
// menu bar built from the definitions, the columns from the field flags,
// the record windows and operations reached through the menus.
#include "framework/data/journal_gate.h"
#include "tests/userfiles/filewin/filewin_fixture.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd::test {
namespace {

class FileWindowTest : public FileWinTest {
 protected:
  FileWindowTest() {
    set_var("H_APPLCODE", V("M"));
    route_in_record_window();
  }
  // The route is the field of the record window "Cursa": its edit form
  // shows it.
  void route_in_record_window() {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("cmps", V(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("cmps"));
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      V code;
      if (!t->get("COMP", &code).ok() || xb::text::trim(code.str()) != "K1T") continue;
      ASSERT_TRUE(t->lock_record(t->recno()).ok() && t->put("FG", V("M")).ok() && t->unlock().ok());
    }
    H_CLOSEALIAS("cmps");
  }
  // OP_SAL on K1 with the keys given at each wait; its result.
  bool open_k1(std::vector<std::string> steps, const char* letter = "", const char* number = "") {
    shots.clear();
    then(std::move(steps));
    sal::X_SETFIS(1);
    return call("OP_SAL", {V(letter), V(number)}).logical();
  }
};

std::string FileWindowTest_line(const std::string& shot, int r) {
  std::istringstream in(shot);
  std::string l;
  for (int i = 0; i <= r && std::getline(in, l); ++i) {}
  return l;
}

// The rows of a shot between two rows, trailing blanks cut.
std::vector<std::string> rows_of(const std::string& shot, int first, int last) {
  std::vector<std::string> out;
  for (int r = first; r <= last; ++r) {
    std::string l = FileWindowTest_line(shot, r);
    l.erase(l.find_last_not_of(' ') + 1);
    out.push_back(l);
  }
  return out;
}

TEST_F(FileWindowTest, TheBarOffersWhatTheDefinitionsHoldAndTheBrowseTheFlaggedFields) {
  // A trip of another period stays out.
  add_rows("k1", {{{"SK100", V("202602")}, {"SK1A", V("0000")}, {"SK1G", V("B-99-OLD")}}});
  EXPECT_TRUE(open_k1({"Right", "Left", "Esc"}));
  ASSERT_FALSE(shots.empty());
  const std::string& s = shots.back();
  EXPECT_NE(FileWindowTest_line(s, 2).find("Foi de parcurs / Toate cursele"), std::string::npos);
  // No record window offers viewing, none deletes.
  EXPECT_NE(FileWindowTest_line(s, 4).find("\xB3" "Fereastra\xB3Modif.\xB3" "Adaugare\xB3Listare selectiva\xB3" "Esc-revenire"),
            std::string::npos)
      << FileWindowTest_line(s, 4);
  EXPECT_EQ(rows_of(s, 7, 12),
            (std::vector<std::string>{"\xB3" "Cod \xB3   Auto   \xB3 Consum \xB3        Ruta" + std::string(41, ' ') + "\xB3",
                                      "\xB3" + std::string(4, '\xC4') + "\xC1" + std::string(10, '\xC4') + "\xC1" +
                                          std::string(8, '\xC4') + "\xC1" + std::string(53, '\xC4') + "\xB3",
                                      "\xB3" "0001 B-10-ABC       9.50 BUCURESTI-PITESTI" + std::string(36, ' ') + "\xB3",
                                      "\xB3" "0002 B-10-ABC      10.25 PITESTI-BUCURESTI" + std::string(36, ' ') + "\xB3",
                                      "\xB3" "0003 B-10-ABC       5.00 BUCURESTI-PLOIESTI" + std::string(35, ' ') + "\xB3",
                                      "\xB3" "0004 CJ-20-XYZ      3.75 CLUJ-TURDA" + std::string(43, ' ') + "\xB3"}));
  EXPECT_EQ(rows_of(s, 13, 13)[0], "\xB3" "0005 CJ-20-XYZ      4.00 CLUJ-TURDA" + std::string(43, ' ') + "\xB3");
}

TEST_F(FileWindowTest, AnotherFileWindowChangesColumnsAndTitle) {
  // Fereastra: the two windows, the pick-list window left out.
  EXPECT_TRUE(open_k1({"Enter", "Down Enter", "Esc"}));
  ASSERT_GE(shots.size(), 3u);
  std::string menu;
  for (int r = 5; r <= 9; ++r) menu += FileWindowTest_line(shots[1], r) + "\n";
  EXPECT_NE(menu.find("01 Toate cursele"), std::string::npos) << menu;
  EXPECT_NE(menu.find("02 Pe soferi"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("Ajutor foi"), std::string::npos) << menu;
  EXPECT_NE(FileWindowTest_line(shots[2], 2).find("Foi de parcurs / Pe soferi"), std::string::npos);
  EXPECT_EQ(rows_of(shots[2], 7, 7)[0].substr(0, 16), "\xB3" "Cod \xB3  Sofer   ");
  EXPECT_NE(FileWindowTest_line(shots[2], 9).find("0001 IONESCU"), std::string::npos);
}

TEST_F(FileWindowTest, ARecordWindowOpensOnTheBrowsesRecord) {
  // Modif. and its only window: the edit form on the first trip.
  EXPECT_TRUE(open_k1({"Right", "Enter", "Enter", "Esc", "Esc", "Esc"}));
  ASSERT_GE(shots.size(), 4u);
  EXPECT_NE(shots[3].find("MODIFICARE FOAIE DE PARCURS / Cursa"), std::string::npos) << shots[3];
  EXPECT_NE(shots[3].find("Ruta                : BUCURESTI-PITESTI"), std::string::npos) << shots[3];
}

TEST_F(FileWindowTest, OperationsRunOnTheRecordFromF10) {
  EXPECT_TRUE(open_k1({"F10", "Enter", "Esc", "Esc", "Esc"}));
  ASSERT_GE(shots.size(), 3u);
  for (const char* shown : {"Recalculare consum", "Cod foaie: 0001", "Executati ?"})
    EXPECT_NE(shots[2].find(shown), std::string::npos) << shown << "\n" << shots[2];
}

TEST_F(FileWindowTest, AWrongLetterIsRefused) {
  H_SETBAT(true);
  EXPECT_FALSE(open_k1({}, "X"));
  ASSERT_FALSE(batch_lines().empty());
  EXPECT_EQ(batch_lines().back(), "*** Apel op_sal ERONAT !");
}

TEST_F(FileWindowTest, AnOperationNeedsItsDefinitionAndTheBatchOperations) {
  H_SETBAT(true);
  EXPECT_FALSE(open_k1({}, "O", "09"));
  ASSERT_FALSE(batch_lines().empty());
  const std::string name = xb::text::rtrim(sal::GET_XFISOBJ("K1", 2));
  EXPECT_EQ(batch_lines().back(), "*** Operatia 09 nu este definita in " + (name.empty() ? "K1" : name) +
                                      " ! Operatie abandonata !");
  // The operation exists: the batch operations run it, asking first.
  EXPECT_TRUE(open_k1({}, "O", "01"));
  EXPECT_NE(batch_lines().back().find("Executati ?"), std::string::npos) << batch_lines().back();
}

TEST_F(FileWindowTest, TheStartFormulaMayRefuseTheOpeningAndTheEndFormulaRuns) {
  set_var("FW_TRACE", V(""));
  add_rows("tfl", {def("K1", " ", "01", "Start", {{"OPER1", V("(FW_TRACE := FW_TRACE + 'S', FW_OK)")}}),
                   def("K1", " ", "02", "Sfirsit", {{"OPER1", V("(FW_TRACE := FW_TRACE + 'E', .T.)")}})});
  set_var("FW_OK", V(false));
  EXPECT_FALSE(open_k1({}));
  EXPECT_EQ(rt.var("FW_TRACE")->deref().str(), "S");
  EXPECT_TRUE(shots.empty()) << "no file window";
  set_var("FW_OK", V(true));
  EXPECT_TRUE(open_k1({"Esc"}));
  EXPECT_EQ(rt.var("FW_TRACE")->deref().str(), "SSE");
  // Everything the opening opened is closed again.
  EXPECT_EQ(work_areas().table(catalog_entry("k1")), nullptr);
  EXPECT_EQ(work_areas().table(catalog_entry("tfl")), nullptr);
}


TEST_F(FileWindowTest, AListPrintedFromTheWindowLeavesTheBrowseAsItWas) {
  add_rows("k1", {{{"SK100", V("202602")}, {"SK1A", V("0000")}, {"SK1G", V("B-99-OLD")}}});
  EXPECT_TRUE(open_k1({"Right Right Right", "Enter", "Enter", "\"DISC\" Enter", "Right", "Esc"}));
  const std::string printed = listings();
  // The browse's records only: the other period is not listed.
  EXPECT_NE(printed.find("Curse pe autovehicule"), std::string::npos);
  EXPECT_NE(printed.find("0005"), std::string::npos);
  EXPECT_EQ(printed.find("B-99-OLD"), std::string::npos);
  ASSERT_GE(shots.size(), 2u);
  const std::string& after = shots[shots.size() - 2];
  EXPECT_NE(FileWindowTest_line(after, 13).find("0005 CJ-20-XYZ"), std::string::npos) << after;
}

TEST_F(FileWindowTest, RecordMenusFollowTheRecord) {
  add_rows("tfl", {def("K1", "3", "03", "Cursa Cluj", {{"TIPF", V("VM")}, {"FILC", V("K1G")}, {"FILV", V("'CJ-20-XYZ'")}}),
                   def("K1", "3", "04", "Vizualizare", {{"TIPF", V("V")}})});
  // The lock marker K1 (the field whose code is the prefix) set on 0004.
  add_rows("cmps", {field_row("K1", "C", 1, 0, "Blocat")});
  ASSERT_TRUE(H_USEALIAS("k1", V(), "", 0));
  dbf::Table* t = work_areas().table(catalog_entry("k1"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->go_to(4).ok() && t->lock_record(4).ok() && t->put("SK1", V("X")).ok() && t->unlock().ok());
  }
  H_CLOSEALIAS("k1");
  struct Case {
    std::vector<std::string> keys;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      // On 0001, a Bucharest car: the Cluj window is not offered.
      {{"Right", "Enter"}, {"04 Vizualizare"}, {"03 Cursa Cluj"}},
      // Down to 0004 in the browse, back to the bar, Vizual.
      {{"Down", "Down Down", "Enter", "Esc", "Right", "Enter"}, {"04 Vizualizare", "03 Cursa Cluj"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys = c.keys;
    keys.insert(keys.end(), {"Esc", "Esc", "Esc"});
    EXPECT_TRUE(open_k1(keys));
    ASSERT_GT(shots.size(), c.keys.size());
    const std::string& menu = shots[c.keys.size()];
    for (const char* s : c.shown) EXPECT_NE(menu.find(s), std::string::npos) << s << "\n" << menu;
    for (const char* s : c.hidden) EXPECT_EQ(menu.find(s), std::string::npos) << s;
  }
  // Modif. on the locked 0004 only beeps; on 0003 it edits.
  const size_t tones = vt->tones().size();
  EXPECT_TRUE(open_k1({"Down", "Down Down", "Enter", "Esc", "Right Right", "Enter", "Enter", "Esc", "Esc"}));
  EXPECT_EQ(all_shots().find("MODIFICARE"), std::string::npos) << all_shots();
  EXPECT_GT(vt->tones().size(), tones);
  EXPECT_TRUE(open_k1({"Down", "Down", "Enter", "Esc", "Right Right", "Enter", "Enter", "Esc", "Esc", "Esc"}));
  EXPECT_NE(all_shots().find("Ruta                : BUCURESTI-PLOIESTI"), std::string::npos) << all_shots();
}


// Which other kinds an opening opens: its own list (slot 8) when it has
// one, else every kind without a list of its own.
TEST_F(FileWindowTest, TheOtherKindsOpenedFollowTheLists) {
  rt.registry().add("FW_USED", [](xb::Args& a) {
    const int area = work_areas().area_of(a[1].str());
    return V(area > 0 && work_areas().table(area) != nullptr);
  });
  add_rows("tfl", {def("K1", " ", "01", "Start", {{"OPER1", V("(FW_K2 := FW_USED('k2'), .T.)")}})});
  set_var("FW_K2", V());
  V& kinds = rt.var("X_FISIERE")->deref();
  auto with_list = [](V& k, V list) {
    k.arr().resize(8);
    k.arr()[7] = std::move(list);
  };
  struct Case {
    const char* name;
    std::function<void(V&)> setup;
    bool k2_open;
  } cases[] = {
      {"no lists", [](V&) {}, true},
      {"K1 lists nothing", [&](V& ks) { with_list(ks.arr()[0], V::array()); }, false},
      {"K1 lists K2", [&](V& ks) { with_list(ks.arr()[0], V::array({V("K2")})); }, true},
      {"K2 has its own list", [&](V& ks) { with_list(ks.arr()[1], V::array({V("K1")})); }, false},
  };
  const V original = V::array({V::array(kinds.arr()[0].arr()), V::array(kinds.arr()[1].arr())});
  for (const Case& c : cases) {
    kinds = V::array({V::array(original.arr()[0].arr()), V::array(original.arr()[1].arr())});
    c.setup(kinds);
    EXPECT_TRUE(open_k1({"Esc"})) << c.name;
    EXPECT_EQ(rt.var("FW_K2")->deref().logical(), c.k2_open) << c.name;
    EXPECT_EQ(work_areas().area_of("k2"), 0) << c.name << ": closed again";
  }
}


// A field titled "?" whose code is the prefix, "Z" and a digit shows
// whether the record has a message.
TEST_F(FileWindowTest, AStatusColumnMarksTheRecordsWithAMessage) {
  add_rows("cmps", {field_row("K1Z1", "C", 20, 0, "Mesaj", {{"FF", V("X")}, {"TF", V("?")}})});
  ASSERT_TRUE(H_USEALIAS("k1", V(), "", 0));
  dbf::Table* t = work_areas().table(catalog_entry("k1"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->go_to(2).ok() && t->lock_record(2).ok() && t->put("SK1Z1", V("Km lipsa")).ok() && t->unlock().ok());
  }
  H_CLOSEALIAS("k1");
  EXPECT_TRUE(open_k1({"Esc"}));
  ASSERT_FALSE(shots.empty());
  const std::string head = FileWindowTest_line(shots[0], 7);
  EXPECT_NE(head.find("Ruta" + std::string(8, ' ') + "\xB3?"), std::string::npos) << head;
  const std::string r1 = FileWindowTest_line(shots[0], 9), r2 = FileWindowTest_line(shots[0], 10);
  EXPECT_EQ(r1.substr(r1.size() - 4), "   \xB3") << r1;
  EXPECT_EQ(r2.substr(0, 5), "\xB3" "0002");
  EXPECT_NE(r2.find(" ? "), std::string::npos) << r2;
  EXPECT_EQ(r1.find(" ? "), std::string::npos) << r1;
}


TEST_F(FileWindowTest, ViewingNeedsARecordAndOpensTheWindowOnIt) {
  const V action = call("BACTV", {V::num(4), V("Vizualizare")});
  ASSERT_TRUE(action.is_block());
  shots.clear();
  (void)eval_action(action);
  EXPECT_EQ(all_shots().find("VIZUALIZARE"), std::string::npos) << "no browse, no record";
  add_rows("tfl", {def("K1", "3", "04", "Vizualizare", {{"TIPF", V("V")}})});
  // Vizual. (the second entry now) opens the record window's own view.
  EXPECT_TRUE(open_k1({"Right", "Enter", "Enter", "Esc", "Esc"}));
  const std::string all = all_shots();
  const size_t view = all.find("VIZUALIZARE FOAIE DE PARCURS / Vizualizare");
  ASSERT_NE(view, std::string::npos) << all;
}


// The working period's filter leaves deleted records out, also when the
// kind's table is moved with another area selected (a formula walking it
// from the definitions' area, whose record is not deleted).
TEST_F(FileWindowTest, TheWorkingPeriodLeavesDeletedRecordsOutWhicheverAreaIsSelected) {
  ASSERT_TRUE(H_USEALIAS("k1", V(), "", 0));
  dbf::Table* k1 = work_areas().table(catalog_entry("k1"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(k1->go_to(3).ok() && k1->lock_record(3).ok() && k1->mark_deleted().ok() && k1->unlock().ok());
  }
  H_CLOSEALIAS("k1");
  rt.registry().add("FW_CODES", [](xb::Args&) {
    dbf::WorkAreas& w = work_areas();
    const int was = w.current();
    (void)w.select(w.area_of("tfl"));
    dbf::Table* t = w.table(w.area_of("k1"));
    std::string codes;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      V code;
      if (t->get("SK1A", &code).ok()) codes += code.str() + " ";
    }
    (void)w.select(was);
    return V(codes);
  });
  add_rows("tfl", {def("K1", " ", "01", "Start", {{"OPER1", V("(FW_SEEN := FW_CODES(), .T.)")}})});
  set_var("FW_SEEN", V());
  EXPECT_TRUE(open_k1({"Esc"}));
  EXPECT_EQ(rt.var("FW_SEEN")->deref().str(), "0001 0002 0004 0005 ");
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(rows_of(shots[0], 11, 11)[0].substr(0, 5), "\xB3" "0004") << shots[0];
}

}  // namespace
}  // namespace vd::test
