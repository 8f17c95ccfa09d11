// The sales journal written into the demo's template and read back by a
// spreadsheet reader: values, formats, bold group lines, the SUBTOTAL
// formulas of the groups, the template's names kept; and the refusals.
#include <filesystem>

#include "framework/commands/xsales.h"

#include "tests/vdremt/jurxls/jurxls_fixture.h"

namespace vdtest {
namespace {

namespace fs = std::filesystem;

bool said(const std::string& text) {
  for (const std::string& m : vd::batch_lines())
    if (m.find(text) != std::string::npos) return true;
  return false;
}

std::string company(const char* field = "SH_NAME") {
  const Value v = vd::X_SOCDATA(field);
  return v.is_string() ? xb::text::trim(v.str()) : "";
}

TEST_F(JurXlsTest, FilledJournalReadBack) {
  journal({{.nr = "000201"},
           {.nr = "000202", .base = 200, .vat = 38, .m0 = "1", .paid = 238},
           {.nr = "000202", .m0 = "2", .paid = 100},  // a later payment of the same invoice
           {.nr = "000209", .tj = " "},                // not in the journal
           {.nr = "000203", .e11 = "G2", .base = 50, .vat = 9.5, .error = "CIF"}});
  EXPECT_TRUE(run("JURTVA2XLS('VINZARI')", {}).logical());
  const ReadBook b = read_back(target("VINZARI"));
  ASSERT_TRUE(b.ok);
  auto cell = [&](const std::string& ref) {
    auto it = b.cells.find(ref);
    return it == b.cells.end() ? ReadCell{"<none>", "", false} : it->second;
  };
  struct Case {
    const char* ref;
    const char* value;
    const char* format;
    bool bold;
  };
  // Columns: A "_0", B "_1", C "_2", D "_3", E "_4", F "_5", G "_5B",
  // H "_5T", I "_L1B", J "_L1", X "_6_1" .. AA "_6_4", AB "_A", AC "_X".
  const Case cases[] = {
      {"A1", "", "@", true},  // the company, its place and fiscal code
      {"A2", "JURNAL PENTRU VANZARI - Martie 2024", "", true},
      {"A6", "R1", "@", true},
      {"A8", "G1", "@", true},
      {"A10", "1", "0.00", false},
      {"B10", "FV 000201", "@", false},
      {"C10", "2024-03-15", "dd/mm/yyyy", false},
      {"D10", "Client Unu SRL", "@", false},
      {"E10", "RO1001", "@", false},
      {"F10", "119", "0.00", false},
      {"G10", "100", "0.00", false},
      {"H10", "19", "0.00", false},
      {"I10", "100", "0.00", false},
      {"J10", "19", "0.00", false},
      {"AB10", "1Ax", "@", false},
      {"A11", "2", "0.00", false},
      {"F11", "238", "0.00", false},
      {"X11", "F1", "@", false},
      {"Y11", "2024-03-20", "dd/mm/yyyy", false},
      {"Z11", "OP 7", "@", false},
      {"AA11", "238", "0.00", false},
      {"A12", "<none>", "", false},  // a payment line has no number
      {"F12", "<none>", "", false},
      {"AA12", "100", "0.00", false},
      {"A14", "Total G1:", "@", true},
      {"F14", "=SUBTOTAL(9,F10:F12)", "0.00", false},
      {"I14", "=SUBTOTAL(9,I10:I12)", "0.00", false},
      {"AA14", "=SUBTOTAL(9,AA10:AA12)", "0.00", false},
      {"A16", "G2", "@", true},
      {"A18", "3", "0.00", false},
      {"AC18", "Jur", "@", false},
      {"A20", "Total G2:", "@", true},
      {"F20", "=SUBTOTAL(9,F18:F18)", "0.00", false},
      {"A22", "Total R1:", "@", true},
      {"F22", "=SUBTOTAL(9,F8:F20)", "0.00", false},
      {"A24", "TOTAL GENERAL:", "@", true},
      {"F24", "=SUBTOTAL(9,F8:F22)", "0.00", false},
      {"A26", "<none>", "", false},
  };
  for (const Case& c : cases) {
    const ReadCell got = cell(c.ref);
    if (std::string(c.ref) == "A1") {
      EXPECT_EQ(got.value, company() + " - " + company("LOCALITATE") + " - CIF: " + company("COD_FISCAL"));
    } else {
      EXPECT_EQ(got.value, c.value) << c.ref;
    }
    if (*c.format) {
      EXPECT_EQ(got.format, c.format) << c.ref;
    }
    EXPECT_EQ(got.bold, c.bold) << c.ref;
  }
  // The template's names are kept; the page is set up over the journal.
  EXPECT_EQ(b.names.at("_0"), "'Jurnal'!$A$6");
  EXPECT_EQ(b.names.at("_L1B"), "'Jurnal'!$I:$I");
  EXPECT_NE(b.print_area.find("$A$3:$AC$24"), std::string::npos) << b.print_area;
  EXPECT_EQ(b.header, company() + " - CIF: " + company("COD_FISCAL") + "|Martie 2024");
  EXPECT_TRUE(said("Numar erori: 1 Vezi coloana Err !"));
  // The work copy goes; the journal's record comes back.
  EXPECT_FALSE(fs::exists(dir_ + "TMP/Xls_.xlsx"));
}

TEST_F(JurXlsTest, TemplateWithoutOptionalColumnsStillReceivesTheJournal) {
  ASSERT_TRUE(vdinit::write_journal_template(sales_template(), true, {"_X", "_A"}));
  journal({{.nr = "000201", .error = "CIF"}});
  run("JURTVA2XLS('VINZARI')", {});
  ReadBook b = read_back(target("VINZARI"));
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.cells["B10"].value, "FV 000201");
  EXPECT_EQ(b.cells.count("AB10"), 0u);
  EXPECT_TRUE(said("Numar erori: 1 !"));
  EXPECT_FALSE(said("Vezi coloana Err"));
}

TEST_F(JurXlsTest, Refusals) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string message;
    bool older_gone = false;  // the older journal under the target's name erased
  };
  const std::string lst = "LISTE/";
  const Case cases[] = {
      {"a template without Titlu", [this] {
         ASSERT_TRUE(vdinit::write_journal_template(sales_template(), true, {"Titlu"}));
         journal({{.nr = "000201"}});
       }, "Titlu - namespace absent in jurnVct.xls ! Export abandonat", true},
      {"no template", [this] {
         fs::remove(sales_template());
         journal({{.nr = "000201"}});
       }, "Nu exista fisierul de referinta " + dir_ + lst + "jurnVct.xlsx"},
      {"nothing in the journal", [this] { journal({{.nr = "000201", .tj = " "}}); }, "Fisier vid !", true},
      {"the workbook cannot be written", [this] {
         journal({{.nr = "000201"}});
         fs::create_directories(target("VINZARI") + ".tmp/in-the-way");
       }, "Operatia de export nu poate fi excutata !", true},
      {"another x-file", [] {}, "jurTVA2XLS() nu a fost apelat din fisierul t1 sau t2 !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::H_SETBAT(false);
    vd::H_SETBAT(true);
    vd::H_CLOSEALIAS({"t2"});
    erase_all(vdinit::uf::layout_of(vdinit::uf::journal_kind("T2")));
    ASSERT_TRUE(vdinit::write_journal_template(sales_template(), true));
    // An earlier journal under the target's name never passes for this one.
    { std::ofstream(target("VINZARI")) << "an older journal"; }
    c.prepare();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(vd::vdremt::JURTVA2XLS("VINZARI"));
    EXPECT_TRUE(said(c.message)) << (vd::batch_lines().empty() ? "" : vd::batch_lines().back());
    EXPECT_EQ(fs::exists(target("VINZARI")), !c.older_gone);
    fs::remove_all(target("VINZARI") + ".tmp");
  }
}

