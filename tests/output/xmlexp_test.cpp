// Spreadsheet XML export: files are parsed back with an XML parser and
// compared cell by cell; the call sequence, the argument checks and the
// whole-table exports.
#include "output/view/xmlexp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/test_support.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using xb::Value;

struct Cell {
  std::string style, type, text, formula;
  int merge = 0;
};
struct Row {
  int height = 0;
  std::vector<Cell> cells;
};
struct Sheet {
  std::string name;
  int columns = 0, row_count = 0;
  std::vector<double> widths;
  std::vector<Row> rows;
  int split_h = 0, split_v = 0;
  std::vector<std::string> styles;
  std::map<std::string, std::string> formats;  // style -> number format
};

// Loads the file with pugixml; on a parse failure it writes the parser's description into *error
// and returns an empty Sheet. On success *error is left untouched, so the caller must start it
// empty, as sheet() does. Absent elements and attributes read back as empty strings or 0, and only
// the first Worksheet is read.
Sheet parse(const std::string& path, std::string* error) {
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_file(path.c_str());
  Sheet s;
  if (!r) {
    *error = r.description();
    return s;
  }
  pugi::xml_node book = doc.child("Workbook");
  // Styles are kept in document order. Each ID maps to its NumberFormat's ss:Format, or to an
  // empty string when the style has none.
  for (pugi::xml_node st : book.child("Styles").children("Style")) {
    s.styles.push_back(st.attribute("ss:ID").value());
    s.formats[s.styles.back()] = st.child("NumberFormat").attribute("ss:Format").value();
  }
  pugi::xml_node ws = book.child("Worksheet");
  s.name = ws.attribute("ss:Name").value();
  pugi::xml_node t = ws.child("Table");
  // The Expanded counts are read as declared, not counted. Tests compare them with rows.size() to
  // catch a count that disagrees with the rows actually written.
  s.columns = t.attribute("ss:ExpandedColumnCount").as_int();
  s.row_count = t.attribute("ss:ExpandedRowCount").as_int();
  // Widths follow the order of the Column elements, so widths[i] is the i-th Column written.
  for (pugi::xml_node c : t.children("Column")) s.widths.push_back(c.attribute("ss:Width").as_double());
  for (pugi::xml_node rn : t.children("Row")) {
    // A missing ss:Height gives 0; the whole row is copied into the Sheet after its cells are
    // read.
    Row row{rn.attribute("ss:Height").as_int(), {}};
    // Style, formula and merge come from the Cell, while type and text come from its Data child. A
    // cell with no Data reads back with an empty type and text, which the empty-date check relies
    // on.
    for (pugi::xml_node cn : rn.children("Cell"))
      row.cells.push_back({cn.attribute("ss:StyleID").value(), cn.child("Data").attribute("ss:Type").value(),
                           cn.child("Data").text().get(), cn.attribute("ss:Formula").value(),
                           cn.attribute("ss:MergeAcross").as_int()});
    s.rows.push_back(row);
  }
  // The split counts are 0 when the sheet has no frozen panes or no WorksheetOptions.
  pugi::xml_node o = ws.child("WorksheetOptions");
  s.split_h = o.child("SplitHorizontal").text().as_int();
  s.split_v = o.child("SplitVertical").text().as_int();
  return s;
}

// The texts of a row's cells.
std::vector<std::string> texts(const Row& r) {
  std::vector<std::string> out;
  for (const Cell& c : r.cells) out.push_back(c.text);
  return out;
}

