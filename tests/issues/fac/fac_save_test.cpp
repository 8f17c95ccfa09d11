// The header's saves: an add stores only numbers nobody has, an edit only
// over the record as it was read, and a delete only a document without
// lines or collections, lines looked for under the header's lock.
#include <functional>

#include "issues/fac/fac_schema.h"
#include "tests/issues/fac/fac_test_base.h"

namespace vd::factest {
namespace {

// Each add starts from the numbers the demo's command offers (FACT
// 000004, special-regime number ALF 000000000004).  A typed number that is
// taken is refused naming it, and the add stays an add.
TEST_F(FacTest, AnAddStoresOnlyNumbersNoDocumentHasAndAppendsNothingWhenRefused) {
  append_docs({doc_row("MVF", "FACX", "000010")});
  struct Case {
    const char* name;
    const char* number;
    const char* nrrs;
    const char* refusal;  // nullptr: stored
  } cases[] = {
      {"type and number taken", "000001", "000000000020", "*** Nr.factura 000001 EXISTENT !"},
      {"journal and number taken by another type", "000010", "000000000020", "*** Nr.factura 000010 EXISTENT !"},
      {"series and special-regime number taken", "000020", "000000000001",
       "*** Nr.regim special ALF 000000000001 EXISTENT !"},
      {"no number", "      ", "000000000020", "*** Nr.factura vid !"},
      {"all free", "000021", "000000000021", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool stored_now = c.refusal == nullptr;
    const size_t before = stored_count(true);
    ASSERT_TRUE(begin_document("MVF", "FACT"));
    set("FAC_NRFAC", Value(c.number));
    set("FAC_NRRS", Value(c.nrrs));
    set("FAC_CODBENEF", Value("1002   "));
    set("X_OPER", Value("A"));
    forget_messages();
    EXPECT_EQ(eval("FAC_RECOP()").logical(), stored_now);
    EXPECT_EQ(stored_count(true), before + (stored_now ? 1 : 0));
    EXPECT_EQ(text("X_OPER"), stored_now ? "E" : "A");
    EXPECT_EQ(eval("FAC_ADDRIND").logical(), stored_now);
    EXPECT_EQ(messages(), stored_now ? "" : std::string(c.refusal) + "\n");
    if (!stored_now) {
      EXPECT_EQ(text("FAC_NRFAC"), c.number);
    }
  }
  EXPECT_EQ(stored("FACT", "000021", "CODBENEF").str(), "1002   ");
  EXPECT_EQ(stored("FACT", "000021", "NRRS").str(), "ALF000000000021");
  // The add became an edit: the next save writes the same record.
  set("FAC_NRCMD", Value("C1"));
  EXPECT_TRUE(FAC_RECOP()) << messages();
  EXPECT_EQ(stored("FACT", "000021", "NRCMD").str().substr(0, 2), "C1");
  EXPECT_EQ(stored_count(true), 7u);  // the demo's five, the row above and the add
}

// Numbers proposed when the form opened and taken since by another
// station move on to the next free ones, each with its warning; what the
// user typed elsewhere in the form is stored with them.
TEST_F(FacTest, ProposedNumbersTakenMeanwhileMoveOnToTheNextFree) {
  struct Case {
    const char* name;
    std::vector<vdinit::Record> others;  // stored after the proposal
    const char* number;
    const char* nrrs;
    const char* warnings;
  } cases[] = {
      {"number and special-regime number", {doc_row("MVF", "FACT", "000004", "ALF000000000004")}, "000005",
       "ALF000000000005",
       "*   Nr.factura 000004 ocupat de alt utilizator -> 000005\n"
       "*   Nr.regim special ALF 000000000004 ocupat de alt utilizator -> 000000000005\n"},
      {"the number and the one after it",
       {doc_row("MVF", "FACX", "000006", "ALF000000000090"), doc_row("MVF", "FACT", "000007", "ALF000000000091")},
       "000008", "ALF000000000006",
       "*   Nr.factura 000006 ocupat de alt utilizator -> 000008\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(begin_document("MVF", "FACT"));
    set("FAC_CODBENEF", Value("1002   "));
    append_docs(c.others);
    set("X_OPER", Value("A"));
    forget_messages();
    EXPECT_TRUE(eval("FAC_RECOP()").logical()) << messages();
    EXPECT_EQ(messages(), c.warnings);
    EXPECT_EQ(text("FAC_NRFAC"), std::string(c.number));
    EXPECT_EQ(stored("FACT", c.number, "NRRS").str(), c.nrrs);
    EXPECT_EQ(stored("FACT", c.number, "CODBENEF").str(), "1002   ");
  }
}

TEST_F(FacTest, AnEditOverAnotherStationsChangeIsRefused) {
  ASSERT_TRUE(stand_on("FACT", "000001"));
  FAC_READ();
  poke_doc("FACT", "000001", "NB_UPD", Value::num(4));
  set("FAC_NRCMD", Value("MINE"));
  set("X_OPER", Value("E"));
  forget_messages();
  EXPECT_FALSE(FAC_RECOP());
  EXPECT_EQ(messages(), "*** Modificari de alt utilizator. MODIFICARE ABANDONATA !\n");
  EXPECT_EQ(stored("FACT", "000001", "NRCMD").str().substr(0, 4), "    ");
}

// Each document is read, then another station may change something,
// then the confirmed delete runs.
TEST_F(FacTest, ADeleteIsRefusedByLinesCollectionsOrAnotherStationsChange) {
  append_docs({doc_row("MVF", "FACT", "000030"), doc_row("MVF", "FACT", "000031"), doc_row("MVF", "FACT", "000032"),
               doc_row("MVF", "FACT", "000033"), doc_row("MVI", "AVIZ", "000034")});
  const auto line_for = [this](const char* type, const char* number) {
    append_shared(schema::facr(), "", {{{"TIP", Value(type)}, {"NRFAC", Value(number)}, {"CODMAT", Value("ALIM001")},
                                        {"CANT", Value::num(1, 3)}}});
  };
  const auto collection_for = [this](const char* number) {
    append_shared(trantest::inc(), "USER/", {{{"NRFAC", Value(number)}, {"TIPFACT", Value(" ")}}});
  };
  struct Case {
    const char* name;
    const char* type;
    const char* number;
    std::function<void()> meanwhile;
    const char* message;
  } cases[] = {
      {"lines from the start", "FACT ", "000001", [] {}, "Factura/doc.iesire are rinduri. STERGERE ABANDONATA !"},
      {"a line another station added after the read", "FACT ", "000030", [&] { line_for("FACT ", "000030"); },
       "Factura/doc.iesire are rinduri. STERGERE ABANDONATA !"},
      {"a collection of the invoice", "FACT ", "000031", [&] { collection_for("000031"); },
       "Factura existenta in Incasari. STERGERE ABANDONATA !"},
      {"another station's change", "FACT ", "000032", [&] { poke_doc("FACT", "000032", "NB_UPD", Value::num(7)); },
       "Modificari de alt Utilizator. STERGERE ABANDONATA !"},
      {"an invoice free to go", "FACT ", "000033", [] {}, ""},
      {"collections are only looked for on invoices", "AVIZ ", "000034", [&] { collection_for("000034"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(stand_on(c.type, c.number));
    FAC_READ();
    c.meanwhile();
    set("X_OPER", Value("D"));
    forget_messages();
    const bool deleted = FAC_RECOP();
    EXPECT_EQ(deleted, *c.message == '\0');
    EXPECT_EQ(stored(c.type, c.number, "NRFAC").is_nil(), deleted);
    if (*c.message) {
      EXPECT_NE(messages().find(std::string("*** ") + c.message), std::string::npos) << messages();
    }
  }
}

}  // namespace
}  // namespace vd::factest
