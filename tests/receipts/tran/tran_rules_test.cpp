// The amounts still to pay, the supplier's VAT-on-collection mark with the
// allowed VAT codes, and the supplier document kinds, each with the other
// modules' functions faked or missing.
#include "goods/stock/tvai.h"
#include "platform/console/keys.h"
#include "receipts/tran/tran.h"
#include "tests/receipts/tran/tran_test_base.h"

namespace vd::trantest {
namespace {

vdinit::Record payable(const char* number, const char* list, const char* state, const char* customs,
                       const char* expenses) {
  return {{"NRJUR", Value("MRF")},   {"NRTRAN", Value(number)},    {"CODL", Value(list)},
          {"STARE", Value(state)},   {"FURVAMA", Value(customs)},  {"FURCHEL", Value(expenses)}};
}

TEST_F(TranTest, RestIsOwedOnlyByPayableValidatedDocuments) {
  append_receipts({payable("R00001", "F", "V  ", "", ""), payable("R00002", "C", "V  ", "", ""),
                   payable("R00003", "F", "   ", "1001", "1002"), payable("R00004", "AF", "V  ", "1001", ""),
                   payable("R00005", "F", "V  ", "", "1002")});
  struct Case {
    const char* number;
    double value, paid;
    const char* kind;
    double rest;
  } cases[] = {
      {"R00001", 100, 30, "", 70},     {"R00002", 100, 30, "", -30},  // not payable
      {"R00003", 100, 30, "", -30},    {"R00003", 100, 30, "V", -30},  // not validated
      {"R00004", 100, 30, "V", 70},    {"R00001", 100, 30, "V", -30},  // no customs firm
      {"R00005", 100, 30, "C", 70},    {"R00004", 100, 30, "C", -30},  // no expenses firm
      {"R00001", 10.256, 0, "", 10.26}, {"R00002", 0, 0.004, "", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(stand_on(c.number));
    EXPECT_DOUBLE_EQ(TRAN_REST(c.value, c.paid, c.kind), c.rest) << c.number << " " << c.kind;
  }
  ASSERT_TRUE(stand_on("R00004"));
  EXPECT_DOUBLE_EQ(eval("TRAN_REST(100, 30, \"V\")").n(), 70);
}

// The company's status (GET_TVAISOC) and the partner classification.
struct Fakes {
  std::string company = "D", company_error, partner_flag = "D", partner_type = "1", person_kind = "J";
  int classifications = 0;
  std::vector<std::string> kinds = {"1", "2"}, allowed = {"1", "2"};
};
Fakes fakes;

Value fake_company(xb::Args& a) {
  a.set_ref(2, Value(fakes.company_error));
  return Value(fakes.company);
}
Value fake_classify(xb::Args& a) {
  ++fakes.classifications;
  a.set_ref(5, Value(fakes.partner_type));
  a.set_ref(6, Value(fakes.partner_flag));
  a.set_ref(7, Value(fakes.person_kind));
  return Value(true);
}
Value fake_kinds(xb::Args&) {
  xb::Array out;
  for (const std::string& k : fakes.kinds) out.push_back(Value::array({Value(k), Value("Tip " + k), Value("")}));
  return Value::array(std::move(out));
}
Value fake_allowed(xb::Args& a) {
  for (const std::string& k : fakes.allowed)
    if (a[3].is_string() && a[3].str() == k) return Value(true);
  return Value(false);
}

class TranRulesTest : public TranTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TranTest::SetUp());
    fakes = Fakes{};
    reset_stvaisoc_cache();
    VAL_TDOCFURN(">", "f");
    ASSERT_TRUE(tran_init_for("MRF", "NIRC ", "A"));  // its layout has "J"
    rt().registry().add("GET_TVAISOC", fake_company);
    set("ATVAI", builtin_tvai_table());
    set("XR_LOPTVA0", Value::array({Value("1Aa"), Value("1Ix"), Value("1Iz")}));
  }

  void supplier(const char* kind, const char* code, xb::Date document) {
    set("TRAN_TIPFURN", Value(kind));
    set("TRAN_FURNIZOR", Value(padr_text(code, 7)));
    set("TRAN_DATADOC", Value(document));
  }
};

