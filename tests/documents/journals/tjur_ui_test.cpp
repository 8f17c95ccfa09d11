// Journal types through their entry on the virtual console: the form's
// fields follow the code's level, the application letters are written
// back, and the hierarchy's refusals reach the user.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal_gate.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {
namespace {

dbf::Status build_journals_db(const std::string& dir) {
  std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(), &schema::lst(),
                                                     &schema::hlog(), &schema::stat(), &schema::tjur(),
                                                     &schema::tdoc()};
  dbf::Status s = build_layouts(dir, layouts);
  using V = xb::Value;
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}},
                                              {{"CODE", V("t")}, {"NAME", V("Rapoarte")}}});
  if (s.ok()) s = append(dir, schema::stat(), {{{"STARE", V("")}}});
  auto journal = [](const char* code, const char* aplic) {
    return std::vector<std::pair<const char*, V>>{{"NRJUR", V(tjur_key(code))}, {"DENUM", V(std::string("J ") + code)},
                                                  {"APLIC", V(aplic)}, {"REZ", V("N")}};
  };
  if (s.ok())
    s = append(dir, schema::tjur(), {journal("MR", "M"), journal("MRA", "M"), journal("MRB", "M"), journal("MV", "MC"),
                                     journal("MVF", "MCt")});
  return s;
}

class TjurUiTest : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdtjur-XXXXXX", build_journals_db));
    register_documents_functions(rt().registry());
  }
  void TearDown() override { close_program(); }

  // Screens seen at each wait once the script is used up, answered with Esc.
  void watch() {
    vb_->set_idle_hook([this](con::VirtualBackend& vb) {
      seen_ += screen();
      if (++idles_ < 10) vb.push_script("Esc");
    });
  }
  std::string text(const std::string& key, const char* f) {
    xb::Value v = stored(dir_, schema::tjur(), tjur_key(key), f);
    return v.is_string() ? v.str() : std::string("<none>");
  }
  // Each time the program waits with nothing left to read, the next step
  // runs: it looks at the screen and gives more keys.
  void then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    vb_->set_idle_hook([this](con::VirtualBackend&) {
      if (steps_.empty()) return;
      auto next = std::move(steps_.front());
      steps_.erase(steps_.begin());
      next();
    });
  }
  bool shown(const std::string& text) const { return screen().find(text) != std::string::npos; }
  std::string current_journal() {
    xb::Value v = rt().eval("TJUR->NRJUR");
    return v.is_string() ? v.str() : std::string("<none>");
  }
  std::vector<std::function<void()>> steps_;

  void stand_on(const std::string& key) {
    ASSERT_TRUE(H_USEALIAS("tjur"));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(xb::Value(tjur_key(key)), false).ok() && t->found()) << key;
  }

};

TEST_F(TjurUiTest, AddOpensTheFieldsOfALastLevelJournal) {
  stand_on("MV");
  // Bank account and account stay closed; a currency must be a term of the
  // dictionary (none here).
  keys("\"mvi\" Enter \"Iesiri\" Enter \"RON\" Enter Enter Enter Enter");
  watch();
  EXPECT_TRUE(rt().eval("OP_TJUR(\"A\")").logical());
  EXPECT_NE(seen_.find("Moneda inexistenta!"), std::string::npos) << seen_;
  EXPECT_EQ(text("MVI", "DENUM"), "<none>");
  keys("\"mvi\" Enter \"Iesiri\" Enter Enter Enter Enter Enter");
  EXPECT_TRUE(rt().eval("OP_TJUR(\"A\")").logical());
  EXPECT_EQ(text("MVI", "DENUM").substr(0, 6), "Iesiri");
  EXPECT_EQ(text("MVI", "APLIC").substr(0, 2), "M ");
}

TEST_F(TjurUiTest, EditWritesTheApplicationLettersBack) {
  stand_on("MVF");
  // Name kept, currency empty, own letter kept, accounting letter off.
  keys("Enter Enter Enter \"N\" Enter Enter");
  EXPECT_TRUE(rt().eval("OP_TJUR(\"E\")").logical());
  EXPECT_EQ(text("MVF", "APLIC").substr(0, 3), "Mt ");
}

TEST_F(TjurUiTest, DeleteOfAJournalFamilyUsedByTypesIsRefused) {
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(H_USEALIAS("tdoc"));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("NRJUR", xb::Value("MVF  ")).ok() && t->put("COD", xb::Value("FACT ")).ok());
    ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
  }
  stand_on("MV");
  keys("\"D\"");
  watch();
  EXPECT_TRUE(rt().eval("OP_TJUR(\"D\")").logical());
  EXPECT_NE(seen_.find("Tip jurnal existent in Tipuri de documente STERGERE ABANDONATA !"), std::string::npos)
      << seen_ << screen();
  bool gone = true;
  (void)stored(dir_, schema::tjur(), tjur_key("MV"), "NRJUR", &gone);
  EXPECT_FALSE(gone);
}

