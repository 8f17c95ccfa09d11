// The numbers a new invoice is offered: from the numbering command's
// sections (script mode) or from the numbering ranges (range mode), and
// the range check of an add.
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "platform/xbase/text.h"
#include "reference/partners/d394t_schema.h"
#include "tests/issues/fac/fac_test_base.h"

namespace vd::factest {
namespace {

class FacNumberTest : public FacTest {
 protected:
  void add_range(const char* kind, const char* series, const char* rs_first, const char* rs_last,
                 const char* nr_first, const char* nr_last) {
    append_shared(schema::x2(), "",
                  {{{"SX2A1", Value(day(2026, 1, 1))}, {"SX2B1", Value("MV")}, {"SX2C0", Value(kind)},
                    {"SX2D0", Value(series)}, {"SX2D1", Value(rs_first)}, {"SX2D2", Value(rs_last)},
                    {"SX2E1", Value(nr_first)}, {"SX2E2", Value(nr_last)}}});
  }
  void add_command(const char* code, const char* script) {
    append_shared(schema::gcmd(), "",
                  {{{"COD", Value(code)}, {"NUME", Value("Numerotare")}, {"DESCH", Value(true)}, {"CMD", Value(script)}}});
  }
  void add_type(const char* journal, const char* code, const char* layout) {
    std::string memo;
    (void)H_PUTSUBMEMO(memo, "MACHETA", layout);
    append_shared(schema::tdoc(), "",
                  {{{"NRJUR", Value(trantest::padr_text(journal, 5))}, {"COD", Value(code)}, {"MODEL", Value("A")},
                    {"DENUM", Value("Test")}, {"DESCH", Value(true)}, {"DESCR", Value(memo)}}});
  }
};

// One invoice begun in range mode, its series changed from range to
// range; each change offers that range's numbers.
TEST_F(FacNumberTest, RangeModeOffersTheRangesFirstOrNextNumbersAsTheSeriesChanges) {
  ASSERT_TRUE(set_numbering(dir_, ".T."));
  struct Case {
    const char* name;
    const char* kind;
    const char* series;
    const char* rs_first;
    const char* rs_last;
    const char* nr_first;
    const char* nr_last;
    std::vector<vdinit::Record> docs;
    bool ok;
    const char* number;
    const char* nrrs;
  } cases[] = {
      {"both first numbers free", "F ", "BB0", "000000000100", "", "A00001", "A00050", {}, true, "A00001",
       "000000000100"},
      {"next after the larger of both journals", "F ", "BB1", "000000000100", "", "B00001", "B00050",
       {doc_row("MVF", "FACT", "B00001", "BB1000000000100"), doc_row("MVR", "RETUR", "B00007")}, true, "B00008",
       "000000000101"},
      {"first special-regime number used only", "F ", "BB2", "000000000100", "", "D00001", "D00050",
       {doc_row("MVF", "FACT", "X00001", "BB2000000000100")}, true, "D00001", "000000000101"},
      {"last invoice number used by the returns", "F ", "BB3", "000000000100", "", "E00001", "E00050",
       {doc_row("MVF", "FACT", "E00001"), doc_row("MVR", "RETUR", "E00050")}, true, "      ", "000000000100"},
      {"FA ranges carry no special-regime number", "FA", "BB4", "000000000100", "", "F00001", "F00050",
       {doc_row("MVF", "FACT", "F00001")}, true, "F00002", "            "},
      {"last special-regime number used", "F ", "BB5", "000000000001", "000000000002", "G00001", "G00050",
       {doc_row("MVF", "FACT", "G00001", "BB5000000000002")}, true, "G00002", "            "},
      {"numbers beyond the range are not its own", "F ", "BB6", "000000000001", "", "H00001", "H00009",
       {doc_row("MVF", "FACT", "H00001", "BB6000000000001"), doc_row("MVF", "FACT", "H00003"),
        doc_row("MVF", "FACT", "H00010")}, true, "H00004", "000000000002"},
      {"an open range ends where the next one begins", "F ", "BB7", "000000000001", "", "J00001", "",
       {doc_row("MVF", "FACT", "J00001", "BB7000000000001"), doc_row("MVF", "FACT", "J00050")}, true, "      ",
       "000000000002"},
  };
  for (const Case& c : cases) {
    add_range(c.kind, c.series, c.rs_first, c.rs_last, c.nr_first, c.nr_last);
    if (!c.docs.empty()) append_docs(c.docs);
  }
  add_range("F ", "BB7", "000000000003", "", "J00051", "J00099");
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set("FAC_INTRS", Value(c.series));
    EXPECT_EQ(eval("VAL_INTRSG()").logical(), c.ok);
    EXPECT_EQ(text("FAC_INTRS"), c.series);
    EXPECT_EQ(text("FAC_NRFAC"), c.number);
    EXPECT_EQ(text("FAC_NRRS"), c.nrrs);
    EXPECT_FALSE(eval("FAC_MODRS").logical());
  }
  forget_messages();
  set("FAC_INTRS", Value("ZZZ"));
  EXPECT_FALSE(VAL_INTRSG());
  EXPECT_EQ(text("FAC_NRFAC"), "      ");
  EXPECT_NE(messages().find("Nu exista interval declarat pt.nr.serie regim sp. ZZZ/15.03.2026!"), std::string::npos)
      << messages();
}

// The demo's own ranges, with no range of the test's: a new invoice goes
// on from the series' last numbers, as wide as the documents', and its
// add passes the range check.
TEST_F(FacNumberTest, TheDemosRangesNumberANewInvoiceInRangeMode) {
  ASSERT_TRUE(set_numbering(dir_, ".T."));
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  EXPECT_EQ(text("FAC_INTRS"), "ALF");
  EXPECT_EQ(text("FAC_NRFAC"), "000004");
  EXPECT_EQ(text("FAC_NRRS"), "000000000004");
  set("FAC_CODBENEF", Value("1001   "));
  set("X_OPER", Value("A"));
  forget_messages();
  EXPECT_TRUE(FAC_RECOP()) << messages();
  EXPECT_EQ(stored("FACT", "000004", "NRRS").str(), "ALF000000000004");
}

// A new invoice takes the series of the browse's invoice, and the
// installation's adjustment command has the last word on the numbers.
TEST_F(FacNumberTest, RangeModeTakesTheBrowsedSeriesAndTheAdjustmentCommandsNumbers) {
  ASSERT_TRUE(set_numbering(dir_, ".T."));
  add_range("F ", "KKK", "000000000001", "", "K00001", "K00099");
  append_docs({doc_row("MVF", "FACT", "K00001", "KKK000000000001"), doc_row("MVF", "FACT", "K00004", "KKK000000000004")});
  ASSERT_TRUE(stand_on("FACT", "K00004"));
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  EXPECT_EQ(text("FAC_INTRS"), "KKK");
  EXPECT_EQ(text("FAC_NRFAC"), "K00005");
  EXPECT_EQ(text("FAC_NRRS"), "000000000005");

  FAC_GCMD_BEGIN(">");
  add_command("X2_AF", "X2_NRFAC := \"Q\" + SUBSTR(X2_NRFAC, 2)\r\nX2_NRRS := \"777\"\r\n");
  ASSERT_TRUE(stand_on("FACT", "K00004"));
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  EXPECT_EQ(text("FAC_NRFAC"), "Q00005");
  EXPECT_EQ(text("FAC_NRRS"), "777         ");
}

// Script mode: the special-regime number follows the series' last one,
// is typed when the type asks for it or the series has none, and a
// number some document already has is offered blank.
TEST_F(FacNumberTest, ScriptModeFollowsTheSeriesAndBlanksANumberInUse) {
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  EXPECT_EQ(text("FAC_NRRS"), "000000000004");
  EXPECT_FALSE(eval("FAC_MODRS").logical());
  set("FAC_INTRS", Value("NEW"));
  EXPECT_TRUE(eval("VAL_INTRS()").logical());
  EXPECT_EQ(text("FAC_NRRS"), "            ");
  EXPECT_TRUE(eval("FAC_MODRS").logical());
  set("FAC_INTRS", Value("ALF"));
  EXPECT_TRUE(VAL_INTRS());
  EXPECT_EQ(text("FAC_NRRS"), "000000000004");

  add_type("MV", "FACN ", "T#");
  ASSERT_TRUE(begin_document("MVF", "FACN"));
  EXPECT_EQ(text("FAC_INTRS"), "ALF");
  EXPECT_EQ(text("FAC_NRRS"), "            ");
  EXPECT_TRUE(eval("FAC_MODRS").logical());

  append_docs({doc_row("MVI", "FACT", "000004")});
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  EXPECT_EQ(text("FAC_NRFAC"), "      ");
}

// The numbering command stays begun between documents; another command
// begun meanwhile and left current does not number the next one.
TEST_F(FacNumberTest, TheNextDocumentIsNumberedByTheNumberingCommandWhateverIsCurrent) {
  ASSERT_TRUE(begin_document("MVF", "FACT"));
  EXPECT_EQ(xb::text::trim(GCMD_DESCR().code), "NRD_MV");
  ASSERT_TRUE(GCMD_BEGIN("RUND"));
  ASSERT_TRUE(begin_document("MVI", "AVIZ"));
  EXPECT_EQ(text("FAC_NRFAC"), "000002");
  GCMD_END();
  GCMD_END();
  ASSERT_TRUE(begin_document("MVR", "RETUR"));
  EXPECT_EQ(text("FAC_NRFAC"), "000002");
}

// The station's fiscal receipts are numbered by their own command, which
// must exist, and take no special-regime number.
TEST_F(FacNumberTest, FiscalReceiptsNeedTheirOwnCommand) {
  add_type("MV", "BONF ", "T");
  try {
    (void)begin_document("MVF", "BONF");
    ADD_FAILURE() << "the program went on without NRD_MB";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "NRD_MB -comanda generala inexistenta!");
  }
  add_command("NRD_MB", "#NRD_MVFR1\r\nFAC_NRFAC := \"B00001\"; FAC_INTRS := \"BON\"\r\n#SFIRSIT_NRD_MVFR1\r\n");
  ASSERT_TRUE(begin_document("MVF", "BONF"));
  EXPECT_EQ(xb::text::trim(GCMD_DESCR().code), "NRD_MB");
  EXPECT_EQ(text("FAC_NRFAC"), "B00001");
  EXPECT_EQ(text("FAC_INTRS"), "BON");
  EXPECT_EQ(text("FAC_NRRS"), "            ");
  EXPECT_FALSE(eval("FAC_MODRS").logical());
  set("FAC_CODBENEF", Value("1001   "));
  set("X_OPER", Value("A"));
  EXPECT_TRUE(FAC_RECOP()) << messages();  // blank special-regime number of a fiscal receipt
  EXPECT_EQ(stored("BONF", "B00001", "NRRS").str(), "BON            ");
}

