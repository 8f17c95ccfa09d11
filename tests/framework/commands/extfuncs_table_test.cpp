// The table families scripts call by name: SDF and delimited copies both
// ways, LOCATE / CONTINUE, the order lists and TOTAL ON.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/test_support.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// A table of four records in a fresh folder, open in area 1:
// NAME C6, QTY N5, DAY D, OK L.
class ExtTableTest : public ::testing::Test {
 protected:
  // The folder is removed and recreated so files from an earlier run cannot leak into the expected
  // text. The table functions and work areas are installed before the first DBCREATE, because the
  // scripts below call them by name.
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    dbf::register_table_functions(env_.rt.registry());
    dbf::WorkAreas::of(env_.rt).install();
    // These widths fix the SDF line layout checked later: NAME 6 + QTY 5 + DAY 8 + OK 1 gives 20
    // characters. For example, "ana   " + "    3" + "20240105" + "T".
    eval("DBCREATE('" + path("stoc") + "', {{'NAME','C',6,0},{'QTY','N',5,0},{'DAY','D',8,0},{'OK','L',1,0}})");
    // The table opens under alias st. Later steps return to it with DBSELECTAREA('st').
    eval("DBUSEAREA(.T., NIL, '" + path("stoc") + "', 'st', .F.)");
    // Row 3 has a blank date from STOD(''), which exports as eight blanks and reads back as d:.
    // Rows 2 and 3 share NAME bob, which feeds the LOCATE and TOTAL runs.
    const char* rows[] = {"'ana', 3, STOD('20240105'), .T.", "'bob', 4, STOD('20240106'), .F.",
                          "'bob', 5, STOD(''), .T.", "'cid', 1, STOD('20240107'), .F."};
    // AEVAL passes each value with its 1-based index, so each row's values must follow the field
    // order NAME, QTY, DAY, OK.
    for (const char* r : rows) eval("DBAPPEND(), AEVAL({" + std::string(r) + "}, {|v, i| FIELDPUT(i, v)})");
  }
  // Every area is closed before the folder is removed, so no table file stays in use.
  void TearDown() override {
    eval("DBCLOSEALL()");
    fs::remove_all(dir_);
  }
  // Exports are read back as OUT.TXT and D.TXT from names given as "out" and "d.txt". This shows
  // the functions upper-case the file name and add .TXT when no extension is given.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  xb::Value eval(const std::string& text) { return env_.rt.eval(text); }
  std::string shown(const std::string& text) { return show(eval(text)); }
  // The file is read in binary so CR LF pairs and the closing byte reach the comparison unchanged.
  std::string file_text(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every record of the current table as {NAME, QTY, DAY, OK} rows.
  std::string records() {
    // NAME is trimmed so the padding of the 6-wide field does not show; a blank DAY shows as d:.
    return shown("(a := {}, DBEVAL({|| AADD(a, {TRIM(NAME), QTY, DAY, OK})}), a)");
  }
  // DBSTRUCT() is taken while the source area is current. The new table opens under an alias equal
  // to its name and becomes current, ready for the import that follows.
  void new_copy(const std::string& name) {
    eval("DBCREATE('" + path(name) + "', DBSTRUCT())");
    eval("DBUSEAREA(.T., NIL, '" + path(name) + "', '" + name + "', .F.)");
  }

  // The process id keeps test processes running at the same time out of each other's folders.
  fs::path dir_ = fs::temp_directory_path() / ("exttable_" + std::to_string(::getpid()));
  ScriptEnv env_;
};

TEST_F(ExtTableTest, SdfCopyWritesFixedWidthsAndReadsThemBack) {
  // The FOR block QTY > 1 leaves out cid (QTY 1), so only three lines are written.
  eval("__DBSDF(.T., '" + path("out") + "', NIL, {|| QTY > 1})");
  EXPECT_EQ(file_text("OUT.TXT"),
            "ana       320240105T\r\nbob       420240106F\r\nbob       5        T\r\n\x1A");
  new_copy("back");
  // The import goes into the area new_copy just made current, not into st.
  eval("__DBSDF(.F., '" + path("out") + "')");
  EXPECT_EQ(records(), "{{\"ana\",3,d:20240105,.T.},{\"bob\",4,d:20240106,.F.},{\"bob\",5,d:,.T.}}");
}