TEST_F(TranRulesTest, SupplierMarkFollowsKindTypeAndClassification) {
  struct Case {
    const char* what;
    const char *kind, *code;
    xb::Date document;
    bool classifier;
    const char* company;
    bool company_rules;  // ATVAI has receipt rows for the company status
    const char* mark;
  } cases[] = {
      {"no supplier", "F", "", day(2026, 3, 1), true, "D", true, " "},
      {"person", "P", "P0001", day(2026, 3, 1), true, "D", true, "N"},
      {"person before 2013", "P", "P0001", day(2012, 12, 31), true, "D", true, " "},
      {"firm under VAT on collection", "F", "1003", day(2026, 3, 1), true, "D", true, "&"},
      {"the same before 2013", "F", "1003", day(2012, 5, 1), true, "D", true, " "},
      {"firm classified", "F", "1002", day(2026, 3, 1), true, "D", true, "D"},
      {"no classification", "F", "1002", day(2026, 3, 1), false, "D", true, " "},
      {"no rules for the status", "F", "1002", day(2026, 3, 1), true, "N", false, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    supplier(c.kind, c.code, c.document);
    fakes.company = c.company;
    reset_stvaisoc_cache();
    VAL_TDOCFURN(">", "f");
    rt().registry().add("TIP_PART394", c.classifier ? fake_classify : nullptr);
    // A rule table always has every status; one without is only read for
    // the mark, under a layout without the VAT-on-collection rules.
    set("TRAN_FL", Value(c.company_rules ? "CHsJxN1" : "CHs"));
    if (!c.company_rules)
      set("ATVAI", Value::array({Value::array({Value("MR"), Value("D"), Value(false), Value("D"), Value("Iz"),
                                               Value("Ix")})}));
    set("TRAN_TVAIFURN", Value("?"));
    std::string code = "1Aa  ";
    EXPECT_TRUE(TRAN_LOPTVA(true, &code));
    EXPECT_EQ(text("TRAN_TVAIFURN"), c.mark);
    set("ATVAI", builtin_tvai_table());
    if (!c.company_rules) continue;
    EXPECT_NE(code.find_first_not_of(' '), std::string::npos);
    bool listed = false;
    for (const Value& v : eval("XR_LOPTVA").arr()) listed = listed || padr_text(v.str(), 5) == code;
    EXPECT_TRUE(listed) << code;
  }
}

TEST_F(TranRulesTest, NothingChangesWithoutCollectionCodesOrRefresh) {
  supplier("P", "P0001", day(2026, 3, 1));
  set("TRAN_TVAIFURN", Value("?"));
  std::string code = "1Aa  ";
  EXPECT_TRUE(TRAN_LOPTVA(false, &code));
  EXPECT_EQ(text("TRAN_TVAIFURN"), "?");
  set("XR_LOPTVA0", Value::array({Value("1Aa")}));
  EXPECT_TRUE(TRAN_LOPTVA(true, &code));
  EXPECT_EQ(text("TRAN_TVAIFURN"), "?");
  EXPECT_EQ(code, "1Aa  ");
}

TEST_F(TranRulesTest, UnknownCompanyStatusEmptiesTheAllowedCodes) {
  supplier("F", "1002", day(2026, 3, 1));
  fakes.company = "";
  fakes.company_error = "Stare TVA la incasare necunoscuta";
  set("XR_LOPTVA", Value::array({Value("1Aa")}));
  std::string code = "1Aa  ";
  forget_messages();
  EXPECT_FALSE(TRAN_LOPTVA(true, &code));
  EXPECT_EQ(code, "     ");
  EXPECT_TRUE(eval("XR_LOPTVA").arr().empty());
  EXPECT_NE(messages().find("Stare TVA la incasare necunoscuta"), std::string::npos);
}

TEST_F(TranRulesTest, ClassificationIsKeptUntilTheBrowseEnds) {
  supplier("F", "1002", day(2026, 3, 1));
  rt().registry().add("TIP_PART394", fake_classify);
  std::string code;
  ASSERT_TRUE(TRAN_LOPTVA(true, &code));
  ASSERT_TRUE(TRAN_LOPTVA(true, &code));
  EXPECT_EQ(fakes.classifications, 1);
  EXPECT_TRUE(VAL_TDOCFURN(">", "f"));
  ASSERT_TRUE(TRAN_LOPTVA(true, &code));
  EXPECT_EQ(fakes.classifications, 2);
}

TEST_F(TranRulesTest, DocumentKindMustBeDefined) {
  struct Case {
    const char* what;
    bool defined_list;  // D394T_HDOCA is there
    const char* which;
    const char* partner;
    const char* kind;
    bool accepted;
  } cases[] = {
      {"any kind without a list", false, "f", "1002", "Z", true},
      {"blank kind with a partner", false, "f", "1002", " ", false},
      {"blank kind without a partner", false, "f", "", " ", true},
      {"listed kind", true, "f", "1002", "2", true},
      {"unlisted kind", true, "f", "1002", "3", false},
      {"customs firm with a blank kind", true, "v", "1001", " ", false},
      {"no expenses firm", true, "c", "", " ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VAL_TDOCFURN(">", "f");
    rt().registry().add("D394T_HDOCA", c.defined_list ? fake_kinds : nullptr);
    const std::string which = c.which;
    const char* partner = which == "v" ? "TRAN_FURVAMA" : which == "c" ? "TRAN_FURCHEL" : "TRAN_FURNIZOR";
    const char* kind = which == "v" ? "TRAN_FVAMA" : which == "c" ? "TRAN_FCHEL" : "TRAN_FDOC";
    set(partner, Value(padr_text(c.partner, 7)));
    set(kind, Value(c.kind));
    forget_messages();
    EXPECT_EQ(VAL_TDOCFURN("V", c.which), c.accepted);
    EXPECT_EQ(messages().find("Tip document furnizor nedefinit!") != std::string::npos, !c.accepted);
  }
}

TEST_F(TranRulesTest, DefinedKindsAreKeptUntilTheBrowseEnds) {
  rt().registry().add("D394T_HDOCA", fake_kinds);
  supplier("F", "1002", day(2026, 3, 1));
  set("TRAN_FDOC", Value("3"));
  EXPECT_FALSE(VAL_TDOCFURN("V", "f"));
  fakes.kinds.push_back("3");
  EXPECT_FALSE(VAL_TDOCFURN("V", "f"));
  VAL_TDOCFURN(">", "f");
  EXPECT_TRUE(VAL_TDOCFURN("V", "f"));
}

TEST_F(TranRulesTest, ActiveKindFieldProposesTheFirstAllowedKind) {
  rt().registry().add("D394T_HDOCA", fake_kinds);
  rt().registry().add("TIP_PART394", fake_classify);
  rt().registry().add("D394T_VDOCA", fake_allowed);
  fakes.allowed = {"2"};
  supplier("F", "1002", day(2026, 3, 1));
  set("TRAN_FDOC", Value("1"));
  VAL_TDOCFURN("W", "f");
  EXPECT_EQ(text("TRAN_FDOC"), "2");
  VAL_TDOCFURN("W", "f");  // an allowed kind stays
  EXPECT_EQ(text("TRAN_FDOC"), "2");
  fakes.allowed = {};
  VAL_TDOCFURN("W", "f");
  EXPECT_EQ(text("TRAN_FDOC"), " ");
  supplier("F", "", day(2026, 3, 1));
  set("TRAN_FDOC", Value("1"));
  VAL_TDOCFURN("W", "f");
  EXPECT_EQ(text("TRAN_FDOC"), " ");
}

}  // namespace
}  // namespace vd::trantest

