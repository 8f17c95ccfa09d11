// Document types: the add and delete protocols and their refusals.
#include <functional>

#include "documents/tdoc/tdoc_rec.h"
#include "tests/documents/journals/tjur_fixture.h"

namespace vd::test {

namespace {

// Documents that name a type: receipts, issues and cash documents.
const schema::TableLayout& receipts() {
  // A receipts table whose column TIPDCM names the document's type code; the delete check reads
  // the type column of each table.
  static const schema::TableLayout t{"tran", "TRAN", "Receptii", {{"NRJUR", 'C', 5, 0}, {"TIPDCM", 'C', 5, 0}}, {}, ""};
  return t;
}
const schema::TableLayout& issues() {
  static const schema::TableLayout t{"fac", "FAC", "Facturi", {{"NRJUR", 'C', 5, 0}, {"TIP", 'C', 5, 0}}, {}, ""};
  return t;
}
const schema::TableLayout& cash() {
  static const schema::TableLayout t{"inc", "INC", "Incasari", {{"NRJUR", 'C', 5, 0}, {"TIPDOC", 'C', 5, 0}}, {}, ""};
  return t;
}

class TdocSaveTest : public JournalsTest {
 protected:
  void set(const char* name, xb::Value v) { program().assign(name, std::move(v)); }
  // tdoc on the type (record number) and its buffer read.
  void read(uint32_t recno) {
    ASSERT_TRUE(open("tjur"));
    ASSERT_TRUE(open("tdoc")->go_to(recno).ok());
    TDOC_READ();
  }
  // True when the record exists and is not marked deleted.
  bool live(uint32_t recno) {
    dbf::Table* t = open("tdoc");
    return t->go_to(recno).ok() && !t->deleted();
  }
};

TEST_F(TdocSaveTest, DeleteRefusesAModelAWhileDocumentsOfItsFamilyUseIt) {
  add_journals({{"MR"}, {"MRA"}, {"MV"}, {"MI"}, {"MIC"}});
  add_types({{"MR   ", "NIR  ", "A", ""},   // 1: receipts of MRA use it
             {"MR   ", "NIR  ", "B", ""},   // 2: a further form: deletable
             {"MV   ", "FACT ", "A", ""},   // 3: issues use it
             {"MIC  ", "CHIT ", "A", ""},   // 4: cash documents of MI only, not MIC
             {"MRA  ", "AVIZ ", "A", ""}});  // 5: unused
  add_table(receipts());
  add_table(issues());
  add_table(cash());
  // MRA uses NIR, which blocks MR NIR A. Fac with journal XX still blocks MV FACT A. The MI cash
  // row does not block MIC CHIT A.
  add_rows("tran", {{{"NRJUR", xb::Value("MRA  ")}, {"TIPDCM", xb::Value("NIR  ")}}});
  add_rows("fac", {{{"NRJUR", xb::Value("XX   ")}, {"TIP", xb::Value("FACT ")}}});
  add_rows("inc", {{{"NRJUR", xb::Value("MI   ")}, {"TIPDOC", xb::Value("CHIT ")}}});
  struct Case {
    uint32_t recno;
    const char* refusal;
  } cases[] = {
      {1, "Tip document existent in Receptii STERGERE ABANDONATA !"},
      {2, ""},
      {3, "Tip document existent in Facturi/Iesiri STERGERE ABANDONATA !"},
      {4, ""},
      {5, ""},
  };
  for (const Case& c : cases) {
    read(c.recno);
    EXPECT_EQ(tdoc_save_delete(), c.refusal) << c.recno;
    // A refusal leaves the type live; an empty result means it was deleted.
    EXPECT_EQ(live(c.recno), *c.refusal != 0) << c.recno;
  }
}

TEST_F(TdocSaveTest, DeleteChecksOnlyInstalledTablesAndTheCounter) {
  add_journals({{"MR"}});
  add_types({{"MR   ", "NIR  ", "A", ""}});
  read(1);
  // After the read, the stored counter moves to 3. The buffer's copy is stale, and the delete
  // refuses on that difference.
  change("tdoc", "NB_UPD", xb::Value::num(3));
  ASSERT_TRUE(open("tdoc")->go_to(1).ok());
  EXPECT_EQ(tdoc_save_delete(), "Modificari de alt Utilizator. STERGERE ABANDONATA !");
  // Reading again brings the counter into line. With no receipts table installed there is nothing
  // to check, so the type is deleted.
  read(1);
  EXPECT_EQ(tdoc_save_delete(), "");  // no receipts table: nothing to check
  EXPECT_FALSE(live(1));
}

TEST_F(TdocSaveTest, AddRefusesAKeyOrAJournalChangedMeanwhile) {
  add_journals({{"MV"}});
  add_types({{"MV   ", "FACT ", "A", ""}});
  struct Case {
    const char* what;
    const char* code;
    std::function<void()> meanwhile;
    const char* refusal;
  };
  const Case cases[] = {
      {"key added", "FACT ", [] {}, "Modificari de alt utilizator. ADAUGARE ABANDONATA !"},
      {"journal changed", "AVIZ ",
       [this] {
         ASSERT_TRUE(go_journal("MV"));
         change("tjur", "NB_UPD", xb::Value::num(1));
       },
       "Modificari de alt utilizator. ADAUGARE ABANDONATA !"},
      {"added", "NOTA ", [] {}, ""},
  };
  for (const Case& c : cases) {
    read(1);
    TDOC_INIT();
    int journal_nb = -1;
    // The journal's counter goes into TJUR_NB_UPD before the save, so a change to the journal in
    // between is detected.
    ASSERT_TRUE(VF_TJUR("MV", nullptr, &journal_nb));  // as the form's journal field reads it
    set("TDOC_NRJUR", xb::Value("MV   "));
    set("TDOC_COD", xb::Value(c.code));
    set("TDOC_MODEL", xb::Value("A"));
    set("TDOC_DENUM", xb::Value(c.what));
    set("TJUR_NB_UPD", xb::Value::num(journal_nb));
    c.meanwhile();
    EXPECT_EQ(tdoc_save_add(), c.refusal) << c.what;
    uint32_t live_types = 0;
    dbf::Table* t = open("tdoc");
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) live_types += t->deleted() ? 0 : 1;
    // A refused add appends and then deletes, leaving one live type; an accepted one leaves two.
    EXPECT_EQ(live_types, *c.refusal ? 1u : 2u) << c.what;  // a refused append is deleted again
  }
  EXPECT_TRUE(VF_TDOC("MV   NOTA A"));
}

}  // namespace

}  // namespace vd::test
