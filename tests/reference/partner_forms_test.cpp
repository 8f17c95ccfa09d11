// The checks of the partner forms typed through the virtual console: the
// fiscal code and its correction question, a fiscal code another firm
// uses, localities that must exist and bring their postal code, bank
// accounts, a person's firm, a department's personal numeric code, and the
// F1 pickers of the fields that name other tables.
#include <gtest/gtest.h>

#include <memory>

#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {
namespace {

const codepage::Settings kPages{codepage::CodePage::CP852, codepage::CodePage::Utf8};

dbf::Status build_partners(const std::string& dir) {
  dbf::Status s = build_db(dir);
  using V = xb::Value;
  if (s.ok())
    s = append(dir, schema::loc(), {{{"DENUM", V("Cluj")}, {"TARA", V("RO ")}, {"JUD", V("CJ")},
                                     {"CODPOSTAL", V("400001")}}});
  if (!s.ok()) return s;
  // The firm of the fixture gets a fiscal code another firm may repeat.
  std::unique_ptr<dbf::Table> t;
  s = dbf::Table::open(dir + schema::firm().file, {true, false}, &t);
  if (s.ok()) s = t->go_top();
  if (s.ok()) s = t->put("COD1", V("RO12345674"));
  if (t) (void)t->close();
  return s;
}

class PartnerForms : public ConsoleDbTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdpart-XXXXXX", build_partners, kPages)); }
  void TearDown() override { close_program(); }

  void then(std::vector<std::string> more) { ConsoleDbTest::then(std::move(more), 40); }
  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }
  std::string firm_field(const std::string& code, const char* field) {
    xb::Value v = stored(dir_, schema::firm(), code, field);
    return v.is_string() ? v.str() : std::string("<none>");
  }
};

// Cod, Initiale, Tip, Denumire lunga, then the fiscal code.
const char* const kToFiscalCode = "\"F2\" Enter \"BETA\" Enter Enter Enter ";
// Left the fiscal code: past Nr.Reg.Com. and the two accounts to the locality.
const char* const kToLocality = "Enter Enter Enter ";

TEST_F(PartnerForms, AnInvalidFiscalCodeAsksForACorrectionAndNoKeepsIt) {
  keys(std::string(kToFiscalCode) + "\"RO1234567\" Enter " + kToLocality + "\"Bucuresti\" Ctrl-W");
  // One letter answers the question (its choices are buttons).
  then({"\"N\"", "\"D\" Enter"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\")").logical());
  EXPECT_TRUE(saw("CIF: cifra de control eronata, corectati ? <D>  N")) << seen_;
  EXPECT_EQ(firm_field("F2", "COD1"), padr_text("RO1234567", 15));
}

TEST_F(PartnerForms, TheCorrectionGoesBackToTheFiscalCode) {
  keys(std::string(kToFiscalCode) + "\"RO1234567\" Enter " + kToLocality + "\"Bucuresti\" Ctrl-W");
  then({"\"D\"", "Ctrl-Y \"RO123456789\" Ctrl-W", "\"D\" Enter"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\")").logical());
  EXPECT_EQ(firm_field("F2", "COD1"), padr_text("RO123456789", 15)) << seen_;
}

TEST_F(PartnerForms, AFiscalCodeOfAnotherFirmIsAWarningOnly) {
  keys(std::string(kToFiscalCode) + "\"12 345 674\" Enter");
  then({"Wait 3 Enter Enter Enter \"Bucuresti\" Ctrl-W", "\"D\" Enter"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\")").logical());
  EXPECT_TRUE(saw("Cod identificare fiscala referit de: 1001 !")) << seen_;
  EXPECT_EQ(firm_field("F2", "COD1"), padr_text("12345674", 15)) << "blanks removed, the value kept";
}

