// The XF_ variables of an issue document and its lines, and the XF_
// functions the document type's scripts and printed forms call.
#include "documents/accounts/account.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "tests/issues/fac/fac_xf_fixture.h"

namespace vd::facxftest {
namespace {

// One expectation: the document, an optional article, an expression and its value in the form
// shown() gives.
struct VarCase {
  const char* tip;
  const char* nr;
  const char* codmat;  // "": the header alone (fac selected)
  const char* expr;
  const char* expected;
};

// fac selected: the header; facr selected: the line and its document.
void check_cases(FacXfTest& t, const std::vector<VarCase>& cases) {
  // An ASSERT failure ends the loop, so the cases after a failed positioning are not run.
  for (const VarCase& c : cases) {
    SCOPED_TRACE(std::string(c.tip) + c.nr + " " + c.codmat + ": " + c.expr);
    ASSERT_TRUE(*c.codmat ? t.on_line(c.tip, c.nr, c.codmat) : t.on_document(c.tip, c.nr));
    // Each case gets its own PrivateScope, created before XF_VARIABILE runs and ended with the
    // iteration.
    xb::Runtime::PrivateScope scope(rt());
    ASSERT_TRUE(rt().eval("XF_VARIABILE()").logical());
    EXPECT_EQ(t.eval(c.expr), c.expected);
  }
}

// The same stored VALICM and VALACC land in XF_TOTTVA and XF_TOTACZ for the VAT invoice
// ({19,3,0,0}) but in XF_TOTICM and XF_TOTACC for the notice without VAT ({0,0,4,3}). XF_TOTRABAT
// 10 is VALVIN 110 less VALLIV 100.
TEST_F(FacXfTest, HeaderVariablesComeFromTheDocumentAndItsClient) {
  start();
  rt().make_public("H_APPLIDNT");
  // A public array read by XF_APLICATIE; the expected text joins its first three elements.
  rt().assign("H_APPLIDNT", rt().eval("{'VD', 'VDREM', '2.1', '2025'}"));
  // XF_UIT for a document with no c5 record: blank at SC5C21's width of 16.
  const std::string blank16(16, ' ');
  check_cases(*this, {
      // A currency invoice with VAT, validated, due date left empty.
      {"FACT", "000010", "", "XF_APLICATIE", "VD - VDREM 2.1"},
      {"FACT", "000010", "", "XF_JRN + XF_TIPFAC + XF_NRFAC", "MVF  FACT 000010"},
      {"FACT", "000010", "", "XF_NRREGSP", "ALF000000000010"},
      {"FACT", "000010", "", "XF_FACTVA", ".T."},
      {"FACT", "000010", "", "XF_STAREFAC + XF_CODLISTA + XF_OPTVA", "V  F    1Aa  "},
      {"FACT", "000010", "", "XF_DATAFAC", "20250310"},
      {"FACT", "000010", "", "XF_DATASCAD", "20250409"},
      {"FACT", "000010", "", "XF_TIPCLIENT + '-' + TRIM(XF_CODCLIENT)", "F-1001"},
      {"FACT", "000010", "", "TRIM(XF_CLIENT)", "ALFA COM SRL"},
      {"FACT", "000010", "", "TRIM(XF_LOCC) + '/' + TRIM(XF_ADR1C)", "Bucuresti/Str. Lunga nr. 1"},
      {"FACT", "000010", "", "XF_CODJUDC + '/' + TRIM(XF_JUDC)", "B /Bucuresti"},
      {"FACT", "000010", "", "XF_CODTARAC + '/' + TRIM(XF_TARAC)", "RO /Romania"},
      {"FACT", "000010", "", "TRIM(XF_CODFISC)", "RO12345674"},
      {"FACT", "000010", "", "XF_CONTCLIENT", "4111       "},
      {"FACT", "000010", "", "XF_TOTFAC", "119"},
      {"FACT", "000010", "", "XF_TOTFACVAL", "23.8"},
      {"FACT", "000010", "", "XF_TOTFACT", "120"},
      {"FACT", "000010", "", "XF_TOTDEINC", "120"},
      {"FACT", "000010", "", "XF_TOTVINZ", "110"},
      {"FACT", "000010", "", "XF_TOTLIV", "100"},
      {"FACT", "000010", "", "XF_TOTLIVVAL", "20"},
      {"FACT", "000010", "", "XF_TOTRABAT", "10"},
      {"FACT", "000010", "", "XF_TOTCONT", "80"},
      {"FACT", "000010", "", "XF_MONEDA", "EUR"},
      {"FACT", "000010", "", "XF_CURSSCH", "5"},
      {"FACT", "000010", "", "XF_VALREV", "1"},
      {"FACT", "000010", "", "{XF_TOTTVA, XF_TOTACZ, XF_TOTICM, XF_TOTACC}", "{19,3,0,0}"},
      {"FACT", "000010", "", "XF_EXPLICATII", "ALF000000000010 ALFA COM SRL"},
      {"FACT", "000010", "", "TRIM(XF_LINIA1) + '/' + STR(LEN(XF_LINIA1), 3)", "Linia unu/254"},
      {"FACT", "000010", "", "XF_LINIA2", "NIL"},
      {"FACT", "000010", "", "TRIM(XF_LINIA3)", "Linia trei"},
      {"FACT", "000010", "", "XF_LINIA4", "NIL"},
      {"FACT", "000010", "", "XF_UIT + XF_ETFAZA + XF_ETSTARE", "UIT0000000000001F1  S1  "},
      {"FACT", "000010", "", "XF_ETTIP + XF_EFTIP", "T1E1"},
      {"FACT", "000010", "", "XF_ETMASA", "7"},
      {"FACT", "000010", "", "XF_ETVLIV", "70"},
      {"FACT", "000010", "", "XF_EXRISCEF .OR. XF_EXRISCET", ".F."},
      // A lei notice without VAT of a person, not validated, due date given.
      {"AVIZ", "000011", "", "XF_FACTVA", ".F."},
      {"AVIZ", "000011", "", "XF_DATASCAD", "20250401"},
      {"AVIZ", "000011", "", "TRIM(XF_CLIENT)", "Popescu Ion"},
      {"AVIZ", "000011", "", "XF_CODJUDC + XF_CODTARAC", "     "},
      {"AVIZ", "000011", "", "{XF_TOTTVA, XF_TOTACZ, XF_TOTICM, XF_TOTACC}", "{0,0,4,3}"},
      {"AVIZ", "000011", "", "XF_TOTDEINC", "0"},
      {"AVIZ", "000011", "", "XF_CURSSCH", "0"},
      {"AVIZ", "000011", "", "XF_EXPLICATII", "Popescu Ion"},
      {"AVIZ", "000011", "", "XF_LINIA1", "NIL"},
      {"AVIZ", "000011", "", "XF_UIT", blank16.c_str()},
      // A long client name: the explanation stops at 40 characters.
      {"FACT", "000012", "", "XF_EXPLICATII", "ALF000000000012 GAMMA DISTRIBUTIE GENERA"},
      {"FACT", "000012", "", "XF_CODJUDC + '/' + XF_CODTARAC + '/' + TRIM(XF_TARAC)", "  /HU /Ungaria"},
      {"FACT", "000012", "", "XF_CONTCLIENT", "4111.9     "},
  });
}

// Values are quantity times price for the 30 units: 30 × 2 = 60 (VCMPVAL), 30 × 11.5 = 345
// (VINIT), 30 × 10.5 = 315 (VINR), 30 × 12 = 360 (VLIVCAT), 30 × 14.28 = 428.4 (VVINZCAT).
// XF_RABAT 2.375 is 14.875 − 12.5, and 30 times it gives XF_VRABAT 71.25, also 19% of the 375
// base.
TEST_F(FacXfTest, LineVariablesComeFromTheLineItsLotAndItsArticle) {
  start();
  // For the lei notice, XF_VICM 0.4 and XF_VACC 0.3 are 4 and 3 percent of its XF_VINIT of 10.
  check_cases(*this, {
      {"FACT", "000010", "XA01", "XF_NRFAC + '/' + TRIM(XF_CODM)", "000010/XA01"},
      {"FACT", "000010", "XA01", "TRIM(XF_DENUMM) + '/' + TRIM(XF_DESCRM)", "Articol A/Descriere pe factura"},
      {"FACT", "000010", "XA01", "TRIM(XF_OBS1) + '/' + TRIM(XF_OBS2)", "obs unu/"},
      {"FACT", "000010", "XA01", "XF_TIPM + '/' + XF_PROV + '/' + TRIM(XF_CONTM) + '/' + TRIM(XF_METSTOC)",
       "MF/I/371/FIFO"},
      {"FACT", "000010", "XA01", "TRIM(XF_GEST) + '/' + XF_NRREC + '/' + DTOS(XF_DATAREC)", "D1/250001/20250305"},
      {"FACT", "000010", "XA01", "TRIM(XF_CENT) + '/' + TRIM(XF_CENTSTOC) + '/' + TRIM(XF_CENTLOT)",
       "D1/C-LOT/C-LINIE"},
      {"FACT", "000010", "XA01", "TRIM(XF_CODGR) + '/' + TRIM(XF_DENUMGR) + '/' + TRIM(XF_CONTV)",
       "ALIM/Alimentare/707"},
      {"FACT", "000010", "XA01", "XF_UM + XF_UMN", "KG KGM"},
      {"FACT", "000010", "XA01", "XF_MASAN", "1.25"},
      {"FACT", "000010", "XA01", "XF_MASAB", "1.5"},
      {"FACT", "000010", "XA01", "XF_NC + '/' + TRIM(XF_CPV)", "22021000    /15000000"},
      {"FACT", "000010", "XA01", "XF_RISCEF .AND. XF_RISCET .AND. XF_EXRISCEF .AND. XF_EXRISCET", ".T."},
      {"FACT", "000010", "XA01", "XF_CANTIT", "30"},
      // The lot's prices.
      {"FACT", "000010", "XA01", "XF_PUCMPVAL", "2"},
      {"FACT", "000010", "XA01", "XF_MONEDACMP", "EUR"},
      {"FACT", "000010", "XA01", "XF_CURSCMP", "5"},
      {"FACT", "000010", "XA01", "XF_CURSACT", "4.9763"},
      {"FACT", "000010", "XA01", "XF_PUCMP", "10"},
      {"FACT", "000010", "XA01", "XF_PUINR", "10.5"},
      {"FACT", "000010", "XA01", "XF_PULIVCAT", "12"},
      {"FACT", "000010", "XA01", "XF_PUVINZCAT", "14.28"},
      {"FACT", "000010", "XA01", "XF_PUCONTL", "10"},
      // The line's prices.
      {"FACT", "000010", "XA01", "XF_PUINIT", "11.5"},  // the line's, not the lot's 11
      {"FACT", "000010", "XA01", "XF_PUCONT", "10.2"},
      {"FACT", "000010", "XA01", "XF_PULIV", "12.5"},
      {"FACT", "000010", "XA01", "XF_PULIVVAL", "2.5"},
      {"FACT", "000010", "XA01", "XF_PUVINZ", "14.875"},
      {"FACT", "000010", "XA01", "XF_ADCOMV", "1"},
      {"FACT", "000010", "XA01", "XF_RABAT", "2.375"},
      // Rates with VAT: the applied rate and the excise ACZ.
      {"FACT", "000010", "XA01", "{XF_TVAN, XF_TVA, XF_ACZ, XF_ICM, XF_ACC}", "{19,19,2,0,0}"},
      {"FACT", "000010", "XA01", "XF_TIPTVA", "AS "},
      // Values: quantity times each price, rounded to 2.
      {"FACT", "000010", "XA01", "XF_VCMPVAL", "60"},
      {"FACT", "000010", "XA01", "XF_VINIT", "345"},
      {"FACT", "000010", "XA01", "XF_VCMP", "300"},
      {"FACT", "000010", "XA01", "XF_VINR", "315"},
      {"FACT", "000010", "XA01", "XF_VLIVCAT", "360"},
      {"FACT", "000010", "XA01", "XF_VVINZCAT", "428.4"},
      {"FACT", "000010", "XA01", "XF_VCONTL", "300"},
      {"FACT", "000010", "XA01", "XF_VCONT", "306"},
      {"FACT", "000010", "XA01", "XF_VLIV", "375"},
      {"FACT", "000010", "XA01", "XF_VLIVVAL", "75"},
      {"FACT", "000010", "XA01", "XF_VVINZ", "446.25"},
      {"FACT", "000010", "XA01", "XF_VRABAT", "71.25"},
      {"FACT", "000010", "XA01", "XF_VBAZATVA", "375"},
      {"FACT", "000010", "XA01", "XF_VTVA", "71.25"},
      {"FACT", "000010", "XA01", "XF_VICM", "0"},
      {"FACT", "000010", "XA01", "XF_VACZ", "7.35"},
      {"FACT", "000010", "XA01", "XF_VACC", "0"},
      {"FACT", "000010", "XA01", "XF_VCIST", "0"},
      {"FACT", "000010", "XA01", "{TRIM(XF_CODGRN), XF_VAMAN, XF_ICMN, XF_ACCN}", "{ALIM,1.5,5,2}"},
      // Lot and article missing: "???" names, zero prices and catalogue values.
      {"FACT", "000010", "X999", "XF_DENUMM + XF_UM + XF_UMN + XF_CODGRN", "????????????"},
      {"FACT", "000010", "X999", "XF_TIPM + XF_PROV + XF_CONTM + XF_METSTOC", "????????????"},
      {"FACT", "000010", "X999", "TRIM(XF_DENUMGR)", "???"},
      {"FACT", "000010", "X999", "XF_PUCONTL + XF_PUCMP + XF_PULIVCAT + XF_VCONTL", "0"},
      {"FACT", "000010", "X999", "XF_VAMAN + XF_ICMN + XF_ACCN + XF_MASAB", "0"},
      {"FACT", "000010", "X999", "'[' + XF_NC + ']'", "[            ]"},
      {"FACT", "000010", "X999", "XF_RISCEF .OR. XF_RISCET", ".F."},
      {"FACT", "000010", "X999", "EMPTY(XF_DATAREC)", ".T."},
      // Without VAT: ICM and ACC, no VAT type.
      {"AVIZ", "000011", "XB02", "{XF_TVA, XF_ACZ, XF_ICM, XF_ACC}", "{0,0,4,3}"},
      {"AVIZ", "000011", "XB02", "XF_TIPTVA", "   "},
      {"AVIZ", "000011", "XB02", "XF_VINIT", "10"},
      {"AVIZ", "000011", "XB02", "XF_VICM", "0.4"},
      {"AVIZ", "000011", "XB02", "XF_VACC", "0.3"},
      {"AVIZ", "000011", "XB02", "XF_VACZ", "0"},
      {"AVIZ", "000011", "XB02", "{XF_MONEDACMP, XF_CURSCMP, XF_CURSACT}", "{   ,0,0}"},
      {"AVIZ", "000011", "XB02", "XF_RISCEF .OR. XF_RISCET .OR. XF_EXRISCEF", ".F."},
      {"AVIZ", "000011", "XB02", "XF_UMN + '/' + TRIM(XF_DENUMGR)", "H87/Papetarie si birotica"},
  });
}

// From a line the report form's variables hold the line and its document
// and the lines stay selected; from a document only the header is filled.
TEST_F(FacXfTest, ReportFormsFillTheVariablesOfTheCurrentRecord) {
  start();
  // From a line, XF_VARIABILE fills both line and header variables and leaves facr selected.
  ASSERT_TRUE(on_line("FACT", "000010", "XA01"));
  {
    xb::Runtime::PrivateScope scope(rt());
    EXPECT_EQ(eval("XF_VARIABILE()"), ".T.");
    EXPECT_EQ(eval("ALIAS()"), "FACR");
    EXPECT_EQ(eval("XF_NRFAC + TRIM(XF_CODM)"), "000010XA01");
  }
  ASSERT_TRUE(on_document("AVIZ", "000011"));
  // A fresh scope after the first one ended; from a document no line variable exists, so TYPE
  // gives "U".
  xb::Runtime::PrivateScope scope(rt());
  EXPECT_EQ(eval("XF_VARIABILE()"), ".T.");
  EXPECT_EQ(eval("XF_NRFAC"), "000011");
  EXPECT_EQ(eval("TYPE('XF_CODM')"), "U");
}

// While validating, the client's account is the partner's debit account
// (the document's own when the partner has none) and the e-transport totals
// are added up from the lines alone; otherwise they are the stored ones.
TEST_F(FacXfTest, ValidationTakesThePartnersAccountAndAddsUpTheTransportTotals) {
  // Masses use XA01's MASAB of 1.5: 000012's 20 units give 30, and 000010's 30 units give 45, the
  // X999 line adding nothing. 375 is 30 × 12.5; 000012's line has no PULIV, so 0. Without the
  // activity the stored 7 and 70 stay.
  start();
  struct Case {
    const char* nr;
    char activity;
    const char* account;
    const char* masa_after_lines;  // XF_ETMASA after FAC_RIND on every line
    const char* vliv_after_lines;
  };
  // 000012's client has debit account 4111.1, which replaces the document's 4111.9; 000010 keeps
  // its own 4111.
  const Case cases[] = {
      {"000012", 'V', "4111.1     ", "30", "0"},  // the line's price is 0: no delivery value
      {"000010", 'V', "4111       ", "45", "375"},
      {"000010", ' ', "4111       ", "7", "70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nr) + " activity '" + c.activity + "'");
    // Kept for the whole iteration; fac_activity() is checked to report it while FAC_INCEPUT and
    // FAC_RIND run.
    facvalid::Activity act(c.activity);
    ASSERT_TRUE(on_document("FACT", c.nr));
    xb::Runtime::PrivateScope scope(rt());
    EXPECT_EQ(eval("FAC_INCEPUT()"), ".T.");
    EXPECT_EQ(eval("XF_CONTCLIENT"), c.account);
    EXPECT_EQ(fac_activity(), c.activity);
    (void)facvalid::for_each_line("FACT ", c.nr, [&] {
      (void)rt().eval("FAC_RIND()");
      return true;
    });
    EXPECT_EQ(eval("XF_ETMASA"), c.masa_after_lines);
    EXPECT_EQ(eval("XF_ETVLIV"), c.vliv_after_lines);
    // Both invoices have an XA01 line, whose tariff code is marked "D", so the transport risk is
    // set in every case.
    EXPECT_EQ(eval("XF_EXRISCET"), ".T.");
  }
}

// The risk marks come from user file u3 only while it is open.
TEST_F(FacXfTest, FiscalRiskNeedsTheUserFileOpen) {
  start();
  // Only u3 is closed; XF_NC still comes from the catalogue, but no risk mark does.
  ASSERT_TRUE(areas().close(areas().area_of("u3")).ok());
  check_cases(*this, {{"FACT", "000010", "XA01", "XF_NC", "22021000    "},
                      {"FACT", "000010", "XA01", "XF_RISCEF .OR. XF_RISCET .OR. XF_EXRISCET", ".F."}});
}

TEST_F(FacXfTest, VatOperationNameFromTheDictionary) {
  start();
  ASSERT_TRUE(on_document("FACT", "000010"));  // OPTVA "1Aa"
  struct Case {
    // A private XF_OPTVA overrides the document's code inside the scope; without one the name
    // comes from 000010's "1Aa".
    const char* optva;  // nullptr: no XF_OPTVA, the document's code
    const char* name;
  };
  // "1" and "2Sb" hold neither Aa nor Iz, so their names are empty.
  const Case cases[] = {
      {"1Aa", "Livrari taxabile de bunuri"}, {"1Iz", "TVA la incasare"}, {"zI1", "TVA la incasare"},
      {"1", ""}, {"2Sb", ""}, {nullptr, "Livrari taxabile de bunuri"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.optva ? c.optva : "NIL");
    xb::Runtime::PrivateScope scope(rt());
    if (c.optva) rt().make_private("XF_OPTVA", Value(c.optva));
    EXPECT_EQ(eval("TRIM(XF_DENOPTVA())"), c.name);
  }
}

// XF_CHEIE gives the whole key of an order, XF_GRCHEIE its part before
// "//" (the group of a print order); an order that is not there gives NIL.
TEST_F(FacXfTest, IndexKeysAndTheirGroupPart) {
  start();
  ASSERT_TRUE(on_line("FACT", "000010", "XA01"));
  // Order 4's key: TIP+NRFAC, then GRUPA and CODMAT with their padding.
  const std::string line_key = "FACT 000010ALIM  XA01" + std::string(11, ' ');
  EXPECT_EQ(eval("XF_CHEIE(4)"), line_key);
  // Order 4's expression has no "//", so the group part is the whole key.
  EXPECT_EQ(eval("XF_GRCHEIE(4)"), line_key);
  EXPECT_EQ(eval("XF_CHEIE(1)"), "FACT 000010");
  // An order that does not exist gives NIL, as does a text argument.
  EXPECT_EQ(eval("XF_CHEIE(9)"), "NIL");
  EXPECT_EQ(eval("XF_GRCHEIE('4')"), "NIL");

  // A print order whose key marks its group part.
  dbf::Table* lines = table("facr");
  // A temporary index whose expression marks the group part with "//" after GRUPA.
  dbf::IndexSpec spec(dir_ + "FACRPRT", "TIP+NRFAC+GRUPA//+CODMAT");
  spec.temporary = true;
  // The native key concatenates all four fields and ignores the marker, so XF_CHEIE still gives
  // the whole line key.
  spec.key_expr = dbf::native_expr(spec.key, [lines] {
    Value out;
    std::string key;
    for (const char* f : {"TIP", "NRFAC", "GRUPA", "CODMAT"})
      if (lines->get(f, &out).ok()) key += out.str();
    return Value(key);
  });
  // The record number is saved and restored around create_index, so both calls below read the key
  // of the same line.
  const uint32_t here = lines->recno();
  ASSERT_TRUE(lines->create_index(spec).ok());
  ASSERT_TRUE(lines->go_to(here).ok());
  // The new index's order number, read after create_index.
  const int order = lines->order();
  EXPECT_EQ(eval("XF_CHEIE(" + std::to_string(order) + ")"), line_key);
  // The group part stops at "//": TIP+NRFAC+GRUPA, without CODMAT.
  EXPECT_EQ(eval("XF_GRCHEIE(" + std::to_string(order) + ")"), "FACT 000010ALIM  ");
}

struct PackCase {
  const char* name;
  double qty, factor;
  const char* unit;     // packing unit
  const char* umamb;    // XF_UMAMB()
  const char* cantamb;  // XF_CANTAMB()
};

// The lot's packing and the line's quantity give the packing texts.
TEST_F(FacXfTest, PackingTextsFollowTheLotsFactor) {
  // 30 / 12 gives 2 whole packs and a rest of 6, while 24 / 12 gives exactly 2. 5 is under one
  // pack, so the text is empty. A factor of 2.5 is shown as a decimal count: 10 / 2.5 = 4.000.
  // With factor 0 XF_UMAMB holds only the article's unit.
  const PackCase cases[] = {
      {"no packing", 30, 0, "", "KG                  ", ""},
      {"whole packs and a rest", 30, 12, "BAX", "BAX =     12.000 KG ", "2 BAX + 6"},
      {"whole packs only", 24, 12, "BAX", "BAX =     12.000 KG ", "2 BAX"},
      {"not one whole pack", 5, 12, "BAX", "BAX =     12.000 KG ", ""},
      {"a fractional factor", 10, 2.5, "SAC", "SAC =      2.500 KG ", "4.000 SAC"},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The files are patched directly while the program is stopped. Every case writes both fields,
    // so nothing is left over from the case before.
    for (const schema::TableLayout* l : {&schema::lotm(), &schema::facr()}) {
      std::unique_ptr<dbf::Table> t;
      ASSERT_TRUE(dbf::Table::open(dir_ + l->file, {true, false}, &t).ok());
      // go_top reaches the first physical records, which lot_records and line_records make the
      // currency invoice's lot and its XA01 line.
      ASSERT_TRUE(t->go_top().ok());  // the currency invoice's lot and line
      if (l == &schema::lotm())
        ASSERT_TRUE(t->put("FCTCV", n(c.factor, 3)).ok() && t->put("UMAMB", Value(c.unit)).ok());
      else
        ASSERT_TRUE(t->put("CANT", n(c.qty, 3)).ok());
      ASSERT_TRUE(t->close().ok());
    }
    // Started per case so the program opens the freshly patched files; the stop at the end closes
    // them before the next case writes.
    start();
    ASSERT_TRUE(on_line("FACT", "000010", "XA01"));
    {
      xb::Runtime::PrivateScope scope(rt());
      EXPECT_EQ(eval("XF_VARIABILE()"), ".T.");
      EXPECT_EQ(eval("XF_UMAMB()"), c.umamb);
      EXPECT_EQ(eval("XF_CANTAMB()"), c.cantamb);
    }
    // Outside a line there is no unit.
    ASSERT_TRUE(on_document("FACT", "000010"));
    xb::Runtime::PrivateScope scope(rt());
    EXPECT_EQ(eval("XF_VARIABILE()"), ".T.");
    // From the header alone both functions give empty text.
    EXPECT_EQ(eval("XF_UMAMB() + XF_CANTAMB()"), "");
    stop();
  }
}

// The distinct applied rates in the lines' print order, for the document
// fac stands on.
TEST_F(FacXfTest, AppliedRatesOfTheDocumentsLines) {
  start();
  struct Case {
    const char* nr;
    const char* rates;
  };
  // 000014 is asked twice, after another document, to show the result depends only on the current
  // document. 000010 gives {19,0} from its two lines, and 000013's single line gives {19}.
  const Case cases[] = {{"000014", "{19,9,0}"}, {"000010", "{19,0}"}, {"000014", "{19,9,0}"}, {"000013", "{19}"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nr);
    ASSERT_TRUE(on_document("FACT", c.nr));
    EXPECT_EQ(eval("XF_COTETVA()"), c.rates);
  }
}

TEST_F(FacXfTest, StepTableLookup) {
  start();
  const std::string table = "{{1, 'a'}, {10, 'b'}, {20, 'c'}}";
  struct Case {
    const char* args;
    const char* result;
  };
  // Each number takes the text of the first pair whose threshold is not below it: 0.5 → a, 5 and
  // 10 → b, 10.01 → c. Above every threshold, or with an empty or NIL table, the result is 0.
  // Entries that are not two-element pairs are skipped, so {7,'d'} answers 5.
  const Case cases[] = {
      {"0.5, T", "a"}, {"5, T", "b"}, {"10, T", "b"}, {"10.01, T", "c"}, {"25, T", "0"},
      {"5, {}", "0"},  {"5, NIL", "0"}, {"5, {{1}, 'x', {7, 'd'}}", "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    xb::Runtime::PrivateScope scope(rt());
    // T is created again in each case's own scope.
    rt().make_private("T", rt().eval(table));
    EXPECT_EQ(eval(std::string("XF_FCTINT(") + c.args + ")"), c.result);
  }
}

// XF_CONT gives the stock accounts of a location and group by reference.
TEST_F(FacXfTest, StockAccountsComeBackByReference) {
  start();
  // The stock-accounts table is not among the aliases start opens.
  ASSERT_TRUE(H_USEALIAS(AliasList{"cnts"}));
  xb::Runtime::PrivateScope scope(rt());
  // Every output starts as a string and is passed with @, so XF_CONT writes back through the
  // references.
  rt().exec("T := '', C := '', CD := '', CV := '', CC := '', GI := '', GID := '', GE := '', GED := ''");
  const Value found = rt().eval("XF_CONT('D1', 'ALIM', @T, @C, @CD, @CV, @CC, @GI, @GID, @GE, @GED)");
  StockAccounts expected;
  // The expected values come straight from CNTS_GETCONT for the same location and group.
  ASSERT_TRUE(CNTS_GETCONT("D1", "ALIM", expected));
  EXPECT_TRUE(found.logical());
  EXPECT_EQ(eval("T"), expected.type);
  EXPECT_EQ(eval("TRIM(C) + '/' + TRIM(CV)"), "371/707");
  // GED is the eighth account passed after T, hence accounts[7].
  EXPECT_EQ(eval("GED"), expected.accounts[7]);
}

}  // namespace
}  // namespace vd::facxftest
