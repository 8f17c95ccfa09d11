// VDREMI's main menu and hot keys, walked by keys and by the mouse in the
// real program: every bar's pull-down, items that do nothing yet, the
// status line, the information window and the developer tools' question.
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

bool shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

const char* const kBar = "│Cataloage│Intrari│Stocuri│Iesiri│Incasari/Plati│Contab.│Parti│Tipuri│Terminare│";

TEST_F(VdremiTest, EveryBarOpensItsPullDownWalkingRight) {
  struct Bar {
    const char* name;
    std::vector<std::string> items;  // as the pull-down shows them
  };
  const std::vector<Bar> bars = {
      {"Cataloage", {"│ Nomenclator articole │", "│ Constante si functii │"}},
      {"Intrari", {"│ Receptii/Intrari   │", "│ ────────────────── │", "│ Furnizori/articole │"}},
      {"Stocuri", {"│ Loturi de stoc  │", "│ ─────────────── │", "│ Fise de magazie │"}},
      {"Iesiri", {"│ Facturi/Iesiri   │", "│ Loturi de iesire │", "│ Clienti/articole │"}},
      {"Incasari/Plati", {}},
      {"Contab.", {"│ Contare            │", "│ Functii de conturi │", "│ Luna curenta       │"}},
      {"Parti", {"│ Firme      │", "│ ────────── │", "│ Tari       │"}},
      {"Tipuri", {"│ Jurnale        │", "│ ────────────── │", "│ Dictionar      │", "│ Foi de parcurs │",
                  "│ Parametri      │"}},
      {"Terminare", {}},
  };
  build();
  std::string keys = "Snap";
  for (size_t i = 1; i < bars.size(); ++i) keys += " Right Snap";
  Outcome r = run(keys + " Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), bars.size());
  for (size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(bars[i].name);
    EXPECT_TRUE(shows(screens[i], kBar)) << screens[i];
    for (const std::string& item : bars[i].items) EXPECT_TRUE(shows(screens[i], item)) << item << screens[i];
    if (bars[i].items.empty()) {
      EXPECT_FALSE(shows(screens[i], " X ┐░")) << "no pull-down" << screens[i];
    }
  }
  EXPECT_FALSE(shows(r.screens, "Sfirsit program")) << "Terminare asks nothing";
}

// Items whose operation is not in the program yet do nothing, and an
// item left at once (the supplier cards, not emptied) brings the menu back
// too: the menu comes back on the same bar, and nothing is logged.  "Incasari/Plati", a
// bar without items, opens the cash register on its journal pick, which
// Esc leaves for the menu.
TEST_F(VdremiTest, ChosenItemsThatDoNothingYetBringTheMenuBack) {
  build();
  const std::string keys =
      "Right Down Down Enter Wait 1.5 Esc Wait 1.5 Enter Wait 1.5 Snap Left "  // Intrari / Fise furnizori, kept
      "Right Right Right Right Right End Enter Esc Wait 1.5 Snap " // Contab. / Luna curenta, left with Esc
      "Left Enter Wait 1.5 Snap Esc Wait 1.5 Snap "  // Incasari/Plati
      "Right Right Right Right Enter";
  Outcome r = run(keys);
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_TRUE(shows(screens[0], "│ Receptii/Intrari   │"));
  EXPECT_TRUE(shows(screens[1], "│ Luna curenta       │"));
  EXPECT_TRUE(shows(screens[2], "Selectare jurnal/familie de jurnale")) << screens[2];
  EXPECT_TRUE(shows(screens[3], kBar));
  EXPECT_FALSE(shows(screens[3], " X ┐░"));
  // Only the month dialog (left with Esc) logs its operation.
  std::vector<LogRow> rows = log_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].oper + rows[1].oper + rows[2].oper, "<E>");
}

// "Nomenclator articole" opens the goods catalogue's browse with its menu
// bar; Esc brings the main menu back.
TEST_F(VdremiTest, TheCatalogueItemOpensTheArticlesBrowse) {
  build();
  Outcome r = run("Enter Snap Esc Wait 1.5 Snap Right Right Right Right Right Right Right Right Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  for (const char* part : {"Nomenclator articole [ 1. Pret livrare si vanzare in lei]", "Recalc.pret", "Listare sel.",
                           "Pret liv-lei"})
    EXPECT_TRUE(shows(screens[0], part)) << part << screens[0] << r.screens;
  EXPECT_TRUE(shows(screens[1], kBar)) << screens[1];
  EXPECT_FALSE(shows(screens[1], "Recalc.pret")) << screens[1];
}

// A user-file kind is on when the catalogue has its table and every
// definition table; its item bears the catalogue's name.
TEST_F(VdremiTest, UserFileKindsOfTheCatalogueGetTheirItems) {
  // The demo catalogue holds every definition table already.
  struct Case {
    const char* name;
    bool all_definitions;
    bool item;
  };
  for (const Case& c : {Case{"every definition table", true, true}, Case{"one missing", false, false}}) {
    SCOPED_TRACE(c.name);
    vdinit::Options o;
    if (!c.all_definitions) o.omit = {"funi"};
    build(o);
    add_catalogue_entries({{"c3", "Contracte clienti"}});
    Outcome r = run("Right Right Right Snap Left Left Left Left Enter");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(shows(r.screens, "│ ───────────────── │\n") || shows(r.screens, "│ Contracte clienti │"), c.item)
        << r.screens;
    EXPECT_EQ(shows(r.screens, "│ Contracte clienti │"), c.item) << r.screens;
  }
}