// In range mode an add whose numbers lie outside every range of its
// series is refused, or only warned of when the parameter is false.
TEST_F(FacNumberTest, AnAddOutsideItsRangeIsRefusedOrWarnedOfByTheParameter) {
  add_range("F ", "RRR", "000000000010", "000000000020", "R00001", "R00050");
  add_type("MV", "BONF ", "T");
  add_command("NRD_MB", "");
  struct Case {
    const char* parameter;
    const char* type;
    const char* series;
    const char* number;
    const char* nrrs;
    const char* message;
    bool stored;
  } cases[] = {
      {".T.", "FACT", "RRR", "R00051", "000000000011", "*** Nr.fac.in afara intervalului!", false},
      {".T.", "FACT", "RRR", "R00002", "000000000021", "*** Nr.regim sp.in afara intervalului!", false},
      {".T.", "FACT", "QQQ", "R00003", "000000000011",
       "*** Nu exista interval declarat pt.nr.serie regim sp. QQQ/15.03.2026!", false},
      {".T.", "BONF", "RRR", "R00004", "", "*** Bon fiscal, Tip plaja trebuie sa fie FA!", false},
      {".F.", "FACT", "RRR", "R00052", "000000000012", "*   Nr.fac.in afara intervalului!", true},
      {".T.", "FACT", "RRR", "R00005", "000000000013", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + c.number);
    ASSERT_TRUE(set_numbering(dir_, c.parameter));
    const size_t before = stored_count(true);
    ASSERT_TRUE(begin_document("MVF", c.type));
    set("FAC_INTRS", Value(c.series));
    set("FAC_NRFAC", Value(c.number));
    set("FAC_NRRS", Value(trantest::padr_text(c.nrrs, 12)));
    set("FAC_CODBENEF", Value("1001   "));
    set("X_OPER", Value("A"));
    forget_messages();
    EXPECT_EQ(FAC_RECOP(), c.stored);
    const std::string said = messages();
    if (*c.message) {
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "");
    }
    EXPECT_EQ(stored_count(true), before + (c.stored ? 1 : 0));
  }
}

}  // namespace
}  // namespace vd::factest
