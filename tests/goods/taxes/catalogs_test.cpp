// The three tax catalogues on the virtual console: their browses (as the
// main menu's items open them), the forms' checks, saving, deleting, the
// lookups and the pick lists.
#include "goods/taxes/taxes_tables.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "tests/goods/taxes/taxes_fixture.h"

namespace vd::taxtest {
namespace {

class CatalogsTest : public TaxesTest {
 protected:
  // Runs a call with the first keys, then the next ones each time the
  // program waits; the screens seen are kept.
  void run(const std::string& call, const std::string& first, std::vector<std::string> next = {}) {
    seen_.clear();
    idles_ = 0;
    if (!first.empty()) keys(first);
    then(std::move(next));
    eval(call);
  }
  bool seen(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

// VDREMI's "Cataloage" items call these names.
TEST_F(CatalogsTest, TheMenuItemsOpenTheirBrowses) {
  struct Row { const char* call; const char* title; const char* shown; const char* hidden; };
  const Row rows[] = {
      {"OP_VAMA()", "Taxe vamale", "Bere din malt", ""},
      // The first view shows the current types only.
      {"OP_ICM()", "Cote TVA [Cote curente]", "Cota standard 21%", "Cota standard 19%"},
      {"OP_ACC()", "Accize", "BERE", ""},
  };
  for (const Row& r : rows) {
    run(r.call, "", {"Esc"});
    EXPECT_TRUE(seen(r.title)) << r.call << "\n" << seen_;
    EXPECT_TRUE(seen(r.shown)) << r.call << "\n" << seen_;
    if (*r.hidden) {
      EXPECT_FALSE(seen(r.hidden)) << r.call << "\n" << seen_;
    }
  }
}

TEST_F(CatalogsTest, TheVatTypesHistoryView) {
  run("OP_ICM()", "", {"Enter", "Down", "Enter", "Esc"});
  EXPECT_TRUE(seen("Cote TVA [Istoric cote]")) << seen_;
  EXPECT_TRUE(seen("Cota standard 19%")) << seen_;
  EXPECT_TRUE(seen("2017.01.01")) << seen_;
}

// Ctrl PgUp: the table of contents; Ctrl PgDn: the current chapter.
TEST_F(CatalogsTest, TheCustomsChapterKeys) {
  run("OP_VAMA()", "", {"Ctrl-PgUp", "Esc"});
  EXPECT_TRUE(seen("Aparate electrice")) << seen_;
  const std::string after = seen_.substr(seen_.rfind("Taxe vamale"));
  EXPECT_EQ(after.find("Bere din malt"), std::string::npos) << after;
  run("OP_VAMA()", "", {"Down", "Down", "Ctrl-PgDn", "Esc"});
  const std::string chapter = seen_.substr(seen_.rfind("Taxe vamale"));
  EXPECT_NE(chapter.find("Bere din malt"), std::string::npos) << chapter;
  EXPECT_EQ(chapter.find("Lampi si tuburi LED"), std::string::npos) << chapter;
}

// A level other than the listed ones keeps the form from ending (its
// message shows while the field is edited again); nothing is saved.
TEST_F(CatalogsTest, TheFormsRefuseWrongFields) {
  struct Row { const char* stand_alias; const char* stand_key; const char* call; const char* keys; const char* message; };
  const Row rows[] = {
      {"vama", "2203000100", "OP_VAMA('A')", "Ctrl-Y \"22\" Enter", "Taxa vamala EXISTENTA !"},
      {"vama", "2203000100", "OP_VAMA('A')", "Ctrl-Y \"2203000200\" \"X\" Ctrl-W", ""},
      {"acc", "BERE", "OP_ACC('A')", "\"Vin\" Enter Enter", "Pozitie vida !"},
      {"acc", "BERE", "OP_ACC('A')", "\"Bere\" Enter \"bere\" Ctrl-W Enter", "Acciza EXISTENTA !"},
      // A copy must get a new date or type before it can be saved.
      {"icm", "AS    2025.08.01", "OP_ICM('A', 'o')", "Enter Enter", "TVA EXISTENT !"},
      {"icm", "AS    2025.08.01", "OP_ICM('A', 'r')", "Enter", "Data eronata !"},
      {"icm", "AS    2025.08.01", "OP_ICM('A', 'r')", "\"01012030\" Ctrl-Y Enter", "Pozitie vida !"},
      {"icm", "AS    2025.08.01", "OP_ICM('A', 'o')", "\"01012030\" Enter \"X\" Ctrl-W", ""},
      {"icm", "AS    2025.08.01", "OP_ICM('E')", "Enter Enter Enter Ctrl-Y \"ZZ\" Enter", "TipTVA inexistent !"},
  };
  for (const Row& r : rows) {
    stand_on(r.stand_alias, r.stand_key);
    // Enter would confirm the save of a form that ended.
    run(r.call, r.keys, {"Enter", "Esc", "Esc", "Esc"});
    if (*r.message) {
      EXPECT_TRUE(seen(r.message)) << r.call << " " << r.keys << "\n" << seen_;
    }
  }
  EXPECT_FALSE(stored(schema::vama(), field_is("VAMAPOZ", "2203000200"), "DENUM").is_string());
  EXPECT_FALSE(stored(schema::icm(), [](dbf::Table& t) {
                 V d;
                 return t.get("DATA", &d).ok() && d.date() == xb::Date::from_ymd(2030, 1, 1);
               }, "ICMPOZ").is_string());
  EXPECT_FALSE(stored(schema::acc(), field_is("DENUM", "Vin"), "ACCPOZ").is_string());
}

// A chapter or group carries no duty: its duty field is skipped and 0.
TEST_F(CatalogsTest, CustomsPositionsAreSavedWithTheirDuty) {
  struct Row { const char* keys; const char* position; double duty; const char* remark; };
  const Row rows[] = {
      {"Ctrl-Y \"2203000200\" Enter \"Bere bruna\" Enter \"5\" Enter Enter", "2203000200", 5, ""},
      {"Ctrl-Y \"30\" Enter \"C\" \"Produse farmaceutice\" Enter \"7\" Enter", "30", 0, "7"},
  };
  for (const Row& r : rows) {
    stand_on("vama", "2203000100");
    run("OP_VAMA('A')", r.keys, {"Enter", "Enter"});
    V duty = stored(schema::vama(), field_is("VAMAPOZ", r.position), "VAMA");
    ASSERT_TRUE(duty.is_number()) << r.keys << "\n" << seen_;
    EXPECT_EQ(duty.n(), r.duty) << r.keys;
    EXPECT_EQ(reftest::padr_text(r.remark, 20), stored(schema::vama(), field_is("VAMAPOZ", r.position), "OBS").str());
  }
}

// The current flag is kept as read; a copy is not current.
TEST_F(CatalogsTest, VatTypesKeepTheCurrentFlag) {
  stand_on("icm", "AS    2025.08.01");
  run("OP_ICM('E')", "Enter Ctrl-Y \"Standard\" Ctrl-W", {"Enter"});
  auto as2025 = [](dbf::Table& t) {
    V d, type;
    return t.get("DATA", &d).ok() && d.date() == xb::Date::from_ymd(2025, 8, 1) && t.get("ICMPOZ", &type).ok() &&
           type.str() == "AS    ";
  };
  EXPECT_EQ(stored(schema::icm(), as2025, "DENUM").str(), reftest::padr_text("Standard", 60)) << seen_;
  EXPECT_TRUE(stored(schema::icm(), as2025, "CRT").logical());
  stand_on("icm", "AS    2025.08.01");
  run("OP_ICM('A', 'o')", "\"01012030\" Ctrl-W", {"Enter"});
  auto as2030 = [](dbf::Table& t) {
    V d;
    return t.get("DATA", &d).ok() && d.date() == xb::Date::from_ymd(2030, 1, 1);
  };
  EXPECT_EQ(stored(schema::icm(), as2030, "ICMPOZ").str(), "AS    ") << seen_;
  EXPECT_EQ(stored(schema::icm(), as2030, "ICM").n(), 21);
  EXPECT_FALSE(stored(schema::icm(), as2030, "CRT").logical());
}

// No other table is searched before a delete.
TEST_F(CatalogsTest, DeletesAskOnlyForConfirmation) {
  struct Row { const char* alias; const char* key; const char* call; const char* answer; bool gone;
               const schema::TableLayout* layout; const char* field; const char* value; };
  const Row rows[] = {
      {"vama", "8539500000", "OP_VAMA('D')", "\"D\" Enter", true, &schema::vama(), "VAMAPOZ", "8539500000"},
      {"acc", "BERE", "OP_ACC('D')", "\"N\" Enter", false, &schema::acc(), "ACCPOZ", "BERE"},
      {"icm", "R     2022.01.01", "OP_ICM('D')", "\"D\" Enter", true, &schema::icm(), "ICMPOZ", "R"},
  };
  for (const Row& r : rows) {
    stand_on(r.alias, r.key);
    run(r.call, r.answer, {});
    bool deleted = false;
    (void)stored(*r.layout, field_is(r.field, r.value), r.field, &deleted);
    EXPECT_EQ(deleted, r.gone) << r.call << "\n" << seen_;
  }
}

TEST_F(CatalogsTest, LookupsByKey) {
  for (const char* alias : {"vama", "icm", "acc"}) ASSERT_TRUE(H_USEALIAS(alias));
  rt().make_private("cName", V());
  rt().make_private("nUpd", V());
  rt().make_private("cLevel", V());
  struct Row { const char* call; bool found; const char* name; };
  const Row rows[] = {
      {"VF_VAMA('2203000100', @cName, @nUpd)", true, ""},  // the name is never returned
      {"VF_VAMA('9999999999', @cName, @nUpd)", false, ""},
      {"VF_ACC('BERE', @cName, @nUpd)", true, "Bere"},
      {"VF_ICM('AS    2025.08.01', @cName, @nUpd, @cLevel)", true, "Cota standard 21%"},
      {"VF_ICM('AS    ', @cName, @nUpd, @cLevel)", true, "Cota standard 19%"},  // a type alone: its first record
      {"VF_ICM('AS    2024.01.01', @cName, @nUpd, @cLevel)", false, ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(eval(r.call).logical(), r.found) << r.call;
    EXPECT_EQ(reftest::padr_text(r.name, 60).substr(0, 20),
              reftest::padr_text(rt().var("cName")->deref().str(), 60).substr(0, 20)) << r.call;
  }
  EXPECT_EQ(eval("VF_ICM('A     2016', @cName, @nUpd, @cLevel)").logical(), true);
  EXPECT_EQ(rt().var("cLevel")->deref().str(), " ");
}

// What the pick lists type into the field they were called from.
TEST_F(CatalogsTest, PickListsTypeTheirChoice) {
  const int Y = con::K_CTRL_Y, E = con::K_ENTER;
  struct Row { const char* call; const char* keys; std::vector<int> typed; };
  const Row rows[] = {
      {"HLP_VAMA(5, 2, 20, .F.)", "Enter", {Y, '2', '2'}},
      // With Enter: an article's position and its duty; a chapter beeps.
      {"HLP_VAMA(5, 2, 20, .T.)", "Enter", {}},
      {"HLP_VAMA(5, 2, 20, .T.)", "Down Down Enter", {Y, '2', '2', '0', '3', '0', '0', '0', '1', '0', '0', E, ' ', ' ', '3', '.', '5', E}},
      {"HLP_ACC(5, 2, 20, .T.)", "Enter", {Y, 'B', 'E', 'R', 'E', E}},
      // The code cut to the length asked.
      {"HLP_ICM(5, 2, 20, .F., 2, .F.)", "Down Down Enter", {Y, 'A', 'R'}},
      {"HLP_ICM(5, 2, 20, .T., 0, .T.)", "Enter", {Y, 'A', E}},
      {"VAMA_FNIVEL(5, 5)", "Down Enter", {Y, 'G'}},
      {"VAMA_FNIVEL(5, 5)", "Down Down Enter", {Y, ' '}},
      {"ICM_FNIVEL(5, 5)", "Enter", {Y, 'C'}},
      {"ICM_CRT(5, 5)", "Down Enter", {Y, 'N', 'U'}},
  };
  for (const Row& r : rows) {
    std::vector<std::string> each;
    for (std::string k = r.keys; !k.empty();) {
      const size_t cut = k.find(' ');
      each.push_back(k.substr(0, cut));
      k = cut == std::string::npos ? "" : k.substr(cut + 1);
    }
    run(r.call, "", each);
    EXPECT_EQ(typed(), r.typed) << r.call << " " << r.keys << "\n" << seen_;
  }
}

}  // namespace
}  // namespace vd::taxtest

namespace vd::taxtest {
namespace {

// F1 on a field holding a type opens the list on the type's record in
// force on the date, or on its first record when none was yet.
TEST_F(CatalogsTest, TheVatPickListStartsOnTheTypeAsItStoodOnTheDate) {
  ASSERT_TRUE(H_USEALIAS("icm"));
  dbf::Table* icm = areas().table();
  struct Row { V on; V record; };
  const Row rows[] = {
      {day(2025, 7, 31), day(2017, 1, 1)},
      {day(2025, 8, 1), day(2025, 8, 1)},
      {day(2030, 1, 1), day(2025, 8, 1)},
      {day(2016, 1, 1), day(2017, 1, 1)},
  };
  for (const Row& r : rows) {
    rt().make_private("cTip", V("AS    "));
    const xb::Date on = r.on.date();
    V f1 = native_block([on](xb::Runtime&, std::span<V>) {
      return V(taxes::HLP_ICM(5, 2, 20, false, 0, false, on));
    });
    V field = GETNEW(1, 1, variable_block("cTip"), "cTip", "@!", {}, {}, "", f1);
    Window form = H_NEWGETWINDOW("", 5, 5, 9, 40, V("T"), {}, V::array({field}));
    seen_.clear();
    idles_ = 0;
    then({"F1", "Enter", "Esc"});
    H_BEGWINDOW(form);
    H_READ(form);
    H_ENDWINDOW(form);
    V data;
    ASSERT_TRUE(icm->get("DATA", &data).ok());
    EXPECT_EQ(data.date(), r.record.date()) << r.on.date().dtos() << "\n" << seen_;
  }
}

}  // namespace
}  // namespace vd::taxtest
