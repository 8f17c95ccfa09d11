// Palettes: loading the colour table (local before general, active rows,
// the VGA groups, failures), selecting palettes and colour indexes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dbf/table.h"
#include "tests/ui/ui_test_support.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

struct ColourRow {
  ColourRow(std::string n, std::string c, bool a = true, std::string g = "")
      : name(std::move(n)), normal(std::move(c)), active(a), group(std::move(g)) {}
  std::string name;
  std::string normal;
  bool active;
  std::string group;
};

class PaletteTest : public UiTest {
 protected:
  PaletteTest() {
    dir = fs::temp_directory_path() / ("vdrem_palette_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "general");
    old_cwd = fs::current_path();
    fs::current_path(dir);
  }
  ~PaletteTest() override {
    fs::current_path(old_cwd);
    fs::remove_all(dir);
    unsetenv("H_OS");
  }

  // A colour table; every colour but NORMAL is derived from it.
  void write_table(const fs::path& file, const std::vector<ColourRow>& rows) {
    std::vector<dbf::Field> fields = {{"PALETTE", 'C', 10, 0}};
    for (const char* f : {"NORMAL", "SELECTED", "UNSELECT", "BRIGHT", "LOCKED", "BLIND", "TITLE",
                          "BORDER", "ACTBORDER", "HELP", "WARNING", "ERROR"})
      fields.push_back({f, 'C', 12, 0});
    fields.push_back({"ACTIVE", 'L', 1, 0});
    fields.push_back({"GROUP", 'C', 10, 0});
    ASSERT_TRUE(dbf::Table::create(file.string(), fields).ok());
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(file.string(), {true, false}, &t).ok());
    for (const ColourRow& r : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      EXPECT_TRUE(t->put("PALETTE", xb::Value(r.name)).ok());
      EXPECT_TRUE(t->put("NORMAL", xb::Value(r.normal)).ok());
      EXPECT_TRUE(t->put("SELECTED", xb::Value("N/W")).ok());
      EXPECT_TRUE(t->put("UNSELECT", xb::Value("W+/B")).ok());
      EXPECT_TRUE(t->put("WARNING", xb::Value("GR+/R")).ok());
      EXPECT_TRUE(t->put("ACTIVE", xb::Value(r.active)).ok());
      EXPECT_TRUE(t->put("GROUP", xb::Value(r.group)).ok());
    }
    ASSERT_TRUE(t->close().ok());
  }
  std::vector<std::string> loaded_names_and_normals() {
    std::vector<std::string> out;
    for (const Palette& p : palettes()) out.push_back(p.name + "=" + p.spec(C_NORMAL));
    return out;
  }

  fs::path dir, old_cwd;
};

TEST_F(PaletteTest, ActiveRowsBecomePalettesAndBackgroundIsCurrent) {
  write_table(dir / "general" / "CULORI.DBF", {{" menu ", "W/B"},
                                              {"", "W/G", false},
                                              {"", "W/N"},
                                              {"background", "B/W"}});
  EXPECT_TRUE(H_LOADCOLORS((dir / "general").string() + "/", "CULORI"));
  EXPECT_EQ(loaded_names_and_normals(), (std::vector<std::string>{"MENU=W/B", "=W/N", "BACKGROUND=B/W"}));
  EXPECT_EQ(current_palette(), 3);
  EXPECT_EQ(current_colour(), 2);
  EXPECT_EQ(con::console().colors().to_string(), "B/W,N/W,N/N,N/N,W+/B");
}

TEST_F(PaletteTest, ALocalTableInTheWorkingFolderComesFirst) {
  write_table(dir / "general" / "CULORI.DBF", {{"", "W/B"}});
  write_table(dir / "CULORI.DBF", {{"", "GR+/N"}});
  H_LOADCOLORS((dir / "general").string(), "culori");
  EXPECT_EQ(loaded_names_and_normals(), (std::vector<std::string>{"=GR+/N"}));
  EXPECT_EQ(current_palette(), 1);
}

