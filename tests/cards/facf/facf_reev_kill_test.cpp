// A station killed with SIGKILL in the middle of a revaluation document
// (inside its transaction, after the invoice's revaluation was put on
// disk and before the cash document is written) leaves its journal
// behind; the next start rolls it back: the invoice's revaluation and
// update counter are as before the run and no cash document was added.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "cards/facf/facf_schema.h"
#include "documents/journals/tjur.h"
#include "framework/data/schema.h"
#include "issues/fac/fac_schema.h"
#include "payments/inc/inc_schema.h"
#include "reference/rates/csch.h"
#include "tests/support/golden.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tools/vdinit/demo_db.h"

namespace vd::facftest {
namespace {

using xb::Value;

// Builds the calendar date of the given year, month and day.
xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// The revaluation's sources: an open euro invoice, its card, the euro
// revaluation journal and rate, and the users' command that pauses.
bool sources(const std::string& dir) {
  // The FILTRU text is the start and end dates in dtos form, padded with spaces to 58 characters,
  // with 'V' at index 46.
  const xb::Date start = day(2030, 1, 1), end = day(2030, 1, 31), before = day(2029, 12, 31);
  std::string filter = start.dtos() + end.dtos();
  filter.resize(58, ' ');
  filter[46] = 'V';
  // Each row's CHEIE appends its date and kind to this prefix, so the three rows get distinct
  // keys.
  const std::string key = "EUR000201 ";
  auto row = [&](const char* kind, xb::Date when, double lei, double cur, const char* type) {
    return vdinit::Record{{"TIPINR", Value(kind)},   {"FILTRU", Value(filter)},  {"GRUPARE", Value(" B F ")},
                          {"JUR", Value("MVF  ")},   {"NR", Value("000201")},    {"TIPFACT", Value(" ")},
                          {"DATA", Value(when)},     {"DATADOC", Value(when)},   {"TIPDOC", Value(type)},
                          {"TIPPART", Value("F")},   {"PARTENER", Value("1001")}, {"DENUMIRE", Value("ALFA COM SRL")},
                          {"CONT", Value("4111")},   {"MONEDA", Value("EUR")},   {"VALFAC", Value::num(lei, 2)},
                          {"DOLFAC", Value::num(cur, 2)}, {"CHEIE", Value(key + when.dtos() + kind)}};
  };
  // The card holds an opening row on the day before the period, the invoice of 4900 lei / 1000
  // EUR, and a closing D2 row at the period end that repeats those amounts.
  dbf::Status s = vdinit::add_records(dir, schema::facf(), {row("B3+", before, 0, 0, "SOLDP"),
                                                            row("C1+", day(2030, 1, 10), 4900, 1000, "FACT "),
                                                            row("D2 ", end, 4900, 1000, "TSUME")});
  // The invoice starts with NB_UPD 0 and no revaluation. At the rate of 5 this gives 1000 × 5 −
  // 4900 = 100, the value expected on disk after the kill.
  if (s.ok())
    s = vdinit::add_records(dir, schema::fac(), {{{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")},
                                                  {"NRFAC", Value("000201")}, {"DATAFAC", Value(day(2030, 1, 10))},
                                                  {"TIPBENEF", Value("F")}, {"CODBENEF", Value("1001")},
                                                  {"STARE", Value("V  ")}, {"CODL", Value("F")},
                                                  {"MONEDA", Value("EUR")}, {"DOLINC", Value::num(1000, 2)},
                                                  {"VALINC", Value::num(4900, 2)}, {"NB_UPD", Value::num(0)}}});
  // MIRE is the euro revaluation journal, and its opening sheet is dated before the period.
  if (s.ok()) s = vdinit::add_records(dir, schema::tjur(), {{{"NRJUR", Value("MIRE ")}, {"MONEDA", Value("EUR")}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::inc(), {{{"NRJUR", Value("MIRE ")}, {"NRFILA", Value("300000")},
                                                  {"DATA", Value(before)}, {"TIPIP", Value("S")},
                                                  {"MONEDA", Value("EUR")}, {"STARE", Value("V  ")}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::csch(), {{{"MONEDA", Value("EUR")}, {"DATAC", Value(end)},
                                                   {"CURS", Value::num(5, 6)}, {"CURSREV", Value::num(5, 6)}}});
  // The users' command RFACF calls STATION_PAUSE(). The method-2 run therefore stops inside the
  // document's work and waits to be killed.
  if (s.ok())
    s = vdinit::add_records(dir, schema::gcmd(), {{{"COD", Value("RFACF ")}, {"NUME", Value("Reevaluare")},
                                                   {"DESCH", Value(true)}, {"CMD", Value("STATION_PAUSE()\r\n")}}});
  // Each step runs only while the previous ones succeeded, so the first failure ends the seeding.
  return s.ok();
}

// A field of the invoice 000201 and the number of live cash documents,
// read straight from the files.
double invoice_field(const std::string& dir, const char* field) {
  // Returns -1 when the file cannot be opened or no invoice 000201 has a numeric value in the
  // field. Otherwise it returns the last match found.
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + schema::fac().file, {false, true}, &t).ok()) return -1;
  double out = -1;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value n, v;
    (void)t->get("NRFAC", &n);
    if (n.is_string() && n.str() == "000201" && t->get(field, &v).ok() && v.is_number()) out = v.n();
  }
  (void)t->close();
  return out;
}

// Only records not marked deleted count. The function returns -1 when the file cannot be opened.
int cash_documents(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + schema::inc().file, {false, true}, &t).ok()) return -1;
  int n = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted()) ++n;
  (void)t->close();
  return n;
}

TEST(FacfReevKill, AStationKilledInsideADocumentIsRolledBackAtTheNextStart) {
  char tmpl[] = "/tmp/facf-reev-kill-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, dir = root + "/data/";
  vdinit::Options o;
  o.force = true;
  o.working_month = day(2030, 1, 1);
  ASSERT_TRUE(vdinit::build(dir, o).ok());
  ASSERT_TRUE(sources(dir));
  // This baseline is taken before any station runs, so the rollback can be compared against it.
  const int documents_before = cash_documents(dir);
  ASSERT_EQ(invoice_field(dir, "VALREV2"), 0);

  {
    // The scope finishes the killed child before the recovering station starts on the same
    // directory.
    vdtest::ChildProcess station(FACF_REEV_STATION);
    ASSERT_TRUE(station.started());
    station.say("begin " + dir);
    ASSERT_EQ(station.read_line().value_or("died"), "OK");
    station.say("revalue");
    const std::string paused = station.read_line().value_or("(nothing)");
    // The station answers "PAUSED <pid>", and the pid starts after the seven characters of "PAUSED
    // ".
    ASSERT_EQ(paused.rfind("PAUSED ", 0), 0u) << paused;
    ASSERT_EQ(::kill(std::stoi(paused.substr(7)), SIGKILL), 0);
    // WIFSIGNALED confirms the station died by the signal and did not exit on its own.
    ASSERT_TRUE(WIFSIGNALED(station.finish()));
  }
  // The journal left behind is what the next start finds to roll back.
  ASSERT_TRUE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
  EXPECT_EQ(invoice_field(dir, "VALREV2"), 100);  // the invoice's revaluation reached the disk
  EXPECT_EQ(invoice_field(dir, "NB_UPD"), 1);

  // A fresh station plays the next start on the same data directory.
  vdtest::ChildProcess next(FACF_REEV_STATION);
  ASSERT_TRUE(next.started());
  next.say("begin " + dir);
  ASSERT_EQ(next.read_line().value_or("died"), "OK");
  next.say("recover");
  EXPECT_EQ(next.read_line().value_or("died"), "OK 2");
  next.say("quit");
  // After "quit" the input is closed, so the station's command loop ends before the files are read
  // again.
  next.close_input();
  EXPECT_EQ(invoice_field(dir, "VALREV2"), 0);
  EXPECT_EQ(invoice_field(dir, "NB_UPD"), 0);
  EXPECT_EQ(cash_documents(dir), documents_before);
  // A completed rollback removes the journal, so a further start has nothing to offer.
  EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing at the end of the test.
  std::filesystem::remove_all(root, ec);
}

}  // namespace
}  // namespace vd::facftest
