// Numbering ranges: finding a document's range, the bounds of open
// ranges, the messages for numbers outside them, the coherence of a typed
// range and the range picker on the virtual console.
#include <gtest/gtest.h>

#include "documents/functions.h"
#include "documents/x2/x2.h"
#include "framework/session/batch.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "reference/partners/d394t_schema.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {
namespace {

using V = xb::Value;
using Row = std::vector<std::pair<const char*, V>>;

xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A range: journal, first and last day, kind, series, special-regime and
// invoice numbers, the distinguishing mark.
struct RangeRow {
  const char* journal;
  xb::Date from, to;
  const char* kind;
  const char* series;
  const char* rs_first;
  const char* rs_last;
  const char* nr_first;
  const char* nr_last;
  const char* mark = "";
};

// Journal "MV": an open range of AAA from F0001 followed in invoice order
// by BBB's F0501 and in special-regime order by AAA's summer range; an
// open range of 2024; a closed range of 2025.  Other journals hold the
// cases of one rule each.
const std::vector<RangeRow> kRanges = {
    {"MV", day(2026, 1, 1), {}, "F ", "AAA", "000000000001", "", "F0001", ""},
    {"MV", day(2026, 1, 1), day(2026, 6, 30), "FA", "BBB", "", "", "F0501", ""},
    {"MV", day(2026, 7, 1), {}, "F ", "AAA", "000000000500", "", "H0001", "H0999"},
    {"MV", day(2024, 3, 1), {}, "FB", "OLD", "", "", "G0001", "G0100"},
    {"MV", day(2025, 1, 1), day(2025, 12, 31), "F ", "CCC", "000000000001", "", "K0001", "K0100"},
    {"MVX", day(2026, 1, 1), {}, "F ", "AAA", "000000000001", "", "X0001", ""},
    {"M2", day(2026, 1, 1), {}, "F ", "SOL", "5", "", "500", ""},
    {"M3", day(2026, 1, 1), {}, "F ", "EPI", "", "", "F0001", "", "1"},
    {"M3", day(2026, 1, 1), {}, "F ", "EPJ", "", "", "F0001", "", "1"},
    {"M3", day(2026, 1, 1), {}, "F ", "EPK", "", "", "F0301", ""},
    {"IN", day(2026, 1, 1), {}, "F ", "INC", "", "", "10", ""},
    {"IN", day(2026, 1, 1), {}, "F ", "INC", "", "", "9", ""},
};

class X2Test : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdx2-XXXXXX", [](const std::string& d) { return build(d); }));
    register_documents_functions(rt().registry());
    ASSERT_TRUE(H_USEALIAS("x2", V(), "S"));
  }
  void TearDown() override {
    H_SETBAT(false);
    close_program();
  }

  static dbf::Status build(const std::string& dir) {
    dbf::Status s = build_layouts(dir, {&schema::comp(), &schema::apl(), &schema::lst(), &schema::hlog(),
                                        &schema::stat(), &schema::x2()});
    if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
    std::vector<Row> rows;
    for (const RangeRow& r : kRanges)
      rows.push_back({{"SX2B1", V(r.journal)}, {"SX2A1", V(r.from)}, {"SX2A2", V(r.to)}, {"SX2C0", V(r.kind)},
                      {"SX2D0", V(r.series)}, {"SX2D1", V(r.rs_first)}, {"SX2D2", V(r.rs_last)},
                      {"SX2E1", V(r.nr_first)}, {"SX2E2", V(r.nr_last)}, {"SX2EPI", V(r.mark)},
                      {"SX2O", V(std::string("Plaja ") + r.series)}});
    return s.ok() ? append(dir, schema::x2(), rows) : s;
  }

  dbf::Table* x2() { return areas().table(areas().area_of("x2")); }
  std::string field(const char* name) {
    V v;
    (void)x2()->get(name, &v);
    return v.is_string() ? xb::text::rtrim(v.str()) : "";
  }
  // Stands on the range of the journal and series beginning at first.
  void stand_on(const char* journal, const char* series, const char* first) {
    for (dbf::Status s = x2()->go_top(); s.ok() && !x2()->eof(); s = x2()->skip(1))
      if (field("SX2B1") == journal && field("SX2D0") == series && field("SX2E1") == first) return;
    FAIL() << journal << series << first;
  }
  std::string collected() {
    std::string out;
    for (const std::string& l : batch_lines()) out += l + "\n";
    return out;
  }
};