// The selection lists the last-level journals under the start code; the
// families come with the level filter set to "F".
TEST_F(TjurUiTest, TheSelectionKeepsToTheStartCodeAndStartsOnJournals) {
  ASSERT_TRUE(H_USEALIAS("tjur"));
  then([&] {
    EXPECT_TRUE(shown("Selectare jurnal/familie de jurnale")) << screen();
    EXPECT_TRUE(shown("J MRA") && shown("J MRB")) << screen();
    EXPECT_TRUE(shown("Nivel jurnal") && shown("Jurnal")) << screen();
    EXPECT_FALSE(shown("J MR ")) << screen();  // a family
    EXPECT_FALSE(shown("J MV")) << screen();   // outside the start code
    keys("Ctrl-Right, Ctrl-Right, Ctrl-Y, F");
  });
  then([&] {
    EXPECT_TRUE(shown("J MR ") && shown("Familie")) << screen();
    EXPECT_FALSE(shown("J MRA")) << screen();
    keys("Enter");
  });
  EXPECT_TRUE(rt().eval("HLP_TJURSEL(3, 5, 18, \"MR\", \"\")").logical());
  EXPECT_EQ(current_journal(), "MR   ");
}

TEST_F(TjurUiTest, TheSelectionStartsOnThePreferredJournalWhenItExists) {
  ASSERT_TRUE(H_USEALIAS("tjur"));
  struct Case {
    const char* preferred;
    const char* key;
    bool chosen;
    const char* after;
  };
  const Case cases[] = {{"MRB", "Enter", true, "MRB  "},   // the preferred code
                        {"MRZ", "Enter", true, "MRA  "},   // missing: the start code
                        {"MRB", "Esc", false, "MVF  "}};  // abandoned: where it stood
  for (const Case& c : cases) {
    stand_on("MVF");
    then([&] { keys(c.key); });
    const std::string call = std::string("HLP_TJURSEL(3, 5, 18, \"MR\", \"") + c.preferred + "\")";
    EXPECT_EQ(rt().eval(call).logical(), c.chosen) << c.preferred << " " << c.key;
    EXPECT_EQ(current_journal(), c.after) << c.preferred << " " << c.key;
  }
}

// Called with the table closed, a choice leaves it open on the journal
// chosen (the caller reads it); Esc closes it again.
TEST_F(TjurUiTest, TheSelectionOpensTheTableItNeeds) {
  then([&] { keys("Down"); });
  then([&] { keys("Enter"); });
  EXPECT_TRUE(rt().eval("HLP_TJURSEL(3, 5, 18, \"MR\", \"\")").logical());
  EXPECT_EQ(current_journal(), "MRB  ");
  (void)areas().close_all();
  then([&] { keys("Esc"); });
  EXPECT_FALSE(rt().eval("HLP_TJURSEL(3, 5, 18, \"MR\", \"\")").logical());
  EXPECT_EQ(areas().area_of("tjur"), 0);
}

// The reports program's selection has no close box for the mouse.
TEST_F(TjurUiTest, TheReportsProgramsSelectionHasNoCloseBox) {
  vb_->set_mouse(true);
  H_MSTART();
  ASSERT_TRUE(H_USEALIAS("tjur"));
  for (const char* app : {"M", "t"}) {
    rt().assign("H_APPLCODE", xb::Value(app));
    std::string top;
    then([&] {
      top = con::console().screen().row_text(3);
      keys("Esc");
    });
    EXPECT_FALSE(rt().eval("HLP_TJURSEL(3, 5, 18, \"MR\", \"\")").logical());
    EXPECT_EQ(top.find(" X ") != std::string::npos, std::string(app) == "M") << app << ": " << top;
  }
}

// The caller's block keeps the rows it marks "D"; the reports program
// ignores it.
TEST_F(TjurUiTest, ThePickerKeepsTheRowsTheCallersBlockMarks) {
  const std::string call = "HLP_TJUR(3, 5, 18, .F., {|| IF(TJUR_UNIVEL(), \"D\", \"N\")})";
  std::string seen;
  then([&] {
    seen = screen();
    keys("Esc");
  });
  EXPECT_FALSE(rt().eval(call).logical());
  EXPECT_NE(seen.find("J MVF"), std::string::npos) << seen;
  EXPECT_NE(seen.find("J MRA"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("J MV "), std::string::npos) << seen;
  EXPECT_EQ(seen.find("J MR "), std::string::npos) << seen;
  rt().assign("H_APPLCODE", xb::Value("t"));
  then([&] {
    seen = screen();
    keys("Esc");
  });
  EXPECT_FALSE(rt().eval(call).logical());
  EXPECT_NE(seen.find("J MV "), std::string::npos) << seen;
}

}  // namespace
}  // namespace vd::reftest
