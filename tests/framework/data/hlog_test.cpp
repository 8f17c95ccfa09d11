// The event log: entry layout, phases, numbering, consultation mode and
// two stations writing at once.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::program;
using test::set_public;
using test::work_areas;
using xb::Value;

// Each case traces `next_nb_upd`: 0 gives 1, 41 gives 42 and 998 gives 999, so any value below 999
// is simply increased by one; 999 wraps back to 0 instead of growing to a fourth digit.
TEST(UpdateCounter, WrapsAfter999) {
  struct Case { int before, after; };
  for (Case c : {Case{0, 1}, Case{41, 42}, Case{998, 999}, Case{999, 0}})
    EXPECT_EQ(next_nb_upd(c.before), c.after) << c.before;
}

// A sequence is well formed only when it is exactly the given width of digits. Seven or nine
// digits, an inner space, leading blanks, a letter and the empty string are all rejected.
TEST(LogSequence, OnlyFullWidthDigitsAreWellFormed) {
  EXPECT_EQ(parse_log_sequence("00000042", 8), 42);
  EXPECT_EQ(parse_log_sequence("99999999", 8), 99999999);
  for (const char* bad : {"0000042", "000000042", "0000 042", "      42", "0000x042", ""})
    EXPECT_FALSE(parse_log_sequence(bad, 8)) << '"' << bad << '"';
  EXPECT_EQ(format_log_sequence(42, 8), "00000042");
  // 123456789 needs nine digits, so it cannot fit a width of 8 and formatting yields an empty
  // string rather than a truncated number.
  EXPECT_EQ(format_log_sequence(123456789, 8), "");
}

// Every test starts with station 07, user ana, machine PC7, application code M, operation E and
// reference F3. It also has empty hlog and apl tables catalogued and logging switched on.
class EventLog : public test::DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    setenv("STATION", "07", 1);
    setenv("USERNAME", "ana", 1);
    setenv("COMPUTERNAME", "PC7", 1);
    set_public("H_APPLCODE", Value("M"));
    // The third element of the identification array is what lands, padded, in SA021 of each entry.
    set_public("H_APPLIDNT", Value::array({Value("Firma"), Value("vDREMA"), Value("V 8.E0.4"), Value("2024")}));
    set_public("DATAAPPL", Value(xb::Date::from_ymd(2024, 3, 1)));
    set_public("X_OPER", Value("E"));
    set_public("NRFER", Value("F3"));
    log_ = add_table(schema::hlog());
    apl_ = add_table(schema::apl());
    // Switches logging on. The test that needs it off calls `reset_log_state()` first.
    H_LOGSTATE(true);
  }

  // An application record to log operations on, current in its area.
  dbf::Table* apl_record(const char* code, int nb_upd) {
    // The scope lets the record be written outside an update, where the journal gate's policy
    // would otherwise decide.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("apl");
    EXPECT_TRUE(H_ADDREC(0));
    EXPECT_TRUE(t->put("CODE", Value(code)).ok());
    EXPECT_TRUE(t->put("NB_UPD", Value::num(nb_upd)).ok());
    // Releases the record lock that `H_ADDREC` left behind, so the update below can take it again.
    H_UNLOCK();
    return t;
  }

  // The bracket of one update, as every save writes it.
  void logged_update(dbf::Table& t, int new_upd) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    // The order matters. The log lock is taken before the "<" entry, the record lock before the
    // change, and ">" completes the entry before both locks are released. A ">" with no "<" before
    // it ends the program (see CompletingAnEntryNotBegunEndsTheProgram).
    ASSERT_TRUE(H_LOGLOCK());
    ASSERT_TRUE(H_LOG("<"));
    ASSERT_TRUE(H_RECLOCK(0));
    EXPECT_TRUE(t.put("NB_UPD", Value::num(new_upd)).ok());
    ASSERT_TRUE(H_LOG(">"));
    H_UNLOCK();
    H_LOGUNLOCK();
  }

  std::vector<std::vector<Value>> entries() { return rows("HLOG"); }
  // Numbers are truncated to int and dates go through dtos (20240301 here). Any other type shows
  // as "?", so a comparison against a real value fails visibly.
  static std::string col(const std::vector<Value>& r, const char* f) {
    const Value& v = r[schema::hlog().field_index(f)];
    if (v.is_string()) return v.str();
    if (v.is_number()) return std::to_string(static_cast<int>(v.n()));
    if (v.is_date()) return v.date().dtos();
    return "?";
  }

  int log_ = 0, apl_ = 0;
};

