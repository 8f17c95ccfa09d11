// The correspondences and the declaration rows: amounts sent to columns,
// what stays pending, codes without correspondence, rows the declaration
// lacks, and the arguments that end the program.
#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "tests/vdremt/vatjur/vatjur_fixture.h"

namespace vdtest {
namespace {

using vd::vdremt::JV_CIT;
using vd::vdremt::JV_INIT;
using vd::vdremt::JV_VERIF;

// Wraps items into an array Value; the tests read rows and messages back after JV_EXTRAG and
// JC_EXTRAG, so those calls change the arrays these Values hold.
Value list(xb::Array items) { return Value::array(std::move(items)); }

// Renders a Value for comparison: strings in single quotes, numbers with two decimals and no
// padding (100 becomes 100.00), arrays as braces around their elements, recursively; anything else
// prints as "?".
std::string shown(const Value& v) {
  if (v.is_string()) return "'" + v.str() + "'";
  if (v.is_number()) return xb::text::trim(xb::str_number(v.n(), 12, 2));
  if (!v.is_array()) return "?";
  std::string out = "{";
  // A size above 1 means something follows the opening brace, so every element but the first gets
  // a leading comma; each element is dereferenced before it is rendered.
  for (const Value& x : v.arr()) out += (out.size() > 1 ? "," : "") + shown(x.deref());
  return out + "}";
}

// Before each test, the base setup runs, then the sales documents are added, the journals opened,
// the sales journal extracted and the rows of t2 offered, in that order.
class VatCorrTest : public VatJurTest {
 protected:
  void SetUp() override {
    VatJurTest::SetUp();
    add_sales();
    open_journals();
    // On failure, tail() is appended to the message.
    ASSERT_TRUE(run("JV_EXT()", {}).logical()) << tail();
    offer_rows("t2");
  }
};

// Traces row 000201. JV_VERIF names the first part still pending, and each JV_CIT hands that
// part's amount to a column, so the reported part moves from BSt to TSt to BRd and then to
// nothing.
TEST_F(VatCorrTest, RowAmountsPendUntilTheirColumnsTakeThem) {
  go_to_row("t2", "000201");
  JV_INIT(false);
  EXPECT_EQ(JV_VERIF(), "BSt");
  // The standard base 100 goes to L1B; its VAT 19 follows.
  EXPECT_EQ(JV_CIT("1Ax", "L1B"), 100);
  EXPECT_EQ(JV_VERIF(), "TSt");
  // Blanks around the code or the column name still match.
  EXPECT_EQ(JV_CIT(" 1Ax ", "L1T "), 19);
  EXPECT_EQ(JV_VERIF(), "BRd");
  // The reduced base 200 and its VAT 18 make 218.
  EXPECT_EQ(JV_CIT("1Ax", "L2B") + JV_CIT("1Ax", "L2T"), 218);
  EXPECT_EQ(JV_VERIF(), "");
  // An unknown code returns 0 and leaves the pending state as it was.
  EXPECT_EQ(JV_CIT("1Ay", "L1B"), 0);  // no such code
  EXPECT_EQ(shown(vd::vdremt::JVF("A2")), "'000201'");
  // An operation code without a correspondence row is the row's mark.
  go_to_row("t2", "000204");
  JV_INIT(false);
  // Row 000204's code 1Az has no correspondence, so JV_VERIF returns the code itself instead of a
  // pending part.
  EXPECT_EQ(JV_VERIF(), "1Az");
  EXPECT_EQ(JV_CIT("1Ax", "L1B"), 0);  // the other code's amounts were put back to 0
  // Another table: no row, no field.
  ASSERT_TRUE(vd::nl::areas().select(vd::nl::areas().area_of("t1")).ok());
  JV_INIT(false);
  EXPECT_EQ(JV_VERIF(), "");
  EXPECT_TRUE(vd::vdremt::JVF("A2").is_nil());
}

// An error mark in ST2ZA is reported as "Jur" only after the row's standard base and VAT have both
// been taken.
TEST_F(VatCorrTest, AMarkedJournalRowIsAJournalError) {
  go_to_row("t2", "000202");
  dbf::Table* t = vd::nl::areas().table(vd::nl::areas().current());
  {
    // The guard lets the test write the record outside the journal gate; its text records the
    // reason.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record().ok());
    ASSERT_TRUE(t->put("ST2ZA", Value("E")).ok());
  }
  JV_INIT(false);
  EXPECT_EQ(JV_VERIF(), "BSt");  // the amounts not shown first
  // A comma expression that takes the base (100) and then the VAT (19).
  JV_CIT("1Ax", "L1B"), JV_CIT("1Ax", "L1T");
  EXPECT_EQ(JV_VERIF(), "Jur");
}

// Row L1/R09 collects 2 documents, 200 base and 38 VAT, from the standard parts of 000201 and
// 000202 (100/19 each). 000203's column E1 has no given row, so a row is appended for it with 1
// document, 500 base and 'X'. The other documents leave only messages.
TEST_F(VatCorrTest, SalesJournalIntoTheDeclarationRows) {
  go_to_row("t2", "000202");
  dbf::Table* t2 = vd::nl::areas().table(vd::nl::areas().current());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t2->lock_record().ok());
    ASSERT_TRUE(t2->put("ST2ZA", Value("E")).ok());  // the site's formulas found an error
  }
  // Kept to check that JV_EXTRAG puts the journal's record pointer back.
  const uint32_t here = t2->recno();
  ASSERT_TRUE(vd::nl::areas().select(vd::nl::areas().area_of("t1")).ok());
  // A sales row has eight elements: two texts, the column, the declaration code, three amounts
  // that the extraction fills, and a final text.
  const Value rows = list({list({txt(""), txt("1"), txt("L1"), txt("R09   "), amt(0), amt(0), amt(0), txt("")})});
  const Value columns = list({list({txt("L1"), txt("D")}), list({txt("E1"), txt("")})});
  const Value messages = list({});
  vd::vdremt::JV_EXTRAG(rows, columns, messages);
  EXPECT_EQ(shown(rows),
            "{{'','1','L1','R09   ',2.00,200.00,38.00,''},{'','2','E1','      ',1.00,500.00,0.00,'X'}}");
  EXPECT_EQ(shown(messages),
            "{'*** -1Ax FACT 000201/15.03.2024  [BRd] - coloana jurnal cu valoare este inchisa',"
            "'*   -1Ax FACT 000202/15.03.2024  [Jur] - eroare in jurnal TVA (E)',"
            "'*** -2Sb FACT 000203/15.03.2024  /2/E1 - descriere negasita in coresp.decont',"
            "'*** -1Az FACT 000204/15.03.2024  [1Az] - OpTVA nedescris in corespondente TVA'}");
  // The work area and the journal's record come back.
  EXPECT_EQ(vd::nl::areas().current(), vd::nl::areas().area_of("t1"));
  // The record pointer in t2 is the one saved before the call.
  EXPECT_EQ(vd::nl::areas().table(vd::nl::areas().area_of("t2"))->recno(), here);
}