TEST_F(VdremiTest, TheMouseChoosesItemsAndBars) {
  build();
  // Row 9 holds "Grupe de articole"; "Terminare" stands at columns 70-78
  // of the bar's row 4.
  Outcome r = run("LeftClick@9:5 Snap LeftClick@4:72");
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_TRUE(shows(screens[0], "│ Grupe de articole    │")) << "the menu came back" << screens[0];
  EXPECT_FALSE(shows(r.screens, "Sfirsit program"));
}

TEST_F(VdremiTest, TheStatusLineNamesProductVersionCompanyAndMonth) {
  vdinit::Options o;
  o.working_month = xb::Date::from_ymd(2024, 3, 1);
  build(o);
  Outcome r = run("Snap Left Enter");
  ASSERT_EQ(r.code, 0);
  const std::string first = screens_of(r.screens).at(0);
  const std::string row0 = first.substr(first.find('\n') + 1, first.find('\n', first.find('\n') + 1) - first.find('\n') - 1);
  EXPECT_EQ(row0, " vDREMA V 8.E0.4" + std::string(38, ' ') + "DEMO COMERT / martie 2024");
}

TEST_F(VdremiTest, F7ShowsTheInformationWindowOnce) {
  build();
  Outcome r = run("F7 Snap F7 Esc Snap Left Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u);
  for (const char* line : {"INFORMATII", "│ Gestiunea si contabilitatea activitatii comerciale, financiare, a stocurilor │",
                           "│ Proprietar program     : ALFA SOFT ", "│ Proprietar baza de date: DEMO COMERT ",
                           "│ Versiune program       : V 8.E0.4 Linux", "│ Versiune baza de date  : V 8.E0.4 ",
                           "│ Regim:   ■ Consultare si actualizare ", "│ Mediu:   ■ Numarul statiei   : 01 ",
                           "│          ■ Spatiu disc liber : ", "│          ■ Memorie libera    : "})
    EXPECT_TRUE(shows(screens[0], line)) << line << screens[0];
  EXPECT_FALSE(shows(screens[0], "***")) << "figures are shown whole";
  EXPECT_FALSE(shows(screens[1], "INFORMATII")) << "a second F7 opened nothing: one Esc closed it";
}

// A station whose state table is read-only only consults.  Root ignores
// permissions: the run is made as an unprivileged user.
TEST_F(VdremiTest, F7NamesTheConsultationRegimeOfAReadOnlyStation) {
  vdinit::Options o;
  o.read_only_state = true;
  build(o);
  if (!open_up()) GTEST_SKIP() << "the unprivileged user cannot reach the program";
  std::filesystem::permissions(dir_ + "STAT.DBF", std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
  Outcome r = run("F7 Snap Esc Left Enter", "", {}, true);
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  EXPECT_TRUE(shows(r.screens, "│ Regim:   ■ Consultare  ")) << r.screens;
}

// Hot keys whose tools come later do nothing and leave the menu as it was.
TEST_F(VdremiTest, HotKeysOfLaterToolsDoNothingYet) {
  build();
  Outcome r = run("Snap F4 Shift-F4 Ctrl-F4 Snap Left Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0], screens[1]);
}

// The developer tools ask their password, even after a "$" start.
TEST_F(VdremiTest, CtrlF5AsksTheDeveloperPasswordEvenInTroubleshootingMode) {
  build();
  set_developer_password("TAINA");
  for (const char* arg : {"", "$"}) {
    SCOPED_TRACE(arg);
    Outcome r = run("Ctrl-F5 Snap Esc Wait 1.5 Left Enter", arg);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(shows(r.screens, "Parola dezvoltator")) << r.screens;
  }
}

std::string stored_params(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "STAT.DBF", {false, true}, &t).ok()) return "";
  xb::Value memo;
  (void)t->go_top();
  (void)t->get("DESCR", &memo);
  (void)t->close();
  return memo.is_string() ? H_GETSUBMEMO(memo.str(), kParamSubmemo) : "";
}

// Parametri works on a Linux station that names no system: F6 hands the
// text to the terminal's editor (here a stand-in that appends a section
// with a Romanian letter) and the text comes back into the window, the
// new section at its end.
TEST_F(VdremiTest, ParametriHandsTheTextToTheTerminalsEditorOnF6) {
  build();
  const std::string editor = root_ + "/editor.sh";
  std::ofstream(editor) << "#!/bin/sh\nprintf '[NOU]\\nCHEIE = \"Lir\xc4\x83\"\\n' >> \"$1\"\n";
  fs::permissions(editor, fs::perms::owner_all);
  const std::string before = stored_params(dir_);
  // The parameters are stored code: the demo's developer password first.
  Outcome r = run("Right Right Right Right Right Right Right End Enter \"DEMO\" Enter Snap F6 Ctrl-PgDn Snap Ctrl-W \"D\" Right Enter", "",
                  {{"H_OS", nullptr}, {"OS", nullptr}, {"VISUAL", nullptr}, {"EDITOR", editor.c_str()}});
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_FALSE(shows(r.screens, "Neimplementat")) << r.screens;
  EXPECT_TRUE(shows(screens[0], "Parametri")) << screens[0];
  EXPECT_TRUE(shows(screens[1], "CHEIE = \"Liră\"")) << "back in the window" << screens[1];
  EXPECT_EQ(stored_params(dir_), before + "[NOU]\r\nCHEIE = \"Lir\xC7\"\r\n") << "saved in the database's page";
}

}  // namespace
}  // namespace vd::test
