// The outside files of an export and the consolidation of a file: the
// exact bytes of each text form, the DBF's columns, the spreadsheet XML's
// header rows, where the file may go, and the groups of a consolidation.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "framework/session/hend.h"
#include "framework/session/xparam.h"
#include "platform/xbase/file_rights.h"
#include "tests/userfiles/ops/ops_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

// Kind X4 has six fields and three records. P1 and P3 share group A and P2 is alone in B. Only P1
// gets a date and a value for X408E1, so the other records leave both empty.
KindDef written() {
  KindDef k{"X4", "Extern test", "Extern", {}, {}};
  k.fields = {{"X4A1", 'C', 4, 0, "Cod", "M"},
              {"X4B1", 'C', 6, 0, "Grupa", "M"},
              {"X4C1", 'C', 8, 0, "Nume lung", "M"},
              {"X4N1", 'N', 8, 2, "Suma", "M"},
              {"X4D1", 'D', 8, 0, "Data", "M"},
              {"X408E1", 'C', 12, 0, "<Extras", "M"}};
  k.windows = {WindowDef{}};
  auto row = [](const char* a, const char* b, const char* c, double n) {
    return Row{{"X4A1", Value(a)}, {"X4B1", Value(b)}, {"X4C1", Value(c)}, {"X4N1", Value::num(n, 8, 2)}};
  };
  // The sums feed the consolidation below: group A totals 10 + 0.25 = 10.25, and group B keeps
  // P2's -2.50 unchanged.
  k.records = {row("P1", "A", "unu", 10), row("P2", "B", "doi", -2.5), row("P3", "A", "trei", 0.25)};
  // The date is added to the first record only, so the text exports show an empty date for P2 and
  // P3.
  k.records[0].push_back({"X4D1", Value(xb::Date::from_ymd(2026, 3, 1))});
  k.records[0].push_back({"X408E1", Value("martie 2026")});
  return k;
}

// Reads in binary, so the CR LF line ends and the final byte are compared exactly as written. A
// file that cannot be opened gives an empty string.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test writes into dir_ through the alias x4x. A call with no file name therefore lands in
// X4X.TXT or X4X.XML.
class Extern : public OpsTest<written> {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    // A fatal failure in the base setup leaves dir_ unusable, so the alias is not registered.
    if (HasFatalFailure()) return;
    vd::H_NEWALIAS("x4x", dir_, "X4X");
  }
  // Runs the outside part of an export with kind, file and list arguments.
  void write(const std::string& args) {
    // Queues two Enter keys afresh, dropping any left over from an earlier write. This lets
    // several writes in one test each answer the export's prompts the same way.
    then_afresh({"Enter", "Enter"});
    // tfl stays open in SR mode for the run, and the kind's file area is made current before
    // OPEXPORT is called.
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    // The arguments follow the fixed '', 0. For example, write("'TXT', 'fix'") runs OPEXPORT('',
    // 0, 'TXT', 'fix').
    run("OPEXPORT('', 0, " + args + ")");
  }
  // dir_ is joined as it stands, so it is taken to end in a separator.
  std::string path(const char* name) { return dir_ + name; }
};

// DEL quotes text, writes numbers without padding and dates as YYYYMMDD. An empty date becomes
// nothing between two commas.
TEST_F(Extern, TextFormsByteForByte) {
  write("'DEL'");
  EXPECT_EQ(file_bytes(path("X4X.TXT")),
            "\"P1\",\"A\",\"unu\",20260301,10.00\r\n"
            "\"P2\",\"B\",\"doi\",,-2.50\r\n"
            "\"P3\",\"A\",\"trei\",,0.25\r\n\x1a")
      << "text quoted, numbers without blanks, empty dates as nothing";
  // In the fixed form each column takes its field's width: 4 + 6 + 8 + 8 for the date + 8 for the
  // right-aligned number. So P2's missing date shows as eight blanks before "   -2.50". The name
  // 'fix' comes out as FIX.TXT.
  write("'TXT', 'fix'");
  EXPECT_EQ(file_bytes(path("FIX.TXT")),
            "P1  A     unu     20260301   10.00\r\n"
            "P2  B     doi                -2.50\r\n"
            "P3  A     trei                0.25\r\n\x1a");
}

