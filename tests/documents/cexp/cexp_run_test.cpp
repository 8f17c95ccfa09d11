// The posting run: documents of the period through the steps into the
// buffer, summed by whole line; the month of the entries; the steps a
// journal criterion runs; erroneous and quantity lines with the log; a
// stopped run; the form; the progress display.
#include "tests/documents/cexp/cexp_run_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::test {
namespace {

using cexprun::Criteria;
using cexprun::Outcome;

std::vector<Doc> march_documents() {
  return {
      {"MRF", "NIR", "000001", d26(3, 5), "371;401;100|4426;401;19|371;401;50.25"},
      {"MRF", "NIR", "000002", d26(2, 27), "371;401;7"},
      {"MVF", "FACT", "000010", d26(3, 10), "4111;707;200|4111;4427;38"},
      {"MVF", "FACT", "000011", d26(3, 12), "4111;707;10|4111;707;15"},
      {"MVF", "AVIZ", "000012", d26(3, 13), "4111;707;3"},
      {"MIC", "CHIT", "000005/2026", d26(3, 20), "5311;4111;238"},
      {"MIC", "CHIT", "000006", d26(4, 1), "5311;4111;1"},
  };
}

class CexpRun : public CexpRunTest {
 protected:
  void SetUp() override {
    CexpRunTest::SetUp();
    std::vector<Doc> tran, fac, inc;
    for (const Doc& d : march_documents())
      (d.journal[1] == 'R' ? tran : d.journal[1] == 'V' ? fac : inc).push_back(d);
    documents("tran", "TIPDCM", "NRTRAN", "DATAINT", 6, tran);
    documents("fac", "TIP", "NRFAC", "DATAFAC", 6, fac);
    documents("inc", "TIPDOC", "NRDOC", "DATA", 20, inc);
  }
};

TEST_F(CexpRun, DocumentsOfThePeriodAreSummedIntoTheBufferByWholeLine) {
  add("gcmd", {command("CEXP1", "HOOKS := HOOKS + '1'")});
  // What an earlier run left is replaced.
  add("cexp", {entry("000099", "607", "371", 5, 0)});
  // The buffer open as its browse holds it, in order 1.
  dbf::Table* b = open("cexp");
  ASSERT_TRUE(b->set_order(1).ok());
  const Outcome o = cexprun::run(march());
  EXPECT_TRUE(o.completed);
  // It stays in its order, on the first entry of order 2 (type and number).
  EXPECT_EQ(b->order(), 1);
  Value first;
  (void)b->get("NRDOC", &first);
  EXPECT_EQ(first.str(), "000012");
  EXPECT_EQ(buffer(), (std::vector<std::string>{
                          "26|03|MIC|CHIT|000005|20260320|5311||4111||238.000|0",
                          "26|03|MRF|NIR|000001|20260305|371||401||150.250|0",
                          "26|03|MRF|NIR|000001|20260305|4426||401||19.000|0",
                          "26|03|MVF|FACT|000010|20260310|4111||4427||38.000|0",
                          "26|03|MVF|FACT|000010|20260310|4111||707||200.000|0",
                          "26|03|MVF|FACT|000011|20260312|4111||707||25.000|0",
                          "26|03|MVF|AVIZ|000012|20260313|4111||707||3.000|0",
                      }));
  EXPECT_EQ(o.written, 7);
  EXPECT_EQ(o.erroneous + o.eliminated, 0);
  // Receipts and issues get the first day as a date, cash documents as text.
  EXPECT_EQ(var("STEPS"), "tran:D20260301|fac:D20260301|inc:C2026.03.01|");
  EXPECT_EQ(var("HOOKS"), "CEXP0|111111111CEXP2|CEXP3|");
  // The last hook finds the buffer on its first entry in order 2 (type and number).
  EXPECT_EQ(var("FIRST_AT_END"), "000012");
  // Nothing was reported: the log holds only its header and is not shown.
  EXPECT_FALSE(o.log_has_body);
  EXPECT_EQ(file_text(o.log), "\r\nContare automata perioada: 01/03/2026 - 31/03/2026\r\n"
                              "Blocare actualizare in timpul contarii: N\r\n\r\n");
  // The work files are gone and the journals are those of accounting again.
  EXPECT_FALSE(std::filesystem::exists(cexp::work_file() + ".DBF"));
}

// Lines equal in the posted columns but with another title are other
// entries, even when the lines of one title are not next to each other.
TEST_F(CexpRun, LinesDifferingOnlyInATitleAreOtherEntries) {
  documents("fac", "TIP", "NRFAC", "DATAFAC", 6,
            {{"MVF", "FACT", "000030", d26(3, 4), "4111;707;10;Clienti A|4111;707;5;Clienti B|4111;707;1;Clienti A"}});
  ASSERT_TRUE(cexprun::run(march("MV")).completed);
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

TEST_F(CexpRun, JournalTypeAndNumberCriteriaChooseStepsAndDocuments) {
  struct Case {
    const char *app, *journal, *type, *number, *steps;
    std::vector<std::string> docs;  // NRDOC of the entries
  };
  const Case cases[] = {
      {"M", "M", "", "", "tran|fac|inc|", {"000005", "000001", "000001", "000010", "000010", "000011", "000012"}},
      {"M", "MV", "", "", "fac|", {"000010", "000010", "000011", "000012"}},
      {"M", "MVF", "FACT", "", "fac|", {"000010", "000010", "000011"}},
      {"M", "MVF", "FACT", "000011", "fac|", {"000011"}},
      {"M", "MRF", "", "", "tran|", {"000001", "000001"}},
      {"M", "MI", "", "", "inc|", {"000005"}},
      {"M", "XY", "", "", "", {}},
      {"A", "", "", "", "inc|", {"000005"}},
      {"R", "", "", "", "tran|", {"000001", "000001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + " " + c.journal + " " + c.type + " " + c.number);
    rt.assign("H_APPLCODE", Value(c.app));
    rt.assign("STEPS", Value(""));
    Criteria cr = march(c.journal);
    cr.type = c.type;
    cr.number = c.number;
    EXPECT_TRUE(cexprun::run(cr).completed);
    std::string steps = var("STEPS");
    for (const char* a : {":D20260301", ":C2026.03.01"})
      for (size_t p; (p = steps.find(a)) != std::string::npos;) steps.erase(p, std::string(a).size());
    EXPECT_EQ(steps, c.steps);
    std::vector<std::string> docs;
    for (const std::string& l : buffer()) {
      const std::string head = l.substr(0, l.find("|20"));  // up to the date
      docs.push_back(head.substr(head.rfind('|') + 1));
    }
    EXPECT_EQ(docs, c.docs);
  }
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
  // A run of the first half of March: the entries of that half, no month.
  Criteria half = march();
  half.to = d26(3, 15);
  ASSERT_TRUE(cexprun::run(half).completed);
  const std::vector<std::string> got = buffer();
  ASSERT_EQ(got.size(), 6u);
  for (const std::string& l : got) EXPECT_TRUE(l.starts_with("||M")) << l;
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
    dbf::Table* t = open("stat");
    ASSERT_TRUE(t->go_top().ok() && t->lock_record().ok() && t->put("ARHDATA", Value(l.archive)).ok() &&
                t->commit().ok());
    H_CLOSEALIAS("stat");
    EXPECT_EQ(cexprun::lock_default(d26(l.from_month, 1), d26(l.to_month, l.to_day)), l.expected)
        << l.from_month << "-" << l.to_month << "." << l.to_day;
  }
  EXPECT_EQ(cexprun::month_hint(d26(3, 1), d26(3, 31)), "--> martie 2026");
  EXPECT_EQ(cexprun::month_hint(d26(3, 2), d26(3, 31)), "");
}

TEST_F(CexpRun, ErroneousAndQuantityLinesAreCountedAndTheLogShown) {
  documents("fac", "TIP", "NRFAC", "DATAFAC", 6,
            {{"MVF", "FACT", "000020", d26(3, 2), "4111;??? ;10|4111;;5|371/BUC;401;2.5|371/BUC;401;1.25|;;9"}});
  // A chart with units keeps the quantity line; the "???" account and the
  // empty credit account are written and counted as erroneous.
  Outcome o = cexprun::run(march("MV"));
  ASSERT_TRUE(o.completed);
  EXPECT_EQ(buffer(), (std::vector<std::string>{"26|03|MVF|FACT|000020|20260302|371|BUC|401||3.750|0",
                                                "26|03|MVF|FACT|000020|20260302|4111||||5.000|0",
                                                "26|03|MVF|FACT|000020|20260302|4111||???||10.000|0"}));
  EXPECT_EQ(o.erroneous, 2);
  EXPECT_EQ(o.eliminated, 0);
  EXPECT_NE(file_text(o.log).find("\r\n*** Inregistrari contabile eronate:  2\r\n"), std::string::npos);
  cexprun::show_log(o);
  EXPECT_EQ(var("SEEN_RUND"), o.log);

  // Without units the quantity line is left out.
  chart(false);
  reset_account_state();
  o = cexprun::run(march("MV"));
  EXPECT_EQ(o.erroneous, 2);
  EXPECT_EQ(o.eliminated, 1);
  EXPECT_EQ(buffer().size(), 2u);
  EXPECT_NE(file_text(o.log).find("\r\n*   Inregistrari cantitative eliminate:  1\r\n"), std::string::npos);

  // Only warnings: the log goes to the text viewer.
  documents("fac", "TIP", "NRFAC", "DATAFAC", 6, {{"MVF", "FACT", "000021", d26(3, 2), "371/BUC;401;2"}});
  o = cexprun::run(march("MV"));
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
}

TEST_F(CexpRun, AStoppedRunLeavesTheBufferAsItWas) {
  const std::vector<std::string> before{"||MVF||000099||607||371||5.000|0"};
  struct Case {
    const char* failing_step;  // "" : Esc during the totalling
    const char* steps;
    const char* logged;
  };
  const Case cases[] = {
      {"", "tran|fac|inc|", "ESC apasat => Abandon"},
      {"fac", "tran|fac|", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_step);
    dbf::Table* b = open("cexp");
    ASSERT_TRUE(b->lock_table().ok() && b->zap().ok());
    H_CLOSEALIAS("cexp");
    add("cexp", {entry("000099", "607", "371", 5, 0)});
    rt.assign("STEPS", Value(""));
    rt.make_private("FAIL_STEP", Value(c.failing_step));
    if (!*c.failing_step) keys("Esc");
    const Outcome o = cexprun::run(march());
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(buffer(), before);
    std::string steps = var("STEPS");
    for (const char* a : {":D20260301", ":C2026.03.01"})
      for (size_t p; (p = steps.find(a)) != std::string::npos;) steps.erase(p, std::string(a).size());
    EXPECT_EQ(steps, c.steps);
    if (*c.logged) {
      EXPECT_NE(file_text(o.log).find(c.logged), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(cexp::work_file() + ".DBF"));
  }
}

// The whole operation on the screen: the form's defaults and a refusal,
// then the question about the entries made by hand.
TEST_F(CexpRun, TheFormRunsThePostingAfterItsChecksAndTheUsersAgreement) {
  add("cexp", {entry("000099", "607", "371", 5, 1)});
  std::vector<std::string> form;
  std::string refusal, question;
  keys("Enter Enter Enter \"FACT\" Enter Enter Enter");
  then([&] {
    form = rows(0, 24);
    refusal = trimmed_row(24);
    // Back on the journal.
    keys("Space \"MVF\" Enter Enter Enter Enter");
  });
  then([&] {
    question = trimmed_row(24);
    keys("\"N\" Enter");
  });
  // The menu item reaches the operation by its registered name.
  EXPECT_TRUE(rt.eval("CEXP_MARFA()").logical());
  std::string all;
  for (const std::string& r : form) all += r + "\n";
  EXPECT_NE(all.find("CONTARE AUTOMATA"), std::string::npos) << all;
  EXPECT_NE(all.find("CRITERII DE SELECTARE:"), std::string::npos) << all;
  EXPECT_NE(all.find("01/03/2026 - 31/03/2026 --> martie 2026"), std::string::npos) << all;
  EXPECT_NE(all.find("Blocare actualizare in timpul contarii ? [D/N] : D"), std::string::npos) << all;
  EXPECT_NE(refusal.find("Jurnal necompletat !"), std::string::npos) << refusal;
  EXPECT_NE(question.find("Inregistrarile introduse manual se vor sterge. Continuati ? [D/N] :"), std::string::npos)
      << question;
  EXPECT_EQ(buffer(), (std::vector<std::string>{"||MVF||000099||607||371||5.000|1"}));
  EXPECT_EQ(var("STEPS"), "");

  // Agreed: the run replaces the buffer with the invoices of type FACT
  // (not a whole month of all journals: no month on the entries).
  // The last hook waits for a key: the progress rows of the form show the
  // totalling and the last entry written.
  dbf::Table* g = open("gcmd");
  for (dbf::Status st = g->go_top(); st.ok() && !g->eof(); st = g->skip(1)) {
    Value code;
    (void)g->get("COD", &code);
    if (code.str().starts_with("CEXP3")) {
      ASSERT_TRUE(g->lock_record().ok() && g->put("CMD", Value("H_INKEY(0)")).ok());
    }
  }
  ASSERT_TRUE(g->commit().ok());
  H_CLOSEALIAS("gcmd");
  std::string progress;
  keys("Enter Enter \"MVF\" Enter \"FACT\" Enter Enter Enter");
  then([&] { keys("\"D\" Enter"); });
  then([&] {
    for (int r = 0; r < 25; ++r) progress += trimmed_row(r) + "\n";
    keys("Space");
  });
  EXPECT_TRUE(CEXP_MARFA());
  EXPECT_NE(progress.find("Totalizare"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Jurnal:MVF"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Doc:FACT /000011"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Data:12/03/26"), std::string::npos) << progress;
  EXPECT_EQ(buffer(), (std::vector<std::string>{"||MVF|FACT|000010|20260310|4111||4427||38.000|0",
                                                "||MVF|FACT|000010|20260310|4111||707||200.000|0",
                                                "||MVF|FACT|000011|20260312|4111||707||25.000|0"}))
      << var("STEPS");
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

#ifdef DBF_LOCKHELPER
// With the lock answer "D" the document tables are the run's for the length
// of their step: another station cannot lock a document meanwhile, and a
// document another station holds stops the run before anything is posted.
TEST_F(CexpRun, TheLockAnswerHoldsTheDocumentTablesAgainstAnotherStation) {
  add("cexp", {entry("000099", "607", "371", 5, 0)});
  vdtest::CommandStation other(DBF_LOCKHELPER);
  ASSERT_EQ(other("open " + dir_.path() + "T_fac.DBF shared"), "OK");
  std::string during;
  on_step() = [&](const std::string& alias) {
    if (alias == "fac") during = other("rlock 1");
  };
  Criteria locked = march("MV");
  locked.lock = true;
  ASSERT_TRUE(cexprun::run(locked).completed);
  EXPECT_EQ(during.substr(0, 3), "ERR");
  // After the step the documents are free again.
  EXPECT_EQ(other("rlock 1"), "OK");

  // The other station holds an invoice: the user is asked, abandons, and
  // the locked run stops; the unlocked one posts.
  const std::vector<std::string> posted = buffer();
  on_step() = nullptr;
  rt.assign("STEPS", Value(""));
  std::string asked;
  // The lock is tried for ten seconds, then the question comes.
  std::function<void()> wait_question = [&] {
    std::string screen_now;
    for (int r = 0; r < 25; ++r) screen_now += row(r) + "\n";
    if (screen_now.find("Abandon") == std::string::npos) {
      keys("Wait 1");
      then(wait_question);
      return;
    }
    asked = screen_now;
    keys("Right Enter");
  };
  then(wait_question);
  EXPECT_FALSE(cexprun::run(locked).completed);
  EXPECT_NE(asked.find("Reluare"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Abandon"), std::string::npos) << asked;
  EXPECT_EQ(var("STEPS"), "");
  EXPECT_EQ(buffer(), posted);
  Criteria free = march("MV");
  EXPECT_TRUE(cexprun::run(free).completed);
  EXPECT_EQ(var("STEPS"), "fac:D20260301|");
  EXPECT_EQ(other("unlock"), "OK");
}
#endif

}  // namespace
}  // namespace vd::test
