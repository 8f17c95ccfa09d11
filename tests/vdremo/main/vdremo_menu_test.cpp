// VDREMO's main menu in both modes, walked by keys in the real program:
// the reduced bars and pull-downs, the simplified mode's bars and its
// opening on "Iesiri", and the hot keys it leaves out.
#include "tests/vdremo/main/vdremo_fixture.h"

namespace vd::test {
namespace {

struct Mode {
  const char* name;
  std::string params;
  std::string bar;                              // the menu bar's row
  std::vector<std::vector<std::string>> pulls;  // each bar's pull-down, from the opening bar rightwards
  std::string to_end;                           // from the opening bar to "Terminare"
};

const std::vector<std::string> kIssues = {"│ Facturi/Iesiri   │", "│ Loturi de iesire │"};
const std::vector<std::string> kCatalogues = {"│ Nomenclator articole │", "│ Grupe de articole    │",
                                              "│ Cursuri de schimb    │"};

TEST_F(VdremoTest, TheMenuInBothModes) {
  const std::string full = "│Cataloage│Intrari│Stocuri│Iesiri│Incasari/Plati│Terminare";
  const std::string simplified = "│Cataloage│Stocuri│Iesiri│Terminare";
  const std::vector<Mode> modes = {
      {"full", "", full,
       {kCatalogues, {"│ Receptii/Intrari  │", "│ Loturi de intrare │"}, {"│ Loturi de stoc │"}, kIssues, {}},
       "Left"},
      {"simplified", "SIMPLIFICAT = \"DA\"\r\n", simplified, {kIssues}, "Right"},
      {"the station's own key wins", "SIMPLIFICAT = \"DA\"\r\nSIMPLIFICAT_01 = \"NU\"\r\n", full, {kCatalogues},
       "Left"},
      {"one station simplified", "SIMPLIFICAT_01 = \"da\"\r\n", simplified, {kIssues}, "Right"},
      {"another station simplified", "SIMPLIFICAT_02 = \"DA\"\r\n", full, {kCatalogues}, "Left"},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    build();
    add_vdremo_params(m.params);
    std::string keys = "Snap";
    for (size_t i = 1; i < m.pulls.size(); ++i) keys += " Right Snap";
    for (size_t i = 1; i < m.pulls.size(); ++i) keys += " Left";
    Outcome r = run(keys + " " + m.to_end + " Enter");
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> screens = screens_of(r.screens);
    ASSERT_EQ(screens.size(), m.pulls.size());
    for (size_t i = 0; i < screens.size(); ++i) {
      EXPECT_TRUE(shows(screens[i], m.bar + "│") || shows(screens[i], m.bar + " ")) << screens[i];
      for (const std::string& item : m.pulls[i]) EXPECT_TRUE(shows(screens[i], item)) << item << screens[i];
    }
    for (const char* absent : {"Unitati de masura", "Fise de magazie", "Fise clienti", "Contab.", "Parti"})
      EXPECT_FALSE(shows(r.screens, absent)) << absent;
    EXPECT_FALSE(shows(r.screens, "Sfirsit program")) << "Terminare asks nothing";
  }
}

// Ctrl F4 and Ctrl F5 are not there: the developer tools never ask their
// password, even with one set.
TEST_F(VdremoTest, TheDeveloperKeysAreNotThere) {
  build();
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + "STAT.DBF", {true, false}, &t).ok());
  ASSERT_TRUE(t->go_top().ok());
  xb::Value memo;
  ASSERT_TRUE(t->get("DESCR", &memo).ok());
  std::string text = memo.str();
  ASSERT_TRUE(H_PUTSUBMEMO(text, kParamSubmemo, H_GETSUBMEMO(text, kParamSubmemo) + "[DEZVOLTARE]\r\nPAROLA = \"TAINA\"\r\n"));
  ASSERT_TRUE(t->put("DESCR", xb::Value(text)).ok());
  ASSERT_TRUE(t->close().ok());
  Outcome r = run("Snap Ctrl-F5 Snap Ctrl-F4 Snap Left Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(screens[0], screens[2]);
  EXPECT_FALSE(shows(r.screens, "Parola dezvoltator"));
}

}  // namespace
}  // namespace vd::test