TEST_F(PaletteTest, VgaColourRowsReplaceTheVgaColour1SetExceptOnWindowsDesktops) {
  std::vector<ColourRow> rows = {{"A", "W/B", false, "VGA-COLOR"},
                                 {"B", "W/G", true, "VGA-COLOR1"},
                                 {"C", "W/N", true, ""}};
  write_table(dir / "CULORI.DBF", rows);
  setenv("H_OS", "linux", 1);
  H_LOADCOLORS("", "CULORI");
  EXPECT_EQ(loaded_names_and_normals(), (std::vector<std::string>{"A=W/B", "C=W/N"}));
  setenv("H_OS", "Linux_WP", 1);
  H_LOADCOLORS("", "CULORI");
  EXPECT_EQ(loaded_names_and_normals(), (std::vector<std::string>{"B=W/G", "C=W/N"}));
}

TEST_F(PaletteTest, AMissingEmptyOrUnnamedTableEndsTheProgram) {
  write_table(dir / "NIMIC.DBF", {{"", "W/B", false}});
  std::ofstream(dir / "STRICAT.DBF") << "not a table";
  for (const char* file : {"", "LIPSA", "NIMIC", "STRICAT"}) {
    int level = 0;
    EXPECT_EQ(end_message([&] { H_LOADCOLORS(dir.string(), file); }, &level),
              "Fisierul Palete de culori absent/eronat !")
        << file;
    EXPECT_EQ(level, 1) << file;
  }
}

TEST_F(PaletteTest, SetPaletteClampsAndHandsBackThePreviousOne) {
  xb::Value copy;
  EXPECT_EQ(H_SETPALETTE(2, &copy), 1);
  ASSERT_TRUE(copy.is_array());
  EXPECT_EQ(copy.arr().size(), 13u);
  EXPECT_EQ(copy.arr()[0].str(), "");
  EXPECT_EQ(copy.arr()[1].str(), "2/1");
  EXPECT_EQ(H_SETPALETTE(99, &copy), 2);
  EXPECT_EQ(copy.arr()[0].str(), "HELP");
  EXPECT_EQ(current_palette(), 4);
  EXPECT_EQ(H_SETPALETTE(-5), 4);
  EXPECT_EQ(current_palette(), 1);
}

TEST_F(PaletteTest, ColourIndexTwoCarriesSelectedAndUnselected) {
  H_SETPALETTE(3);
  EXPECT_EQ(H_SETCOLOR(11), 2);
  EXPECT_EQ(con::console().color(), con::parse_color("11/3"));
  EXPECT_EQ(H_SETCOLOR(2), 11);
  const con::ColorSet& c = con::console().colors();
  EXPECT_EQ(c[con::kStandard], con::parse_color("2/3"));
  EXPECT_EQ(c[con::kEnhanced], con::parse_color("3/3"));
  EXPECT_EQ(c[con::kUnselected], con::parse_color("4/3"));
  EXPECT_EQ(H_SETCOLOR(14), 2);  // not an index: nothing changes
  EXPECT_EQ(current_colour(), 2);
  H_SETPALETTE(1);  // the index in force is applied again
  EXPECT_EQ(con::console().color(), con::parse_color("2/1"));
}

TEST_F(PaletteTest, BeforeAnyPaletteSetColorAppliesBlackOnWhite) {
  set_palettes({});
  H_SETCOLOR(5);
  EXPECT_EQ(con::console().color(), con::parse_color("N/W"));
  EXPECT_EQ(H_SETPALETTE(3), 0);
}

TEST_F(PaletteTest, ScriptsSelectPalettesAndReadTheCopyByReference) {
  EXPECT_EQ(rt.eval("H_PALETTENUMBER('help')").n(), 2);
  rt.make_private("aCopy");
  EXPECT_EQ(rt.eval("H_SETPALETTE(4, @aCopy)").n(), 1);
  EXPECT_EQ(rt.eval("aCopy[2]").str(), "2/1");
  EXPECT_EQ(rt.eval("H_SETCOLOR(12)").n(), 2);
  EXPECT_EQ(rt.eval("H_SETCURSOR(0)").type_letter(), 'N');
}

}  // namespace
}  // namespace vd::test
