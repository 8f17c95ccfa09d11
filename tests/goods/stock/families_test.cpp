// The smaller families on small fixtures: cost-centre rubrics and the
// station's cash-register document type, payment evidence numbers, the
// interval rows of the overdue listings, record grids, and the utilities
// (spaced text, pictures, a hot key for a while, the accounting product's
// password).
#include <stdlib.h>

#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "tests/goods/stock/stock_fixture.h"

namespace vd::test {
namespace {

// Adds nothing to StockTest; each test below seeds its own tables and parameters through the
// fixture.
class FamiliesTest : public StockTest {};

TEST_F(FamiliesTest, CostCentreRubricsAreReadOnceUntilReset) {
  // Rubrics come back padded to 12: "Centre vanz" has 11 characters and gains one blank, and a key
  // absent from [CENTRE] falls back to "Centru".
  params("[CENTRE]\r\nCENTRU_V = \"Centre vanz\"\r\nCENTRU_I = \"Casa\"\r\n");
  struct Case {
    const char* key;
    const char* rubric;
  } cases[] = {{"CENTRU_V", "Centre vanz "}, {"CENTRU_I", "Casa        "}, {"CENTRU_R", "Centru      "},
               {"CENTRU_LR", "Centru      "}, {"CENTRU_LV", "Centru      "}, {"CENTRU_C", "Centru      "}};
  for (const Case& c : cases) EXPECT_EQ(call("GET_CENTRU", {Value(c.key)}).str(), c.rubric) << c.key;
  // New parameters are not seen until GET_CENTRU is called with a nil key and true, which drops
  // what it read.
  params("[CENTRE]\r\nCENTRU_V = \"Alt centru\"\r\n");
  EXPECT_EQ(call("GET_CENTRU", {Value("CENTRU_V")}).str(), "Centre vanz ");
  call("GET_CENTRU", {Value(), Value(true)});
  EXPECT_EQ(call("GET_CENTRU", {Value("CENTRU_V")}).str(), "Alt centru  ");
  // An unknown key ends the run instead of returning a rubric.
  EXPECT_EQ(ends("GET_CENTRU", {Value("CENTRU_X")}), "Centru inadmis: CENTRU_X");
}

// The steps run in order and share the state CENT_HLPKEY keeps: mode "s" remembers a value for its
// rubric, and "q" offers it back only for a blank value of the same rubric. Saving with an empty
// rubric clears it, so the last step gets nothing.
TEST_F(FamiliesTest, LastCostCentreIsOfferedForItsRubricOnly) {
  struct Step {
    const char* rubric;
    Value value;
    const char* mode;
    const char* expected;
  } steps[] = {
      {"Centru      ", Value(""), "q", ""},
      {"Centru      ", Value("C01"), "s", ""},
      {"Centru      ", Value("   "), "q", "C01"},
      {"Centru      ", Value("C02"), "q", ""},   // a value already typed stays
      {"Alt         ", Value(""), "q", ""},      // another rubric
      {"", Value(), "s", ""},                    // the issue browse forgets
      {"Centru      ", Value(""), "q", ""},
  };
  for (const Step& s : steps)
    EXPECT_EQ(call("CENT_HLPKEY", {Value(s.rubric), s.value, Value(s.mode)}).str(), s.expected) << s.rubric << s.mode;
}

TEST_F(FamiliesTest, CashRegisterDocumentTypeOfTheStation) {
  struct Case {
    const char* params;
    const char* station;
    const char* expected;
  } cases[] = {
      {"", "01", "BONF "},
      {"[CASEMARCAT]\r\nTDOC = \"BF\"\r\n", "01", "BF   "},
      {"[CASEMARCAT]\r\nTDOC = \"BF\"\r\nTDOC_01 = \"BF01\"\r\n", "01", "BF01 "},
      {"[CASEMARCAT]\r\nTDOC = \"BF\"\r\nTDOC_01 = \"BF01\"\r\n", "02", "BF   "},
  };
  // GET_BONF with true rereads the parameters. A TDOC_ entry named after STATION wins over TDOC,
  // the default is "BONF", and the result is padded to five.
  for (const Case& c : cases) {
    params(c.params);
    setenv("STATION", c.station, 1);
    EXPECT_EQ(call("GET_BONF", {Value(true)}).str(), c.expected) << c.params << c.station;
  }
  params("[CASEMARCAT]\r\nTDOC = \"ALT\"\r\n");
  // Called without true, it keeps the "BF" of the last read, which was made with station 02.
  EXPECT_EQ(call("GET_BONF").str(), "BF   ");  // kept until reset
  // STATION is process-wide, so it is removed before other tests run.
  unsetenv("STATION");
}

TEST_F(FamiliesTest, EvidenceNumberLooks) {
  struct Case {
    Value text;
    bool looks;
  } cases[] = {
      {Value("123456789012345678901"), true},      {Value("  123456789012345678901  "), true},
      {Value("O23456789o12345678901"), true},      {Value("12345678901234567890"), false},
      {Value("1234567890 12345678901"), false},    {Value("A23456789012345678901"), false},
      {Value("A234567890123456789012"), true},     {Value(), false},
  };
  // Trimmed text counts: 21 characters pass and 20 do not, an inner blank fails, a leading "A"
  // fails at 21 characters but not at 22, and nil gives false.
  for (const Case& c : cases) EXPECT_EQ(call("H_ESTENREVID", {c.text}).logical(), c.looks) << show(c.text);
}

TEST_F(FamiliesTest, EvidenceNumberChecks) {
  // The first 21 digits sum to 37; characters 8-11 are March 2024.
  const std::string body = "123456703240000000000";
  // The expected period goes through H_DTOC with the same picture, so the cases hold whatever
  // month names it yields; the last check pins this one to "martie 2024".
  const std::string march = H_DTOC(xb::Date::from_ymd(2024, 3, 1), "l..l aaaa");
  struct Case {
    std::string nr;
    bool valid;
    const char* period;
    const char* ctrl;
    std::string msg;
  } cases[] = {
      {body + "37", true, march.c_str(), "37", ""},
      {" " + body + "37 ", true, march.c_str(), "37", ""},
      {body + "00", false, "", "37", "Nr.evidenta a platii eronat: cifre control, corect:37"},
      {body + "38", false, "", "37", "Nr.evidenta a platii eronat: cifre control"},
      {"1234567132400000000000" "38", false, "", "", "Nr.evidenta a platii eronat"},  // 24 digits
      {"123456713240000000000" "38", false, "", "38", "Nr.evidenta a platii eronat"},   // month 13
      {"12345670324000000000A" "37", false, "", "", "Nr.evidenta a platii eronat"},
  };
  // Fresh references per case, so no period, control or message carries over. A wrong control
  // reports the right one for "00" but not for "38", and month 13 still returns the control given.
  for (const Case& c : cases) {
    xb::Ref period, ctrl, msg;
    Value ok = call("H_VERIFNREVID", {Value(c.nr), ref(period), ref(ctrl), ref(msg)});
    EXPECT_EQ(ok.logical(), c.valid) << c.nr;
    EXPECT_EQ(period->str(), c.period) << c.nr;
    EXPECT_EQ(ctrl->str(), c.ctrl) << c.nr;
    EXPECT_EQ(msg->str(), c.msg) << c.nr;
  }
  EXPECT_EQ(march, "martie 2024");
}

TEST_F(FamiliesTest, IntervalRowsCollectTheAmountsOfTheirDays) {
  append_rows("cf", {{{"COD", Value("ZILE")}, {"TIP", Value("F")}}});
  // Only ZILE rows are read, in ARGI order though appended out of it. Each comes back as {CFIX,
  // ARGI, ARGS, 0, 0}, and the 90 to 99999 row, whose CFIX is 0, gives none.
  auto row = [](double lo, double hi, double fixed) {
    return FieldRow{{"COD", Value("ZILE")}, {"ARGI", N(lo)}, {"ARGS", N(hi)}, {"CFIX", N(fixed)}};
  };
  append_rows("funi", {row(60, 90, 3), row(0, 30, 1), row(90, 99999, 0), row(30, 60, 2)});
  append_rows("funi", {{{"COD", Value("ZILEX")}, {"ARGI", N(0)}, {"ARGS", N(10)}, {"CFIX", N(7)}}});
  Value rows = call("FUNI_CITINT", {Value("ZILE")});
  EXPECT_EQ(show(rows), "{{1,0,30,0,0},{2,30,60,0,0},{3,60,90,0,0}}");
  struct Put {
    double days, v1, v2;
  } puts[] = {{45, 100.004, 19.996}, {30, 1, 1}, {95, 500, 500}, {0, 0.5, 0}};
  // Days fall in the row with ARGI <= days < ARGS. Days 45 and 30 both go to row 2, giving 100.004
  // + 1 and 19.996 + 1, shown as 101 and 21. Day 0 goes to row 1, and 95 fits no row and is
  // dropped.
  for (const Put& p : puts) call("PUT_X_INT", {Value("ZILE"), rows, N(p.days), N(p.v1), N(p.v2)});
  EXPECT_EQ(show(rows), "{{1,0,30,0.5,0},{2,30,60,101,21},{3,60,90,0,0}}");
  // The blocks read columns 4 and 5 of row 2 when evaluated, not when made: after day 50 adds 1.5
  // and 2, they give 102.5 and 23.
  Value col4 = call("CB_INT", {rows, N(2)}), col5 = call("CB_INTV", {rows, N(2)});
  call("PUT_X_INT", {Value("ZILE"), rows, N(50), N(1.5), N(2)});
  EXPECT_EQ(show(eval_action(col4)), "102.5");  // read when printed
  EXPECT_EQ(show(eval_action(col5)), "23");
  EXPECT_EQ(show(eval_action(call("CB_INT", {rows, N(9)}))), "NIL");
  EXPECT_EQ(show(call("FUNI_CITINT", {Value("NICIUNA")})), "{}");
}

TEST_F(FamiliesTest, GridPositionsOnTheNthMatchingRecord) {
  auto lot = [](const char* nr, const char* gest) {
    return FieldRow{{"NRTRAN", Value(nr)}, {"GEST", Value(gest)}, {"CODMAT", Value("A")}};
  };
  // Records 1, 3 and 4 are in D1, so the first, second and third matching records are recnos 1, 3
  // and 4.
  append_rows("lotm", {lot("000001", "D1"), lot("000002", "D2"), lot("000003", "D1"), lot("000004", "D1")});
  ASSERT_TRUE(H_USEALIAS("lotm", Value(), "", 0));
  dbf::Table* lots = work_areas().table(catalog_entry("lotm"));
  ASSERT_TRUE(work_areas().select(1).ok());
  Value in_d1 = rt.eval("{|| TRIM(GEST) == 'D1'}");
  struct Case {
    Value n;
    uint32_t recno;
  } cases[] = {{N(1), 1}, {N(2), 3}, {N(3), 4}};
  for (const Case& c : cases) {
    // XGRID_SETPOS moves lotm but leaves area 1, selected above, current.
    call("XGRID_SETPOS", {c.n, Value("lotm"), in_d1});
    EXPECT_EQ(lots->recno(), c.recno) << show(c.n);
    EXPECT_EQ(work_areas().current(), 1);
  }
  // A fourth match that does not exist, zero and a text count are refused alike.
  for (Value n : {N(4), N(0), Value("1")})
    EXPECT_EQ(ends("XGRID_SETPOS", {n, Value("lotm"), in_d1}), "xgrid_setpos() -parametru eronat!") << show(n);
  EXPECT_EQ(ends("XGRID_SETPOS", {N(1), Value("nuexista"), in_d1}), "xgrid_setpos() -parametru eronat!");
  EXPECT_FALSE(call("XGRID_EMPTY", {Value("lotm"), in_d1}).logical());
  EXPECT_TRUE(call("XGRID_EMPTY", {Value("lotm"), rt.eval("{|| GEST == 'ZZ'}")}).logical());
  H_CLOSEALIAS("lotm");
}

TEST_F(FamiliesTest, SpacedTextAndPictures) {
  struct Case {
    const char* fn;
    std::vector<Value> args;
    const char* expected;
  } cases[] = {
      {"H_PADI", {Value("ABC")}, "A B C"},       {"H_PADI", {Value("ABC"), Value("-")}, "A-B-C"},
      {"H_PADI", {Value("A")}, "A"},             {"H_PADI", {Value("")}, ""},
      {"H_PADI", {N(5)}, ""},                    {"BLD_PICT", {N(10), N(2)}, "9999999.99"},
      {"BLD_PICT", {N(3), N(1)}, "9.9"},         {"BLD_PICT", {N(5), N(0)}, "99999"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.fn, c.args).str(), c.expected) << c.fn << show(c.args[0]);
}

// X_FX "<" puts a key with help and an action compiled from the text, here 1 + 1; ">" restores the
// key it displaced, or removes it when there was none.
TEST_F(FamiliesTest, HotKeyInstalledForAWhile) {
  const int code = -40;
  auto help_of = [code] {
    Value k;
    return H_ISGLOBALKEY(code, &k) ? key_help(k) : std::string("(none)");
  };
  // Without an earlier key the one installed goes away again.
  call("X_FX", {Value("<"), N(code), Value("nou"), Value("1 + 1")});
  EXPECT_EQ(help_of(), "nou");
  Value k;
  ASSERT_TRUE(H_ISGLOBALKEY(code, &k));
  EXPECT_EQ(show(eval_action(key_action(k))), "2");
  call("X_FX", {Value(">")});
  EXPECT_EQ(help_of(), "(none)");
  // An earlier key comes back.
  H_SETGLOBALKEY(H_NEWKEY(code, "vechi", constant_block(Value(true))));
  call("X_FX", {Value("<"), N(code), Value("nou"), Value("1 + 1")});
  EXPECT_EQ(help_of(), "nou");
  call("X_FX", {Value(">")});
  EXPECT_EQ(help_of(), "vechi");
  H_SETGLOBALKEY(H_NEWKEY(code));
}

TEST_F(FamiliesTest, AccountingPasswordGoesOnlyToTheCaller) {
  // MARFP reads PW1 of the apl record with CODE "p", decoded and upper-cased: "taina" gives
  // "TAINA".
  EXPECT_EQ(call("MARFP").str(), "");  // no record for the application yet
  append_rows("apl", {{{"CODE", Value("p")}, {"PW1", Value(encode_password_field("taina"))},
                       {"PW2", Value(encode_password_field("alta"))}}});
  EXPECT_EQ(call("MARFP").str(), "TAINA");
  // Kept for the run, in no variable a script could list.
  ASSERT_TRUE(H_USEALIAS("apl", Value(), "", 0));
  dbf::Table* apl = work_areas().table(catalog_entry("apl"));
  {
    // The gate lets the test change the record without a journal entry; it closes before MARFP
    // runs again.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(apl->go_to(2).ok() && apl->lock_record().ok() &&
                apl->put("PW1", Value(encode_password_field("noua"))).ok() && apl->commit().ok());
    (void)apl->unlock();
  }
  H_CLOSEALIAS("apl");
  // The changed password is not read again: the first value is kept until reset_stock_caches, and
  // it appears on none of the 25 screen rows.
  EXPECT_EQ(call("MARFP").str(), "TAINA");
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r).find("TAINA"), std::string::npos) << r;
  reset_stock_caches();
  EXPECT_EQ(call("MARFP").str(), "NOUA");
}

}  // namespace
}  // namespace vd::test
