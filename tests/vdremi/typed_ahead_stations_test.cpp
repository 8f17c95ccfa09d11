// Stations of the real program adding documents to one journal of the demo
// at the same moment, each clerk typing the whole header ahead at a quarter
// of a second a key without waiting for the screen.  Every station opens
// its form while the journal's next number is free, so all are offered the
// same one; the first types at once and saves it, the others pause at the
// form and then type, so the number they hold is taken before they leave
// its field.  The field lets it pass and the save moves it on: every
// document is stored, each under a number of the journal's sequence, none
// twice, and none under a text typed for a later field.
#include <signal.h>
#include <sys/wait.h>

#include <set>
#include <thread>

#include "framework/data/docnum.h"
#include "tests/support/number_race.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

// Keys typed one after the other, each a quarter of a second after the one
// before; a text in double quotes is typed one character a key.
std::string typed_ahead(const std::string& keys) {
  std::string out;
  std::stringstream in(keys);
  for (std::string item; in >> item;) {
    if (item.front() == '"') {
      for (char c : item.substr(1, item.size() - 2)) out += std::string("\"") + c + "\" Wait 0.25 ";
      continue;
    }
    out += item + " Wait 0.25 ";
  }
  return out;
}

struct Family {
  const char* name;
  const char* table;            // file of the data directory
  const char *journal, *field;  // the journal added to, the number's field
  std::string to_form;          // from the main menu to the new document's form
  std::string (*header)(int station);
  double header_seconds;  // how long the header takes to type, and a margin
};

// Invoice of type FACT: series, number, date, due date and model kept,
// client 1001, VAT operation 1Ax; the header is saved and a line begins.
std::string invoice_header(int) { return typed_ahead("Enter Enter Enter Enter Enter \"1001\" Enter \"1Ax\" Enter"); }

// Receipt of type NIRC: number, model and date kept, location D1, supplier
// 1002, its document (one of each station's own), VAT operation, total and
// VAT, then through the expenses rows: the header is saved.
std::string receipt_header(int station) {
  return typed_ahead("Enter Enter Enter \"D1\" Enter Enter \"1002\" Enter Enter \"FB" + std::to_string(10400 + station) +
                     "\" Enter Enter Enter \"1Ax\" Enter \"1596.3\" Enter \"266.3\" Enter Enter Enter Enter Enter Enter "
                     "Enter Enter Enter Enter");
}

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"invoices", "FAC.DBF", "MVF", "NRFAC",
       // Iesiri > Facturi/Iesiri > Adaugare, type FACT A.
       "Right Right Right Enter Wait 0.5 Right Right Right Enter Wait 0.5 Home Wait 0.5 Enter Wait 0.5",
       invoice_header, 8},
      {"receipts", "TRAN.DBF", "MRF", "NRTRAN",
       // Intrari > Receptii/Intrari, journal MRF, Adaugare, type NIRC.
       "Right Down Up Enter Wait 0.5 Enter Wait 0.5 Right Right Right Enter Wait 0.5 Enter Wait 0.5", receipt_header,
       18},
  };
  return all;
}

class TypedAheadStations : public VdremiTest {
 protected:
  // A station of the real program on its own key script and screen dump,
  // on the real clock.
  pid_t start(const std::string& station, const std::string& keys) {
    const std::string base = root_ + "/" + station;
    std::ofstream(base + ".keys") << keys;
    pid_t pid = fork();
    if (pid == 0) {
      setenv("VDREM_KEYS", (base + ".keys").c_str(), 1);
      setenv("VDREM_SCREEN_DUMP", (base + ".screens").c_str(), 1);
      setenv("STATION", station.c_str(), 1);
      setenv("VDREM_REAL_CLOCK", "1", 1);
      setenv("BEEP", "OFF", 1);
      unsetenv("H_FIL0");
      if (chdir(root_.c_str()) != 0 || !freopen((base + ".out").c_str(), "w", stdout) ||
          !freopen((base + ".err").c_str(), "w", stderr))
        _exit(120);
      execl(program_.c_str(), program_.c_str(), dir_.c_str(), static_cast<char*>(nullptr));
      _exit(122);
    }
    return pid;
  }

  // A station still running after two minutes is killed: false.
  static bool finished(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 1200; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }

  // The journal's numbers as the table holds them, every record counted.
  std::multiset<std::string> numbers(const Family& f) {
    std::multiset<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + f.table, {false, true}, &t).ok());
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value j, n;
      (void)t->get("NRJUR", &j);
      (void)t->get(f.field, &n);
      if (!t->deleted() && trimmed(j.str()) == f.journal) out.insert(n.str());
    }
    (void)t->close();
    return out;
  }

  // `count` stations add one document each; what their screens showed.
  std::string race(const Family& f, int count) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
      // The first types at once; the others pause at the form until it
      // has saved, then type as fast as it did.
      const std::string pause = i == 0 ? "" : "Wait " + std::to_string(f.header_seconds) + " ";
      // The screen once the header is saved; then the script has run out,
      // and the program ends with the document stored.
      pids.push_back(start(std::to_string(10 + i), f.to_form + " " + pause + f.header(i) + "Wait 0.5 Snap"));
    }
    std::string screens;
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(finished(pids[static_cast<size_t>(i)])) << "station " << 10 + i << " still ran after two minutes";
      screens += "--- station " + std::to_string(10 + i) + "\n" + file(std::to_string(10 + i) + ".screens") +
                 file(std::to_string(10 + i) + ".err");
    }
    return screens;
  }

  // Two, four and eight stations in turn on one demo, each race going on
  // from the journal's number the one before left.
  void expect_races(const Family& f) {
    ASSERT_NO_FATAL_FAILURE(build());
    for (int count : {2, 4, 8}) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(count) + " stations");
      const std::multiset<std::string> before = numbers(f);
      ASSERT_FALSE(before.empty());
      const std::string next = H_INCNRDOC(*before.rbegin());
      const std::string screens = race(f, count);
      const std::multiset<std::string> after = numbers(f);
      // Every document stored, none twice, each the journal's next number.
      ASSERT_EQ(after.size(), before.size() + static_cast<size_t>(count)) << screens;
      std::set<std::string> added;
      for (const std::string& n : after) {
        EXPECT_EQ(after.count(n), 1u) << n << " stored twice";
        if (!before.count(n)) added.insert(n);
      }
      EXPECT_EQ(added, vdtest::numbers_from(next, static_cast<size_t>(count))) << screens;
      // Those that kept the number offered were told where it went.
      EXPECT_NE(screens.find("ocupat de alt utilizator -> "), std::string::npos) << screens;
    }
  }
};

TEST_F(TypedAheadStations, StationsOfferedOneInvoiceNumberStoreEveryHeaderTypedAheadUnderTheNextNumbers) {
  expect_races(families()[0]);
}

TEST_F(TypedAheadStations, StationsOfferedOneReceiptNumberStoreEveryHeaderTypedAheadUnderTheNextNumbers) {
  expect_races(families()[1]);
}

}  // namespace
}  // namespace vd::test
