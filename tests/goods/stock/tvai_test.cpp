// The VAT-on-payment rule table: built in and from parameters (every kind
// of bad row), the flag of a kind and status, the codes offered to a
// partner and the check of a chosen code, with the argument errors that
// end the program.
#include "reference/partners/tvai.h"
#include "tests/goods/stock/stock_fixture.h"
#include "tests/support/company_periods.h"

namespace vd::test {
namespace {

class TvaiTest : public StockTest {
 protected:
  // Builds the table from the parameters and makes it the script's ATVAI.
  Value load(const std::string& text) {
    params(text.empty() ? "" : "[TVAI]\r\n" + text);
    Value table = call("BLD_AVTVAI");
    set_public("ATVAI", table);
    return table;
  }
  std::string bottom_row() { return trimmed_row(24); }
  void TearDown() override {
    while (rt.release("ATVAI")) {
    }
    StockTest::TearDown();
  }
};

TEST_F(TvaiTest, BuiltInTableWhenTheSectionHasNoRow) {
  for (const char* text : {"", "OP_TVAI_01 = \r\nOP_TVAI_02 = {}\r\n"}) {
    Value table = load(text);
    EXPECT_EQ(show(table), show(builtin_tvai_table())) << text;
  }
  EXPECT_EQ(builtin_tvai_table().arr().size(), 18u);
}

TEST_F(TvaiTest, FlagOfAKindAndCompanyStatus) {
  load("");
  struct Case {
    const char* kind;
    const char* company;
    const char* expected;
  } cases[] = {
      {"MR", "D", ".F."}, {"MR", "N", ".T."}, {"MR", " ", "NIL"}, {"MV", "D", ".F."}, {"MV", "N", "NIL"}, {"MV", "", "NIL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(call("GET_ATVAIR", {Value(c.kind), Value(c.company)})), c.expected) << c.kind << c.company;
}

TEST_F(TvaiTest, ArgumentErrorsEndTheProgram) {
  EXPECT_EQ(ends("GET_ATVAIR", {Value("MR"), Value("D")}), "tabela aTVAI nu este incarcata !");
  load("");
  struct Case {
    const char* fn;
    std::vector<Value> args;
    const char* message;
  } cases[] = {
      {"GET_ATVAIR", {Value("XX"), Value("D")}, "parametru sJur in get_aTVAIR() !"},
      {"GET_ATVAIR", {Value("MR"), Value("Q")}, "parametru TVAISoc in get_aTVAIR() !"},
      {"GET_ATVAIR", {Value("MR"), Value("&")}, "MR/& -absent din tabela aTVAI !"},
      {"GET_LOPTVA", {Value("MV"), Value("D"), Value("Z"), Value::array()}, "parametru TVAIPart in get_lOpTva() !"},
      {"GET_LOPTVA", {Value(), Value("D"), Value(), Value::array()}, "parametru sJur in get_lOpTva() !"},
      {"VAL_OPTVAI", {Value("MR"), Value("D"), Value("D"), Value::num(1)}, "parametru soptva in val_OpTVAI() !"},
      {"VAL_OPTVAI", {Value("MR"), Value::num(1), Value("D"), Value("Ix")}, "parametru TVAISoc in val_OpTVAI() !"},
  };
  for (const Case& c : cases) EXPECT_EQ(ends(c.fn, c.args), c.message) << c.message;
}

TEST_F(TvaiTest, CodesOfferedFollowThePartnersStatus) {
  load("");
  auto offered = [] {
    return Value::array({Value("1A"), Value("1Ix"), Value("1Iz"), Value("2Iz"), Value("2Ix"), Value("1A"), Value("3B")});
  };
  struct Case {
    const char* kind;
    const char* company;
    Value partner;
    const char* mode;
    const char* expected;
  } cases[] = {
      // Both markers: each code next to its counterpart, the first marker first.
      {"MR", "N", Value("N"), "", R"({"1A","1Ix","1Iz","2Ix","2Iz","3B"})"},
      {"MR", "N", Value("D"), "", R"({"1A","1Iz","1Ix","2Iz","2Ix","3B"})"},
      // Any partner: the markers of every row of the kind and status.
      {"MR", "N", Value(), "", R"({"1A","1Iz","1Ix","2Iz","2Ix","3B"})"},
      // One marker: its codes only.
      {"MR", "N", Value(" "), "", R"({"1A","1Ix","2Ix","3B"})"},
      {"MV", "N", Value(), "", R"({"1A","1Ix","2Ix","3B"})"},
      // No marker: the unmarked codes; mode "G" keeps one blank entry.
      {"MR", "N", Value("?"), "", R"({"1A","3B"})"},
      {"MR", "N", Value("?"), "G", R"({"1A","   ","3B"})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(call("GET_LOPTVA", {Value(c.kind), Value(c.company), c.partner, offered(), Value(c.mode)})),
              c.expected)
        << c.kind << c.company << show(c.partner) << c.mode;
}

TEST_F(TvaiTest, ChosenCodeIsJudgedByTheFirstRowThatApplies) {
  load("");
  struct Case {
    const char* kind;
    const char* company;
    Value partner;
    const char* code;
    const char* mode;
    bool valid;
    const char* message;
  } cases[] = {
      {"MR", "N", Value("N"), "Iz", "", true, "OpTva Iz (TVAISoc: N, TVAIPart: N)"},
      {"MR", "N", Value("N"), "Ix", "", true, ""},
      {"MR", "D", Value("D"), "1Ix", "", true, "OpTva Ix (TVAISoc: D, TVAIPart: D)"},
      {"MR", "D", Value("D"), "1Iz", "", true, ""},
      {"MR", "N", Value("?"), "Ix", "", false, "OpTva eronat (TVAISoc: N, TVAIPart: ?)"},
      {"MV", " ", Value(), "Iz", "", false, "OpTva eronat (TVAISoc: _)"},
      {"MV", " ", Value(), "Ix", "", true, ""},
      // Codes without a marker are not the table's business...
      {"MR", "N", Value("?"), "1A", "", true, ""},
      {"MR", "N", Value("?"), "  ", "", true, ""},
      // ...except an empty code in mode "V".
      {"MR", "D", Value("D"), "  ", "V", false, "OpTva Ix (TVAISoc: D, TVAIPart: D)"},
      {"MR", "N", Value("?"), "", "V", false, "OpTva eronat (TVAISoc: N, TVAIPart: ?)"},
  };
  for (const Case& c : cases) {
    xb::Ref msg;
    Value ok = call("VAL_OPTVAI", {Value(c.kind), Value(c.company), c.partner, Value(c.code), Value(c.mode), ref(msg, Value("?"))});
    EXPECT_EQ(show(ok), c.valid ? ".T." : ".F.") << c.kind << c.company << show(c.partner) << c.code;
    EXPECT_EQ(show(*msg), show(Value(c.message))) << c.kind << c.company << show(c.partner) << c.code;
  }
}

TEST_F(TvaiTest, TableFromParameters) {
  Value table = load(
      "OP_TVAI_01 = {\"MV\", \"N\", NIL, NIL, \"Iz\", \"Ix\", \"Atentie\"}\r\n"
      "OP_TVAI_03 = {\"MR\", \"D\", .T., NIL, \"Ix\", NIL}\r\n");
  ASSERT_EQ(table.arr().size(), 2u);
  EXPECT_EQ(show(call("GET_ATVAIR", {Value("MR"), Value("D")})), ".T.");
  xb::Ref msg;
  EXPECT_EQ(show(call("VAL_OPTVAI", {Value("MV"), Value("N"), Value(), Value("Ix"), Value(), ref(msg)})), ".T.");
  EXPECT_EQ(show(*msg), "\"Atentie (TVAISoc: N)\"");
  // Without a row for it, a kind and status is absent from the table.
  EXPECT_EQ(ends("GET_ATVAIR", {Value("MR"), Value("N")}), "MR/N -absent din tabela aTVAI !");
}

TEST_F(TvaiTest, BadRowsLeaveAnEmptyTableAndSaySo) {
  const std::string good = "{\"MR\", \"D\", NIL, NIL, \"Ix\", NIL}";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"OP_TVAI_01 = {\"MX\", \"D\", NIL, NIL, \"Ix\", NIL}", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      {"OP_TVAI_02 = {\"MR\", \"X\", NIL, NIL, \"Ix\", NIL}", "Tabela TVAI, eroare in linia: OP_TVAI_02"},
      {"OP_TVAI_01 = {\"MR\", \"D\", \"da\", NIL, \"Ix\", NIL}", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      {"OP_TVAI_01 = {\"MR\", \"D\", NIL, \"Z\", \"Ix\", NIL}", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      {"OP_TVAI_01 = {\"MR\", \"D\", NIL, NIL, \"Ix\", \"Ix\"}", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      {"OP_TVAI_01 = {\"MR\", \"D\", NIL, NIL, \"Iy\", NIL}", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      // A row for any partner needs its sixth element.
      {"OP_TVAI_01 = {\"MR\", \"D\", NIL, NIL, \"Ix\"}", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      {"OP_TVAI_01 = {\"MR\", \"D\", NIL, NIL, \"Ix\", NIL, 5}", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      {"OP_TVAI_01 = \"MR\"", "Tabela TVAI, eroare in linia: OP_TVAI_01"},
      // The same kind and status twice for overlapping partners.
      {"OP_TVAI_01 = " + good + "\r\nOP_TVAI_04 = {\"MR\", \"D\", .F., \"D\", \"Iz\", \"Ix\"}",
       "Tabela TVAI, eroare in linia: OP_TVAI_04"},
      {"OP_TVAI_01 = " + good + "\r\nOP_TVAI_02 = " + good, "Tabela TVAI, eroare in linia: OP_TVAI_02"},
      // Rows by partner must name all five statuses.
      {"OP_TVAI_01 = {\"MR\", \"D\", .F., \"D\", \"Iz\", \"Ix\"}\r\nOP_TVAI_02 = {\"MR\", \"D\", .F., \"N\", \"Iz\", \"Ix\"}",
       "Tabela TVAI, nu exista toate variantele pentru: MR/D"},
  };
  for (const Case& c : cases) {
    Value table = load(c.text);
    EXPECT_EQ(show(table), "{}") << c.text;
    EXPECT_NE(bottom_row().find(c.message), std::string::npos) << c.text << "\n" << bottom_row();
  }
  // The next use finds nothing.
  EXPECT_EQ(ends("GET_ATVAIR", {Value("MR"), Value("D")}), "MR/D -absent din tabela aTVAI !");
}

TEST_F(TvaiTest, AllFiveStatusesMakeAValidPartnerTable) {
  std::string text;
  int n = 1;
  for (const char* p : {"D", "N", "?", " ", "&"})
    text += "OP_TVAI_0" + std::to_string(n++) + " = {\"MV\", \"D\", .F., \"" + p + "\", \"Iz\", \"Ix\", \"m\"}\r\n";
  EXPECT_EQ(load(text).arr().size(), 5u);
}

// The status comes from the periods: a step first writes its month's
// letters there (nullptr: the periods stay), so an answer that ignores the
// new letters was kept, not asked again.
TEST_F(TvaiTest, CompanyStatusIsAskedAgainOnlyForANewDateOrAnError) {
  add_catalogued_table(dir_.path(), vdtest::company_periods());
  struct Step {
    int y, m, d;
    const char* letters;  // the month's period before the step ("" none)
    const char* status;
    const char* err;
  } steps[] = {
      {2024, 3, 5, "D  ", "D", ""},   {2024, 3, 5, "N  ", "D", ""},  // kept
      {2024, 4, 1, "", "", "Perioada absenta"}, {2024, 4, 1, "N  ", "N", ""},  // an error is not kept
      {2024, 5, 2, "   ", " ", ""},   {2024, 5, 2, "D  ", " ", ""},  // blank is an answer
      {2012, 1, 1, nullptr, " ", ""}, {2012, 1, 1, nullptr, " ", ""},  // before the scheme
  };
  for (const Step& s : steps) {
    const Value date = D(s.y, s.m, s.d);
    if (s.letters) {
      ASSERT_TRUE(vdtest::set_company_month(dir_.path(), s.y, s.m, s.letters).ok());
    }
    reset_tvai_state();  // only the lookup's own month: the kept date is what is tried
    xb::Ref err;
    EXPECT_EQ(show(call("GET_STVAISOC", {date, ref(err)})), show(Value(s.status))) << show(date);
    EXPECT_EQ(show(*err), show(Value(s.err))) << show(date);
  }
}

}  // namespace
}  // namespace vd::test
