// The workbook layer on a template another spreadsheet writer made
// (openpyxl): its names read (broken ones left out), its shared texts
// read, cells written in the user's notation and read back, and saving
// that never leaves a partial file under the target's name.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "output/xlsx/workbook.h"
#include "platform/xbase/value.h"
#include "tests/vdremt/jurxls/xlsx_reader.h"

namespace vdtest {
namespace {

namespace fs = std::filesystem;

// Builds a template workbook with openpyxl in a per-process temporary folder before each test,
// then checks what vd::xlsx::Workbook reads from it, writes into it and saves, reading saved files
// back through read_back. SetUp skips the test when openpyxl is missing, and TearDown removes the
// folder. The template has two sheets, two text cells and eight defined names. Only three of those
// names are expected to survive reading.
class WorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!openpyxl_present()) GTEST_SKIP() << "python3-openpyxl is not installed";
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("xlsx_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    tmpl_ = (dir_ / "template.xlsx").string();
    std::ofstream py(dir_ / "make.py");
    // The second sheet's name holds an apostrophe, so its reference is quoted with the apostrophe
    // doubled. The names after Column are each unusable in their own way: a #REF! target, a
    // missing sheet, two areas, a constant, or a sheet with a #REF! cell.
    py << "import sys, openpyxl\n"
          "from openpyxl.workbook.defined_name import DefinedName\n"
          "wb = openpyxl.Workbook()\n"
          "ws = wb.active\n"
          "ws.title = 'Foaie'\n"
          "wb.create_sheet(\"Anexa d'an\")\n"
          "ws['B2'] = 'Titlul jurnalului'\n"
          "ws['C7'] = 'pastrat'\n"
          "for name, ref in [('Cell', 'Foaie!$B$4'), ('Column', \"'Anexa d''an'!$C:$C\"), ('Broken', '#REF!'),\n"
          "                  ('Elsewhere', 'Lipsa!$A$1'), ('Two', 'Foaie!$A$1,Foaie!$B$1'), ('Const', '42'),\n"
          "                  ('Area', 'Foaie!$D$5:$E$9'), ('BrokenCell', 'Foaie!#REF!')]:\n"
          "  wb.defined_names.append(DefinedName(name, attr_text=ref))\n"
          "wb.save(sys.argv[1])\n";
    py.close();
    // A failing script stops SetUp here, so no test runs on a missing or partial template.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir_ / "make.py").string() + "' '" + tmpl_ + "'").c_str()), 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  std::string tmpl_;
};

TEST_F(WorkbookTest, NamesOfTheTemplate) {
  std::string error;
  auto wb = vd::xlsx::Workbook::open(tmpl_, &error);
  ASSERT_TRUE(wb) << error;
  const auto names = wb->names();
  struct Case {
    const char* name;
    const char* sheet;
    int column, row;
  };
  // Columns and rows count from 1, and a whole-column reference has row 0. An area keeps its
  // top-left corner: D5 gives column 4, row 5.
  const Case kept[] = {{"Cell", "Foaie", 2, 4}, {"Column", "Anexa d'an", 3, 0}, {"Area", "Foaie", 4, 5}};
  for (const Case& c : kept) {
    ASSERT_TRUE(names.count(c.name)) << c.name;
    EXPECT_EQ(names.at(c.name).sheet, c.sheet);
    EXPECT_EQ(names.at(c.name).column, c.column) << c.name;
    EXPECT_EQ(names.at(c.name).row, c.row) << c.name;
  }
  for (const char* gone : {"Broken", "Elsewhere", "Two", "Const", "BrokenCell"}) EXPECT_FALSE(names.count(gone)) << gone;
  EXPECT_EQ(wb->text("Foaie", 2, 2), "Titlul jurnalului");
  // Setters and readers take the row before the column, so (3, 3) is C3, a cell the template
  // leaves empty; it reads as "".
  EXPECT_EQ(wb->text("Foaie", 3, 3), "");
}

TEST_F(WorkbookTest, CellsInTheUsersNotationReadBack) {
  std::string error;
  auto wb = vd::xlsx::Workbook::open(tmpl_, &error);
  ASSERT_TRUE(wb) << error;
  // A locale with decimal commas separates arguments by semicolons.
  wb->set_separators(';', ',');
  EXPECT_TRUE(wb->set_number("Foaie", 4, 2, 1234.5, {"0,00"}));
  EXPECT_TRUE(wb->set_number("Foaie", 5, 2, 10, {"#.##0,00"}));
  // The true in the style makes B6 bold, as the expected cases check.
  EXPECT_TRUE(wb->set_formula("Foaie", 6, 2, "=SUBTOTAL(9;B4:B5)", {"0,00", true}));
  EXPECT_TRUE(wb->set_formula("Foaie", 6, 3, "=IF(B4>1,5;\"a;b\";\"c\")"));
  EXPECT_TRUE(wb->set_text("Foaie", 4, 1, "  R&D <1>  ", {"@"}));
  EXPECT_TRUE(wb->set_date("Foaie", 4, 3, xb::Date::from_ymd(2024, 3, 1), {"dd/mm/yyyy"}));
  EXPECT_TRUE(wb->set_borders("Foaie", 6, 2));
  EXPECT_TRUE(wb->set_print_area("Foaie", 3, 1, 6, 3));
  EXPECT_TRUE(wb->set_header("Foaie", "Firma & fiul", "Martie 2024"));
  EXPECT_FALSE(wb->set_text("Lipsa", 1, 1, "x"));
  EXPECT_TRUE(wb->set_column_width("Foaie", 2, 20));
  EXPECT_TRUE(wb->set_column_width("Foaie", 4, 8));
  // A second width for column B replaces the first. The read-back widths therefore hold only B at
  // 25.5 and D at 8.
  EXPECT_TRUE(wb->set_column_width("Foaie", 2, 25.5));
  const std::string out = (dir_ / "out.xlsx").string();
  ASSERT_TRUE(wb->save(out, &error)) << error;
  ReadBook b = read_back(out);
  ASSERT_TRUE(b.ok);
  struct Case {
    const char* ref;
    const char* value;
    const char* format;
    bool bold;
  };
  // B2 and C7 come from the template unchanged, which shows saving keeps cells the test never
  // touched.
  const Case cases[] = {{"B4", "1234.5", "0.00", false},
                        {"B5", "10", "#,##0.00", false},
                        {"B6", "=SUBTOTAL(9,B4:B5)", "0.00", true},
                        {"C6", "=IF(B4>1.5,\"a;b\",\"c\")", "General", false},
                        {"A4", "  R&D <1>  ", "@", false},
                        {"C4", "2024-03-01", "dd/mm/yyyy", false},
                        {"B2", "Titlul jurnalului", "General", false},
                        {"C7", "pastrat", "General", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(b.cells[c.ref].value, c.value) << c.ref;
    EXPECT_EQ(b.cells[c.ref].format, c.format) << c.ref;
    EXPECT_EQ(b.cells[c.ref].bold, c.bold) << c.ref;
  }
  // The reader shows the header's codes as stored: "&&" prints one "&".
  EXPECT_EQ(b.header, "Firma && fiul|Martie 2024");
  // Only a substring is matched, because the read-back print area also carries the sheet name.
  EXPECT_NE(b.print_area.find("$A$3:$C$6"), std::string::npos) << b.print_area;
  EXPECT_EQ(b.names["Cell"], "Foaie!$B$4");
  EXPECT_EQ(b.widths, (std::map<std::string, std::string>{{"B", "25.5"}, {"D", "8"}}));
}

TEST_F(WorkbookTest, SavingIsWholeOrNothing) {
  auto wb = vd::xlsx::Workbook::create("Foaie");
  ASSERT_TRUE(wb);
  wb->set_text("Foaie", 1, 1, "nou");
  std::string error;
  const std::string target = (dir_ / "jurnal.xlsx").string();
  { std::ofstream(target) << "vechi"; }
  ASSERT_TRUE(wb->save(target, &error)) << error;
  EXPECT_FALSE(fs::exists(target + ".tmp"));
  EXPECT_EQ(read_back(target).cells["A1"].value, "nou");
  // A folder that does not exist: nothing is left behind.
  const std::string nowhere = (dir_ / "lipsa" / "jurnal.xlsx").string();
  // With a folder that does not exist, the save fails and leaves neither the target nor its
  // temporary file.
  EXPECT_FALSE(wb->save(nowhere, &error));
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_FALSE(fs::exists(nowhere + ".tmp"));
  // Not a workbook at all.
  { std::ofstream(dir_ / "text.xlsx") << "not a zip"; }
  // A file that is not a zip archive fails to open and sets the error text.
  EXPECT_FALSE(vd::xlsx::Workbook::open((dir_ / "text.xlsx").string(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vdtest