// The range of a document: found by the date's year first, then among
// the ranges of earlier years still valid; the flags and the message
// tell why none admits the numbers.
TEST_F(X2Test, FindsTheDocumentsRangeAndExplainsNumbersOutsideEveryRange) {
  struct Case {
    const char* name;
    const char* journal;
    xb::Date when;
    const char* series;
    const char* nrrs;
    const char* nrfac;
    bool found;
    const char* flags;
    const char* on;  // the series x2 stands on when found
    const char* message;
  } cases[] = {
      {"inside an open range", "MV", day(2026, 3, 15), "AAA", "000000000005", "F0100", true, "sdr", "AAA", ""},
      {"invoice number up to the next range", "MV", day(2026, 3, 15), "AAA", "000000000005", "F0501", false, "sdr",
       "", "Nr.fac.in afara intervalului!"},
      {"special-regime number missing", "MV", day(2026, 3, 15), "AAA", "", "F0100", false, "sd", "",
       "Nr.regim sp.in afara intervalului!"},
      {"summer range of the same series", "MV", day(2026, 8, 1), "AAA", "000000000700", "H0005", true, "sdr", "AAA",
       ""},
      {"special-regime number up to the summer range", "MV", day(2026, 3, 15), "AAA", "000000000500", "F0100", false,
       "sd", "", "Nr.regim sp.in afara intervalului!"},
      {"an FA range takes any special-regime number", "MV", day(2026, 3, 15), "BBB", "XYZ", "F0700", true, "sdr",
       "BBB", ""},
      {"past the last valid day", "MV", day(2026, 7, 15), "BBB", "", "F0700", false, "s", "",
       "Nu exista interval declarat pt.nr.serie regim sp. BBB/15.07.2026!"},
      {"an open range of an earlier year", "MV", day(2026, 5, 1), "OLD", "", "G0050", true, "sdr", "OLD", ""},
      {"beyond that range's last number", "MV", day(2026, 5, 1), "OLD", "", "G0101", false, "sdr", "",
       "Nr.fac.in afara intervalului!"},
      {"a closed range of an earlier year", "MV", day(2026, 3, 15), "CCC", "000000000001", "K0001", false, "s", "",
       "Nu exista interval declarat pt.nr.serie regim sp. CCC/15.03.2026!"},
      {"an unknown series", "MV", day(2026, 3, 15), "ZZZ", "", "F0001", false, "", "",
       "Nu exista interval declarat pt.nr.serie regim sp. ZZZ/15.03.2026!"},
      {"another journal's ranges", "MVX", day(2026, 3, 15), "AAA", "000000000001", "F0100", false, "sdr", "",
       "Nr.fac.in afara intervalului!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string flags = "old";
    EXPECT_EQ(X2_2SRINT(flags, c.journal, c.when, "FACT ", c.series, c.nrrs, c.nrfac), c.found);
    EXPECT_EQ(flags, c.flags);
    if (c.found) EXPECT_EQ(field("SX2D0"), c.on);
    else EXPECT_EQ(X2_MESERR_NRDOC(flags, c.when, c.series), c.message);
  }
  // The series alone: a blank series takes the journal's first range of
  // the year; through the evaluator the flags come back by reference.
  std::string flags;
  EXPECT_TRUE(X2_1SRINT(flags, "MV", day(2026, 3, 15), ""));
  EXPECT_EQ(field("SX2D0"), "AAA");
  EXPECT_EQ(field("SX2E1"), "F0001");
  EXPECT_FALSE(X2_1SRINT(flags, "MV", day(2027, 3, 15), "BBB"));
  EXPECT_EQ(flags, "s");
  rt().make_private("cFl", V(""));
  EXPECT_TRUE(rt().eval("X2_1SRINT(@cFl, 'MV', STOD('20270115'), 'OLD')").logical());
  EXPECT_EQ(rt().eval("cFl").str(), "sd");
  EXPECT_EQ(rt().eval("X2_MESERR_NRDOC('s', STOD('20260315'), 'Q')").str(),
            "Nu exista interval declarat pt.nr.serie regim sp. Q/15.03.2026!");
}

// The highest numbers of a range: declared, else one less than the next
// range's first (or the highest of the first's form when lower), ranges
// sharing a first number and mark counted once.
TEST_F(X2Test, OpenRangesEndWhereTheNextRangeBegins) {
  struct Case {
    const char* journal;
    const char* series;
    const char* first;
    const char* max_nrrs;
    const char* max_nrdoc;
  } cases[] = {
      {"MV", "AAA", "F0001", "000000000499", "F0500"},
      {"MV", "BBB", "F0501", "", "F9999"},
      {"MV", "AAA", "H0001", "999999999999", "H0999"},
      {"M2", "SOL", "500", "9", "999"},
      {"M3", "EPI", "F0001", "", "F0300"},
      {"IN", "INC", "9", "", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.journal) + c.series + c.first);
    stand_on(c.journal, c.series, c.first);
    const uint32_t at = x2()->recno();
    EXPECT_EQ(X2_MAXNRRS(), c.max_nrrs);
    EXPECT_EQ(X2_MAXNRDOC(), c.max_nrdoc);
    EXPECT_EQ(x2()->recno(), at);
  }
  struct Less {
    const char* number;
    const char* less;
  } decrements[] = {{"F0100", "F0099"}, {"F0001A", "F0000A"}, {"0000", "9999"}, {"ABC", "ABC"}, {"F0012 ", "F0011 "}};
  for (const Less& d : decrements) EXPECT_EQ(X_DECRNRDOC(d.number), d.less) << d.number;
  EXPECT_EQ(rt().eval("X_DECRNRDOC('F0501')").str(), "F0500");
}