// A taxable invoice with a line at 0 % of no known VAT type: the journal
// marks the row, and the declaration's message names the reason and the
// base that reached no row (standard line 100.00 placed, 180.00 not).
TEST_F(VatCorrTest, AJournalErrorNamesItsReasonAndTheAmountLeftOut) {
  // The total of 299 is the 100 base and 19 VAT of the first line plus the 180 of the line at 0%.
  add(vd::schema::fac(), {{{"NRJUR", txt("MVF")}, {"TIP", txt("FACT ")}, {"NRFAC", txt("000206")},
                           {"NRRS", txt("ALF")}, {"DATAFAC", when(2024, 3, 15)}, {"TIPBENEF", txt("F")},
                           {"CODBENEF", txt("1001")}, {"STARE", txt("V")}, {"VALINC", amt(299)},
                           {"VALICM", amt(19)}, {"OPTVA", txt("1Ax")}}});
  add(vd::schema::facr(), {{{"TIP", txt("FACT ")}, {"NRFAC", txt("000206")}, {"CODMAT", txt("BAUT003")},
                            {"TVAPOZ", txt("AS")}, {"ICM", amt(19)}, {"VBAZA", amt(100)}, {"VTVA", amt(19)}},
                           {{"TIP", txt("FACT ")}, {"NRFAC", txt("000206")}, {"CODMAT", txt("ALIM009")},
                            {"TVAPOZ", txt("   ")}, {"ICM", amt(0)}, {"VBAZA", amt(180)}, {"VTVA", amt(0)}}});
  ASSERT_TRUE(run("JV_EXT()", {}).logical()) << tail();
  offer_rows("t2");
  go_to_row("t2", "000206");
  dbf::Table* t2 = vd::nl::areas().table(vd::nl::areas().current());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t2->lock_record().ok());
    // Unlocked here before JV_EXTRAG runs; the earlier tests leave the lock in place.
    ASSERT_TRUE(t2->put("ST2ZA", Value("Nedefalcat")).ok());
    ASSERT_TRUE(t2->unlock().ok());
  }
  const Value rows = list({list({txt(""), txt("1"), txt("L1"), txt("R09   "), amt(0), amt(0), amt(0), txt("")})});
  const Value messages = list({});
  vd::vdremt::JV_EXTRAG(rows, list({list({txt("L1"), txt("D")})}), messages);
  // The message gives the mark in parentheses and the 180.00 base that no row received.
  EXPECT_NE(shown(messages).find("'*   -1Ax FACT 000206/15.03.2024  [Jur] - eroare in jurnal TVA (Nedefalcat), "
                                 "180.00 nepreluat in decont'"),
            std::string::npos)
      << shown(messages);
}

