// The amount still to collect and the client's VAT-on-collection flag.
#include "goods/stock/tvai.h"
#include "tests/issues/fac/fac_test_base.h"
#include "tests/support/notice_watch.h"

namespace vd::factest {
namespace {

// The declaration's classification, faked: how often it was asked and
// what it answers ("" a failure).
int asked = 0;
std::string answer;

xb::Value fake_classify(xb::Args& a) {
  ++asked;
  if (answer.empty()) {
    a.set_ref(18, Value("Partener neclasificat"));
    return Value(false);
  }
  a.set_ref(6, Value(answer));
  return Value(true);
}

TEST_F(FacTest, OnlyAValidatedDocumentToCollectOwesItsRest) {
  struct Case {
    const char* list;
    const char* state;
    double value, collected, rest;
  } cases[] = {
      {"F", "V  ", 100, 30.004, 70},  {"F", "P  ", 100, 30, 70},  {"  F  ", "V  ", 50, 0, 50},
      {"F", "   ", 100, 30, -30},     {"F", "X  ", 100, 30, -30}, {"", "V  ", 100, 30.006, -30.01},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string number = "R0000" + std::to_string(++i);
    vdinit::Record row = doc_row("MVF", "FACT", number.c_str());
    row.push_back({"CODL", Value(c.list)});
    for (auto& [f, v] : row)
      if (std::string(f) == "STARE") v = Value(c.state);
    append_docs({row});
    SCOPED_TRACE(number);
    ASSERT_TRUE(stand_on("FACT", number));
    set("V1", Value::num(c.value, 2));
    set("V2", Value::num(c.collected, 3));
    EXPECT_DOUBLE_EQ(eval("FAC_REST(V1, V2)").n(), c.rest);
  }
}

// The declaration's classification is asked only for firms the rules
// know nothing else about, once per client, date and company status.
TEST_F(FacTest, TheClientsFlagFollowsItsKindTheDateAndTheDeclarationsClassification) {
  set("ATVAI", BLD_AVTVAI());
  asked = 0;
  answer = "D";
  fake("TIP_PART394", fake_classify);
  struct Case {
    const char* name;
    const char* kind;
    const char* code;
    int year;
    const char* status;
    const char* flag;
    int asked;
  } cases[] = {
      {"a person before 2013", "P", "P0002", 2012, "D", " ", 0},
      {"a person from 2013", "P", "P0002", 2026, "D", "N", 0},
      {"no client", "F", "", 2026, "D", " ", 0},
      {"a firm marked & before 2013", "F", "1003", 2012, "D", " ", 0},
      {"a firm marked & from 2013", "F", "1003", 2026, "D", "&", 0},
      {"a company status without rules", "F", "1001", 2026, "X", " ", 0},
      {"a firm classified by the declaration", "F", "1001", 2026, "D", "D", 1},
      {"the same again, kept", "F", "1001", 2026, "D", "D", 1},
      {"another date, asked again", "F", "1001", 2025, "D", "D", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fac_client_tvai(c.kind, c.code, day(c.year, 3, 15), c.status), c.flag);
    EXPECT_EQ(asked, c.asked);
  }
  answer.clear();
  forget_messages();
  EXPECT_EQ(fac_client_tvai("F", "1002", day(2026, 3, 15), "D"), " ");
  EXPECT_EQ(messages(), "*   Partener neclasificat\n");
}

// The classification failing is no fault of the keys typed: on the screen
// a notice with the warning beep that waits for no key, the keys typed
// ahead (the header's next fields) all left for them.
TEST_F(FacTest, AFailedClassificationIsANoticeThatTakesNoKeyTypedAhead) {
  set("ATVAI", BLD_AVTVAI());
  answer.clear();
  fake("TIP_PART394", fake_classify);
  fac_forget_classification();
  H_SETBAT(false);
  vdtest::NoticeWatch watch(*vb_, "\"a\" \"b\" Esc");
  EXPECT_EQ(fac_client_tvai("F", "1002", day(2026, 3, 16), "D"), " ");
  watch.expect_notice_left({'a', 'b', 27});
}

// The same through the declaration's own classification, by its name: a
// firm without its fiscal code cannot be classified, and its reason is the
// notice's.
TEST_F(FacTest, TheDeclarationsOwnClassificationFailingIsANoticeToo) {
  append_shared(schema::firm(), "",
                {{{"COD", Value("1009")}, {"INITIALE", Value("FARA CIF")}, {"LOCALITATE", Value("Bucuresti")}}});
  ASSERT_NE(rt().registry().find("TIP_PART394"), nullptr);
  set("ATVAI", BLD_AVTVAI());
  fac_forget_classification();
  H_SETBAT(false);
  vdtest::NoticeWatch watch(*vb_, "\"a\" \"b\" Esc");
  EXPECT_EQ(fac_client_tvai("F", "1009", day(2026, 3, 16), "D"), " ");
  watch.expect_notice_left({'a', 'b', 27});
  // Unattended, the reason is among the run's messages.
  fac_forget_classification();
  H_SETBAT(true);
  forget_messages();
  EXPECT_EQ(fac_client_tvai("F", "1009", day(2026, 3, 16), "D"), " ");
  EXPECT_NE(messages().find("Firma 1009 CIF necompletat"), std::string::npos) << messages();
}

}  // namespace
}  // namespace vd::factest