TEST_F(Extern, DelimitedParametersComeFromTheirSection) {
  // The section sets ';' as the separator, unquoted trimmed text, NIL for numbers and an empty
  // end-of-file string. The returned text is empty on success.
  std::string err = vd::xparam_save(vd::kParamSubmemo,
                                    "[EXPORT_DELX]\nSEP_CIMP = ';'\nTIP_C = RTRIM(ValCimp) // no quotes\n"
                                    "TIP_N = NIL\nSF_FIS = ''\n",
                                    0);
  ASSERT_EQ(err, "") << err;
  // The expected bytes have no number column and no final byte after the last line, unlike the DEL
  // form above.
  write("'DELX', 'semi.csv'");
  EXPECT_EQ(file_bytes(path("SEMI.CSV")), "P1;A;unu;20260301\r\nP2;B;doi;\r\nP3;A;trei;\r\n")
      << "a translation giving NIL leaves the field out";
  vd::xparam_save(vd::kParamSubmemo, "[EXPORT_DELY]\nTIP_C = 1\n", 1);
  // The next runs must end with an error message, which is then compared through ended_.
  expect_end_ = true;
  // TIP_C = 1 translates a character field into a number, which the export refuses.
  write("'DELY'");
  EXPECT_EQ(ended_, "valoarea tradusa pentru cimpul C nu este de tip caracter !");
  // The formula's parenthesis is never closed, so the numeric translation is reported as a syntax
  // error.
  vd::xparam_save(vd::kParamSubmemo, "[EXPORT_DELZ]\nTIP_N = STR(ValCimp,\n", 2);
  write("'DELZ'");
  EXPECT_EQ(ended_, "Cimp numeric: eroare de sintaxa in definitii formule de export");
}

// The DBF columns take their names from the field descriptions, uppercased with the blank turned
// into an underscore ("Nume lung" gives NUME_LUNG). DATA comes before SUMA, and no column is made
// for X408E1.
TEST_F(Extern, ATableWithTheFieldsNames) {
  write("'DBF', 'tab'");
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(path("TAB.DBF"), dbf::TableMode{false, true}, &t).ok());
  std::vector<std::string> names;
  for (const dbf::Field& f : t->fields()) names.push_back(f.name + ":" + f.type + std::to_string(f.len));
  EXPECT_EQ(names, (std::vector<std::string>{"COD:C4", "GRUPA:C6", "NUME_LUNG:C8", "DATA:D8", "SUMA:N8"}));
  uint32_t n = 0;
  ASSERT_TRUE(t->lastrec(&n).ok());
  EXPECT_EQ(n, 3u);
  // Record 2 is P2, whose sum was written as -2.5.
  ASSERT_TRUE(t->go_to(2).ok());
  Value v;
  ASSERT_TRUE(t->get("SUMA", &v).ok());
  EXPECT_DOUBLE_EQ(v.n(), -2.5);
}

TEST_F(Extern, ASpreadsheetXmlWithTheExportStamp) {
  // List 02 keeps only group A through its filter. Its name starts with '<', which must not reach
  // the XML even in escaped form.
  add_tfl({{"FIS", Value("X4")}, {"ORD", Value("5")}, {"TIP", Value("LISTA   ")}, {"NR", Value("02")},
           {"DENUM", Value("<Lista grupa A>")}, {"TIPL", Value("L")}, {"FILT", Value("X4B1 = 'A'")}});
  // Only X4A1 and X4N1 are marked for the list, so the text field "unu" must not appear.
  set_cmps("X4A1", "LL", " X");
  set_cmps("X4N1", "LL", " T");
  // The trailing 2 chooses list 02.
  write("'XLSXML', 'foaie', 2");
  const std::string xml = file_bytes(path("FOAIE.XML"));
  // The stamp is built from X408E1's value, which only P1 carries.
  EXPECT_NE(xml.find("Extras la: martie 2026"), std::string::npos) << "the export stamp of the file's field\n" << xml;
  EXPECT_NE(xml.find("Lista grupa A"), std::string::npos);
  EXPECT_EQ(xml.find("&lt;Lista"), std::string::npos) << "the hidden marks are dropped";
  EXPECT_NE(xml.find("TOTAL:"), std::string::npos) << "the first column's label of the totals";
  EXPECT_NE(xml.find("P3"), std::string::npos);
  EXPECT_EQ(xml.find("P2"), std::string::npos) << "the list's filter";
  EXPECT_EQ(xml.find("unu"), std::string::npos) << "only the list's fields";
}

