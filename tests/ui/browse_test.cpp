// Browse windows on a demo table of 3000 rows (every tenth deleted), keys
// in and screen rows out through the virtual console.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dbf/workareas.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "platform/console/keys.h"
#include "ui/browse/browse.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"

namespace vd::test {
namespace {

constexpr int kRows = 3000;

std::string code_of(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%04d", 'A' + i % 3, i);
  return buf;
}
double qty_of(int i) { return i % 7 - 3; }

class BrowseTest : public KindsTest {
 protected:
  BrowseTest() {
    no_mouse();
    make_table();
  }
  ~BrowseTest() override { (void)dbf::WorkAreas::of(rt).close_all(); }

  void make_table() {
    const std::string path = dir.path() + "DEMO";
    std::vector<dbf::Field> f{{"CODE", 'C', 5, 0}, {"NAME", 'C', 12, 0}, {"QTY", 'N', 8, 2}, {"DAY", 'D', 8, 0}};
    ASSERT_TRUE(dbf::Table::create(path, f).ok());
    dbf::WorkAreas& wa = dbf::WorkAreas::of(rt);
    ASSERT_TRUE(wa.use(1, path, "DEMO", {true, false}).ok());
    dbf::Table& t = *wa.table();
    for (int i = 0; i < kRows; ++i) {
      ASSERT_TRUE(t.append_blank().ok());
      (void)t.put("CODE", xb::Value(code_of(i)));
      (void)t.put("NAME", xb::Value("NUME " + std::to_string(i)));
      (void)t.put("QTY", xb::Value::num(qty_of(i), 2));
      (void)t.put("DAY", xb::Value(xb::Date::from_ymd(1990, 1 + i % 12, 1 + i % 28)));
      if (i % 10 == 0) (void)t.mark_deleted();
    }
    ASSERT_TRUE(t.create_index({dir.path() + "DEMOC", "CODE"}).ok());
    ASSERT_TRUE(t.set_order(1).ok());
  }

  // A column reading a field, counting how often it is read.
  xb::Value field(const char* name) {
    return native_block([this, name](xb::Runtime&, std::span<xb::Value>) {
      ++reads;
      xb::Value v;
      (void)dbf::WorkAreas::of(rt).table()->get(name, &v);
      return v;
    });
  }
  static xb::Value filter(bool (*fn)(const xb::Value&, const std::string&)) {
    return native_block([fn](xb::Runtime&, std::span<xb::Value> a) {
      return xb::Value(fn(a[0], a.size() > 1 && a[1].deref().is_string() ? a[1].deref().str() : ""));
    });
  }

  // Code (index order 1), name, quantity, date: rows 1..20, 14 data lines
  // from screen row 4, the filter row on row 19.
  Window open_browse(const std::string& code_filter = "") {
    xb::Value cols = xb::Value::array({
        H_NEWFCOLUMN(xb::Value("Cod  "), field("CODE"), {}, {}, filter(H_FEQNE), xb::Value(code_filter),
                     xb::Value::num(1)),
        H_NEWFCOLUMN(xb::Value("Nume        "), field("NAME"), {}, {}, filter(H_FNAME)),
        H_NEWFCOLUMN(xb::Value("Cantitate"), field("QTY"), xb::Value("99999.99"), {}, filter(H_FNUM)),
        H_NEWFCOLUMN(xb::Value("Data    "), field("DAY"), {}, {}, filter(H_FDATE)),
    });
    return H_NEWFILEWINDOW("", 1, 0, 20, {}, {}, {}, cols, xb::Value::array({xb::Value("DEMO"), xb::Value::num(1),
                                                                               xb::Value::num(1), {}}));
  }
  std::string code_at(int line) { return text(3 + line, 1, 5); }
  int shown_lines() {
    int n = 0;
    for (int line = 1; line <= 14; ++line) n += code_at(line) != "     ";
    return n;
  }

