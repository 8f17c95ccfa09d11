// The cash documents that invoices and goods receipts generate: created,
// refused, cancelled, read back and found again; and end to end through
// an invoice validation whose script collects it in cash.
#include "tests/payments/inc_ext_fixture.h"

namespace vd::incexttest {
namespace {

// One invoice's cash document through its life, each step on what the
// one before left.
TEST_F(IncExtTest, AGeneratedCollectionIsMadeCancelledAndFoundAgain) {
  start_cash();
  IncExt d = collection("000001", "", "CH 1", 50);
  ASSERT_EQ(outcome(validating([&] { return INC_ADDEXT(d); })), "T") << d.err;
  EXPECT_EQ(d.sheet, "260002");
  EXPECT_EQ(d.number, padr_text("CH 1", 20));
  EXPECT_DOUBLE_EQ(d.sum, 50);
  const std::map<std::string, std::string> key{{"NRFAC", "000001"}};
  EXPECT_EQ(text(cash(key, "STARE")), "VF ");
  EXPECT_EQ(text(cash(key, "TIPIP")), "I");
  EXPECT_EQ(text(cash(key, "OBSPART")).substr(0, 4), "ALFA");
  EXPECT_DOUBLE_EQ(num(cash(key, "SUMAFAC")), 50);

  IncExt again = collection("000001", "", "CH 2", 60);
  EXPECT_EQ(outcome(validating([&] { return INC_ADDEXT(again); })), "F");
  EXPECT_EQ(again.err, "exista deja inreg. generata: MIC/260002");

  IncExt read = collection("000001", "", "", 0);
  read.journal = "";
  ASSERT_TRUE(INC_CITEXT(read));
  EXPECT_EQ(read.journal, "MIC  ");
  EXPECT_EQ(read.number, padr_text("CH 1", 20));
  EXPECT_DOUBLE_EQ(read.sum, 50);

  IncExt cancel = collection("000001", "", "", 0);
  ASSERT_TRUE(validating([&] { return INC_ANUEXT(cancel); })) << cancel.err;
  EXPECT_DOUBLE_EQ(cancel.sum, 50);
  EXPECT_EQ(cancel.sheet, "260002");
  // The "F" mark stays: the record is still the invoice's generated one.
  EXPECT_EQ(text(cash(key, "STARE")), "F  ");
  EXPECT_DOUBLE_EQ(num(cash(key, "SUMA")), 0);
  EXPECT_DOUBLE_EQ(num(cash(key, "SUMAFAC")), 0);
  IncExt twice = collection("000001", "", "", 0);
  EXPECT_FALSE(validating([&] { return INC_ANUEXT(twice); }));
  EXPECT_EQ(twice.err, "inregistrare nevalidata");

  const size_t rows = cash_rows().size();
  IncExt revalidated = collection("000001", "", "CH 9", 70);
  ASSERT_EQ(outcome(validating([&] { return INC_ADDEXT(revalidated); })), "T") << revalidated.err;
  EXPECT_EQ(cash_rows().size(), rows);
  EXPECT_EQ(revalidated.number, padr_text("CH 1", 20));
  EXPECT_EQ(text(cash(key, "STARE")), "VF ");
  EXPECT_DOUBLE_EQ(num(cash(key, "SUMA")), 70);

  // Cancelled, then asked for nothing: the record goes.
  IncExt cancel2 = collection("000001", "", "", 0);
  ASSERT_TRUE(validating([&] { return INC_ANUEXT(cancel2); }));
  IncExt nothing = collection("000001", "", "CH 1", 0);
  ASSERT_EQ(outcome(validating([&] { return INC_ADDEXT(nothing); })), "T") << nothing.err;
  EXPECT_DOUBLE_EQ(nothing.sum, 0);
  EXPECT_TRUE(cash(key, "STARE").is_nil());
  IncExt none = collection("000001", "", "", 0);
  EXPECT_TRUE(validating([&] { return INC_ANUEXT(none); }));
  EXPECT_FALSE(INC_CITEXT(none));
}

IncExt dated(IncExt d, xb::Date when) {
  d.date = Value(when);
  return d;
}

// Refusals leave the table as it was, each with its reason.
TEST_F(IncExtTest, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    IncExt asked;
    const char* journal;
    const char* result;
    const char* reason;
  };
  const Case cases[] = {
      {"a journal without records", collection("000001", "260002", "CH 1", 10), "MIB", "NIL",
       "Jurnalul MIB nu este deschis"},
      {"a type the journal lacks", collection("000001", "260002", "CH 1", 10, "NIMIC"), "MIC", "F",
       "Tip document MIC  NIMIC absent"},
      {"a type with VAT on collection", collection("000001", "260002", "CH 1", 10, "TVAI "), "MIC", "F",
       "T.doc.MIC  TVAI  parametrizat pt.TVAI/TVAP"},
      {"a new document in a closed sheet", collection("000001", "260001", "CH 1", 10), "MIC", "F",
       "fila MIC/260001 este inchisa"},
      {"the generated document of a closed sheet, another amount", collection("000002", "", "C 1", 10), "MIC",
       "F", "fila MIC/260001 este inchisa"},
      {"the generated document of a closed sheet, the same amount", collection("000002", "", "C 1", 30), "MIC",
       "F", "fila MIC/260001 este inchisa"},
      {"the generated document of a closed sheet, removed", collection("000002", "", "C 1", 0), "MIC", "F",
       "fila MIC/260001 este inchisa"},
      // Nobody answers the confirmation: what it would refuse refuses.
      {"a date outside the working month", dated(collection("000001", "260002", "CH 1", 10), day(2026, 4, 10)), "MIC",
       "F", "Data nu este in luna curenta, F6 - modificare luna curenta"},
      {"a number the cash desk has used", collection("000001", "260002", "C 1", 10), "MIC", "F",
       "Numar document existent !"},
  };
  start_cash();
  const std::vector<std::string> before = cash_rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IncExt d = c.asked;
    d.journal = c.journal;
    EXPECT_EQ(outcome(validating([&] { return INC_ADDEXT(d); })), c.result);
    EXPECT_EQ(d.err, c.reason);
    EXPECT_EQ(cash_rows(), before);
  }
  IncExt cancel = collection("000002", "", "", 0);
  EXPECT_FALSE(validating([&] { return INC_ANUEXT(cancel); }));
  EXPECT_EQ(cancel.err, "fila MIC/260001 este inchisa");
  EXPECT_EQ(cash_rows(), before);
}