namespace vd::factest {
namespace {

// The allowed VAT operations are recomputed only for a type whose list
// offers VAT-on-collection codes; an unknown company status empties the
// list of a type that checks the codes ("J").  The company's status is
// its letter in the periods for the document's month ("" no period).
TEST_F(FacTest, TheAllowedVatOperationsFollowTheCompanyAndTheClient) {
  set("ATVAI", BLD_AVTVAI());
  const Value with_collection = Value::array({Value("1Aa"), Value("1Iz"), Value("1Ix")});
  struct Case {
    const char* name;
    const char* layout;
    Value initial;
    bool recalc;
    const char* period;  // the month's letters
    const char* error;
    bool ok;
    bool emptied;
    const char* flag;  // FAC_TVAIBENEF after
  } cases[] = {
      {"not asked to recompute", "J", with_collection, false, "D  ", "", true, false, "?"},
      {"no VAT-on-collection code offered", "J", Value::array({Value("1Aa")}), true, "D  ", "", true, false, "?"},
      {"the company's status unknown", "J", with_collection, true, "", "Perioada absenta", false, true, "?"},
      {"unknown status, codes not checked", "", with_collection, true, "", "Perioada absenta", false, false, "?"},
      {"the client's flag noted", "J", with_collection, true, "D  ", "", true, false, "&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(begin_document("MVF", "FACT"));
    set("FAC_FL", Value(c.layout));
    set("FAC_CODBENEF", Value("1003   "));
    set("FAC_TVAIBENEF", Value("?"));
    set("XF_LOPTVA0", c.initial);
    set("XF_LOPTVA", c.initial);
    int y, m, d;
    eval("FAC_DATAFAC").date().to_ymd(y, m, d);
    company_month(y, m, c.period);
    forget_messages();
    set("V1", Value("1Aa  "));
    EXPECT_EQ(eval("FAC_LOPTVA(" + std::string(c.recalc ? ".T." : ".F.") + ", @V1)").logical(), c.ok);
    EXPECT_EQ(text("FAC_TVAIBENEF"), c.flag);
    EXPECT_EQ(eval("LEN(XF_LOPTVA)").n() == 0, c.emptied);
    EXPECT_EQ(text("V1"), c.emptied ? "     " : "1Aa  ");
    if (*c.error) {
      EXPECT_NE(messages().find(c.error), std::string::npos) << messages();
    }
  }
}

}  // namespace
}  // namespace vd::factest