// Receipts 000102 (100/19) and 000103 (100/9); only 000102 counts, because 000103's journal mark
// is blanked.
TEST_F(VatCorrTest, PurchaseJournalFillsTheSecondTaxSum) {
  add(vd::schema::tran(), {receipt({.nr = "000102", .day = 6, .val = 119, .vat = 19}),
                           receipt({.nr = "000103", .day = 7, .val = 109, .vat = 9})});
  ASSERT_TRUE(run("JC_EXT()", {}).logical()) << tail();
  offer_rows("t1", {{"A32", "FF 1"}});
  go_to_row("t1", "000103");  // left out of the journal
  dbf::Table* t = vd::nl::areas().table(vd::nl::areas().current());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record().ok());
    ASSERT_TRUE(t->put("ST1TJ", Value(" ")).ok());
  }
  // A purchase row has ten elements: the eight of a sales row plus a second declaration code and
  // its amount.
  const Value rows = list({list({txt(""), txt("1"), txt("A1"), txt("R24   "), amt(0), amt(0), amt(0), txt(""),
                                 txt("R25   "), amt(0)})});
  const Value messages = list({});
  vd::vdremt::JC_EXTRAG(rows, list({list({txt("A1"), txt("D")})}), messages);
  // The VAT 19 appears both as the seventh element and as the second tax sum for R25.
  EXPECT_EQ(shown(rows), "{{'','1','A1','R24   ',1.00,100.00,19.00,'','R25   ',19.00}}");
  EXPECT_EQ(shown(messages), "{}");
  // A purchase code's special-case part is not part of its correspondence.
  go_to_row("t1", "000102");
  vd::vdremt::JC_INIT(false);
  // The part after '#' is ignored, so 1Ax# uses 1Ax's correspondence: base 100 to A1B, with TSt
  // then pending.
  EXPECT_EQ(vd::vdremt::JC_CIT("1Ax#", "A1B"), 100);
  EXPECT_EQ(vd::vdremt::JC_VERIF(), "TSt");
}

TEST_F(VatCorrTest, WrongDeclarationArgumentsEndTheProgram) {
  // Each case ends the program: two or four arguments, a row with seven elements, a text where an
  // amount belongs, a column entry with one element, messages given as a string, and a purchase
  // row with only eight of its ten elements.
  const std::pair<const char*, const char*> cases[] = {
      {"JV_EXTRAG({}, {})", "Functia jv_extrag() argument eronat"},
      {"JV_EXTRAG({}, {}, {}, {})", "Functia jv_extrag() argument eronat"},
      {"JV_EXTRAG({{'', '1', 'L1', 'R09', 0, 0, 0}}, {}, {})", "Functia jv_extrag() argument eronat"},
      {"JV_EXTRAG({{'', '1', 'L1', 'R09', 0, 0, '0', ''}}, {}, {})", "Functia jv_extrag() argument eronat"},
      {"JV_EXTRAG({}, {{'L1'}}, {})", "Functia jv_extrag() argument eronat"},
      {"JV_EXTRAG({}, {}, 'x')", "Functia jv_extrag() argument eronat"},
      {"JC_EXTRAG({{'', '1', 'A1', 'R24', 0, 0, 0, ''}}, {}, {})", "Functia jc_extrag() argument eronat"},
  };
  for (const auto& [call, message] : cases) {
    try {
      (void)vd::reftest::rt().eval(call);
      // Reached only if eval returned normally.
      ADD_FAILURE() << call << " did not end the program";
    } catch (const vd::ProgramEnd& e) {
      // Every case ends at level 1 with a message that names the function.
      EXPECT_EQ(e.level, 1) << call;
      EXPECT_EQ(e.message, message) << call;
    }
  }
  // The right shapes run through the evaluator too.
  EXPECT_TRUE(vd::reftest::rt().eval("JV_EXTRAG({{'', '1', 'L1', 'R09', 0, 0, 0, ''}}, {{'L1', 'D'}}, {})").is_nil());
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// A sales journal without the amount fields the correspondences read: the
// script that made it is wrong, and the program ends.
TEST_F(VatJurTest, AJournalWithoutItsAmountFieldsEndsTheProgram) {
  // The table has only ST4E and ST4P11, without the amount fields JV_INIT reads.
  std::filesystem::create_directories(dir_ + "bad");
  ASSERT_TRUE(dbf::Table::create(dir_ + "bad/T4.DBF", {{"ST4E", 'C', 5, 0}, {"ST4P11", 'N', 15, 2}}).ok());
  (void)vd::nl::areas().select(vd::nl::areas().first_free());
  // Opened under alias T4 in the first free work area, so JV_INIT finds it as the sales journal.
  ASSERT_TRUE(vd::H_NETUSE(dir_ + "bad/T4", "S", 0, "", "T4"));
  try {
    JV_INIT(false);
    ADD_FAILURE() << "the program went on";
  } catch (const vd::ProgramEnd& e) {
    EXPECT_EQ(e.level, 1);
    EXPECT_EQ(e.message, "Eroare de structura in Jurnalul de vanzari !");
  }
}

}  // namespace
}  // namespace vdtest
