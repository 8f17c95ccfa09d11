// Journal types: the hierarchy by code prefix, the refusals it gives on add
// and edit, the application letters and the save protocols.
#include "tests/documents/journals/tjur_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::test {

namespace {

class TjurTest : public JournalsTest {};

TEST_F(TjurTest, LastLevelAndNearestAncestorFollowTheCodePrefixes) {
  add_journals({{"MV"}, {"MVF"}, {"MVR"}, {"MI"}, {"MIB", "RO49AAAA1B31007593840000"}, {"MIBRO"},
                {"MIC", "", "5311", "RON"}, {"MR", "", "", ""}, {"MRXY", "", "", "EUR"}});
  struct Case {
    const char* code;
    bool univel, fatherc, fatherm;
  } cases[] = {
      {"MV", false, false, false},     // family of MVF and MVR
      {"MVF", true, false, false},     // last level, ancestor MV without account
      {"MVX", true, false, false},     // not a journal, nothing begins with it
      {"M", false, false, false},      // begins every code; no ancestor
      {"MIBRO", true, true, false},    // nearest ancestor MIB has the bank account
      {"MIBXX", true, true, false},    // MIB is the nearest, MI is skipped
      {"MIB", false, false, false},    // ancestor MI has none
      {"MICZ", true, false, true},     // MIC carries account and currency
      {"MRXYZ", true, false, true},    // MRXY carries a currency only
      {"MR", false, false, false},
      {"mvf", true, false, false},     // codes are upper case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TJUR_UNIVEL(c.code), c.univel) << c.code;
    EXPECT_EQ(TJUR_FATHERC(c.code), c.fatherc) << c.code;
    EXPECT_EQ(TJUR_FATHERM(c.code), c.fatherm) << c.code;
  }
  // The current record is the default and stays where it was.
  ASSERT_TRUE(go_journal("MVF"));
  const uint32_t at = open("tjur")->recno();
  EXPECT_TRUE(TJUR_UNIVEL());
  EXPECT_TRUE(TJUR_FATHERM("MICZ"));
  EXPECT_EQ(open("tjur")->recno(), at);
  ASSERT_TRUE(go_journal("MV"));
  EXPECT_FALSE(TJUR_UNIVEL());
}

TEST_F(TjurTest, DeletedJournalsTakeNoPartInTheHierarchy) {
  add_journals({{"MV"}, {"MVF"}, {"MIB", "RO49AAAA1B31007593840000"}});
  ASSERT_TRUE(go_journal("MVF"));
  change("tjur");
  ASSERT_TRUE(go_journal("MIB"));
  change("tjur");
  EXPECT_TRUE(TJUR_UNIVEL("MV"));
  EXPECT_FALSE(TJUR_FATHERC("MIBRO"));
}

TEST_F(TjurTest, AddAndEditRefusalsOfTheHierarchy) {
  add_journals({{"MV"}, {"MVF"}, {"MI"}, {"MIB", "RO49AAAA1B31007593840000"}, {"MIC", "", "", "RON"}});
  struct Case {
    JournalValues j;
    const char* add;
    const char* edit;
  } cases[] = {
      {{"MV", "", "", "", "EUR", ""}, "Cont bancar/ Cont/ Moneda completat. Nu este ultimul nivel. ADAUGARE ABANDONATA !", ""},
      {{"MV", "", "RO49", "", "", ""}, "Cont bancar/ Cont/ Moneda completat. Nu este ultimul nivel. ADAUGARE ABANDONATA !",
       "Cont bancar completat, tip jurnal nu este de ultimul nivel!"},
      {{"MIBRO", "", "", "", "", ""}, "Tip jurnal parinte cu cont bancar completat. ADAUGARE ABANDONATA !", ""},
      {{"MICLE", "", "", "", "", ""}, "Tip jurnal parinte cu cont /moneda. ADAUGARE ABANDONATA !", ""},
      {{"MVFX", "", "", "", "RON", ""}, "", ""},
      {{"MVI", "", "", "5311", "", ""}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tjur_add_refusal(c.j), c.add) << c.j.code;
    EXPECT_EQ(tjur_edit_refusal(c.j), c.edit) << c.j.code;
  }
  EXPECT_EQ(tjur_code_refusal("   ", true), "Cod jurnal vid !");
  EXPECT_EQ(tjur_code_refusal("MVF", true), "Jurnal EXISTENT !");
  EXPECT_EQ(tjur_code_refusal("MIBAB", true), "Tip jurnal parinte cu contul bancar completat!");
  EXPECT_EQ(tjur_code_refusal("MVG", true), "");
}

TEST_F(TjurTest, ApplicationLettersKeepTheOthers) {
  struct Case {
    const char* before;
    char app;
    bool own, accounting;
    const char* after;
  } cases[] = {
      {"MCt", 'M', true, false, "Mt"},   // "Tip contabil" N drops C only
      {"t", 'M', true, true, "tMC"},
      {"MCt", 'M', false, true, "Ct"},
      {"MC", 'C', false, false, "M"},    // the accounting product itself
      {"M", 'C', true, false, "MC"},
  };
  for (const Case& c : cases) EXPECT_EQ(tjur_write_aplic(c.before, c.app, c.own, c.accounting), c.after) << c.before;
}

TEST_F(TjurTest, AddWritesANewLastLevelJournalAndRefusesTheFamily) {
  add_journals({{"MVF"}});
  EXPECT_EQ(tjur_save_add({"MV", "Vanzari", "", "", "RON", "M"}),
            "Cont bancar/ Cont/ Moneda completat. Nu este ultimul nivel. ADAUGARE ABANDONATA !");
  EXPECT_EQ(tjur_save_add({"MVI", "Iesiri", "", "", "RON", "MC"}), "");
  std::string name;
  int nb = -1;
  ASSERT_TRUE(VF_TJUR("MVI", &name, &nb));
  EXPECT_EQ(name.substr(0, 6), "Iesiri");
  EXPECT_EQ(nb, 0);
  EXPECT_EQ(field("tjur", "MONEDA"), "RON");
  EXPECT_EQ(field("tjur", "APLIC").substr(0, 2), "MC");
  EXPECT_FALSE(VF_TJUR("MV", &name, &nb));
  EXPECT_EQ(open("tjur")->recno(), 2u);  // a miss leaves the record where it was
  EXPECT_EQ(tjur_save_add({"MVI", "Din nou", "", "", "", ""}), "Modificari de alt utilizator. ADAUGARE ABANDONATA !");
  uint32_t live = 0;
  dbf::Table* t = open("tjur");
  for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) live += t->deleted() ? 0 : 1;
  EXPECT_EQ(live, 2u);
}