TEST_F(EventLog, AnUpdateWritesOneCompleteEntry) {
  dbf::Table* t = apl_record("M", 5);
  logged_update(*t, 6);
  auto e = entries();
  ASSERT_EQ(e.size(), 1u);
  const auto& r = e[0];
  // An empty log gives the first entry number 1, written at the full width of 8.
  EXPECT_EQ(col(r, "SA00"), "00000001");
  EXPECT_EQ(col(r, "SA01"), "M");
  // The version string is padded with blanks to the field's width of 10.
  EXPECT_EQ(col(r, "SA021"), "V 8.E0.4  ");
  EXPECT_EQ(col(r, "SA022"), "20240301");
  EXPECT_EQ(col(r, "SB01"), "07");
  EXPECT_EQ(col(r, "SB02").substr(0, 3), "ana");
  EXPECT_EQ(col(r, "SB03").substr(0, 3), "PC7");
  EXPECT_EQ(col(r, "SC01").substr(0, 4), "apl ");
  EXPECT_EQ(col(r, "SC011").substr(0, 10), "APLICATII ");
  EXPECT_EQ(col(r, "SC02").substr(0, 2), "M ");
  EXPECT_EQ(col(r, "SC03").substr(0, 3), "F3 ");
  // SC04 holds the counter as written between the two brackets, 6, not the 5 the record had when
  // "<" was logged.
  EXPECT_EQ(col(r, "SC04"), "6");
  EXPECT_EQ(col(r, "SD01"), "E");
  EXPECT_EQ(col(r, "SD02"), ">");
  // `H_LOG` works in the log's area, then restores the caller's selection.
  EXPECT_EQ(work_areas().current(), apl_) << "the caller's area is selected again";
}

// A "<" with no ">" leaves the entry open, recorded with the counter as it was (998). The later
// ">" completes that same entry in place, giving one entry with 999.
TEST_F(EventLog, AnInterruptedOperationStaysOpenWithItsOldCounter) {
  dbf::Table* t = apl_record("M", 998);
  ASSERT_TRUE(H_LOGLOCK());
  ASSERT_TRUE(H_LOG("<", LogKey::kDefault, std::string("Modificare")));
  H_LOGUNLOCK();
  // "?" asks whether an entry is still open, and it answers true even after the log lock was
  // released.
  EXPECT_TRUE(H_LOG("?"));
  auto e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(col(e[0], "SD02"), "<");
  EXPECT_EQ(col(e[0], "SC04"), "998");
  EXPECT_EQ(col(e[0], "SD03").substr(0, 11), "Modificare ");
  ASSERT_TRUE(H_LOGLOCK("R"));
  ASSERT_TRUE(H_RECLOCK(0));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    EXPECT_TRUE(t->put("NB_UPD", Value::num(next_nb_upd(998))).ok());
  }
  ASSERT_TRUE(H_LOG(">"));
  H_UNLOCK();
  H_LOGUNLOCK();
  EXPECT_FALSE(H_LOG("?"));
  // Still a single entry: completion rewrote the open one rather than adding a second.
  EXPECT_EQ(col(entries()[0], "SC04"), "999");
}

TEST_F(EventLog, OperationLettersDecideTableKeyAndPhase) {
  struct Case {
    const char* op;
    const char* sd01;
    const char* sd02;
    const char* sc01;
    const char* sc02;
  };
  // Each row gives the X_OPER letter and the expected SD01, SD02, table name and key. An empty
  // expectation means the field stays blank.
  const Case cases[] = {
      {"D", "S", "<", "apl", "M"},   // deletions are stored as "S"
      {"I", "I", "<", "", ""},       // "I": no table, no key
      {"<", "<", "", "", ""},        // program start: no phase
      {"O", "O", "<", "apl", ""},    // other operations: table, no key
      {"!", "!", "", "apl", "M"},    // fatal end: the record's key
  };
  // One apl record with key M stays current for every case, so table and key come from it whenever
  // the letter asks for them.
  apl_record("M", 1);
  for (const Case& c : cases) {
    program().assign("X_OPER", Value(c.op));
    ASSERT_TRUE(H_LOGLOCK());
    ASSERT_TRUE(H_LOG("<"));
    H_LOGUNLOCK();
  }
  auto e = entries();
  ASSERT_EQ(e.size(), std::size(cases));
  for (size_t i = 0; i < e.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(col(e[i], "SD01"), c.sd01) << c.op;
    // A blank phase is stored as a single space in SD02.
    EXPECT_EQ(col(e[i], "SD02"), std::string(c.sd02).empty() ? " " : c.sd02) << c.op;
    EXPECT_EQ(col(e[i], "SC01").substr(0, 3), (std::string(c.sc01) + "   ").substr(0, 3)) << c.op;
    EXPECT_EQ(col(e[i], "SC02").substr(0, 1), std::string(c.sc02).empty() ? " " : c.sc02) << c.op;
  }
}

