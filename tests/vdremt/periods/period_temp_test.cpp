// Temporary periods: the VAT journals and the VAT declaration switched to
// "JVC" copies in the temporary folder, and those files erased again.
#include <set>

#include "framework/data/journal_gate.h"
#include "tests/vdremt/periods/period_fixture.h"

namespace vdtest {
namespace {

using xb::Value;
namespace fs = std::filesystem;

// A purchase journal kind T1 with two rows.
KindDef journal() {
  KindDef k{"T1", "Jurnal cumparari", "Document cumparare",
            {{"T1A", 'C', 4, 0, "Document", "M"}, {"T1B", 'N', 10, 2, "Valoare", "M"}}, {}};
  k.records = {{{"T1A", Value("0001")}, {"T1B", Value::num(10, 10, 2)}}, {{"T1A", Value("0002")}, {"T1B", Value::num(20, 10, 2)}}};
  return k;
}

// Three rows and a memo field E3M, which is why the copy gets an FPT file beside its DBF.
KindDef declaration() {
  KindDef k{"E3", "Declaratia 300-TVA", "Rand",
            {{"E3A", 'C', 4, 0, "Rand", "M"}, {"E3B", 'N', 12, 2, "Suma", "M"}, {"E3M", 'M', 10, 0, "Nota", "M"}}, {}};
  for (const char* row : {"01", "02", "03"}) k.records.push_back({{"E3A", Value(row)}, {"E3B", Value::num(100, 12, 2)}});
  return k;
}

class TemporaryPeriod : public PeriodTest {
 protected:
  // The order matters: the demo entries go first, then the period, then the test kinds and their
  // file rows.
  void SetUp() override {
    PeriodTest::SetUp();
    if (HasFatalFailure()) return;
    // The demo's own journals and declaration give way to the small kinds
    // below: the sales journal and the declaration's copies not installed.
    forget_demo_entries({"t1", "t2", "t3", "t4", "e3", "e3d", "e3p"});
    make_current("2025.06");
    // The demo's other VAT journals are not installed here: the tests'
    // own journal and declaration are the tables concerned.
    for (const char* alias : {"t2", "t3", "t4"})
      if (const int n = vd::catalog_entry(alias); n > 0) vd::catalog_remove(n);
    define(journal());
    define(declaration());
    for (const char* alias : {"t1", "e3"}) {
      const std::string upper = vd::nl::upper(alias);
      // Each table gets a file row in dir_, with its name as index file and "S" + name + "A" as
      // key. For example, e3 gets E3 and SE3A, the field sought on order 1 below.
      append_row("file", {{"ALIAS", Value(alias)}, {"NAME", Value(upper)}, {"PATH", Value(dir_)}, {"USER", Value(upper)},
                          {"INDF1", Value(upper)}, {"INDK1", Value("S" + upper + "A")}});
    }
    // The temporary folder comes from the catalogue entry tmp, and the copies are made there.
    tmp_ = vd::catalog_path(vd::catalog_entry("tmp"));
    ASSERT_FALSE(tmp_.empty());
    // Only the letters and digits of the station id go into the temporary names, after a prefix
    // such as JVC3.
    for (char c : vd::H_STATID())
      if (std::isalnum(static_cast<unsigned char>(c))) station_ += c;
  }
  std::set<std::string> tmp_files() const {
    std::set<std::string> out;
    // Only names are collected, so the folder before and after can be compared as sets.
    for (const auto& e : fs::directory_iterator(tmp_)) out.insert(e.path().filename().string());
    return out;
  }
  int records(const char* alias) {
    // Opens the table under its alias for the count; the loop then walks it from top to end.
    vd::AliasGuard open({alias}, "S");
    EXPECT_TRUE(open.ok()) << alias;
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of(alias));
    int n = 0;
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) ++n;
    return n;
  }
  std::string tmp_, station_;

 private:
  // Out of the catalogue in memory and of its table, which the temporary
  // tables read their index keys from.
  void forget_demo_entries(const std::set<std::string>& aliases) {
    // Changes made here are let through outside an update; the argument gives the reason.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    for (const std::string& alias : aliases)
      while (const int n = vd::catalog_entry(alias)) vd::catalog_remove(n);
    vd::AliasGuard open({"file"}, "S");
    ASSERT_TRUE(open.ok());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("file"));
    ASSERT_TRUE(vd::nl::areas().select(vd::nl::areas().area_of("file")).ok());
    // Rows already deleted or belonging to other aliases are skipped; each match is locked, marked
    // deleted and unlocked.
    for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
      Value alias;
      (void)t->get("ALIAS", &alias);
      if (t->deleted() || !aliases.count(vd::nl::lower(vd::nl::trim(alias.str())))) continue;
      ASSERT_TRUE(vd::H_RECLOCK());
      ASSERT_TRUE(t->mark_deleted().ok());
      vd::H_UNLOCK();
    }
  }
};