TEST_F(TjurTest, EditChecksTheCounterAndWraps) {
  add_journals({{"MIB"}, {"MIBRO"}});
  ASSERT_TRUE(go_journal("MIBRO"));
  change("tjur", "NB_UPD", xb::Value::num(999));
  EXPECT_EQ(tjur_save_edit({"MIBRO", "Banca", "RO49AAAA1B31007593840000", "", "RON", "M"}, 998),
            "Modificari de alt utilizator. MODIFICARE ABANDONATA !");
  EXPECT_EQ(tjur_save_edit({"MIBRO", "Banca", "RO49AAAA1B31007593840000", "", "RON", "M"}, 999), "");
  ASSERT_TRUE(go_journal("MIBRO"));
  EXPECT_EQ(field("tjur", "CONTBANCA").substr(0, 4), "RO49");
  xb::Value nb;
  (void)open("tjur")->get("NB_UPD", &nb);
  EXPECT_EQ(nb.n(), 0);
  ASSERT_TRUE(go_journal("MIB"));
  EXPECT_EQ(tjur_save_edit({"MIB", "Banci", "RO49AAAA1B31007593840000", "", "", ""}, 0),
            "Cont bancar completat, tip jurnal nu este de ultimul nivel!");
}

TEST_F(TjurTest, DeleteRefusesReservedAndUsedFamilies) {
  add_journals({{"MV"}, {"MVF"}, {"MR"}});
  add_types({{"MVF  ", "FACT ", "A", ""}});
  ASSERT_TRUE(go_journal("MV"));
  EXPECT_EQ(tjur_delete(0), "Tip jurnal existent in Tipuri de documente STERGERE ABANDONATA !");
  ASSERT_TRUE(go_journal("MR"));
  EXPECT_EQ(tjur_delete(5), "Modificari de alt Utilizator. STERGERE ABANDONATA !");
  change("tjur", "REZ", xb::Value("D"));
  EXPECT_EQ(tjur_delete(0), "Tip jurnalul este rezervat. STERGERE ABANDONATA !");
  change("tjur", "REZ", xb::Value("N"));
  change("tjur", "ICATFIS", xb::Value("vPLAX"));
  EXPECT_EQ(tjur_delete(0), "Tip jurnalul este rezervat. STERGERE ABANDONATA !");
  change("tjur", "ICATFIS", xb::Value(""));
  EXPECT_EQ(tjur_delete(0), "");
  EXPECT_FALSE(VF_TJUR("MR"));
}

}  // namespace

}  // namespace vd::test

// Two stations on one data directory: the second save of a journal read
// before the first one's is refused by its update counter, and only the
// first one's name stays.
namespace vd::test {

namespace {

#ifdef TJUR_STATION
TEST_F(TjurTest, SecondStationEditingAJournalIsRefusedByItsCounter) {
  add_journals({{"MV"}, {"MVF"}});
  int nb = -1;
  ASSERT_TRUE(VF_TJUR("MVF", nullptr, &nb));
  ASSERT_EQ(nb, 0);
  {
    vdtest::CommandStation other(TJUR_STATION);
    ASSERT_EQ(other("begin " + dir_.path()), "OK");
    EXPECT_EQ(other("edit MVF Facturi"), "OK");
    EXPECT_EQ(tjur_save_edit({"MVF", "Altceva", "", "", "", ""}, nb),
              "Modificari de alt utilizator. MODIFICARE ABANDONATA !");
    // The other station's own stale read meets this one's refusal too.
    ASSERT_TRUE(VF_TJUR("MVF", nullptr, &nb));
    EXPECT_EQ(nb, 1);
    EXPECT_EQ(tjur_save_edit({"MVF", "Vanzari", "", "", "", ""}, nb), "");
    EXPECT_EQ(other("edit MVF Inca"), "OK");  // it reads the counter anew
  }
  ASSERT_TRUE(VF_TJUR("MVF", nullptr, &nb));
  (void)open("tjur")->skip(0);
  EXPECT_EQ(field("tjur", "DENUM").substr(0, 4), "Inca");
  EXPECT_EQ(nb, 3);
}
#endif

}  // namespace

}  // namespace vd::test