TEST_F(EventLog, ExplicitTableNameAndKeyRequest) {
  apl_record("M", 3);
  program().assign("X_OPER", Value("O"));
  ASSERT_TRUE(H_LOGLOCK());
  // `kYes` asks for the record's key even under operation O. The explicit name "NOMM" is stored
  // lowercase in SC01 and "Articole" becomes SC011.
  ASSERT_TRUE(H_LOG("<", LogKey::kYes, std::string("Import"), std::string("NOMM"), std::string("Articole")));
  // A "-" rewrites the description of the open entry: SD03 ends as "Import terminat", not
  // "Import".
  ASSERT_TRUE(H_LOG("-", LogKey::kDefault, std::string("Import terminat")));
  H_LOGUNLOCK();
  auto r = entries().at(0);
  EXPECT_EQ(col(r, "SC01").substr(0, 5), "nomm ");
  EXPECT_EQ(col(r, "SC011").substr(0, 9), "Articole ");
  EXPECT_EQ(col(r, "SC02").substr(0, 2), "M ");
  EXPECT_EQ(col(r, "SC04"), "3");
  EXPECT_EQ(col(r, "SD03").substr(0, 16), "Import terminat ");
}

// Only "00000041" parses. The two damaged numbers are ignored, so the new entry takes 41 + 1 = 42
// even though a later record reads "0000x043".
TEST_F(EventLog, NumberingSkipsDamagedSequenceNumbers) {
  // Entries left by older writers: a good one, then two damaged ones.
  dbf::Table* log = open("hlog");
  for (const char* sa00 : {"00000041", "0000 042", "0000x043"}) {
    // After `open("hlog")` the log's area is current, so each appended record is a log entry.
    ASSERT_TRUE(H_ADDREC(0));
    EXPECT_TRUE(log->put("SA00", Value(sa00)).ok());
  }
  H_UNLOCK();
  program().assign("X_OPER", Value("I"));
  ASSERT_TRUE(H_LOGLOCK());
  ASSERT_TRUE(H_LOG("<"));
  H_LOGUNLOCK();
  EXPECT_EQ(col(entries().back(), "SA00"), "00000042");
}

// In consultation mode, of the five letters only "<" (program start) and ">" produce entries.
// Edits, appends and others are silently accepted.
TEST_F(EventLog, ConsultationStationLogsOnlyStartAndEnd) {
  apl_record("M", 1);
  H_SETACCESMODE("R");
  for (const char* op : {"<", "E", "A", "O", ">"}) {
    program().assign("X_OPER", Value(op));
    ASSERT_TRUE(H_LOGLOCK()) << op;
    ASSERT_TRUE(H_LOG("<")) << op;
    H_LOGUNLOCK();
  }
  auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(col(e[0], "SD01"), "<");
  EXPECT_EQ(col(e[1], "SD01"), ">");
}

// The first pass has view and print logging off and the second on. Only the second pass's V and P
// entries are written, which gives 2.
TEST_F(EventLog, ViewsAndPrintsOnlyWhenAsked) {
  apl_record("M", 1);
  for (bool logged : {false, true}) {
    // The second argument switches view and print logging, which `H_LOGVPSTATE()` then reports.
    H_LOGSTATE(std::nullopt, logged);
    EXPECT_EQ(H_LOGVPSTATE(), logged);
    for (const char* op : {"V", "P"}) {
      program().assign("X_OPER", Value(op));
      ASSERT_TRUE(H_LOGLOCK());
      ASSERT_TRUE(H_LOG("<"));
      H_LOGUNLOCK();
    }
  }
  EXPECT_EQ(entries().size(), 2u);
}

// With the module state reset, logging is off. Lock and log still report success but do nothing.
TEST_F(EventLog, LoggingOffOrUncataloguedDoesNothing) {
  reset_log_state();
  apl_record("M", 1);
  EXPECT_FALSE(H_LOGSTATE());
  EXPECT_TRUE(H_LOGLOCK());
  EXPECT_TRUE(H_LOG("<"));
  EXPECT_TRUE(H_LOG(">"));
  EXPECT_FALSE(work_areas().used(log_)) << "the log is not even opened";
  // `H_LOGSTATE` returns the state before the call. The run false, true, true shows that switching
  // on takes effect and switching off is ignored.
  EXPECT_FALSE(H_LOGSTATE(true));
  EXPECT_TRUE(H_LOGSTATE(false)) << "logging is never switched off";
  EXPECT_TRUE(H_LOGSTATE());
  EXPECT_TRUE(entries().empty());
}

TEST_F(EventLog, CompletingAnEntryNotBegunEndsTheProgram) {
  apl_record("M", 1);
  int level = 0;
  ASSERT_TRUE(H_LOGLOCK());
  // `end_message` runs the call and captures the message it ends the program with, and here the
  // level it ends with, 1.
  EXPECT_EQ(test::end_message([] { H_LOG(">"); }, &level), "secventa de apelare h_log()");
  EXPECT_EQ(level, 1);
  EXPECT_EQ(test::end_message([] { H_LOG("-", LogKey::kDefault, std::string("x")); }),
            "secventa de apelare h_log()");
}

