// A new issue document's initial values and proposed numbers, and the
// buffer's round trip through an edit.
#include "platform/xbase/text.h"
#include "tests/issues/fac/fac_test_base.h"

namespace vd::factest {
namespace {

// The demo numbers its documents through the command NRD_MV: invoices
// in series ALF, returns and notices without series.
TEST_F(FacTest, ANewDocumentStartsWithTheTypesValuesAndTheNextNumbers) {
  struct Case {
    const char* journal;
    const char* type;
    const char* number;
    const char* series;
    const char* nrrs;
    const char* layout;
    bool vat;
  } cases[] = {
      {"MVF", "FACT", "000004", "ALF", "000000000004", "lTsJxSm", true},
      {"MVR", "RETUR", "000002", "   ", "            ", "vTm", true},
      {"MVI", "AVIZ", "000002", "   ", "            ", "lxS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journal);
    ASSERT_TRUE(begin_document(c.journal, c.type));
    EXPECT_EQ(text("FAC_NRFAC"), c.number);
    EXPECT_EQ(text("FAC_INTRS"), c.series);
    EXPECT_EQ(text("FAC_NRRS"), c.nrrs);
    EXPECT_FALSE(eval("FAC_MODRS").logical());
    EXPECT_EQ(text("FAC_FL"), c.layout);
    EXPECT_EQ(eval("FAC_FACTVA").logical(), c.vat);
    EXPECT_EQ(text("FAC_TIPBENEF"), "F");
    EXPECT_EQ(eval("FAC_DATAFAC").date(), day(2026, 3, 15));
    EXPECT_EQ(eval("FAC_DSCAD").date(), day(2026, 4, 14));  // 30 days to collect
    EXPECT_EQ(text("FAC_STARE"), "   ");
    EXPECT_EQ(num("FAC_VALINC"), 0);
    EXPECT_FALSE(eval("FAC_ADDRIND").logical());
  }
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  EXPECT_EQ(text("FAC_TXTLIB"), "Marfa circula pe raspunderea cumparatorului.");
  EXPECT_FALSE(begin_document("MVF", "NUEX"));
}

// An edit stores what the buffer carries and nothing else: a field
// another module wrote since the read (the e-invoice state) stays.
TEST_F(FacTest, TheBufferComesBackAsStoredAndLeavesOtherModulesFieldsAlone) {
  ASSERT_TRUE(stand_on("FACT", "000002"));
  FAC_READ();
  EXPECT_EQ(text("FAC_INTRS"), "ALF");
  EXPECT_EQ(text("FAC_NRRS"), "000000000002");
  EXPECT_EQ(xb::text::trim(text("PART_INITIALE")), "BETA IMPEX SA");
  EXPECT_EQ(xb::text::trim(text("PART_LOC")), "Cluj-Napoca");
  EXPECT_EQ(xb::text::trim(text("PART_CODFIS")), "RO23456783");
  EXPECT_EQ(text("FAC_FL"), "lTsJxSm");
  EXPECT_EQ(num("FAC_VALRAB"), 0);
  const double total = num("FAC_VALINC");
  poke_doc("FACT", "000002", "EF_STA", Value("OK"));
  set("FAC_NRCMD", Value("CMD-77      "));
  set("FAC_NRRS", Value("000000000009"));
  set("X_OPER", Value("E"));
  ASSERT_TRUE(FAC_RECOP()) << messages();
  EXPECT_EQ(stored("FACT", "000002", "NRCMD").str(), "CMD-77      ");
  EXPECT_EQ(stored("FACT", "000002", "NRRS").str(), "ALF000000000009");
  EXPECT_EQ(stored("FACT", "000002", "NB_UPD").n(), 1);
  EXPECT_EQ(stored("FACT", "000002", "EF_STA").str(), "OK");
  EXPECT_EQ(stored("FACT", "000002", "VALINC").n(), total);
  ASSERT_TRUE(stand_on("FACT", "000002"));
  FAC_READ();
  EXPECT_EQ(text("FAC_NRCMD"), "CMD-77      ");
  EXPECT_EQ(num("FAC_NB_UPD"), 1);
}

// A return notes whether its invoice has lines; a changed free text is
// stored.
TEST_F(FacTest, AReturnKnowsItsInvoicesLinesAndAChangedTextIsStored) {
  ASSERT_TRUE(stand_on("RETUR", "000001"));
  FAC_READ();
  EXPECT_TRUE(eval("FAC_REF").logical());
  ASSERT_TRUE(stand_on("AVIZ", "000001"));
  FAC_READ();
  EXPECT_FALSE(eval("FAC_REF").logical());

  ASSERT_TRUE(stand_on("FACT", "000001"));
  FAC_READ();
  set("X_OPER", Value("E"));
  set("FAC_TXTLIB", Value("Alt text liber, ceva mai lung decit cel dinainte, pe doua rinduri.\r\nAl doilea rind."));
  ASSERT_TRUE(FAC_RECOP()) << messages();
  ASSERT_TRUE(stand_on("FACT", "000001"));
  FAC_READ();
  EXPECT_EQ(text("FAC_TXTLIB"), "Alt text liber, ceva mai lung decit cel dinainte, pe doua rinduri.\r\nAl doilea rind.");
}

}  // namespace
}  // namespace vd::factest
