// The amounts still to pay, the supplier's VAT-on-collection mark with the
// allowed VAT codes, and the supplier document kinds, each with the other
// modules' functions real or missing.
#include "framework/data/journal_gate.h"
#include "goods/stock/tvai.h"
#include "platform/console/keys.h"
#include "receipts/tran/tran.h"
#include "tests/receipts/tran/tran_test_base.h"
#include "tests/support/notice_watch.h"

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

// The classifications the real classifier made.
struct Fakes {
  int classifications = 0;
};
Fakes fakes;
xb::NativeFn real_classify = nullptr, real_kinds = nullptr;

// The real classifier, its calls counted.
Value counted_classify(xb::Args& a) {
  ++fakes.classifications;
  return real_classify(a);
}
// A document kind defined in the declaration's table (as another user
// would define it while a browse runs).
void define_kind(const char* kind) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  ASSERT_TRUE(H_USEALIAS("p1", Value(), "S"));
  dbf::Table* t = reftest::areas().table(reftest::areas().area_of("p1"));
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->append_blank().ok());
  for (auto& [f, v] : std::vector<std::pair<const char*, Value>>{
           {"SP1020", Value("DA")}, {"SP1H6", Value(kind)}, {"SP1H61", Value("Tip nou")}, {"SP1H63", Value("99")}})
    ASSERT_TRUE(t->put(f, v).ok()) << f;
  ASSERT_TRUE(t->commit().ok());
  (void)t->unlock();
}