TEST_F(TemporaryPeriod, SalvPerKeepsBothEntriesOfEveryInstalledTable) {
  // SALV_PER returns NIL. It leaves the permanent entries in H_FILE0 and the temporary ones in
  // H_FILE1, only for the tables that are installed.
  ASSERT_TRUE(eval("SALV_PER({'t1', 't2', 'e3', 'e3d'})").is_nil());
  const Value perm = var("H_FILE0"), temp = var("H_FILE1");
  ASSERT_EQ(temp.arr().size(), 2u) << "t2 and e3d are not installed";
  EXPECT_EQ(temp.arr()[1].arr()[0].str(), "E3");
  // A temporary entry holds the folder, the file name, the user name with " (tmp)" and the index
  // names, of which only the first is filled.
  const xb::Array& e = temp.arr()[1].arr()[2].arr();
  EXPECT_EQ(e[0].str(), tmp_);
  // e3 is third in the list passed, hence JVC3.
  EXPECT_EQ(e[1].str(), tmp_ + "JVC3" + station_) << "numbered by the position in the list";
  EXPECT_EQ(e[2].str(), "Declaratia 300-TVA (tmp)");
  EXPECT_EQ(e[3].arr()[0].str(), tmp_ + "JVC3" + station_ + "_1");
  EXPECT_EQ(e[3].arr()[1].str(), "") << "empty slots stay empty";
  EXPECT_EQ(perm.arr()[1].arr()[2].arr()[2].str(), "Declaratia 300-TVA") << "the live entry keeps its name";
}

TEST_F(TemporaryPeriod, TheDeclarationWorksInACopyErasedAfterwards) {
  (void)eval("SALV_PER({'t1', 't2', 'e3', 'e3d'})");
  const std::set<std::string> before = tmp_files();
  // APELBAT set to true makes SCH_PER run without a window, on the current period.
  rt().assign("APELBAT", Value(true));
  then({});
  ASSERT_TRUE(eval("SCH_PER('?')").logical()) << seen_;
  EXPECT_TRUE(var("PERIOADATEMP").logical());
  EXPECT_EQ(text("NUMEPERTEMP"), "temp.");
  EXPECT_EQ(text("PERIOADA"), "2025.06") << "unattended: the current period";
  const std::string t1 = "JVC1" + station_, e3 = "JVC3" + station_;
  std::set<std::string> made;
  for (const std::string& f : tmp_files())
    if (!before.count(f)) made.insert(f);
  // The journal copy gets its table and one index; the declaration copy gets its table, its memo
  // and one index.
  EXPECT_EQ(made, (std::set<std::string>{t1 + ".DBF", t1 + "_1.NTX", e3 + ".DBF", e3 + ".FPT", e3 + "_1.NTX"}))
      << "the engine's memo file beside the declaration";
  EXPECT_EQ(vd::catalog_file_name(vd::catalog_entry("e3")), tmp_ + e3);
  EXPECT_EQ(records("e3"), 3) << "the declaration copied";
  // The declaration's rows are copied into the temporary table, while the journal's copy starts
  // empty.
  EXPECT_EQ(records("t1"), 0) << "the journal made empty";
  {
    // The added row must reach the copy's index, so a seek on order 1 finds it.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    vd::AliasGuard open({"e3"}, "S");
    ASSERT_TRUE(open.ok());
    ASSERT_TRUE(vd::H_ADDREC());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("e3"));
    ASSERT_TRUE(t->put("SE3A", Value("99")).ok());
    ASSERT_TRUE(t->commit().ok());
    vd::H_UNLOCK();
    std::string key;
    ASSERT_TRUE(t->set_order(1).ok());
    ASSERT_TRUE(t->seek(Value("99"), false).ok());
    EXPECT_TRUE(t->found()) << "indexed";
  }
  // SCH_PER() with no argument switches back to the permanent entries.
  EXPECT_TRUE(eval("SCH_PER()").logical());
  EXPECT_FALSE(var("PERIOADATEMP").logical());
  EXPECT_EQ(vd::catalog_file_name(vd::catalog_entry("e3")), dir_ + "E3") << "the permanent entry back";
  EXPECT_TRUE(eval("DEL_FTMP()").logical());
  EXPECT_EQ(tmp_files(), before) << "exactly the files made are gone";
  // Three rows in the permanent declaration show that the added row went to the copy only.
  EXPECT_EQ(records("e3"), 3) << "the permanent declaration unchanged";
}