// A manual document of the journal, not validated, with the number asked
// becomes the invoice's generated one.
TEST_F(IncExtTest, AManualDocumentWithTheNumberAskedIsTakenOver) {
  ASSERT_TRUE(vdinit::add_records(cash_dir(), schema::inc(),
                                  {cash_record("260002", "I", "CHIT ", "M 7", "000001", "   ", 5, day(2026, 3, 5))})
                  .ok());
  start_cash();
  const size_t rows = cash_rows().size();
  IncExt d = collection("000001", "260002", "M 7", 40);
  ASSERT_EQ(outcome(validating([&] { return INC_ADDEXT(d); })), "T") << d.err;
  EXPECT_EQ(cash_rows().size(), rows);
  EXPECT_EQ(text(cash({{"NRDOC", "M 7"}}, "STARE")), "VF ");
  EXPECT_DOUBLE_EQ(num(cash({{"NRDOC", "M 7"}}, "SUMA")), 40);
}

// The script adaptors: the by-reference arguments come back.
TEST_F(IncExtTest, TheScriptsGetTheStoredValuesBack) {
  start_cash();
  rt().make_public("S");
  rt().make_public("N");
  rt().make_public("NSUM");
  rt().make_public("ERR");
  rt().make_public("J");
  ASSERT_EQ(outcome(validating([&] {
              return rt().eval("(S := '', N := 'CH 5', NSUM := 12.5, ERR := 'x', "
                               "INC_ADDEXT('MIC', @S, CTOD(''), 'CHIT ', @N, DATE(), '000003', ' ', 'E', 'F', '1001', "
                               "'ALFA', '4111', @NSUM, @ERR))");
            })),
            "T");
  EXPECT_EQ(rt().eval("S + '|' + TRIM(N) + '|' + STR(NSUM, 6, 2) + '|' + ERR").str(), "260002|CH 5| 12.50|");
  ASSERT_EQ(outcome(rt().eval("(J := 'MI', S := '', NSUM := 0, INC_CITEXT(@J, @S, NIL, NIL, NIL, NIL, '000003', ' ', "
                      "NIL, NIL, NIL, NIL, NIL, @NSUM, @ERR))")),
            "T");
  EXPECT_EQ(rt().eval("J + '|' + S + '|' + STR(NSUM, 6, 2)").str(), "MIC  |260002| 12.50");
}