  ScratchDir dir;
  long reads = 0;
};

TEST(BrowseFilters, StandardFilterRules) {
  struct Case {
    bool (*fn)(const xb::Value&, const std::string&);
    xb::Value value;
    const char* filter;
    bool passes;
  } cases[] = {
      {H_FEQNE, xb::Value("SURUB  "), "SUR", true},   {H_FEQNE, xb::Value("SURUB  "), "=SURUB", true},
      {H_FEQNE, xb::Value("SURUBX "), "=SURUB", false}, {H_FEQNE, xb::Value("SURUB  "), "#SURUB", false},
      {H_FEQNE, xb::Value("ABC"), "=", true},         {H_FEQNE, xb::Value("ABC"), "B", false},
      {H_FNAME, xb::Value("PRESA  "), "RES", true},   {H_FNAME, xb::Value("PRESA  "), "#RES", false},
      {H_FNAME, xb::Value("       "), " ", true},     {H_FNAME, xb::Value("PRESA  "), " ", false},
      {H_FNAME, xb::Value("PRESA  "), "# ", true},    {H_FNAME, xb::Value("PRESA  "), "=XY", false},
      {H_FNUM, xb::Value::num(150), ">100", true},    {H_FNUM, xb::Value::num(50), ">100", false},
      {H_FNUM, xb::Value::num(-5), "-5", true},       {H_FNUM, xb::Value::num(5), "#5", false},
      {H_FNUM, xb::Value::num(5), "<", true},         {H_FNUM, xb::Value::num(5), ">X", false},
      {H_FDOT, xb::Value("A1XB7"), "A.9.", false},    {H_FDOT, xb::Value("AX9B7"), "A.9.", true},
      {H_FDOT, xb::Value("A"), "A.9", false},
      {H_FDATE, xb::Value(xb::Date::from_ymd(1990, 12, 2)), "02/12", true},
      {H_FDATE, xb::Value(xb::Date::from_ymd(1990, 12, 2)), "...../90", true},
      {H_FDATE, xb::Value(xb::Date::from_ymd(1991, 12, 2)), "...../90", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fn(c.value, c.filter), c.passes) << xb::Value(c.filter).str() << " on case " << (&c - cases);
}

TEST(BrowseFilters, PatternsAndNextText) {
  EXPECT_TRUE(H_FCAR(xb::Value("3021"), "302*"));
  EXPECT_TRUE(H_FCAR(xb::Value("302 "), "302*"));
  EXPECT_FALSE(H_FCAR(xb::Value("302 "), "302#"));
  EXPECT_FALSE(H_FCAR(xb::Value("4021"), "3*"));
  EXPECT_EQ(H_NEXTSTR("AB"), "AC");
  EXPECT_EQ(H_NEXTSTR(""), "");
  EXPECT_EQ(sum_picture("999.999"), "99999999999.999");
  EXPECT_EQ(sum_picture("@E 999.99"), "999999999999.99");
  EXPECT_EQ(sum_picture("99999"), "999999999999999");
}

TEST_F(BrowseTest, ColumnWithWrongArgumentsEndsTheProgram) {
  const std::string msg = end_message([] { H_NEWFCOLUMN(xb::Value(5), xb::Value()); });
  EXPECT_NE(msg.find("Parametrii obiectului FColumn incorecti"), std::string::npos) << msg;
}

TEST_F(BrowseTest, OddScriptArgumentsGiveAnEmptyBrowseNotACrash) {
  Window w = H_NEWFILEWINDOW("", 2, 2, 12, {}, {}, {}, xb::Value::array({xb::Value::num(5), xb::Value("x")}),
                             xb::Value::array({xb::Value("NOSUCH")}));
  w.set(W_STATE, xb::Value("broken"));
  then([&] { keys("Down, a, Ctrl-T, Esc"); });
  const xb::Value result = H_POPUPWINDOW(w);
  EXPECT_TRUE(result.is_logical() && !result.logical());
  EXPECT_EQ(HF_SKIP(3, w, false), 0);
}

TEST_F(BrowseTest, OpensOnTheFirstRecordsInIndexOrderWithDeletedMarks) {
  Window w = open_browse();
  then([&] {
    EXPECT_EQ(trimmed_row(2).substr(1, 4), "Cod ");
    EXPECT_EQ(code_at(1), "A0000");
    EXPECT_EQ(text(4, 6, 1), "*");  // record 1 is deleted
    EXPECT_EQ(code_at(2), "A0003");
    EXPECT_EQ(text(5, 6, 1), " ");
    EXPECT_EQ(shown_lines(), 14);
    EXPECT_EQ(attr(4, 1), palette_attr(C_SELECTED));
    EXPECT_EQ(attr(5, 1), palette_attr(C_NORMAL));
    keys("End");
  });
  then([&] {
    EXPECT_EQ(code_at(13), "C2999");  // one line above the bottom
    EXPECT_EQ(code_at(14), "     ");
    EXPECT_EQ(browse_line(w), 13);
    keys("Down");
  });
  then([&] {
    EXPECT_EQ(code_at(13), "C2999");
    EXPECT_EQ(browse_line(w), 13);
    keys("Home, PgDn");
  });
  then([&] {
    EXPECT_EQ(code_at(1), "A0042");  // the fifteenth A code
    EXPECT_EQ(browse_line(w), 1);
    keys("Up, PgUp");
  });
  then([&] {
    EXPECT_EQ(code_at(1), "A0000");
    keys("Esc");
  });
  const xb::Value result = H_POPUPWINDOW(w);
  EXPECT_TRUE(result.is_logical() && !result.logical());
}

// Columns wider than the window: the last one shows only what fits, and
// neither its text, its heading nor its filter ever cover the right frame.
TEST_F(BrowseTest, ALastColumnWiderThanTheWindowStopsAtTheFrame) {
  xb::Value cols = xb::Value::array({
      H_NEWFCOLUMN(xb::Value("Cod  "), field("CODE"), {}, {}, filter(H_FEQNE), xb::Value(""), xb::Value::num(1)),
      H_NEWFCOLUMN(xb::Value(std::string(60, 'N')), field("NAME"), {}, {}, filter(H_FNAME)),
      H_NEWFCOLUMN(xb::Value("Cantitate"), field("QTY"), xb::Value("99999.99"), {}, filter(H_FNUM)),
      H_NEWFCOLUMN(xb::Value("Data    "), field("DAY"), {}, {}, filter(H_FDATE)),
  });
  Window w = H_NEWFILEWINDOW("", 1, 0, 20, {}, {}, {}, cols,
                             xb::Value::array({xb::Value("DEMO"), xb::Value::num(1), xb::Value::num(1), {}}));
  then([&] {
    const std::string frame = text(4, 0, 1);
    for (int row : {2, 4, 10, 17, 19}) EXPECT_EQ(text(row, 79, 1), frame) << "row " << row;
    EXPECT_EQ(text(2, 78, 1), "D");  // what fits of the last heading
    keys("Esc");
  });
  (void)H_POPUPWINDOW(w);
}

// Opened on a later record (as a caller leaves the table), the browse
// shows the records above it when all fit; with more records than lines it
// keeps the record and fills the window down to the last line.
TEST_F(BrowseTest, OpensWithTheRecordsAboveTheCurrentOneWhereTheyFit) {
  struct Case {
    const char* filter;
    const char* seek;  // "" the last record
    int line;
    const char* first;
  } cases[] = {
      {"B000", "B0007", 3, "B0001"},  // three records: all of them
      {"", "", 14, "C2960"},          // the last record on the last line
      {"", "A0042", 1, "A0042"},      // enough below it: kept on its line
  };
  for (const Case& c : cases) {
    dbf::Table& t = *dbf::WorkAreas::of(rt).table();
    ASSERT_TRUE((*c.seek ? t.seek(xb::Value(c.seek), false) : t.go_bottom()).ok());
    Window w = open_browse(c.filter);
    then([&] {
      EXPECT_EQ(browse_line(w), c.line) << c.seek;
      EXPECT_EQ(code_at(1), c.first) << c.seek;
      EXPECT_EQ(code_at(c.line), *c.seek ? c.seek : "C2999") << c.seek;
      EXPECT_EQ(attr(3 + c.line, 1), palette_attr(C_SELECTED)) << c.seek;
      keys("Esc");
    });
    H_POPUPWINDOW(w);
  }
}

// A record shown again after a change (HF_REFRPOS) fills the window the
// same way; a line a key moved to stays: a page down leaves the last five
// of the 33 B codes below 100 on the first lines, End an empty last line.
TEST_F(BrowseTest, ARecordShownAgainFillsTheWindowButKeysKeepTheirLine) {
  Window w = open_browse("B00");
  then([&] {
    HF_REFRPOS(w, 98, false);  // B0097, the last of them
    EXPECT_EQ(browse_line(w), 14);
    EXPECT_EQ(code_at(14), "B0097");
    keys("Home, PgDn, PgDn");
  });
  then([&] {
    EXPECT_EQ(browse_line(w), 1);
    EXPECT_EQ(code_at(1), "B0085");
    EXPECT_EQ(shown_lines(), 5);
    keys("End");
  });
  then([&] {
    EXPECT_EQ(browse_line(w), 13);
    EXPECT_EQ(code_at(13), "B0097");
    EXPECT_EQ(code_at(14), "     ");
    keys("Esc");
  });
  H_POPUPWINDOW(w);
}

TEST_F(BrowseTest, IndexColumnFilterBoundsTheScan) {
  Window w = open_browse();
  then([&] {
    reads = 0;
    keys("b, 0, 0");
  });
  then([&] {
    EXPECT_EQ(text(19, 1, 5), "B00  ");
    EXPECT_EQ(code_at(1), "B0001");
    EXPECT_EQ(code_at(14), "B0040");
    EXPECT_LT(reads, 300);  // a few lines, not the table
    keys("End");
  });
  then([&] {
    EXPECT_EQ(code_at(13), "B0097");
    EXPECT_EQ(code_at(12), "B0094");
    EXPECT_EQ(code_at(14), "     ");
    EXPECT_TRUE(HF_EOF(w, false) == false);
    keys("Ctrl-Y");
  });
  then([&] {
    EXPECT_EQ(code_at(1), "A0000");
    keys("Esc");
  });
  H_POPUPWINDOW(w);
}

// Above the filter row the index filter column carries its mark, the
// other columns the line; BOX_SD=ON draws the other mark.
TEST_F(BrowseTest, TheIndexFilterMarkFollowsTheBoxSetting) {
  for (bool sd : {false, true}) {
    if (sd) setenv("BOX_SD", "ON", 1);
    else unsetenv("BOX_SD");
    Window w = open_browse();
    then([&, sd] {
      EXPECT_EQ(text(18, 1, 5), std::string(5, sd ? '\xFB' : '\x1E')) << sd;
      EXPECT_EQ(text(18, 7, 12), std::string(12, '\xC4')) << sd;
      keys("Esc");
    });
    H_POPUPWINDOW(w);
  }
  unsetenv("BOX_SD");
}

TEST_F(BrowseTest, EachColumnFilterLimitsTheRows) {
  Window w = open_browse();
  then([&] { keys("Ctrl-Right, 2, 9, 9, 9"); });  // names holding 2999
  then([&] {
    EXPECT_EQ(shown_lines(), 1);
    EXPECT_EQ(code_at(1), "C2999");
    keys("Ctrl-Y, Ctrl-Right, =, 3");  // quantity exactly 3
  });
  then([&] {
    EXPECT_EQ(text(19, 20, 2), "=3");
    EXPECT_EQ(code_at(1), "A0006");
    for (int line = 1; line <= 14; ++line) EXPECT_EQ(text(3 + line, 20, 8), "    3.00") << line;
    keys("Ctrl-Y, Ctrl-Right, ., ., /, 1, 2");  // December
  });
  then([&] {
    EXPECT_EQ(code_at(1), "C0011");
    keys("x, Backspace, Backspace, Backspace, Backspace, Backspace, Backspace");
  });
  then([&] {
    EXPECT_EQ(text(19, 30, 2), "  ");
    keys("Ctrl-Right, z");  // back on the code column: no code begins with Z
  });
  then([&] {
    EXPECT_EQ(shown_lines(), 0);
    EXPECT_EQ(browse_line(w), 0);
    keys("Esc");
  });
  H_POPUPWINDOW(w);
}

TEST_F(BrowseTest, ColumnSumByTheQuantitySigns) {
  double total = 0;
  long pos = 0, neg = 0;
  for (int i = 0; i < kRows; ++i) {
    total += qty_of(i);
    pos += qty_of(i) > 0;
    neg += qty_of(i) < 0;
  }
  Window w = open_browse();
  then([&] { keys("Ctrl-Right, Ctrl-Right, Ctrl-T"); });
  then([&] {
    bool found = false;
    for (int r = 0; r < 25; ++r)
      if (row(r).find("TOTAL:") != std::string::npos) {
        found = true;
        EXPECT_NE(row(r).find(std::to_string(static_cast<int>(total)) + ".00"), std::string::npos) << row(r);
        EXPECT_NE(row(r).find(std::to_string(kRows)), std::string::npos) << row(r);
        EXPECT_NE(row(r + 2).find(std::to_string(pos)), std::string::npos) << row(r + 2);
        EXPECT_NE(row(r + 3).find(std::to_string(neg)), std::string::npos) << row(r + 3);
      }
    EXPECT_TRUE(found);
    keys("x");
  });
  then([&] {
    EXPECT_EQ(code_at(1), "A0000");  // the sum window is gone, the browse is back
    keys("Esc");
  });
  H_POPUPWINDOW(w);
}

TEST_F(BrowseTest, AKeyTypedDuringALongScanInterruptsIt) {
  Window w = open_browse();
  then([&] {
    reads = 0;
    // No quantity is 9: the scan would read the whole table, but Ctrl Y
    // is already waiting and stops it at once.
    keys("Ctrl-Right, Ctrl-Right, =, 9, Ctrl-Y");
  });
  then([&] {
    EXPECT_LT(reads, 500);
    EXPECT_EQ(text(19, 20, 2), "  ");
    EXPECT_EQ(code_at(1), "A0000");
    keys("=, 9");
  });
  then([&] {
    EXPECT_GT(reads, 3000);  // left alone, the scan reads every record
    EXPECT_EQ(shown_lines(), 0);
    EXPECT_EQ(row(24).find("Asteptati"), std::string::npos);  // the bottom row is back
    keys("Esc");
  });
  H_POPUPWINDOW(w);
}

TEST_F(BrowseTest, WaitNoticeShowsWhileManyRecordsAreSkipped) {
  bool notice = false;
  xb::Value watch = native_block([&](xb::Runtime&, std::span<xb::Value>) {
    notice = notice || row(24).find("Asteptati !") != std::string::npos;
    xb::Value v;
    (void)dbf::WorkAreas::of(rt).table()->get("QTY", &v);
    return v;
  });
  xb::Value cols = xb::Value::array({
      H_NEWFCOLUMN(xb::Value("Cod  "), field("CODE"), {}, {}, filter(H_FEQNE), {}, xb::Value::num(1)),
      H_NEWFCOLUMN(xb::Value("Cantitate"), watch, xb::Value("99999.99"), {}, filter(H_FNUM)),
  });
  Window w = H_NEWFILEWINDOW("", 1, 0, 20, {}, {}, {}, cols, xb::Value::array({xb::Value("DEMO"), xb::Value::num(2)}));
  then([&] {
    EXPECT_FALSE(notice);  // the first page needs no long scan
    keys("=, 9");
  });
  then([&] {
    EXPECT_TRUE(notice);
    EXPECT_EQ(row(24).find("Asteptati"), std::string::npos);
    keys("Esc");
  });
  H_POPUPWINDOW(w);
}

TEST_F(BrowseTest, MouseMovesTheLineAndTheFilterColumnAndItsEscButtonEnds) {
  vt->set_mouse(true);
  H_MSTART();
  Window w = open_browse();
  then([&] {
    EXPECT_NE(row(24).find("|<"), std::string::npos);
    keys("LeftClick@8:2, Wait 0.3, Ctrl-L");  // the fifth data line
  });
  then([&] {
    EXPECT_EQ(browse_line(w), 5);
    EXPECT_EQ(attr(8, 1), palette_attr(C_SELECTED));
    keys("LeftClick@19:8, Wait 0.3, x");  // the name column's filter cell, then a letter
  });
  then([&] {
    EXPECT_EQ(text(19, 7, 1), "X");
    EXPECT_EQ(text(19, 1, 1), " ");
    const size_t esc = row(24).find("Esc");
    ASSERT_NE(esc, std::string::npos);
    keys("LeftClick@24:" + std::to_string(esc));
  });
  const xb::Value result = H_POPUPWINDOW(w);
  EXPECT_TRUE(result.is_logical() && !result.logical());
}

TEST_F(BrowseTest, FilterHelpsShowTheRuleAndTypeTheChoice) {
  xb::Value help = native_block([](xb::Runtime&, std::span<xb::Value>) {
    H_HEQNE();
    return xb::Value();
  });
  xb::Value pick = native_block([](xb::Runtime&, std::span<xb::Value> a) {
    int chosen = 0;
    const xb::Value items = xb::Value::array({
        xb::Value::array({xb::Value("Primul"), xb::Value("NUME 1")}),
        xb::Value::array({xb::Value("Ultimul"), xb::Value("NUME 2999")}),
    });
    return xb::Value(H_HLIST(1, 1, a.empty() ? xb::Value() : a[0], {}, items, chosen) && chosen == 2);
  });
  xb::Value cols = xb::Value::array({
      H_NEWFCOLUMN(xb::Value("Cod  "), field("CODE"), {}, {}, filter(H_FEQNE), {}, xb::Value::num(1), help),
      H_NEWFCOLUMN(xb::Value("Nume        "), field("NAME"), xb::Value("!XXXXXXXXXXX"), xb::Value("C"), filter(H_FNAME), {}, {},
                   pick),
  });
  Window w = H_NEWFILEWINDOW("", 1, 0, 20, {}, {}, {}, cols, xb::Value::array({xb::Value("DEMO"), xb::Value::num(1)}));
  then([&] { keys("F1"); });
  then([&] {
    bool shown = false;
    for (int r = 0; r < 25; ++r) shown = shown || row(r).find("SELECTARE DUPA CONDITIE") != std::string::npos;
    EXPECT_TRUE(shown);
    keys("Esc, Ctrl-Right, F1");
  });
  then([&] {
    bool listed = false;
    for (int r = 0; r < 25; ++r) listed = listed || row(r).find("Ultimul") != std::string::npos;
    EXPECT_TRUE(listed);
    keys("Down, Enter");
  });
  then([&] {
    EXPECT_EQ(text(19, 7, 9), "NUME 2999");
    EXPECT_EQ(code_at(1), "C2999");
    EXPECT_EQ(shown_lines(), 1);
    keys("Ctrl-Y, a, b");  // a "C" column keeps the case typed, but for its picture's "!"
  });
  then([&] {
    EXPECT_EQ(text(19, 7, 2), "Ab");
    keys("Esc");
  });
  H_POPUPWINDOW(w);
}

TEST_F(BrowseTest, MenuBarAndBrowseHandKeysToEachOther) {
  Window file = open_browse();
  int chosen = 0;
  auto command = [&](int n) {
    return native_block([&chosen, n](xb::Runtime&, std::span<xb::Value>) {
      chosen = n;
      return xb::Value(true);
    });
  };
  Window bar = H_NEWMENUBAR("", 0, 0, 79, {}, {},
                            xb::Value::array({H_NEWBCMD("Adaugare", command(1)), H_NEWBCMD("Stergere", command(2))}));
  // Down is not the bar's: the browse moves; Right is not the browse's:
  // the bar moves; Enter in the browse accepts and hands back to the bar,
  // whose Enter runs its current command.
  keys("Down, Down");
  then([&] {
    EXPECT_EQ(browse_line(file), 3);
    keys("Right, Esc");
  });
  const xb::Value r = H_FILEMENU(file, bar);
  EXPECT_TRUE(r.is_logical() && !r.logical());
  EXPECT_EQ(browse_line(file), 3);
  EXPECT_EQ(menubar_choice(bar).first, 2);
  EXPECT_EQ(file.life(), kWinNew);
  EXPECT_EQ(bar.life(), kWinNew);
  EXPECT_EQ(chosen, 0);
}

// With a mouse the bar running over a browse leaves the browse's buttons
// on the bottom row, and no text of its own.
TEST_F(BrowseTest, WithAMouseTheBarShowsTheBrowsesButtons) {
  vt->set_mouse(true);
  H_MSTART();
  Window file = open_browse();
  Window bar = H_NEWMENUBAR("", 0, 0, 79, {}, {}, xb::Value::array({H_NEWBCMD("Adaugare", constant_block(xb::Value(true)))}));
  std::string bottom;
  then([&] {
    bottom = row(24);
    keys("Esc");
  });
  H_FILEMENU(file, bar);
  EXPECT_NE(bottom.find("|<"), std::string::npos) << bottom;
  EXPECT_NE(bottom.find(">|"), std::string::npos) << bottom;
  EXPECT_EQ(bottom.find("ENTER-"), std::string::npos) << bottom;
}

// F10 typed while the bar has the focus reaches the browse and runs there
// at once, as the bottom row promises, not only on a second press.
TEST_F(BrowseTest, ABrowseFunctionKeyActsOnTheFirstPressFromTheBar) {
  Window file = open_browse();
  int runs = 0;
  kind::set_func_key_action(file, con::K_F10, "F10        - Operatii", native_block([&runs](xb::Runtime&, std::span<xb::Value>) {
                              ++runs;
                              return xb::Value();
                            }));
  Window bar = H_NEWMENUBAR("", 0, 0, 79, {}, {}, xb::Value::array({H_NEWBCMD("Adaugare", constant_block(xb::Value(true)))}));
  keys("F10");
  then([&] {
    EXPECT_EQ(runs, 1);
    keys("Esc");
  });
  H_FILEMENU(file, bar);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace vd::test