TEST_F(TemporaryPeriod, AJournalTableWithoutATemporaryEntryEndsTheProgram) {
  (void)eval("SALV_PER({'e3'})");
  rt().assign("APELBAT", Value(true));
  // T1 is made the current x-file, though SALV_PER kept no entry for it.
  ASSERT_GT(vd::sal::X_SETFIS(vd::sal::SAL_FINDEX("T1")), 0);
  expect_end_ = true;
  run("SCH_PER('?')");
  EXPECT_EQ(ended_, "sch_per() nu poate fi apelat pentru T1");
}

TEST_F(TemporaryPeriod, AnotherPeriodChosenInTheWindow) {
  (void)eval("SALV_PER({'t1', 'e3'})");
  // Making T1 current makes the journal's table the one that is switched.
  ASSERT_GT(vd::sal::X_SETFIS(vd::sal::SAL_FINDEX("T1")), 0);
  // Down then Enter picks the period after 2025.06 in the window.
  then({"Down", "Enter"});
  ASSERT_TRUE(eval("SCH_PER('?')").logical());
  EXPECT_NE(seen_.find("Alegeti perioada curenta !"), std::string::npos) << seen_;
  EXPECT_EQ(text("PERIOADA"), "2025.07");
  // Only PERIOADA moves; the permanent period in DATAAPPL0 stays.
  EXPECT_EQ(var("DATAAPPL0").arr()[0].str(), "2025.06") << "the permanent period kept";
  EXPECT_EQ(vd::catalog_user_name(vd::catalog_entry("t1")), "Jurnal cumparari (tmp)");
  EXPECT_NE(vd::catalog_user_name(vd::catalog_entry("e3")), "Declaratia 300-TVA (tmp)") << "only the journal's table";
  EXPECT_TRUE(eval("DEL_FTMP()").logical());
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// A declaration kind E6 whose field E600 holds a period code; its one row belongs to 2024.12.
KindDef declaration_392() {
  KindDef k{"E6", "Declaratia 392", "Inregistrare", {{"E600", 'C', 7, 0, "Perioada", "M"}, {"E6A", 'C', 4, 0, "Rand", "M"}}, {}};
  k.records = {{{"E600", Value("2024.12")}, {"E6A", Value("0001")}}};
  return k;
}

class DeclarationPeriod : public PeriodTest {
 protected:
  void SetUp() override {
    PeriodTest::SetUp();
    if (HasFatalFailure()) return;
    // The rows of the 2024 period file are added to L_ before make_current, so periods of two
    // years exist.
    for (const Row& r : period_file(2024).records) add_record(r);  // L_ is current
    make_current("2025.06");
    define(declaration_392());
  }
};

TEST_F(DeclarationPeriod, TheD392IsMadeForYearEndsBeforeAndThePermanentPeriod) {
  // Up then Enter picks the entry above 2025.06 in the list, which is 2024.12.
  then({"Up", "Enter"});
  ASSERT_TRUE(eval("SCH_PER('?')").logical());
  EXPECT_NE(seen_.find("2024.12"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("2025.06"), std::string::npos) << seen_;
  // Only year ends before the permanent period and the permanent period itself are offered; other
  // months and later year ends are left out.
  for (const char* hidden : {"2024.11", "2025.05", "2025.12"}) EXPECT_EQ(seen_.find(hidden), std::string::npos) << hidden;
  EXPECT_EQ(text("PERIOADA"), "2024.12");
  EXPECT_TRUE(var("PERIOADATEMP").logical());
  EXPECT_EQ(text("NUMEPERTEMP"), "D392");
  int left = 0;
  // The loop walks the current table, here E6, which the switch emptied.
  for ((void)table()->go_top(); !table()->eof(); (void)table()->skip(1)) ++left;
  EXPECT_EQ(left, 0) << "the declaration emptied for the period chosen";

  // The declaration was emptied for the new choice; a record of another
  // period is followed.
  rt().assign("PERIOADA", Value("2025.06"));
  // With PERIOADA back on 2025.06, a row for 2024.12 makes SCH_PER() with no argument move to that
  // row's period.
  add_record({{"E600", Value("2024.12")}, {"E6A", Value("0002")}});
  EXPECT_TRUE(eval("SCH_PER()").logical());
  EXPECT_EQ(text("PERIOADA"), "2024.12");
  EXPECT_EQ(text("NUMEPERTEMP"), "D394");
}

TEST_F(DeclarationPeriod, ThePermanentPeriodChosenIsNoTemporaryOne) {
  // Enter takes the permanent period, where the list starts, so no temporary period is set.
  then({"Enter"});
  ASSERT_TRUE(eval("SCH_PER('?')").logical());
  EXPECT_EQ(text("PERIOADA"), "2025.06");
  EXPECT_FALSE(var("PERIOADATEMP").logical());
}

}  // namespace
}  // namespace vdtest