TEST_F(ExtTableTest, DelimitedCopyHonoursScopeAndDelimiters) {
  struct Row {
    const char* call;
    const char* file;
  } rows[] = {
      {"__DBDELIM(.T., '%s', NIL, {'NAME','QTY'})",
       "\"ana\",3\r\n\"bob\",4\r\n\"bob\",5\r\n\"cid\",1\r\n\x1A"},
      {"(DBGOTO(2), __DBDELIM(.T., '%s', 'BLANK', NIL, NIL, NIL, 2))",
       "bob 4 20240106 F\r\nbob 5  T\r\n\x1A"},
      {"(DBGOTO(2), __DBDELIM(.T., '%s', \"'\", NIL, NIL, {|| NAME = 'b'}))",
       "'bob',4,20240106,F\r\n'bob',5,,T\r\n\x1A"},
      {"__DBDELIM(.T., '%s', NIL, NIL, NIL, NIL, NIL, 4)", "\"cid\",1,20240107,F\r\n\x1A"},
  };
  // Each call overwrites D.TXT, so each check sees only that call's output. For example, the
  // 'BLANK' row starts at record 2 and its count 2 writes records 2 and 3 with spaces and no
  // quotes. The WHILE NAME = 'b' row stops at cid, and the last row writes record 4 alone.
  for (const Row& r : rows) {
    std::string call = r.call;
    // Only the first %s is replaced by the file path.
    call.replace(call.find("%s"), 2, path("d.txt"));
    eval(call);
    EXPECT_EQ(file_text("D.TXT"), r.file) << r.call;
  }
  // A full export with no fields or scope, read into an empty copy, must give back all four
  // records, the blank date included.
  eval("__DBDELIM(.T., '" + path("all") + "')");
  new_copy("back");
  eval("__DBDELIM(.F., '" + path("all") + "')");
  EXPECT_EQ(records(),
            "{{\"ana\",3,d:20240105,.T.},{\"bob\",4,d:20240106,.F.},{\"bob\",5,d:,.T.},"
            "{\"cid\",1,d:20240107,.F.}}");
}

TEST_F(ExtTableTest, ImportReadsLfLinesShortLinesAndBadNumbersSafely) {
  // The input has LF-only endings, a one-field line, a quoted field holding a comma, a QTY of
  // "abc" and the dates 2024 and 20240230.
  std::ofstream(dir_ / "IN.TXT", std::ios::binary) << "x,abc,2024\nyy\n\"q,r\",7,20240230,Y\n";
  new_copy("back");
  eval("__DBDELIM(.F., '" + path("in") + "')");
  // Values that cannot be read become empty: "abc" gives 0, and both bad dates give a blank date.
  // Y reads as .T., and missing fields stay 0, blank or .F.
  EXPECT_EQ(records(), "{{\"x\",0,d:,.F.},{\"yy\",0,d:,.F.},{\"q,r\",7,d:,.T.}}");
  // A missing source file raises a ScriptError instead of importing nothing.
  EXPECT_THROW(eval("__DBSDF(.F., '" + path("none") + "')"), xb::ScriptError);
}

// FOR and WHILE of APPEND FROM see each line's values under the field names.
TEST_F(ExtTableTest, ImportHonoursForWhileAndNext) {
  // SD.TXT uses the same 6 + 5 widths as NAME and QTY, so "ana       3" splits into "ana" and 3.
  std::ofstream(dir_ / "IN.TXT", std::ios::binary) << "ana,3\nbob,40\ncid,5\ndan,60\neve,7\n";
  std::ofstream(dir_ / "SD.TXT", std::ios::binary) << "ana       3\nbob      40\ncid       5\n";
  // A marker such as %IN names the file by the two letters after %.
  const std::pair<const char*, const char*> rows[] = {
      {"__DBDELIM(.F., '%IN', NIL, {'NAME','QTY'}, {|| QTY > 10})", "{{\"bob\",40},{\"dan\",60}}"},
      {"__DBDELIM(.F., '%IN', NIL, {'NAME','QTY'}, NIL, {|| QTY < 50})",
       "{{\"ana\",3},{\"bob\",40},{\"cid\",5}}"},
      {"__DBDELIM(.F., '%IN', NIL, {'NAME','QTY'}, {|| QTY < 10}, {|| NAME < 'e'})",
       "{{\"ana\",3},{\"cid\",5}}"},
      {"__DBDELIM(.F., '%IN', NIL, {'NAME','QTY'}, NIL, NIL, 2)", "{{\"ana\",3},{\"bob\",40}}"},
      {"__DBSDF(.F., '%SD', {'NAME','QTY'}, {|| TRIM(NAME) $ 'ana cid'})", "{{\"ana\",3},{\"cid\",5}}"},
  };
  // n gives each row its own fresh table, imp1 to imp5, so rows do not add to one another.
  int n = 0;
  for (const auto& [call, want] : rows) {
    std::string c = call;
    size_t at = c.find('%');
    // The three characters "%IN" become path("IN"), and the function adds .TXT to it.
    c.replace(at, 3, path(c.substr(at + 1, 2)));
    new_copy("imp" + std::to_string(++n));
    eval(c);
    // FOR QTY > 10 keeps bob 40 and dan 60. WHILE QTY < 50 stops at dan, and a count of 2 takes
    // the first two lines.
    EXPECT_EQ(shown("(a := {}, DBEVAL({|| AADD(a, {TRIM(NAME), QTY})}), a)"), want) << call;
  }
}