class TranRulesTest : public TranTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TranTest::SetUp());
    fakes = Fakes{};
    VAL_TDOCFURN(">", "f");
    ASSERT_TRUE(tran_init_for("MRF", "NIRC ", "A"));  // its layout has "J"
    company("D  ");
    real_classify = rt().registry().find("TIP_PART394");
    real_kinds = rt().registry().find("D394T_HDOCA");
    set("ATVAI", builtin_tvai_table());
    set("XR_LOPTVA0", Value::array({Value("1Aa"), Value("1Ix"), Value("1Iz")}));
  }

  // The company's status letters in the periods for the receipt's month
  // (the one of its entry date).
  void company(const char* letters) {
    int y, m, d;
    eval("TRAN_DATAINT").date().to_ymd(y, m, d);
    company_month(y, m, letters);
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
    const char* company;  // the month's letters
    bool company_rules;  // ATVAI has receipt rows for the company status
    const char* mark;
  } cases[] = {
      {"no supplier", "F", "", day(2026, 3, 1), true, "D  ", true, " "},
      {"person", "P", "P0001", day(2026, 3, 1), true, "D  ", true, "N"},
      {"person before 2013", "P", "P0001", day(2012, 12, 31), true, "D  ", true, " "},
      {"firm under VAT on collection", "F", "1003", day(2026, 3, 1), true, "D  ", true, "&"},
      {"the same before 2013", "F", "1003", day(2012, 5, 1), true, "D  ", true, " "},
      {"firm classified", "F", "1002", day(2026, 3, 1), true, "D  ", true, "D"},
      {"no classification", "F", "1002", day(2026, 3, 1), false, "D  ", true, " "},
      {"no rules for the status", "F", "1002", day(2026, 3, 1), true, "N  ", false, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    supplier(c.kind, c.code, c.document);
    company(c.company);
    VAL_TDOCFURN(">", "f");
    rt().registry().add("TIP_PART394", c.classifier ? real_classify : nullptr);  // or as where it is missing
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

// The declaration's classification failing is no fault of the keys typed:
// unattended, a warning among the messages; on the screen a notice with
// the warning beep that waits for no key, the keys typed ahead all left for
// their fields.
TEST_F(TranRulesTest, AFailedClassificationIsANoticeThatTakesNoKeyTypedAhead) {
  // A firm without its fiscal code: the declaration's own classification,
  // reached by its name, cannot classify it.
  append_shared(schema::firm(), "",
                {{{"COD", Value("1009")}, {"INITIALE", Value("FARA CIF")}, {"LOCALITATE", Value("Bucuresti")}}});
  set("TRAN_FL", Value("CHsJxN1"));
  struct Source {
    const char* name;
    const char* firm;
    const char* reason;
    bool faked;
  };
  const Source sources[] = {
      {"the declaration's own classification", "1009", "Firma 1009 CIF necompletat", false},
      {"a classification that fails", "1002", "Partener neclasificat", true},
  };
  for (const Source& src : sources) {
    if (src.faked)
      rt().registry().add("TIP_PART394", [](xb::Args& a) {
        a.set_ref(18, Value("Partener neclasificat"));
        return Value(false);
      });
    for (const bool screen : {false, true}) {
      SCOPED_TRACE(std::string(src.name) + (screen ? ", on the screen" : ", unattended"));
      supplier("F", src.firm, day(2026, 3, 1));
      H_SETBAT(!screen);
      forget_messages();
      vdtest::NoticeWatch watch(*vb_, screen ? "\"a\" \"b\" Esc" : "");
      std::string code = "1Aa  ";
      EXPECT_TRUE(TRAN_LOPTVA(true, &code));
      EXPECT_EQ(text("TRAN_TVAIFURN"), " ");
      if (!screen) {
        EXPECT_EQ(messages(), std::string("*   ") + src.reason + "\n");
        continue;
      }
      watch.expect_notice_left({'a', 'b', 27});
    }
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
  company("X  ");
  set("XR_LOPTVA", Value::array({Value("1Aa")}));
  std::string code = "1Aa  ";
  forget_messages();
  EXPECT_FALSE(TRAN_LOPTVA(true, &code));
  EXPECT_EQ(code, "     ");
  EXPECT_TRUE(eval("XR_LOPTVA").arr().empty());
  EXPECT_NE(messages().find("Perioada incorect definita"), std::string::npos) << messages();
}

TEST_F(TranRulesTest, ClassificationIsKeptUntilTheBrowseEnds) {
  supplier("F", "1002", day(2026, 3, 1));
  rt().registry().add("TIP_PART394", counted_classify);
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
      {"listed kind", true, "f", "1002", "B", true},
      {"unlisted kind", true, "f", "1002", "3", false},
      {"customs firm with a blank kind", true, "v", "1001", " ", false},
      {"no expenses firm", true, "c", "", " ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VAL_TDOCFURN(">", "f");
    rt().registry().add("D394T_HDOCA", c.defined_list ? real_kinds : nullptr);  // or as where it is missing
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
  supplier("F", "1002", day(2026, 3, 1));
  set("TRAN_FDOC", Value("3"));
  EXPECT_FALSE(VAL_TDOCFURN("V", "f"));
  ASSERT_NO_FATAL_FAILURE(define_kind("3"));
  EXPECT_FALSE(VAL_TDOCFURN("V", "f"));
  VAL_TDOCFURN(">", "f");
  EXPECT_TRUE(VAL_TDOCFURN("V", "f"));
}

// A firm may use invoices (F) and notices (A), a person receipts (B) and
// bills (C), as the demo's declaration tables say.
TEST_F(TranRulesTest, ActiveKindFieldProposesTheFirstAllowedKind) {
  struct Case {
    const char *kind, *code, *before, *after;
  } cases[] = {
      {"F", "1002", "B", "F"},  // the first the firm may use
      {"F", "1002", "A", "A"},  // an allowed kind stays
      {"P", "P0001", "F", "B"},
      {"F", "", "B", " "},  // no partner
  };
  for (const Case& c : cases) {
    supplier(c.kind, c.code, day(2026, 3, 1));
    VAL_TDOCFURN(">", "f");
    set("TRAN_FDOC", Value(c.before));
    VAL_TDOCFURN("W", "f");
    EXPECT_EQ(text("TRAN_FDOC"), c.after) << c.kind << "-" << c.code << " " << c.before;
  }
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
  H_SETBAT(false);  // the list is shown and keys choose
  struct Case {
    const char* partner;
    bool all;
    const char* keys;
    const char* typed;
  } cases[] = {
      {"", false, "Down Down Enter", "^YB<Enter>"},  // blank, F, B, C, A, D
      {"1002", true, "Down Enter", "^YF<Enter>"},    // the browse's filter: every kind
      {"1002", false, "Down Enter", "^YA<Enter>"},   // only what the partner may use: F, A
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