// Paths that leave the entry's folder, absolute paths, a missing folder and a non-text name are
// each refused with a message. So are an empty or unknown list and the XLS and CSV kinds.
TEST_F(Extern, WhereTheFileMayGoAndTheKindsRefused) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"'DEL', '../afara.txt'", "Parametrul nume fisier export eronat in OpExport() !"},
      {"'DEL', '/tmp/afara.txt'", "Parametrul nume fisier export eronat in OpExport() !"},
      {"'DEL', 'lipsa/x.txt'", "Nu exista catalogul: "},
      {"'DEL', 5", "Parametrul nume fisier export eronat in OpExport() !"},
      {"'DEL', , {}", "Parametrul cod lista cimpuri de export eronat in OpExport() !"},
      {"'DEL', , 7", "Lista 07 referita din OpExport() nu este definita pentru X4 !"},
      {"'XLS'", "varianta Windows"},
      {"'CSV'", "CSV - optiune incorecta/absenta in OpExport()"},
  };
  for (const Case& c : cases) {
    write(c.args);
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.args << "\n" << seen_;
  }
  // Neither the relative nor the absolute attempt may create a file next to the entry folder.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/afara.txt"));
  std::filesystem::create_directories(path("sub"));
  // The folder must exist first. The lowercase x.txt is written as X.TXT.
  write("'DEL', 'sub/x.txt'");
  EXPECT_TRUE(std::filesystem::exists(path("sub/X.TXT"))) << "a folder inside the entry's is allowed";
}

// List 01 of type C groups on X4B1 ('='), totals X4N1 ('T') and marks X4C1 with 'X'.
TEST_F(Extern, ConsolidationSumsAndKeepsWhatTheGroupAgreesOn) {
  add_tfl({{"FIS", Value("X4")}, {"ORD", Value("5")}, {"TIP", Value("LISTA   ")}, {"NR", Value("01")},
           {"DENUM", Value("Centralizator")}, {"TIPL", Value("C")}});
  set_cmps("X4B1", "LL", "=");
  set_cmps("X4C1", "LL", "X");
  set_cmps("X4N1", "LL", "T");
  then_afresh({"Enter"});
  vd::AliasGuard tfl({"tfl"}, "SR");
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  // X_CENTRALIZARE rewrites the whole file, so the file lock is taken first and released after the
  // run.
  ASSERT_TRUE(vd::H_FILLOCK());
  run("X_CENTRALIZARE('X4', 1)");
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  vd::H_UNLOCK();
  // Group A has P1 and P3: the codes and texts differ and only P1 has a date, so all three are
  // emptied, while the sum is 10 + 0.25. Group B has the single record P2, which stays whole.
  EXPECT_EQ(rows({"X4A1", "X4B1", "X4C1", "X4N1", "X4D1"}),
            (std::vector<std::string>{"|A||10.25|", "P2|B|doi|-2.50|"}))
      << "texts that differ in a group are left empty";
  EXPECT_FALSE(std::filesystem::exists(path("MEXP_.DBF"))) << "the copy aside goes once the file is rewritten";
  // No list 03 is defined for X4, so the run stops with a message.
  run("X_CENTRALIZARE('X4', 3)");
  EXPECT_NE(seen_.find("Tip lista 03 absent sau nedefinit"), std::string::npos) << seen_;
  // The key expression joins the fields by type: text as is, dates through DTOS, and numbers
  // through STR with their width and decimals (8,2).
  EXPECT_EQ(eval("XINDEXKEY(3, 5, 6)").str(), "SX4B1+DTOS(SX4D1)+STR(SX4N1,8,2)");
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// With a umask of 022 each route must create a new file as 0640. A file that already existed must
// keep 0660 after it is written again.
TEST_F(Extern, AWrittenFileKeepsTheRightsOfTheOneItReplacesAndANewOneFollowsTheRule) {
  const mode_t umask_was = ::umask(022);
  struct Case {
    const char* what;
    const char* file;
    std::function<void()> write;
  } cases[] = {
      {"delimited export", "X4X.TXT", [&] { write("'DEL'"); }},
      {"spreadsheet XML export", "X4X.XML", [&] { write("'XLSXML'"); }},
      {"text appended", "ADAUS.TXT", [&] { (void)eval("HB_FILEAPPEND('" + path("ADAUS.TXT") + "', 'x')"); }},
      {"file copied", "COPIE.TXT", [&] { (void)eval("H_COPYFILE('" + path("SURSA.TXT") + "', '" + path("COPIE.TXT") + "')"); }},
  };
  // The copy's source is set to 0604, so a copy that took the source's rights would fail the 0640
  // check.
  std::ofstream(path("SURSA.TXT")) << "sursa";
  ASSERT_EQ(::chmod(path("SURSA.TXT").c_str(), 0604), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the file first makes the first write create it.
    std::filesystem::remove(path(c.file));
    c.write();
    EXPECT_EQ(xb::rights::rights_of(path(c.file)), mode_t(0640)) << "a new file";
    // The rights are changed between the two writes, so the second check shows that the existing
    // file's rights are kept.
    ASSERT_EQ(::chmod(path(c.file).c_str(), 0660), 0);
    c.write();
    EXPECT_EQ(xb::rights::rights_of(path(c.file)), mode_t(0660)) << "a file written over";
  }
  ::umask(umask_was);
}

}  // namespace
}  // namespace vdtest