TEST_F(EventLog, FatalEndEntryAndScriptCalls) {
  apl_record("M", 1);
  program().assign("X_OPER", Value("!"));
  // The fatal end writes an "!" entry with the message in SD03, then closes the log.
  EXPECT_TRUE(log_fatal_end("Fisierul Societate absent !"));
  EXPECT_FALSE(work_areas().used(log_)) << "the fatal end closes the log";
  program().assign("X_OPER", Value("O"));
  EXPECT_EQ(test::show(program().eval("H_LOGLOCK()")), ".T.");
  // The script form takes .F. as the key argument, meaning no key.
  EXPECT_EQ(test::show(program().eval("H_LOG('<', .F., 'din script')")), ".T.");
  EXPECT_EQ(test::show(program().eval("H_LOG('?')")), ".T.");
  EXPECT_EQ(test::show(program().eval("H_LOGUNLOCK()")), ".T.");
  auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(col(e[0], "SD01"), "!");
  EXPECT_EQ(col(e[0], "SD03").substr(0, 27), "Fisierul Societate absent !");
  EXPECT_EQ(col(e[1], "SD03").substr(0, 10), "din script");
  EXPECT_EQ(col(e[1], "SC02").substr(0, 1), " ") << ".F. asks for no key";
}

// Another station (a real process) holds the log's table lock: the lock
// is refused, the update is abandoned and nothing is written; once the
// other station lets go, the lock is granted.
TEST_F(EventLog, ALockHeldByAnotherStationIsRefused) {
  (void)work_areas().close_all();
  // `to_parent` carries the child's lock result and `to_child` tells it when to let go, so the
  // parent tests while the lock is surely held.
  int to_parent[2], to_child[2];
  ASSERT_EQ(pipe(to_parent), 0);
  ASSERT_EQ(pipe(to_child), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A wait of 0 asks for the lock without waiting.
    char c = H_LOGLOCK("", 0) ? 'L' : 'x';
    // The child leaves with `_exit` so the test framework's exit handling runs only in the parent.
    // Code 2 marks a broken pipe.
    if (write(to_parent[1], &c, 1) != 1 || read(to_child[0], &c, 1) != 1) _exit(2);
    H_LOGUNLOCK();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'L');
  EXPECT_FALSE(H_LOGLOCK("", 0));
  EXPECT_FALSE(H_LOGLOCK("", -2)) << "a negative wait retries, then gives up without a question";
  ASSERT_EQ(write(to_child[1], "go", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // `waitpid` guarantees the child has unlocked and exited, so the lock must now be granted.
  EXPECT_TRUE(H_LOGLOCK("", 0));
  H_LOGUNLOCK();
  // The refused attempts wrote nothing, and the child never logged.
  EXPECT_TRUE(entries().empty());
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) close(fd);
}

// Two stations (real processes) log updates at the same time: the log's
// table lock serialises them, so sequence numbers are unique and follow
// the record order.
TEST_F(EventLog, TwoStationsGetUniqueIncreasingNumbers) {
  // Two stations of 150 each are expected to leave exactly 300 entries.
  constexpr int kPerStation = 150;
  (void)work_areas().close_all();
  std::vector<pid_t> children;
  for (const char* station : {"01", "02"}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("STATION", station, 1);
      bool ok = true;
      for (int i = 0; i < kPerStation && ok; ++i) {
        // Without a terminal the retry pauses take no time: wait here.
        while (!H_LOGLOCK("", 0)) usleep(500);
        // `kNo` logs without a key. "<" and ">" under one lock complete a single entry.
        ok = H_LOG("<", LogKey::kNo) && H_LOG(">", LogKey::kNo);
        H_LOGUNLOCK();
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto e = entries();
  ASSERT_EQ(e.size(), 2u * kPerStation);
  int per_station[2] = {0, 0};
  for (size_t i = 0; i < e.size(); ++i) {
    // Serialised numbering leaves no gap and no duplicate: entry i carries i + 1, so the 300th
    // reads 00000300.
    EXPECT_EQ(col(e[i], "SA00"), format_log_sequence(static_cast<long long>(i) + 1, 8));
    EXPECT_EQ(col(e[i], "SD02"), ">");
    // SB01 comes from each child's STATION variable, so the tally checks that both stations wrote
    // all 150 of their entries.
    ++per_station[col(e[i], "SB01") == "01" ? 0 : 1];
  }
  EXPECT_EQ(per_station[0], kPerStation);
  EXPECT_EQ(per_station[1], kPerStation);
}

}  // namespace
}  // namespace vd