// A range followed by one that starts below it is an error of the file:
// reported, the range admits nothing, and the program goes on; a typed
// range that would make such a pair is refused before it is saved.
TEST_F(X2Test, AnIncoherentFileIsReportedAndATypedIncoherenceRefused) {
  H_SETBAT(true);
  stand_on("IN", "INC", "10");
  EXPECT_EQ(X2_MAXNRDOC(), "");
  EXPECT_NE(collected().find(x2::kIncoherent), std::string::npos) << collected();
  std::string flags;
  EXPECT_FALSE(X2_2SRINT(flags, "IN", day(2026, 3, 15), "", "INC", "", "15"));
  EXPECT_EQ(X2_MESERR_NRDOC(flags, day(2026, 3, 15), "INC"), "Nr.fac.in afara intervalului!");
  EXPECT_TRUE(X2_2SRINT(flags, "IN", day(2026, 3, 15), "", "INC", "", "9"));

  stand_on("M2", "SOL", "500");
  const uint32_t sol = x2()->recno();
  struct Case {
    const char* name;
    x2::Typed typed;
    bool refused;
  } cases[] = {
      {"between two ranges", {"MV", "AAA", "000000000200", "F0300", 0}, false},
      {"special-regime numbers after the summer range", {"MV", "AAA", "000000000700", "J0001", 0}, false},
      {"a special-regime number sorting before a lower one", {"M2", "SOL", "10", "", 0}, true},
      {"an invoice number sorting before a lower one", {"M2", "NEW", "", "1000", 0}, true},
      {"an invoice number sorting and counting after", {"M2", "NEW", "", "600", 0}, false},
      {"the range itself, changed", {"M2", "SOL", "10", "1000", sol}, false},
      {"a journal without ranges", {"NN", "", "", "10", 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(x2::save_refusal(c.typed), c.refused ? x2::kIncoherent : "") << c.name;
}

// The picker lists the journal's ranges valid on the date, starts on the
// document's range and types its series.
TEST_F(X2Test, ThePickerListsTheValidRangesAndTypesTheChosenSeries) {
  const V document = V::array({V(day(2026, 3, 15)), V("MV"), V("FACT "), V("BBB"), V(""), V("F0600")});
  then({"Up", "Up", "Down", "Enter"});
  EXPECT_TRUE(HLP_NRRS(document, V(true)));
  EXPECT_NE(seen_.find("Numerotare documente"), std::string::npos) << seen_;
  for (const char* shown : {"RegSpecial 1", "NrFac1", "NrFac2", "Explicatii", "OLD", "Plaja AAA", "FA  BBB"})
    EXPECT_NE(seen_.find(shown), std::string::npos) << shown << "\n" << seen_;
  for (const char* hidden : {"CCC", "H0001", "X0001", "SOL"})
    EXPECT_EQ(seen_.find(hidden), std::string::npos) << hidden << "\n" << seen_;
  std::vector<int> typed;
  for (int k; (k = con::console().inkey(con::Wait::none())) != 0;) typed.push_back(k);
  EXPECT_EQ(typed, (std::vector<int>{con::K_CTRL_Y, 'A', 'A', 'A', con::K_ENTER}));

  // Four values start on the series' range; a false flag types the
  // series alone.
  then({"Enter"});
  EXPECT_TRUE(HLP_NRRS(V::array({V(day(2026, 3, 15)), V("MV"), V("FACT "), V("AAA")}), V(false)));
  typed.clear();
  for (int k; (k = con::console().inkey(con::Wait::none())) != 0;) typed.push_back(k);
  EXPECT_EQ(typed, (std::vector<int>{con::K_CTRL_Y, 'A', 'A', 'A'}));

  // Named values, no return flag: nothing is typed; Esc leaves x2 where
  // it stood.
  seen_.clear();
  then({"Enter"});
  EXPECT_TRUE(HLP_NRRS(V::array({V::array({V("NRJUR"), V("MV")}), V::array({V("DATADOC"), V(day(2026, 8, 1))})}), V()));
  EXPECT_EQ(con::console().inkey(con::Wait::none()), 0);
  stand_on("M2", "SOL", "500");
  const uint32_t at = x2()->recno();
  then({"Esc"});
  EXPECT_FALSE(HLP_NRRS(V::array({V(day(2026, 8, 1)), V("MV")}), V(false)));
  EXPECT_EQ(x2()->recno(), at);
}

}  // namespace
}  // namespace vd::reftest