TEST_F(PartnerForms, AnUnknownLocalityIsRefusedAndAKnownOneBringsItsPostalCode) {
  keys(std::string(kToFiscalCode) + "\"RO12345674\" Enter Wait 3 " + kToLocality + "\"Zalau\" Enter");
  then({"Wait 3 Ctrl-Y \"Cluj\" Enter Ctrl-W", "\"D\" Enter"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\")").logical());
  EXPECT_TRUE(saw("Localitate INEXISTENTA !")) << seen_;
  EXPECT_EQ(firm_field("F2", "LOCALITATE"), padr_text("Cluj", 20));
  EXPECT_EQ(firm_field("F2", "CODPOSTAL"), padr_text("400001", 7));
}

TEST_F(PartnerForms, AWrongBankAccountIsAWarningOnly) {
  // Cont is the form's last field.
  keys(std::string(kToFiscalCode) + "\"RO12345674\" Enter Wait 3 " + kToLocality +
       "\"Bucuresti\" End \"RO48AAAA1B31007593840000\" Ctrl-W");
  then({"Wait 3", "\"D\" Enter"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\")").logical());
  EXPECT_TRUE(saw("Cifra de control eronata !")) << seen_;
  EXPECT_EQ(firm_field("F2", "CONT"), padr_text("RO48AAAA1B31007593840000", 29));
}

TEST_F(PartnerForms, F1OnTheLocalityOpensItsPicker) {
  keys(std::string(kToFiscalCode) + "\"RO12345674\" Enter Wait 3 " + kToLocality + "F1");
  then({"Esc", "Esc", "Esc"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\")").logical());
  EXPECT_TRUE(saw("Alt V      - Vizualizare localitate") || saw("Cluj")) << seen_;
  EXPECT_EQ(firm_field("F2", "COD"), "<none>");
}

TEST_F(PartnerForms, APersonsFirmMustExist) {
  ASSERT_TRUE(H_USEALIAS("per"));
  dbf::Table* t = areas().table();
  ASSERT_TRUE(t->seek(xb::Value("P2"), false).ok() && t->found());
  // Marca is shown only; Nume, Localitatea, Adresa (two), Cod postal, Telefon.
  keys("Enter Enter Enter Enter Enter Enter \"9999\" Enter");
  then({"Wait 3 Ctrl-Y \"1001\" Ctrl-W", "\"D\" Enter"});
  EXPECT_TRUE(rt().eval("OP_PER(\"E\")").logical());
  EXPECT_TRUE(saw("Firma INEXISTENTA !")) << seen_;
  EXPECT_EQ(stored(dir_, schema::per(), "P2", "CODFIRMA").str(), padr_text("1001", 7));
}

TEST_F(PartnerForms, ADepartmentsPersonalCodeWithAWrongCheckDigitAsks) {
  keys("\"S1\" Enter \"Sectia unu\" Enter \"1800101400017\" Ctrl-W");
  then({"\"D\"", "Ctrl-Y \"1800101400016\" Ctrl-W", "\"D\" Enter"});
  EXPECT_TRUE(rt().eval("OP_SECT(\"A\")").logical());
  EXPECT_TRUE(saw("CNP: cifra de control eronata, corectati ? <D>  N")) << seen_;
  EXPECT_EQ(stored(dir_, schema::sect(), "S1", "CIF").str(), padr_text("1800101400016", 15));
}

// The firms' listing item offers the simple and the complete list and the
// spreadsheet exports.
TEST_F(PartnerForms, TheFirmsListingItemOffersTheListsAndTheSpreadsheetExport) {
  H_MPRESENT(false);
  // Past Vizual., Modif., Adaugare, Stergere and Persoane.
  keys("Right Right Right Right Right Enter");
  then({"Esc", "Esc"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"\")").logical());
  EXPECT_TRUE(saw("Simpla")) << seen_;
  EXPECT_TRUE(saw("Completa")) << seen_;
  EXPECT_TRUE(saw("Export in Excel")) << seen_;
}

}  // namespace
}  // namespace vd::reftest