TEST_F(ExtTableTest, LocateAndContinueWalkTheMatches) {
  // The rows run in order on one area, so each row depends on the record and the LOCATE state left
  // by the row before it.
  const std::pair<const char*, const char*> rows[] = {
      {"__DBCONTINUE()", ".F."},  // no LOCATE yet
      {"__DBLOCATE({|| NAME = 'bob'})", ".T."},
      {"RECNO()", "2"},
      {"FOUND()", ".T."},
      {"__DBCONTINUE()", ".T."},
      {"RECNO()", "3"},
      {"FOUND()", ".T."},
      {"__DBCONTINUE()", ".F."},
      {"EOF()", ".T."},
      {"FOUND()", ".F."},
      {"__DBLOCATE({|| NAME = 'ana'})", ".T."},
      {"FOUND()", ".T."},
      {"__DBLOCATE({|| NAME = 'zed'})", ".F."},
      {"FOUND()", ".F."},
      {"(DBGOTOP(), __DBLOCATE({|| NAME = 'cid'}, {|| QTY > 2}))", ".F."},  // WHILE stops at record 1
      {"__DBLOCATE({|| NAME = 'cid'}, NIL, NIL, NIL, .T.)", ".T."},
      {"(DBGOTOP(), __DBLOCATE({|| NAME = 'cid'}, NIL, 2))", ".F."},
      {"__DBLOCATE({|| QTY = 1}, NIL, NIL, 1)", ".F."},
      {"__DBLOCATE({|| QTY = 1}, NIL, NIL, 4)", ".T."},
  };
  // The NEXT scope of 2 from the top covers only ana and the first bob, so cid is not found.
  // Record scope 1 holds QTY 3, while record 4 holds QTY 1.
  for (const auto& [call, want] : rows) EXPECT_EQ(shown(call), want) << call;
}

TEST_F(ExtTableTest, OrderListsNameTheIndexFiles) {
  eval("DBCREATEINDEX('" + path("byqty") + "', 'QTY', {|| QTY})");
  eval("DBCREATEINDEX('" + path("byname") + "', 'NAME', {|| NAME})");  // closes BYQTY
  // BYQTY is reopened as order 2 and made current, which gives the list BYNAME, BYQTY.
  eval("(ORDLISTADD('" + path("byqty") + "'), DBSETORDER(2))");
  // ORDSETFOCUS returns the previous order's name, and "ByName" shows that names are matched
  // without regard to case. Focus 0 gives natural order, after which ORDNAME is empty.
  run_rows(env_, {
                     {"count", "ORDCOUNT", {}, "2"},
                     {"current name", "ORDNAME", {}, "\"BYQTY\""},
                     {"name by number", "ORDNAME", {N(1)}, "\"BYNAME\""},
                     {"out of range", "ORDNAME", {N(9)}, "\"\""},
                     {"number by name", "ORDNUMBER", {S("byname")}, "1"},
                     {"unknown name", "ORDNUMBER", {S("nope")}, "0"},
                     {"bag", "ORDBAGNAME", {N(2)}, "\"BYQTY.NTX\""},
                     {"focus", "ORDSETFOCUS", {S("ByName")}, "\"BYQTY\""},
                     {"focus moved", "ORDNUMBER", {}, "1"},
                     {"natural", "ORDSETFOCUS", {N(0)}, "\"BYNAME\""},
                     {"no order", "ORDNAME", {}, "\"\""},
                 });
}

TEST_F(ExtTableTest, TotalSumsRunsOfEqualKeys) {
  // bob's run sums QTY 4 + 5 = 9. Its other fields come from the run's first record: date 20240106
  // and .F.
  eval("__DBTOTAL('" + path("tot") + "', {|| NAME}, {'QTY'})");
  eval("DBUSEAREA(.T., NIL, '" + path("tot") + "', 'tot', .F.)");
  EXPECT_EQ(records(), "{{\"ana\",3,d:20240105,.T.},{\"bob\",9,d:20240106,.F.},{\"cid\",1,d:20240107,.F.}}");
  // The totals table is now current, so st is selected again before the next TOTAL.
  eval("DBSELECTAREA('st')");
  // With key OK and FOR QTY > 1, the kept values .T., .F., .T. never repeat next to each other.
  // Each record is therefore its own run and is copied unchanged.
  eval("__DBTOTAL('" + path("tot2") + "', {|| OK}, NIL, {|| QTY > 1})");
  eval("DBUSEAREA(.T., NIL, '" + path("tot2") + "', 'tot2', .F.)");
  EXPECT_EQ(records(), "{{\"ana\",3,d:20240105,.T.},{\"bob\",4,d:20240106,.F.},{\"bob\",5,d:,.T.}}");
  eval("DBSELECTAREA('st')");
  // Summing a character field raises a ScriptError, and so does giving the key as a string instead
  // of a block.
  EXPECT_THROW(eval("__DBTOTAL('" + path("tot3") + "', {|| NAME}, {'NAME'})"), xb::ScriptError);
  EXPECT_THROW(eval("__DBTOTAL('" + path("tot4") + "', 'NAME')"), xb::ScriptError);
}

}  // namespace
}  // namespace vd::test
