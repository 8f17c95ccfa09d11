// The posting run's own parts: the totalling of the work table into the
// buffer by whole line, the month of the entries, erroneous and quantity
// lines counted with the log, Esc during the totalling; the form's checks
// and the progress display.  The whole run over real documents is tested
// with every family on the demo database.
#include "documents/cexp/cexp_run_internal.h"
#include "framework/data/journal_gate.h"
#include "ui/input/keys.h"
#include "tests/documents/cexp/cexp_run_fixture.h"

namespace vd::test {

namespace {

using cexprun::Criteria;
using cexprun::Outcome;

// The lines of a month's documents as the steps write them: the receipt's
// first and third line and the first invoice's two sales only differ in
// their value.
std::vector<WorkLine> march_lines() {
  return {
      {"MRF  ", "NIR  ", "000001", d26(3, 5), "371", "", "401", "", 100},
      {"MRF  ", "NIR  ", "000001", d26(3, 5), "4426", "", "401", "", 19},
      {"MRF  ", "NIR  ", "000001", d26(3, 5), "371", "", "401", "", 50.25},
      {"MVF  ", "FACT ", "000010", d26(3, 10), "4111", "", "707", "", 200},
      {"MVF  ", "FACT ", "000010", d26(3, 10), "4111", "", "4427", "", 38},
      {"MVF  ", "FACT ", "000011", d26(3, 12), "4111", "", "707", "", 10},
      {"MVF  ", "FACT ", "000011", d26(3, 12), "4111", "", "707", "", 15},
      {"MVF  ", "AVIZ ", "000012", d26(3, 13), "4111", "", "707", "", 3},
      {"MIC  ", "CHIT ", "000005", d26(3, 20), "5311", "", "4111", "", 238},
  };
}

class CexpRun : public CexpRunTest {};

TEST_F(CexpRun, WorkLinesAreSummedIntoTheBufferByWholeLine) {
  // What an earlier run left is replaced.
  add("cexp", {entry("000099", "607", "371", 5, 0), entry("000098", "607", "371", 6, 1)});
  const cexprun::Totals t = total(march_lines());
  EXPECT_FALSE(t.stopped || t.failed);
  EXPECT_EQ(buffer(), (std::vector<std::string>{
                          "26|03|MIC|CHIT|000005|20260320|5311||4111||238.000|0",
                          "26|03|MRF|NIR|000001|20260305|371||401||150.250|0",
                          "26|03|MRF|NIR|000001|20260305|4426||401||19.000|0",
                          "26|03|MVF|FACT|000010|20260310|4111||4427||38.000|0",
                          "26|03|MVF|FACT|000010|20260310|4111||707||200.000|0",
                          "26|03|MVF|FACT|000011|20260312|4111||707||25.000|0",
                          "26|03|MVF|AVIZ|000012|20260313|4111||707||3.000|0",
                      }));
  EXPECT_EQ(t.written, 7);
  EXPECT_EQ(t.erroneous + t.eliminated, 0);
}

// Lines equal in the posted columns but with another title are other
// entries, even when the lines of one title are not next to each other.
TEST_F(CexpRun, LinesDifferingOnlyInATitleAreOtherEntries) {
  const auto line = [](double v, const char* title) {
    return WorkLine{"MVF  ", "FACT ", "000030", d26(3, 4), "4111", "", "707", "", v, title};
  };
  ASSERT_EQ(total({line(10, "Clienti A"), line(5, "Clienti B"), line(1, "Clienti A")}).written, 2);
  dbf::Table* b = open("cexp");
  std::vector<std::string> got;
  for (dbf::Status st = b->go_top(); st.ok() && !b->eof(); st = b->skip(1)) {
    Value title, val;
    (void)b->get("TITDB", &title);
    (void)b->get("VAL", &val);
    got.push_back(xb::text::trim(title.str()) + " " + xb::text::trim(xb::str_number(val.n(), 10, 2)));
  }
  H_CLOSEALIAS("cexp");
  EXPECT_EQ(got, (std::vector<std::string>{"Clienti A 11.00", "Clienti B 5.00"}));
}

TEST_F(CexpRun, EntriesCarryTheMonthOnlyForOneWholeMonthOfAllJournals) {
  struct Case {
    int from_month, from_day, to_month, to_day;
    const char *journal, *type, *an, *luna;
  };
  const Case cases[] = {
      {3, 1, 3, 31, "", "", "26", "03"},   {3, 1, 3, 15, "", "", "", ""},     {3, 1, 3, 31, "MV", "", "26", "03"},
      {3, 1, 3, 31, "MVF", "", "", ""},    {3, 1, 3, 31, "MV", "FACT", "", ""}, {2, 1, 2, 28, "", "", "26", "02"},
      {2, 1, 3, 31, "", "", "", ""},
  };
  for (const Case& c : cases) {
    Criteria cr;
    cr.from = d26(c.from_month, c.from_day);
    cr.to = d26(c.to_month, c.to_day);
    cr.journal = c.journal;
    cr.type = c.type;
    const auto [an, luna] = cexprun::entry_month(cr);
    EXPECT_EQ(an + "/" + luna, std::string(c.an) + "/" + c.luna)
        << c.from_month << "." << c.from_day << " " << c.journal;
  }
  // Entries of any other period carry no month.
  ASSERT_EQ(total(march_lines(), "", "").written, 7);
  for (const std::string& l : buffer()) EXPECT_TRUE(l.starts_with("||M")) << l;
}

TEST_F(CexpRun, FormChecksAndTheLockAnswerFollowThePeriod) {
  struct Check {
    const char *journal, *type, *number;
    int to_day;
    const char* refusal;
  };
  const Check checks[] = {
      {"", "", "", 31, ""},
      {"MV", "FACT", "000001", 31, ""},
      {"", "FACT", "", 31, "Jurnal necompletat !"},
      {"", "", "000001", 31, "Jurnal necompletat !"},
      {"MV", "", "000001", 31, "Tip document necompletat !"},
      {"", "", "", 0, "Data inceput perioada > data sfirsit perioada !"},
  };
  for (const Check& c : checks) {
    Criteria cr = march(c.journal);
    cr.type = c.type;
    cr.number = c.number;
    if (!c.to_day) cr.to = d26(2, 28);
    EXPECT_EQ(cexprun::check(cr), c.refusal) << c.journal << "/" << c.type << "/" << c.number;
  }
  struct Lock {
    int from_month, to_month, to_day;
    xb::Date archive;
    bool expected;
  };
  const Lock locks[] = {
      {3, 3, 31, {}, true},          {2, 2, 28, {}, false},        {3, 3, 15, {}, false},
      {3, 3, 31, d26(3, 20), true},  {3, 3, 31, d26(3, 31), false},
  };
  for (const Lock& l : locks) {
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      dbf::Table* t = open("stat");
      ASSERT_TRUE(t->go_top().ok() && t->lock_record().ok() && t->put("ARHDATA", Value(l.archive)).ok() &&
                  t->commit().ok());
      H_CLOSEALIAS("stat");
    }
    EXPECT_EQ(cexprun::lock_default(d26(l.from_month, 1), d26(l.to_month, l.to_day)), l.expected)
        << l.from_month << "-" << l.to_month << "." << l.to_day;
  }
  EXPECT_EQ(cexprun::month_hint(d26(3, 1), d26(3, 31)), "--> martie 2026");
  EXPECT_EQ(cexprun::month_hint(d26(3, 2), d26(3, 31)), "");
}
TEST_F(CexpRun, ErroneousAndQuantityLinesAreCountedAndTheLogShown) {
  const auto line = [](const char* db, const char* um, const char* cr, double v) {
    return WorkLine{"MVF  ", "FACT ", "000020", d26(3, 2), db, um, cr, "", v};
  };
  const std::vector<WorkLine> lines{line("4111", "", "??? ", 10), line("4111", "", "", 5),
                                    line("371", "BUC", "401", 2.5), line("371", "BUC", "401", 1.25),
                                    line("", "", "", 9)};
  // The log of a run: its header, then what the totalling tells.
  const auto logged = [&](const cexprun::Totals& t) {
    cexprun::RunLog log;
    EXPECT_TRUE(log.open(cexprun::RunLog::path_for_station()));
    for (const std::string& l : cexprun::log_header(march("MV"))) log.line(l);
    log.end_header();
    cexprun::log_totals(log, t);
    log.close();
    Outcome o;
    o.log = log.path();
    o.log_has_body = log.has_body();
    o.log_has_errors = log.has_errors();
    return o;
  };
  // A chart with units keeps the quantity line; the "???" account and the
  // empty credit account are written and counted as erroneous; a line
  // without accounts is no entry.
  cexprun::Totals t = total(lines);
  EXPECT_EQ(buffer(), (std::vector<std::string>{"26|03|MVF|FACT|000020|20260302|371|BUC|401||3.750|0",
                                                "26|03|MVF|FACT|000020|20260302|4111||||5.000|0",
                                                "26|03|MVF|FACT|000020|20260302|4111||???||10.000|0"}));
  EXPECT_EQ(t.written, 3);
  EXPECT_EQ(t.erroneous, 2);
  EXPECT_EQ(t.eliminated, 0);
  Outcome o = logged(t);
  EXPECT_NE(file_text(o.log).find("\r\n*** Inregistrari contabile eronate:  2\r\n"), std::string::npos);
  cexprun::show_log(o);
  EXPECT_EQ(var("SEEN_RUND"), o.log);

  // Without units the quantity line is left out.
  t = total(lines, "26", "03", false);
  EXPECT_EQ(t.erroneous, 2);
  EXPECT_EQ(t.eliminated, 1);
  EXPECT_EQ(buffer().size(), 2u);
  EXPECT_NE(file_text(logged(t).log).find("\r\n*   Inregistrari cantitative eliminate:  1\r\n"), std::string::npos);

  // Only warnings: the log goes to the text viewer.
  o = logged(total({line("371", "BUC", "401", 2)}, "26", "03", false));
  EXPECT_TRUE(o.log_has_body);
  EXPECT_FALSE(o.log_has_errors);
  bool viewed = false;
  then([&] {
    std::string all;
    for (int r = 0; r < 25; ++r) all += row(r) + "\n";
    viewed = all.find("Contare automata") != std::string::npos &&
             all.find("Inregistrari cantitative eliminate:  1") != std::string::npos;
    keys("Esc");
  });
  rt.assign("SEEN_RUND", Value(""));
  cexprun::show_log(o);
  EXPECT_TRUE(viewed);
  EXPECT_EQ(var("SEEN_RUND"), "");

  // Nothing told: the log holds only its header and is not shown.
  o = logged(total(march_lines()));
  EXPECT_FALSE(o.log_has_body);
  EXPECT_EQ(file_text(o.log), "\r\nContare automata perioada: 01/03/2026 - 31/03/2026\r\nJurnal: MV\r\n"
                              "Blocare actualizare in timpul contarii: N\r\n\r\n");
  // A key would be left if the viewer had waited for one.
  keys("Esc");
  cexprun::show_log(o);
  EXPECT_EQ(var("SEEN_RUND"), "");
  EXPECT_EQ(H_INKEY(), 27);
}

// Esc during the totalling: the buffer is as it was, the log says why.
TEST_F(CexpRun, EscDuringTheTotallingLeavesTheBufferAsItWas) {
  add("cexp", {entry("000099", "607", "371", 5, 0)});
  keys("Esc");
  const cexprun::Totals t = total(march_lines());
  EXPECT_TRUE(t.stopped);
  EXPECT_EQ(t.written, 0);
  EXPECT_EQ(buffer(), (std::vector<std::string>{"||MVF||000099||607||371||5.000|0"}));
  EXPECT_FALSE(std::filesystem::exists(cexp::work_file() + ".DBF"));
  cexprun::RunLog log;
  ASSERT_TRUE(log.open(cexprun::RunLog::path_for_station()));
  cexprun::log_totals(log, t);
  log.close();
  EXPECT_EQ(file_text(log.path()), "ESC apasat => Abandon\r\n");
}

TEST_F(CexpRun, TheProgressDisplayWritesOnlyWhatChanged) {
  rt.exec("W := H_NEWGETWINDOW('', 2, 2, 14, 70, 'T', NIL, {}), H_BEGWINDOW(W)");
  rt.exec("CEXP_MONITOR('<', 'Totalizare')");
  rt.exec("CEXP_MONITOR('-', {'MVF  ', 'FACT ', '000010', STOD('20260310')})");
  auto find_row = [&](const std::string& what) {
    for (int r = 0; r < 25; ++r)
      if (row(r).find(what) != std::string::npos) return r;
    return -1;
  };
  const int r = find_row("Jurnal:MVF");
  ASSERT_GT(r, 0);
  const size_t base = row(r).find("Jurnal:MVF");
  EXPECT_EQ(row(r).find("Doc:FACT /000010"), base + 13);
  EXPECT_EQ(row(r).find("Data:"), base + 38);
  EXPECT_EQ(row(r).find("10/03/26"), base + 43);
  EXPECT_NE(row(r - 1).find(std::string(51, '\xC4').substr(0, 10)), std::string::npos);
  EXPECT_NE(row(r - 1).find("Totalizare"), std::string::npos);
  // The same journal and document: only the changed date is written.
  screen().put(r, static_cast<int>(base), "XXXXXXXXXXXXX", attr(r, static_cast<int>(base)));
  rt.exec("CEXP_MONITOR('-', {'MVF  ', 'FACT ', '000010', STOD('20260311')})");
  EXPECT_EQ(row(r).substr(base, 13), "XXXXXXXXXXXXX");
  EXPECT_EQ(row(r).find("11/03/26"), base + 43);
  rt.exec("CEXP_MONITOR('>')");
  EXPECT_EQ(row(r).find("Jurnal:"), std::string::npos);
  rt.exec("H_ENDWINDOW(W)");
}

}  // namespace
}  // namespace vd::test