// The caller's name is a file name in the export folder, never a path.
TEST_F(JurXlsTest, TargetStaysInTheExportFolder) {
  journal({{.nr = "000201"}});
  EXPECT_TRUE(vd::vdremt::JURTVA2XLS("../../VINZARI"));
  EXPECT_TRUE(fs::exists(target("VINZARI")));
  EXPECT_FALSE(fs::exists(dir_ + "../VINZARI.xlsx"));
  EXPECT_TRUE(vd::vdremt::JURTVA2XLS(""));
  EXPECT_TRUE(fs::exists(target("JURNVINZ")));
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// The parameters window: the journal's period shown, a wrong answer to
// "Totalizare" refused, "N" giving the rows without group lines (a
// payment line then repeats its document), Esc giving up.
TEST_F(JurXlsTest, ParametersWindow) {
  vd::H_SETBAT(false);
  journal({{.nr = "000201"}, {.nr = "000201", .m0 = "2", .paid = 50}, {.nr = "000203", .e11 = "G2"}});
  run("JURTVA2XLS('FARA')", {"X", "Enter", "N", "Enter"});
  EXPECT_TRUE(saw("Jurnal pentru vanzari")) << tail();
  EXPECT_TRUE(saw("Perioada:   2024.03"));
  EXPECT_TRUE(saw("Introduceti D-Da sau N-Nu !"));
  ReadBook b = read_back(target("FARA"));
  ASSERT_TRUE(b.ok) << tail();
  EXPECT_EQ(b.cells["A6"].value, "1");
  EXPECT_EQ(b.cells["B7"].value, "FV 000201");
  EXPECT_EQ(b.cells["AA7"].value, "50");
  EXPECT_EQ(b.cells["A8"].value, "2");
  for (const auto& [ref, cell] : b.cells)
    if (std::stoi(ref.substr(ref.find_first_of("0123456789"))) >= 6) {
      EXPECT_EQ(cell.value.find("Total"), std::string::npos) << ref;
    }
  run("JURTVA2XLS('RENUNT')", {"Esc"});
  EXPECT_TRUE(saw("Operatie abandonata !")) << tail();
  EXPECT_FALSE(std::filesystem::exists(target("RENUNT")));
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// An archive holds several periods: the last row's is exported (in an
// unattended run), named from L_ or "???" when L_ does not know it.
TEST_F(JurXlsTest, ArchiveTakesOnePeriod) {
  journal({{.nr = "000101", .period = "2023.02"}, {.nr = "000201", .period = "2023.03"},
           {.nr = "000202", .period = "2023.03"}},
          "T4");
  EXPECT_TRUE(vd::vdremt::JURTVA2XLS("ARHIVA"));
  ReadBook b = read_back(target("ARHIVA"));
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.cells["A2"].value, "JURNAL PENTRU VANZARI - ???");
  EXPECT_EQ(b.cells["B10"].value, "FV 000201");
  EXPECT_EQ(b.cells["B11"].value, "FV 000202");
  for (const auto& [ref, cell] : b.cells) EXPECT_NE(cell.value, "FV 000101") << ref;
}

}  // namespace
}  // namespace vdtest
