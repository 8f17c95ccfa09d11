// The period initialisation: the closing check, the confirmation, the
// steps of every x-file kind and what success and failure leave behind.
#include "tests/vdremt/periods/period_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "framework/data/journal.h"
#include "program/run.h"
#include "tests/support/kill_station.h"

namespace vdtest {
namespace {

using xb::Value;

// A kind K9 with one record; the tests hang their initialisation steps on it through rows of tfl.
KindDef steps_kind() {
  KindDef k{"K9", "Pasi de test", "Pas", {{"K9A", 'C', 4, 0, "Cod", "M"}}, {}};
  k.records = {{{"K9A", Value("0001")}}};
  return k;
}

// Every test starts with K9 defined; SetUp returns after a fatal failure in the base, so nothing
// is defined on a broken setup.
class PeriodInit : public PeriodTest {
 protected:
  void SetUp() override {
    PeriodTest::SetUp();
    if (HasFatalFailure()) return;
    define(steps_kind());
  }
  // Initial operation nr of K9 running the formula.
  void step(const char* nr, const std::string& formula) {
    // DENUM becomes "Pas nr", the text that failure messages quote, as in "Pas 02 K9".
    append_row("tfl", {{"FIS", Value("K9")}, {"ORD", Value("0")}, {"NR", Value(nr)}, {"DENUM", Value(std::string("Pas ") + nr)},
                       {"OPER1", Value(formula)}});
  }
  void recording_steps() {
    // Each step appends its number and a semicolon to STEPS, so the value shows which steps ran
    // and in what order, e.g. "01;02;03;".
    for (const char* nr : {"01", "02", "03"}) step(nr, std::string("STEPS := STEPS + '") + nr + ";'");
  }
  // OP_STAT('I') runs the whole initialisation and reports whether the new period was reached.
  bool initialise() { return eval("OP_STAT('I')").logical(); }
  bool seen(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

TEST_F(PeriodInit, TheNextPeriodAfterTheCheckAndTheConfirmation) {
  make_current("2025.06");
  recording_steps();
  // The first answer accepts the closing check, and the second answers the "Initializati ?"
  // question.
  then({"Left Enter", "Left Enter"});
  EXPECT_TRUE(initialise());
  // Step 01 runs as the closing check, between the two questions; steps 02 and 03 run after the
  // confirmation.
  EXPECT_EQ(text("STEPS"), "01;02;03;");
  EXPECT_EQ(text("PERIOADA"), "2025.07");
  EXPECT_EQ(text("NUMEPERIOADA"), "Iulie 2025");
  EXPECT_EQ(var("DATA_SF").date(), ymd(2025, 7, 31));
  EXPECT_EQ(var("DATAAPPL0").arr()[0].str(), "2025.07") << "the new period is the permanent one";
  // stat holds the new period's first day. The journal date is cleared, and the goods archive date
  // becomes the closed period's last day, 2025-06-30.
  EXPECT_EQ(state("stat", "DATA").date(), ymd(2025, 7, 1));
  EXPECT_TRUE(state("stat", "JURDATA").date().empty());
  EXPECT_EQ(state("msta", "ARHDATA").date(), ymd(2025, 6, 30)) << "the goods archive date raised";
  for (const char* line : {"Verificare inchidere perioada", "Dupa inchiderea perioadei curente si",
                           "inainte de trecerea la perioada urmatoare", "faceti copie de arhiva !",
                           "Ati inchis perioada Iunie 2025 si", "ati facut copia de arhiva ?", "Initializare perioada",
                           "Perioada curenta   : Iunie 2025", "Perioada urmatoare : Iulie 2025",
                           "Initializarea nu poate fi anulata. Pastrati copia de arhiva",
                           "facuta dupa inchiderea perioadei Iunie 2025 !", "Din acest moment urmeaza o operatie critica",
                           "Neefectuarea restaurarii cauzeaza incoerente in baza de date !", "Initializati ?"})
    EXPECT_TRUE(seen(line)) << line << "\n" << seen_;
  EXPECT_TRUE(vd::nl::areas().table(vd::nl::areas().area_of("stat"))) << "stat open again";
}

TEST_F(PeriodInit, RefusalsLeaveThePeriodAsItWas) {
  make_current("2025.06");
  recording_steps();
  struct Case {
    std::vector<std::string> keys;
    const char* message;
    const char* steps;
  };
  // A bare Enter refuses the check before any step runs. Accepting the check and then refusing the
  // confirmation lets step 01 run first, yet the period stays where it was.
  const Case cases[] = {
      {{"Enter"}, "Nu s-a efectuat Verificare inchidere perioada !", ""},
      {{"Left Enter", "Enter"}, "Nu s-a efectuat Initializare perioada !", "01;"},
  };
  for (const Case& c : cases) {
    rt().assign("STEPS", Value(""));
    // Each case starts with only its own answers queued.
    then_afresh(c.keys);
    EXPECT_FALSE(initialise());
    EXPECT_TRUE(seen(c.message)) << c.message << "\n" << seen_;
    EXPECT_EQ(text("STEPS"), c.steps);
    EXPECT_EQ(text("PERIOADA"), "2025.06");
    EXPECT_EQ(state("stat", "DATA").date(), ymd(2025, 6, 1));
  }
}

TEST_F(PeriodInit, AnAbandonedStepLeavesTheOldPeriodAndNamesTheStep) {
  make_current("2025.06");
  step("01", "STEPS := STEPS + '01;'");
  // ABANDONINIT(.T.) in step 02 stops the initialisation: step 03 never runs, and the message
  // names the step's DENUM and kind.
  step("02", "ABANDONINIT(.T.)");
  step("03", "STEPS := STEPS + '03;'");
  then({"Left Enter", "Left Enter"});
  EXPECT_FALSE(initialise());
  EXPECT_TRUE(seen("Initializare perioada nereusita. Restaurati copia de arhiva ! Pas 02 K9")) << seen_;
  EXPECT_EQ(text("STEPS"), "01;") << "step 03 never ran";
  EXPECT_EQ(text("PERIOADA"), "2025.06");
  EXPECT_EQ(var("DATA_INC").date(), ymd(2025, 6, 1));
  EXPECT_EQ(state("stat", "DATA").date(), ymd(2025, 6, 1));
  // The archive date is not raised either when a step is abandoned.
  EXPECT_TRUE(state("msta", "ARHDATA").date() < ymd(2025, 6, 30));
  // Without an argument, ABANDONINIT reports the flag that step 02 set, which is still true after
  // the failed run.
  EXPECT_TRUE(eval("ABANDONINIT()").logical());
}

// A station killed at each change of the disk of an initialisation in
// turn, until one lives to its end.  After each, the next start (a station
// of its own, answering " DA " to the roll-back it offers) leaves the
// period and the goods archive date both old or both new, and the
// initialisation after it moves on from there.
TEST_F(PeriodInit, AStationKilledAnywhereLeavesBothDatesOldOrNewAndTheNextOneGoesOn) {
  make_current("2025.06");
  recording_steps();
  namespace fs = std::filesystem;
  // A copy of the data folder is kept beside it and restored before every kill, so each run starts
  // from the same disk.
  const std::string saved = dir_ + "../period-saved";
  fs::remove_all(saved);
  fs::copy(dir_, saved, fs::copy_options::recursive);
  // Reads the first record's DATA in stat and ARHDATA in msta straight from their files. It gives
  // an empty date when a table cannot be opened or the field holds no date.
  const auto dates = [&] {
    std::pair<xb::Date, xb::Date> out;
    for (auto [alias, field, at] : {std::tuple{"stat", "DATA", &out.first}, std::tuple{"msta", "ARHDATA", &out.second}}) {
      const int n = vd::catalog_entry(alias);
      std::unique_ptr<dbf::Table> t;
      Value v;
      if (dbf::Table::open(vd::catalog_path(n) + fs::path(vd::catalog_file_name(n)).filename().string(), {false, true},
                           &t).ok() && t->go_top().ok())
        (void)t->get(field, &v);
      *at = v.is_date() ? v.date() : xb::Date{};
    }
    return out;
  };
  const auto old_dates = dates();
  // The archive date must start below 2025-06-30, or a raise could not be told apart from no
  // change.
  ASSERT_TRUE(old_dates.second < ymd(2025, 6, 30));
  // The stations open the steps' table exclusively: this process, a
  // station too, lets its tables go.
  ASSERT_TRUE(vd::nl::areas().close_all().ok());
  // With a limit of 1 << 30 changes, the station is not killed in these runs; the result is true
  // when it lived to its end.
  const auto live_station = [&](const std::vector<std::string>& keys, const std::function<bool()>& work) {
    return !killed_in_station_at(1 << 30, [&](const std::function<void()>&) {
      then_afresh(keys);
      return work();
    });
  };
  int kills = 0;
  // Round k kills the station at the k-th change of the disk. The loop ends at the first k that no
  // longer kills, which is a completed initialisation.
  for (int k = 1; k < 400; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k));
    fs::copy(saved, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const bool killed = killed_in_station_at(k, [&](const std::function<void()>& arm) {
      then_afresh({"Left Enter", "Left Enter"});
      // The kill is armed only after the answers are queued, right before the initialisation.
      arm();
      return initialise();
    });
    ASSERT_TRUE(live_station({"Enter"}, [] {
      (void)vd::program::recover_journals(vd::vdremt::kPeriodJournal);
      return true;
    }));
    const auto [period, archive] = dates();
    // The two dates must move together: 2025-07-01 comes only with 2025-06-30, and otherwise both
    // keep their old values.
    if (period == ymd(2025, 7, 1)) {
      EXPECT_EQ(archive, ymd(2025, 6, 30)) << "the new period without its archive date";
    } else {
      EXPECT_TRUE(period == old_dates.first && archive == old_dates.second) << "the old period, archive date raised";
    }
    EXPECT_EQ(vd::H_EXISTTRANSACTION(vd::vdremt::kPeriodJournal), false) << "the journal left after the start";
    if (!killed) {
      EXPECT_EQ(period, ymd(2025, 7, 1));
    }
    if (HasFailure()) break;
    // A second initialisation starts from whatever period the start left. From 2025.07 it must
    // give 2025-08-01 and last_of(2025, 7); from 2025.06 it must give 2025-07-01 and 2025-06-30.
    const int month = period == ymd(2025, 7, 1) ? 7 : 6;
    // A new run, which reads the period the start left.
    EXPECT_TRUE(live_station({"Left Enter", "Left Enter"}, [&] {
      make_current(month == 7 ? "2025.07" : "2025.06");
      return initialise();
    }));
    EXPECT_EQ(dates(), std::pair(ymd(2025, month + 1, 1), last_of(2025, month))) << "the initialisation after it";
    // The loop also stops once the run that lived through has been checked.
    if (HasFailure() || !killed) break;
    ++kills;
  }
  fs::remove_all(saved);
  // More than three kills means the initialisation wrote at more than three points before
  // finishing.
  EXPECT_GT(kills, 3) << "the initialisation changes the disk at every step";
}

// A period move left in its journal by a dead station: nothing of a new
// initialisation runs until the start has rolled it back.
TEST_F(PeriodInit, AMoveLeftInItsJournalRefusesTheNextUntilRolledBack) {
  make_current("2025.06");
  recording_steps();
  // The period journal is opened and an archive date is written under it, as an unfinished move.
  ASSERT_EQ(vd::H_BEGTRANSACTION(vd::vdremt::kPeriodJournal), true);
  {
    // Inside this scope every change is journalled, so the write can be rolled back.
    const vd::JournalEveryChange every;
    set_state("msta", "ARHDATA", Value(ymd(2025, 6, 30)));
  }
  vd::reset_journal_state();  // the station dies
  then({"Left Enter", "Left Enter"});
  // The open journal refuses the initialisation before the closing check: no question is asked, no
  // step runs and stat is unchanged.
  EXPECT_FALSE(initialise());
  EXPECT_TRUE(seen("Tranzactia JURPER neterminata ! Nu s-a efectuat Initializare perioada !")) << seen_;
  EXPECT_EQ(text("STEPS"), "") << "no step ran";
  EXPECT_FALSE(seen("Verificare inchidere perioada"));
  EXPECT_EQ(state("stat", "DATA").date(), ymd(2025, 6, 1));
  then_afresh({"Enter"});
  // The start's roll-back restores the archive date, after which the same initialisation goes
  // through.
  EXPECT_TRUE(vd::program::recover_journals(vd::vdremt::kPeriodJournal));
  EXPECT_TRUE(state("msta", "ARHDATA").date() < ymd(2025, 6, 30)) << "the archive date back";
  then_afresh({"Left Enter", "Left Enter"});
  EXPECT_TRUE(initialise());
  EXPECT_EQ(state("stat", "DATA").date(), ymd(2025, 7, 1));
  EXPECT_EQ(state("msta", "ARHDATA").date(), ymd(2025, 6, 30));
}

TEST_F(PeriodInit, AFailedClosingCheckNamesItsStep) {
  make_current("2025.06");
  // Step 01 is the closing check, so abandoning it fails the check, and the confirmation is never
  // asked.
  step("01", "ABANDONINIT(.T.)");
  then({"Left Enter"});
  EXPECT_FALSE(initialise());
  EXPECT_TRUE(seen("Nu s-a efectuat Verificare inchidere perioada ! Pas 01 K9")) << seen_;
  EXPECT_FALSE(seen("Initializati ?"));
  EXPECT_EQ(text("PERIOADA"), "2025.06");
}

TEST_F(PeriodInit, TheLastPeriodHasNoNext) {
  // 2025.12 is the last period defined, so there is none to move to.
  make_current("2025.12");
  recording_steps();
  // No answers are queued: the refusal comes before any question.
  then({});
  EXPECT_FALSE(initialise());
  EXPECT_TRUE(seen("Perioada urmatoare nu este definita !")) << seen_;
  EXPECT_EQ(text("STEPS"), "");
  EXPECT_EQ(text("PERIOADA"), "2025.12");
}

TEST_F(PeriodInit, TheFirstInitialisationOnlyAsksForThePeriod) {
  // Without make_current there is no current period, so the initialisation only asks for the first
  // one.
  recording_steps();
  // End picks the last entry of the list, 2025.12.
  then({"End", "Enter"});
  EXPECT_TRUE(initialise());
  EXPECT_TRUE(seen("Alegeti perioada initiala !")) << seen_;
  EXPECT_TRUE(seen("Ianuarie 2025")) << seen_;
  EXPECT_FALSE(seen("Verificare inchidere perioada"));
  EXPECT_FALSE(seen("Initializati ?"));
  // The closing check, step 01, is skipped; steps 02 and 03 still run.
  EXPECT_EQ(text("STEPS"), "02;03;");
  EXPECT_EQ(text("PERIOADA"), "2025.12");
  EXPECT_EQ(state("stat", "DATA").date(), ymd(2025, 12, 1));
}

TEST_F(PeriodInit, TheFirstInitialisationWithoutAChoiceDoesNothing) {
  recording_steps();
  // Esc leaves the picker without a choice: no step runs, and stat keeps an empty date.
  then({"Esc"});
  EXPECT_FALSE(initialise());
  EXPECT_EQ(text("STEPS"), "");
  EXPECT_TRUE(state("stat", "DATA").date().empty());
}

}  // namespace
}  // namespace vdtest