// An invoice whose validation script collects it in cash: the cash
// document and the invoice's collected amount come and go together.
TEST_F(IncExtTest, AnInvoiceCollectedInCashMakesAndCancelsItsCashDocument) {
  const std::map<std::string, std::string> key{{"NRFAC", "000008"}};
  struct Step {
    const char* name;
    const char* state;
    const char* stare;  // the invoice's after
    double valpla;
    const char* cash_state;
    double cash_sum;
  };
  const Step steps[] = {
      {"validated", "V  ", "V  ", 100, "VF ", 100},
      {"cancelled", "   ", "   ", 0, "F  ", 0},
      {"validated again", "V  ", "V  ", 100, "VF ", 100},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    start_cash();
    const std::vector<std::string> lines = validate("CASH", "000008", s.state);
    stop();
    EXPECT_EQ(text(invoice(dir_, "STARE")), s.stare) << testing::PrintToString(lines);
    EXPECT_NEAR(num(invoice(dir_, "VALPLA")), s.valpla, 1e-9);
    EXPECT_EQ(text(cash(key, "STARE")), s.cash_state);
    EXPECT_NEAR(num(cash(key, "SUMA")), s.cash_sum, 1e-9);
    EXPECT_EQ(text(cash(key, "NRDOC")), padr_text("CH 1", 20));
    EXPECT_FALSE(journal_left(dir_));
  }
}

// A validation that fails after its collection takes the cash document
// back with the rest of the update.
TEST_F(IncExtTest, AFailedValidationTakesItsCashDocumentBack) {
  const std::vector<std::string> before = cash_rows();
  start_cash();
  const std::vector<std::string> lines = validate("CASHV", "000020", "V  ");
  stop();
  EXPECT_EQ(text(field(dir_, schema::fac(), {{"NRFAC", "000020"}}, "STARE")), "   ") << testing::PrintToString(lines);
  EXPECT_EQ(live_rows(), before);
  EXPECT_FALSE(journal_left(dir_));
}

// The invoice's generated collection sits in a closed sheet: the cash
// module refuses to make it again, or to cancel it, and the validation
// (or its cancellation) fails with its reason, leaving the invoice and the
// cash desk as they were.
TEST_F(IncExtTest, ACollectionTheCashDeskRefusesFailsTheValidation) {
  // 000023 validated, its collection in the closed sheet.
  ASSERT_TRUE(vdinit::add_records(dir_, schema::fac(),
                                  {doc_record({"MVF", "CASH ", "000023", "V  ", "1Aa", "F", "", 30})})
                  .ok());
  ASSERT_TRUE(vdinit::add_records(dir_, schema::facr(), {line_record({"CASH ", "000023", "A09", "260001", 1, 10, 9, 6})})
                  .ok());
  ASSERT_TRUE(vdinit::add_records(cash_dir(), schema::inc(),
                                  {cash_record("260001", "I", "CHIT ", "C 3", "000023", "VF ", 30, day(2026, 3, 2))})
                  .ok());
  struct Case {
    const char *number, *state, *message, *stare;
  };
  const Case cases[] = {
      {"000002", "V  ", "Incasare: fila MIC/260001 este inchisa ! Validare nereusita", "   "},
      {"000023", "   ", "Incasare: fila MIC/260001 este inchisa ! Anulare nereusita", "V  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::vector<std::string> before = cash_rows();
    const std::vector<std::string> invoices = dump(dir_, schema::fac());
    start_cash();
    const std::vector<std::string> lines = validate("CASH", c.number, c.state);
    stop();
    EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    EXPECT_EQ(text(field(dir_, schema::fac(), {{"TIP", "CASH"}, {"NRFAC", c.number}}, "STARE")), c.stare);
    EXPECT_EQ(dump(dir_, schema::fac()), invoices);
    EXPECT_EQ(live_rows(), before);
    EXPECT_FALSE(journal_left(dir_));
  }
}

// The script's variables passed by reference receive what was stored.
TEST_F(IncExtTest, TheValidationScriptSeesTheStoredCollection) {
  start_cash();
  buffer("PAID_AS", Value(""));
  const std::vector<std::string> lines = validate("CASHS", "000021", "V  ");
  EXPECT_EQ(rt().eval("PAID_AS").str(), "260002|CH 1|  100.00") << testing::PrintToString(lines);
}

// An invoice with VAT on collection is settled by cash documents of its
// own: the generated one is not made, or goes.
TEST_F(IncExtTest, AnInvoiceWithVatOnCollectionGetsNoGeneratedDocument) {
  start_cash();
  const std::vector<std::string> before = cash_rows();
  ASSERT_TRUE(go_doc("FV", "000004"));
  IncExt d = collection("000004", "", "CH 4", 25);
  ASSERT_EQ(outcome(validating([&] { return INC_ADDEXT(d); })), "T") << d.err;
  EXPECT_DOUBLE_EQ(d.sum, 0);
  EXPECT_EQ(cash_rows(), before);
}

}  // namespace
}  // namespace vd::incexttest