// A table STOC in a fresh folder, open as "st": NAME C8, QTY N7.2, DAY D,
// OK L, NOTE M, with three records.
class XlsExport : public ::testing::Test {
 protected:
  // The folder is emptied and recreated so files from an earlier run under the same name cannot be
  // read back. reset_xls_export is called here and in TearDown because the export keeps state
  // between H_EXPXLSXML calls ('-' only works after '<').
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    reset_xls_export();
    register_framework_functions(rt_.registry());
    dbf::register_table_functions(rt_.registry());
    register_xmlexport_functions(rt_.registry());
    dbf::WorkAreas::of(rt_).install();
    eval("DBCREATE('" + path("stoc") +
         "', {{'NAME','C',8,0},{'QTY','N',7,2},{'DAY','D',8,0},{'OK','L',1,0},{'NOTE','M',10,0}})");
    eval("DBUSEAREA(.T., NIL, '" + path("stoc") + "', 'st', .F.)");
    // Row two holds XML-special characters and an empty date. The memos have three lines (one CR
    // LF, one LF) and six lines, which drive the row-height checks.
    const char* rows[] = {"'ana', 3.5, STOD('20240105'), .T., 'a' + CHR(13) + CHR(10) + 'b' + CHR(10) + 'c'",
                          "'b<o>b&', -4, STOD(''), .F., ''",
                          "'cid', 1234.25, STOD('20241231'), .F., '1'+CHR(10)+'2'+CHR(10)+'3'+CHR(10)+'4'+CHR(10)+'5'+CHR(10)+'6'"};
    // AEVAL passes each value with its index to FIELDPUT, so each array must list values in field
    // order: NAME, QTY, DAY, OK, NOTE.
    for (const char* r : rows) eval("DBAPPEND(), AEVAL({" + std::string(r) + "}, {|v, i| FIELDPUT(i, v)})");
    // Rewinds to the first record, since the '-' phases export the current record.
    eval("DBGOTOP()");
  }
  // Tables are closed before the folder is removed so no file is still held open.
  void TearDown() override {
    reset_xls_export();
    eval("DBCLOSEALL()");
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  Value eval(const std::string& text) { return rt_.eval(text); }
  // A parse error fails the test, but the partial Sheet is still returned so later checks can
  // report.
  Sheet sheet(const std::string& name) {
    std::string error;
    Sheet s = parse(path(name), &error);
    EXPECT_EQ(error, "") << name;
    return s;
  }
  // Reads the raw bytes for checks on exact text that a parser would normalise, such as padding.
  std::string text_of(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A column descriptor.
  static Value col(std::vector<std::string> heading, const char* kind, Value contents, Value type = {},
                   Value width = {}, Value dec = {}, Value sub = {}, Value freeze = {}) {
    Value h = Value::array();
    for (auto& s : heading) h.arr().push_back(Value(s));
    // Builds the ten-slot descriptor: heading lines, kind, contents, type, width, decimals, a
    // fixed empty string and false, subtotal, freeze.
    return Value::array({h, Value(kind), contents, type, width, dec, Value(""), Value(false), sub, freeze});
  }
  // Each title becomes a two-element array: its text and its alignment letter.
  static Value titles(std::vector<std::pair<std::string, std::string>> t) {
    Value v = Value::array();
    for (auto& [text, al] : t) v.arr().push_back(Value::array({Value(text), Value(al)}));
    return v;
  }
  // err_ is cleared first so a message always belongs to this call. Later phases pass only the
  // letter; titles and columns default to empty Values.
  bool phase(const std::string& p, const Value& t = {}, const Value& c = {}, const std::string& file = "") {
    err_.clear();
    return H_EXPXLSXML(p, t, c, Value(path(file)), err_, {});
  }

  // The process id keeps concurrent runs of the suite in separate folders.
  fs::path dir_ = fs::temp_directory_path() / ("xlsexp_" + std::to_string(::getpid()));
  xb::Runtime& rt_ = xb::Runtime::current();
  std::string err_;
};

// '<' opens with titles and columns, '-' writes the current record, '_' writes an empty row, '>'
// closes the file.
TEST_F(XlsExport, ATableWithTitlesAndEveryKindOfColumnReadsBackCellByCell) {
  Value cols = Value::array({col({"Nume", "client"}, "F", Value("name"), {}, {}, {}, {}, Value(true)),
                             col({"Cant"}, "F", Value("QTY")), col({"Data"}, "F", Value("DAY")),
                             col({"Ok"}, "F", Value("OK")), col({"Nota"}, "F", Value("NOTE")),
                             col({"Dublu"}, "E", Value("QTY * 2"), Value("N"), Value::num(9), Value::num(1)),
                             col({}, "V", Value("x"), Value("C"), Value::num(3), Value::num(0))});
  ASSERT_TRUE(phase("<", titles({{"Lista <stoc> & \"alte\"", "C"}, {"pag\xA0" "1", "R"}}), cols, "a b&c.xml")) << err_;
  // DBSKIP runs after each '-', so the three phases export records 1 to 3 in order.
  for (int i = 0; i < 3; ++i, eval("DBSKIP()")) ASSERT_TRUE(phase("-")) << err_;
  ASSERT_TRUE(phase("_"));
  ASSERT_TRUE(phase(">")) << err_;

  Sheet s = sheet("a b&c.xml");
  // The file name "a b&c.xml" yields the sheet name "ab&c": the space and the extension are
  // dropped.
  EXPECT_EQ(s.name, "ab&c");
  // Seven columns: five fields, one expression and one constant.
  EXPECT_EQ(s.columns, 7);
  // Seven rows: two titles, the heading, three records and the empty row from '_'.
  ASSERT_EQ(s.rows.size(), 7u);
  EXPECT_EQ(s.row_count, 7);
  // Three frozen rows (two titles and the heading) and one frozen column, from the first column's
  // freeze flag.
  EXPECT_EQ(s.split_h, 3);
  EXPECT_EQ(s.split_v, 1);
  // Titles: merged across, their alignment style, escaped, code page 852
  // upper half as the character it stands for.
  EXPECT_EQ(s.rows[0].cells[0].text, "Lista <stoc> & \"alte\"");
  EXPECT_EQ(s.rows[0].cells[0].style, "AntetC");
  // Titles merge across the other six columns: columns minus one.
  EXPECT_EQ(s.rows[0].cells[0].merge, 6);
  EXPECT_EQ(s.rows[1].cells[0].text, "pag\xC3\xA1" "1");
  EXPECT_EQ(s.rows[1].cells[0].style, "AntetR");
  // Headings: lines joined by a line feed, height 15 per line.
  EXPECT_EQ(texts(s.rows[2]), (std::vector<std::string>{"Nume\nclient", "Cant", "Data", "Ok", "Nota", "Dublu", ""}));
  // Two heading lines times 15 points.
  EXPECT_EQ(s.rows[2].height, 30);
  EXPECT_EQ(s.rows[2].cells[0].style, "captabel");
  // Data.
  EXPECT_EQ(texts(s.rows[3]), (std::vector<std::string>{"ana", "3.50", "2024-01-05T00:00:00.000", "1", "a\nb\nc",
                                                        "7.0", "x"}));
  // The memo "a CR LF b LF c" counts as three lines: 3 x 15 = 45.
  EXPECT_EQ(s.rows[3].height, 45);
  EXPECT_EQ(s.rows[3].cells[1].type, "Number");
  EXPECT_EQ(s.rows[3].cells[2].type, "DateTime");
  EXPECT_EQ(s.rows[3].cells[3].type, "Boolean");
  EXPECT_EQ(s.formats["Column4"], "@") << "a logical column is formatted as text, its cells stay Boolean";
  EXPECT_EQ(s.rows[3].cells[4].type, "String");
  EXPECT_EQ(s.rows[3].cells[1].style, "Column2");
  // An empty date and an empty memo are empty cells with the column's style.
  EXPECT_EQ(texts(s.rows[4]), (std::vector<std::string>{"b<o>b&", "-4.00", "", "0", "", "-8.0", "x"}));
  EXPECT_EQ(s.rows[4].cells[2].type, "");
  EXPECT_EQ(s.rows[4].cells[2].style, "Column3");
  // A one-line row keeps the 15-point minimum.
  EXPECT_EQ(s.rows[4].height, 15);
  // Six memo lines are capped at 75 points.
  EXPECT_EQ(s.rows[5].height, 75);
  // The row from '_' has no cells.
  EXPECT_EQ(s.rows[6].cells.size(), 0u);
  // Widths: the larger of heading x 8 and width x 6.5; memo fields 50 wide.
  EXPECT_DOUBLE_EQ(s.widths[0], 52);
  EXPECT_DOUBLE_EQ(s.widths[4], 325);
  EXPECT_DOUBLE_EQ(s.widths[6], 19.5);
  // All alignment styles are declared, including the left one no title here uses.
  EXPECT_NE(std::find(s.styles.begin(), s.styles.end(), "AntetL"), s.styles.end());
  // The row count was written over its placeholder, padded to its length.
  EXPECT_NE(text_of("a b&c.xml").find("ss:ExpandedRowCount=\"7\"       x:FullColumns"), std::string::npos);
}

// Column 0's subtotal slot holds a label, "Total:"; column 1's holds true, so it gets sums.
TEST_F(XlsExport, GroupsEndWithSubtotalsOverTheirOwnRowsAndTheTotalCoversAll) {
  Value cols = Value::array({col({"Nume"}, "F", Value("NAME"), {}, {}, {}, Value("Total:")),
                             col({"Cant"}, "F", Value("QTY"), {}, {}, {}, Value(true))});
  ASSERT_TRUE(phase("<", Value::array(), cols, "g.xml")) << err_;
  // Each '[' writes a group start row and each ']' writes that group's subtotal row.
  const char* steps[] = {"[", "-", "-", "]", "[", "-", "]"};
  for (const char* p : steps) {
    ASSERT_TRUE(phase(p)) << p << " " << err_;
    // Only '-' exports a record, so only it advances the record pointer.
    if (std::string(p) == "-") eval("DBSKIP()");
  }
  ASSERT_TRUE(phase(">")) << err_;
  Sheet s = sheet("g.xml");
  // heading, [ , 2 rows, ], [, 1 row, ], empty, total
  ASSERT_EQ(s.rows.size(), 10u);
  EXPECT_EQ(s.row_count, 10);
  EXPECT_EQ(s.rows[1].cells[0].text, "Total:");
  EXPECT_EQ(s.rows[1].cells[0].style, "TotalS");
  // A group's start row has its labels and empty styled cells: no formula.
  for (int r : {1, 5}) {
    EXPECT_EQ(s.rows[r].cells[1].formula, "") << r;
    EXPECT_EQ(s.rows[r].cells[1].style, "Column2") << r;
    EXPECT_EQ(s.rows[r].cells[1].text, "") << r;
  }
  // From row 4, R[-2]C:R[-1]C covers rows 2 and 3, the group's data. Row 7 covers only row 6.
  EXPECT_EQ(s.rows[4].cells[1].formula, "=SUBTOTAL(9,R[-2]C:R[-1]C)");
  EXPECT_EQ(s.rows[7].cells[1].formula, "=SUBTOTAL(9,R[-1]C:R[-1]C)");
  // The total spans rows 1 to 8, nested subtotals included. SUBTOTAL(9,...) skips cells that are
  // themselves SUBTOTAL results, so group sums are not counted twice.
  EXPECT_EQ(s.rows[9].cells[1].formula, "=SUBTOTAL(9,R[-8]C:R[-1]C)");
  EXPECT_EQ(s.rows[9].cells[0].text, "Total:");
  // No titles, so only the heading row is frozen.
  EXPECT_EQ(s.split_h, 1);
}

// Code 150 appears only in cases whose columns carry a subtotal; the others give 140.
TEST_F(XlsExport, CallsOutOfSequenceAreRefusedAndEndTheExport) {
  Value plain = Value::array({col({"Nume"}, "F", Value("NAME"))});
  Value sub = Value::array({col({"Cant"}, "F", Value("QTY"), {}, {}, {}, Value(true))});
  struct Case {
    const char* id;
    Value cols;
    std::vector<std::string> phases;  // the last one fails
    std::string message;
  } cases[] = {
      {"row before open", plain, {"-"}, "Cod:140.Erorare secventa de apel h_ExpXlsXml() !"},
      {"group right after rows", plain, {"<", "-", "["}, "Cod:140.Erorare secventa de apel h_ExpXlsXml() !"},
      {"open twice", plain, {"<", "<"}, "Cod:140.Erorare secventa de apel h_ExpXlsXml() !"},
      {"group end right after open", plain, {"<", "]"}, "Cod:140.Erorare secventa de apel h_ExpXlsXml() !"},
      {"group end without group", sub, {"<", "-", "]"}, "Cod:150.Erorare secventa de apel h_ExpXlsXml() !"},
      {"close with open group", sub, {"<", "[", ">"}, "Cod:150.Erorare secventa de apel h_ExpXlsXml() !"},
      {"unknown phase", plain, {"<", "?"}, "Erorare Parametrii!!! Cod Eroare:100"},
  };
  for (const Case& c : cases) {
    // Every phase but the last must succeed for the case to test the refused one.
    for (size_t i = 0; i + 1 < c.phases.size(); ++i)
      ASSERT_TRUE(phase(c.phases[i], Value::array(), c.cols, "s.xml")) << c.id;
    EXPECT_FALSE(phase(c.phases.back(), Value::array(), c.cols, "s.xml")) << c.id;
    EXPECT_EQ(err_, c.message) << c.id;
    // The export has ended: a new one may start.
    EXPECT_TRUE(phase("<", Value::array(), c.cols, "s.xml")) << c.id << " " << err_;
    EXPECT_TRUE(phase(">")) << c.id;
  }
}

// Every case fails at '<', before any file is created, so e.xml must never appear.
TEST_F(XlsExport, WrongArgumentsAreReportedWithTheirCodes) {
  Value good = col({"N"}, "F", Value("NAME"));
  auto one = [](Value c) { return Value::array({c}); };
  struct Case {
    const char* id;
    Value titles, cols, file, page;
    std::string message;
  } cases[] = {
      {"code page", Value::array(), one(good), Value(path("e.xml")), Value("999"), "Cod:113.Erorare parametrii!"},
      {"file not text", Value::array(), one(good), Value::num(1), {}, "Cod:101.Erorare parametrii!"},
      {"titles not a list", Value("t"), one(good), Value(path("e.xml")), {}, "Cod:102.Erorare parametrii!"},
      {"short title", Value::array({Value::array({Value("t")})}), one(good), Value(path("e.xml")), {},
       "Cod:103.Erorare parametrii!"},
      {"no columns", Value::array(), Value(), Value(path("e.xml")), {}, "Cod:104.Erorare parametrii!"},
      {"short column", Value::array(), one(Value::array({Value::array(), Value("V")})), Value(path("e.xml")), {},
       "Cod:105.Erorare parametrii!"},
      {"heading not a list", Value::array(), one(Value::array({Value("h"), Value("V"), Value(), Value("C"),
                                                                Value::num(2), Value::num(0), Value(), Value()})),
       Value(path("e.xml")), {}, "Cod:106.Erorare parametrii!"},
      {"kind", Value::array(), one(col({}, "Q", Value("x"))), Value(path("e.xml")), {}, "Cod:107.Erorare parametrii!"},
      {"no contents", Value::array(), one(col({}, "E", Value(""))), Value(path("e.xml")), {},
       "Cod:108.Erorare parametrii!"},
      {"no type", Value::array(), one(col({}, "E", Value("1"), Value("X"), Value::num(2), Value::num(0))),
       Value(path("e.xml")), {}, "Cod:109.Erorare parametrii!"},
      {"zero width", Value::array(), one(col({}, "V", Value(), Value("C"), Value::num(0), Value::num(0))),
       Value(path("e.xml")), {}, "Cod:110.Erorare parametrii!"},
      {"decimals above width", Value::array(), one(col({}, "V", Value(), Value("N"), Value::num(2), Value::num(3))),
       Value(path("e.xml")), {}, "Cod:111.Erorare parametrii!"},
      {"unknown field", Value::array(), one(col({}, "F", Value("NOPE"))), Value(path("e.xml")), {},
       "Cod:112.Erorare parametrii!"},
      {"empty file name", Value::array(), one(good), Value("  "), {},
       "Erorare Parametrii h_ExpXlsXml(): Nume fisier eronat !"},
      {"missing folder", Value::array(), one(good), Value(path("nu/e.xml")), {},
       "Nu exista catalogul: " + path("nu")},
  };
  for (const Case& c : cases) {
    err_.clear();
    // The direct call passes the code-page argument, which phase() always leaves empty.
    EXPECT_FALSE(H_EXPXLSXML("<", c.titles, c.cols, c.file, err_, c.page)) << c.id;
    EXPECT_EQ(err_, c.message) << c.id;
  }
  EXPECT_FALSE(fs::exists(path("e.xml")));
}

// An expression column declared N whose contents give NAME, a character value, passes the checks
// at '<'. It fails only when the first row is evaluated.
TEST_F(XlsExport, AValueOfTheWrongTypeEndsTheExportButTheFileStays) {
  Value cols = Value::array({col({"N"}, "E", Value("NAME"), Value("N"), Value::num(5), Value::num(0))});
  ASSERT_TRUE(phase("<", Value::array(), cols, "t.xml"));
  EXPECT_FALSE(phase("-"));
  EXPECT_EQ(err_, "Cod:130.Erorare parametrii!");
  // The file created at '<' is kept after the failure.
  EXPECT_TRUE(fs::exists(path("t.xml")));
  // After code 130 the export is over, so a further row is out of sequence.
  EXPECT_FALSE(phase("-"));
  EXPECT_EQ(err_, "Cod:140.Erorare secventa de apel h_ExpXlsXml() !");
}

// A 40-character title needs 40 x 6.5 = 260 points. The single column is 2 wide, so a filler
// column makes up the rest.
TEST_F(XlsExport, AWideTitleAddsAFillerColumnAndControlBytesStayOutOfTheXml) {
  Value cols = Value::array({col({"A"}, "V", Value("a" "\x01" "b"), Value("C"), Value::num(2), Value::num(0))});
  ASSERT_TRUE(phase("<", titles({{std::string(40, 'T'), "L"}}), cols, "w.xml"));
  ASSERT_TRUE(phase("-"));
  ASSERT_TRUE(phase(">"));
  Sheet s = sheet("w.xml");
  EXPECT_EQ(s.columns, 2);
  ASSERT_EQ(s.widths.size(), 2u);
  EXPECT_DOUBLE_EQ(s.widths[0] + s.widths[1], 260);
  // rows[2] is the data row after the title and the heading. The byte 0x01 is dropped from
  // "a\x01b", and the filler cell stays empty.
  EXPECT_EQ(texts(s.rows[2]), (std::vector<std::string>{"ab", ""}));
}

TEST_F(XlsExport, AWholeTableIsExportedAndItsAreaAndRecordKept) {
  // The record pointer is moved and another table made current, to check that the export restores
  // both.
  eval("DBGOTO(2)");
  eval("DBCREATE('" + path("other") + "', {{'X','C',1,0}})");
  eval("DBUSEAREA(.T., NIL, '" + path("other") + "', 'ot', .F.)");
  std::string err;
  ASSERT_TRUE(H_DBF2XLSXML(Value(path("all.xml")), Value("st"), Value::array({Value("name"), Value("qty")}), err))
      << err;
  // H_DBF2XLSXML returns with OT still current and st still on record 2.
  EXPECT_EQ(eval("ALIAS()").str(), "OT");
  EXPECT_EQ(eval("st->(RECNO())").n(), 2);
  Sheet s = sheet("all.xml");
  // One heading row plus three records; headings use the field names as given, in lowercase.
  ASSERT_EQ(s.rows.size(), 4u);
  EXPECT_EQ(texts(s.rows[0]), (std::vector<std::string>{"name", "qty"}));
  EXPECT_EQ(texts(s.rows[3]), (std::vector<std::string>{"cid", "1234.25"}));

  // Area 1 with no field list exports every field of STOC: five columns.
  ASSERT_TRUE(H_DBF2XLSXML(Value(path("every.xml")), Value::num(1), Value(), err)) << err;
  EXPECT_EQ(sheet("every.xml").columns, 5);

  struct Case {
    const char* id;
    Value file, area, fields, page;
    int code;
  } cases[] = {
      {"empty file", Value(""), Value("st"), Value(), Value(), 2},
      {"area of a wrong type", Value(path("x.xml")), Value(true), Value(), Value(), 3},
      {"alias not open", Value(path("x.xml")), Value("zz"), Value(), Value(), 4},
      {"area out of range", Value(path("x.xml")), Value::num(256), Value(), Value(), 4},
      {"fields not a list", Value(path("x.xml")), Value("st"), Value("NAME"), Value(), 5},
      {"empty field name", Value(path("x.xml")), Value("st"), Value::array({Value(" ")}), Value(), 6},
      {"unknown field", Value(path("x.xml")), Value("st"), Value::array({Value("NOPE")}), Value(), 7},
      {"code page", Value(path("x.xml")), Value("st"), Value(), Value("866"), 8},
  };
  // Each failing case overwrites err with its own numbered message.
  for (const Case& c : cases) {
    EXPECT_FALSE(H_DBF2XLSXML(c.file, c.area, c.fields, err, c.page)) << c.id;
    EXPECT_EQ(err, "Cod:" + std::to_string(c.code) + ".Erorare parametrii!") << c.id;
  }
}

TEST_F(XlsExport, ScriptsPassTheMessageBackByReference) {
  eval("cErr := ''");
  EXPECT_FALSE(eval("H_EXPXLSXML('-', {}, {}, 'x.xml', @cErr)").logical());
  EXPECT_EQ(eval("cErr").str(), "Cod:140.Erorare secventa de apel h_ExpXlsXml() !");
  // Without a message argument the failing call still returns false.
  EXPECT_FALSE(eval("H_EXPXLSXML('<', {}, {})").logical());
  // A successful export sets the by-reference message to "", replacing the earlier error.
  EXPECT_TRUE(eval("H_DBF2XLSXML('" + path("s.xml") + "', 'st', {'NAME'}, @cErr)").logical());
  EXPECT_EQ(eval("cErr").str(), "");
}

}  // namespace
}  // namespace vd::test