namespace vd::trantest {
namespace {

// The keys the pick list typed into the field: Ctrl-Y, the kind, Enter.
std::string typed_keys() {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    const Value k = rt().eval("INKEY()");
    const int code = k.is_number() ? static_cast<int>(k.n()) : 0;
    out += code == con::K_CTRL_Y  ? std::string("^Y")
           : code == con::K_ENTER ? std::string("<Enter>")
                                  : std::string(1, static_cast<char>(code));
  }
  return out;
}

TEST_F(TranRulesTest, PickListOffersThePartnersKinds) {
  rt().registry().add("D394T_HDOCA", fake_kinds);
  rt().registry().add("TIP_PART394", fake_classify);
  rt().registry().add("D394T_VDOCA", fake_allowed);
  fakes.allowed = {"2"};
  H_SETBAT(false);  // the list is shown and keys choose
  struct Case {
    const char* partner;
    bool all;
    const char* keys;
    const char* typed;
  } cases[] = {
      {"", false, "Down Down Enter", "^Y2<Enter>"},     // blank, 1, 2
      {"1002", true, "Down Enter", "^Y1<Enter>"},       // the browse's filter: every kind
      {"1002", false, "Enter", "^Y2<Enter>"},           // only what the partner may use
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    supplier("F", c.partner, day(2026, 3, 1));
    std::string error;
    ASSERT_TRUE(vb_->push_script(c.keys, &error)) << error;
    EXPECT_TRUE(HLP_TDOCFURN(c.all, "f"));
    EXPECT_EQ(typed_keys(), c.typed);
  }
}

}  // namespace
}  // namespace vd::trantest
