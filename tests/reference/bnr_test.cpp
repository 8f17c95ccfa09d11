// The bank's rate feed: recorded files served over HTTP on the loopback
// address to the outside download program, then the days kept, the rate
// of a day and of a month with their look-back rules and errors, and the
// take-over runs that write the rates table and their logs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "framework/data/journal_gate.h"
#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/bnr.h"
#include "reference/rates/csch.h"
#include "tests/reference/part_fixture.h"

namespace vd::test {
namespace {

// Serves fixed texts by path (GET only) until destroyed; 404 otherwise.
class TinyHttpServer {
 public:
  // Binds a stream socket to the loopback address with port 0 and reads back the port the system
  // chose with getsockname. If bind, listen or getsockname fails, the constructor returns early:
  // no serving thread starts and port_ stays 0.
  explicit TinyHttpServer(std::map<std::string, std::string> files) : files_(std::move(files)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // Sets stop_ first, then shuts down and closes the listening socket so that an accept blocked in
  // serve() returns an error and the loop ends. Only after that is the thread joined; otherwise
  // the join would wait on accept forever.
  ~TinyHttpServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // Handles one connection at a time on the serving thread. It reads the request up to the blank
  // line that ends its headers, takes the second word of the request line as the path, and answers
  // with that path's text or an empty 404. The connection is closed after each reply.
  void serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[2048];
      // Reading stops at the end of the headers, at end of stream or on a read error. Whatever was
      // read is still parsed, so a cut request yields an empty or unknown path and therefore a
      // 404.
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      std::istringstream line(request);
      std::string method, path;
      line >> method >> path;
      auto it = files_.find(path);
      std::string body = it == files_.end() ? "" : it->second;
      std::string head = it == files_.end() ? "HTTP/1.0 404 Not Found\r\n" : "HTTP/1.0 200 OK\r\n";
      // The length is the body's byte count, so a 404 carries Content-Length 0; every reply is
      // labelled text/xml.
      std::string reply = head + "Content-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
      // write may send only part of the reply, so the loop advances off by the bytes written and
      // gives up on the first error or zero-byte write.
      for (size_t off = 0; off < reply.size();) {
        ssize_t n = ::write(c, reply.data() + off, reply.size() - off);
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
      ::close(c);
    }
  }
  // Maps a request path such as "/latest.xml" to the text served for it; after construction only
  // the serving thread reads it.
  std::map<std::string, std::string> files_;
  int fd_ = -1;
  int port_ = 0;
  // Written by the destructor's thread and read by the serving thread, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// One Cube of the feed: its date and its Rate elements, in the order written.
struct Day {
  const char* date;
  std::vector<std::tuple<const char*, const char*, int>> rates;  // currency, value, multiplier (0 none)
};

// Builds a rates document: a header with the publishing date, then one Cube per day holding its
// Rate elements. The multiplier attribute is written only where the multiplier is non-zero. ns
// lets a test produce a document in another namespace.
std::string feed(const char* published, const std::vector<Day>& days, const char* ns = kBnrNamespace) {
  std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DataSet xmlns=\"" + std::string(ns) +
                  "\"><Header><Publisher>Banca</Publisher><PublishingDate>" + published +
                  "</PublishingDate><MessageType>DR</MessageType></Header><Body><OrigCurrency>RON</OrigCurrency>";
  for (const Day& d : days) {
    x += "<Cube date=\"" + std::string(d.date) + "\">";
    for (const auto& [cur, value, mult] : d.rates)
      x += "<Rate currency=\"" + std::string(cur) + "\"" +
           (mult ? " multiplier=\"" + std::to_string(mult) + "\"" : std::string()) + ">" + value + "</Rate>";
    x += "</Cube>";
  }
  return x + "</Body></DataSet>";
}

// A day with EUR at the given value and HUF quoted per 100 units, which the parser turns into
// 1.2641 / 100 = 0.012641 per unit.
Day eur(const char* date, const char* value) { return {date, {{"EUR", value, 0}, {"HUF", "1.2641", 100}}}; }

// Built once and shared by every test's server: the latest file, the year files for 2024 and 2023,
// and a document in a foreign namespace. The 2024 file holds no EUR between 3 January and 26
// February, nor between 1 and 11 March, where its only cube is a USD rate of 0 on 4 March. The
// look-back errors below come from these gaps.
const std::map<std::string, std::string>& recorded_files() {
  static const std::map<std::string, std::string> files = {
      {"/latest.xml", feed("2024-03-15", {eur("2024-03-15", "4.9741")})},
      {"/y2024.xml", feed("2024-03-14", {eur("2024-01-03", "4.9700"), eur("2024-02-26", "4.9700"),
                                         eur("2024-02-28", "4.9750"), eur("2024-02-29", "4.9740"),
                                         eur("2024-03-01", "4.9720"), eur("2024-03-11", "4.9700"),
                                         eur("2024-03-12", "4.9700"), eur("2024-03-13", "4.9710"),
                                         eur("2024-03-14", "4.9710"), {"2024-03-04", {{"USD", "0", 0}}}})},
      {"/y2023.xml", feed("2023-12-29", {eur("2023-12-29", "4.9746")})},
      {"/wrongns.xml", feed("2024-03-15", {}, "http://example.invalid/other")},
  };
  return files;
}

xb::Date ymd(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

class BnrTest : public RefDataTest {
 protected:
  void SetUp() override {
    RefDataTest::SetUp();
    // Clears the module state a previous test may have left, so each test starts uninitialised;
    // MonthRatesAndInitialisationErrors relies on this.
    reset_bnr_state();
    add_table(schema::stat());
    add_table(schema::csch());
    add_table(schema::journal_semaphore());  // a take-over is one journaled update
    catalog_append({"tmp", dir_.path(), dir_.path() + "TMP", "Fisiere temporare",
                    std::vector<std::string>(kIndexSlots), "", "W", {}});
    // server_ is a member constructed before SetUp runs, so its port is already known here. The
    // yearly address carries aaaa, and initialising 2024 then reads the texts served as /y2024.xml
    // and /y2023.xml.
    set_parameters(server_.url("/latest.xml"), server_.url("/yaaaa.xml"));
  }
  void TearDown() override {
    gate::reset_policy();
    reset_bnr_state();
    RefDataTest::TearDown();
  }

  // Writes the parameter submemo into DESCR of the stat table's first record, appending a blank
  // record when the table is empty, so a later call replaces the addresses. BNRDATAMIN sets the
  // minimum date 01.01.2010 that initialisation checks.
  void set_parameters(const std::string& latest, const std::string& yearly) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("stat");
    ASSERT_NE(t, nullptr);
    if (t->eof()) {
      ASSERT_TRUE(t->append_blank().ok());
    }
    ASSERT_TRUE(t->lock_record().ok());
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, "[CURS_SCHIMB]\nBNRLINKULT = " + quoted(latest) +
                                                       "\nBNRLINKAN = " + quoted(yearly) +
                                                       "\nBNRDATAMIN = STOD(\"20100101\")\n"));
    ASSERT_TRUE(t->put("DESCR", xb::Value(memo)).ok());
    ASSERT_TRUE(t->commit().ok());
    H_CLOSEALIAS("stat");
  }

  // An address as a parameter expression: a "//" would start a comment.
  static std::string quoted(const std::string& address) {
    size_t at = address.find("//");
    return "\"" + address.substr(0, at + 1) + "\" + \"" + address.substr(at + 1) + "\"";
  }

  // Reads a whole log file; a file that cannot be opened gives an empty string, which fails every
  // find below.
  std::string log_text(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Constructed with each fixture before SetUp and destroyed after TearDown, so each test has its
  // own server on its own port.
  TinyHttpServer server_{recorded_files()};
};

TEST(BnrParse, MultipliersNamespaceAndKeptDays) {
  BnrDays days;
  xb::Date pub;
  std::string err;
  ASSERT_TRUE(parse_bnr_xml(feed("2024-03-15", {eur("2024-03-15", "4.9741")}), "a", days, &pub, &err));
  EXPECT_EQ(pub, xb::Date::from_ymd(2024, 3, 15));
  EXPECT_DOUBLE_EQ(days["20240315"]["EUR"], 4.9741);
  EXPECT_DOUBLE_EQ(days["20240315"]["HUF"], 0.012641);
  // A day already held is not replaced.
  ASSERT_TRUE(parse_bnr_xml(feed("2024-03-15", {eur("2024-03-15", "9")}), "a", days, &pub, &err));
  EXPECT_DOUBLE_EQ(days["20240315"]["EUR"], 4.9741);
  // The four bad inputs are a foreign namespace, a publishing date written as 15.03.2024, a cut
  // document and an empty one. All four give the same structure error, naming the address passed
  // as the second argument.
  for (const std::string& xml : {feed("2024-03-15", {}, "urn:other"), feed("15.03.2024", {}), std::string("<DataSet"),
                                 std::string("")}) {
    EXPECT_FALSE(parse_bnr_xml(xml, "http://x/f.xml", days, &pub, &err)) << xml;
    EXPECT_EQ(err, "Eroare structura(http://x/f.xml)!");
  }
}

// The rate of a day is the one published on an earlier day, looking back at most five days. For 12
// March the 11 March EUR rate of 4.97 is found. For 11 March the days 6 to 10 March hold no EUR
// rate, so that five-day span is named in the error. 3 January reaches 29 December through the
// 2023 file.
TEST_F(BnrTest, DayRatesLookBackFiveDays) {
  xb::Date min, last;
  std::string err;
  ASSERT_TRUE(H_INITBNRCURS(2024, &min, &last, &err)) << err;
  EXPECT_EQ(last, ymd(2024, 3, 15));
  EXPECT_EQ(min, ymd(2010, 1, 1));
  struct Case {
    xb::Date day;
    const char* currency;
    double rate;
    xb::Date published;
    std::string error;
  };
  // published stays empty in the cases that fail before a bank day is found. It is set when the
  // day is found but its currency is missing or its rate is zero.
  const std::vector<Case> cases = {
      {ymd(2024, 1, 3), "EUR", 4.9746, ymd(2023, 12, 29), ""},   // the year before supplies the first days
      {ymd(2024, 3, 12), "EUR", 4.97, ymd(2024, 3, 11), ""},
      {ymd(2024, 3, 16), "EUR", 4.9741, ymd(2024, 3, 15), ""},   // the latest file's day
      {ymd(2024, 3, 11), "EUR", 0, {}, "Date absente(06.03.2024-10.03.2024), incoerenta structura cursuri!"},
      {ymd(2024, 3, 16), "HUF", 0.012641, ymd(2024, 3, 15), ""},
      {ymd(2024, 3, 17), "EUR", 0, {}, "Data 17.03.2024 > ultima publicare+1 zile!"},
      {ymd(2024, 1, 20), "EUR", 0, {}, "Date absente(15.01.2024-19.01.2024), incoerenta structura cursuri!"},
      {ymd(2024, 3, 16), "GBP", 0, ymd(2024, 3, 15), "GBP absenta in 15.03.2024!"},
      {ymd(2024, 3, 5), "USD", 0, ymd(2024, 3, 4), "USD in 04.03.2024 are curs 0!"},
      {ymd(2023, 12, 30), "EUR", 0, {}, "An 30.12.2023 # anul initializat:2024 !"},
  };
  for (const Case& c : cases) {
    xb::Date pub;
    std::string e;
    double r = H_GETBNRCURS(c.day, c.currency, &pub, &e);
    EXPECT_DOUBLE_EQ(r, c.rate) << c.day.dtos() << c.currency;
    EXPECT_EQ(pub, c.published) << c.day.dtos() << c.currency;
    EXPECT_EQ(e, c.error) << c.day.dtos() << c.currency;
  }
}

// Before initialisation, lookups fail. February's month rate is the one published on 29 February,
// its last bank day (4.9740); the month of the last publication and other years are refused. A
// failed initialisation still reports the last publication and leaves no year initialised, even
// though 2024 had been.
TEST_F(BnrTest, MonthRatesAndInitialisationErrors) {
  std::string err;
  xb::Date pub;
  EXPECT_DOUBLE_EQ(H_GETBNRCURS(ymd(2024, 3, 12), "EUR", &pub, &err), 0);
  EXPECT_EQ(err, "Cursuri BNR neinitializate !");
  ASSERT_TRUE(H_INITBNRCURS(2024, nullptr, nullptr, &err)) << err;
  EXPECT_DOUBLE_EQ(H_GETBNRREEV("2024.02", "EUR", &pub, &err), 4.974);
  EXPECT_EQ(pub, ymd(2024, 2, 29));
  err.clear();
  EXPECT_DOUBLE_EQ(H_GETBNRREEV("2024.03", "EUR", &pub, &err), 0);
  EXPECT_EQ(err, "Luna 2024.03 >= luna ultimei publicari:2024.03 !");
  EXPECT_DOUBLE_EQ(H_GETBNRREEV("2023.12", "EUR", &pub, &err), 0);
  EXPECT_EQ(err, "An 2023.12 # anul initializat:2024 !");

  xb::Date min, last;
  EXPECT_FALSE(H_INITBNRCURS(2025, &min, &last, &err));
  EXPECT_EQ(err, "An 2025 > ultima publicare:15.03.2024 !");
  EXPECT_EQ(last, ymd(2024, 3, 15));
  EXPECT_EQ(bnr_initialised_year(), 0);
  EXPECT_FALSE(H_INITBNRCURS(2009, &min, &last, &err));
  EXPECT_EQ(err, "An 2009 < data minima:01.01.2010 !");

  // Each set_parameters call rewrites the same stat record, so the failures below come from the
  // new addresses; /missing.xml is answered with 404.
  set_parameters(server_.url("/missing.xml"), server_.url("/yaaaa.xml"));
  EXPECT_FALSE(H_INITBNRCURS(2024, &min, &last, &err));
  EXPECT_EQ(err, "Eroare acces(" + server_.url("/missing.xml") + ") !");
  set_parameters(server_.url("/wrongns.xml"), server_.url("/yaaaa.xml"));
  EXPECT_FALSE(H_INITBNRCURS(2024, &min, &last, &err));
  EXPECT_EQ(err, "Eroare structura(" + server_.url("/wrongns.xml") + ")!");
  // The year file of the year before missing (a year after 2007) fails too.
  set_parameters(server_.url("/latest.xml"), server_.url("/only2024-aaaa.xml"));
  EXPECT_FALSE(H_INITBNRCURS(2024, &min, &last, &err));
}

// The existing rows are 4.9 on 1 March and 5 on 15 March. Over 12 to 17 March, each day takes the
// rate published before it. 12 March gets 4.97 from 11 March and is added. 13 March would also get
// 4.97, already in force, so no row is added. 14 March gets 4.971 and is added. 15 March's 5
// becomes 4.971 with a warning, and 16 March gets 4.9741.
TEST_F(BnrTest, OperationTakeOverAddsChangesOnly) {
  add_rows("csch", {{{"MONEDA", xb::Value("EUR")}, {"DATAC", xb::Value(ymd(2024, 3, 1))}, {"CURS", num(4.9)}},
                    {{"MONEDA", xb::Value("EUR")}, {"DATAC", xb::Value(ymd(2024, 3, 15))}, {"CURS", num(5)}}});
  std::string err;
  ASSERT_TRUE(H_INITBNRCURS(2024, nullptr, nullptr, &err)) << err;
  ASSERT_TRUE(H_USEALIAS("csch", xb::Value(), "S", 0));
  gate::set_policy(gate::Policy::kRefuse);  // the take-over is one journaled update
  TakeOverResult r = bnr_take_over_operation(ymd(2024, 3, 12), ymd(2024, 3, 17), {"EUR"}, ymd(2010, 1, 1),
                                             ymd(2024, 3, 16), ymd(2024, 3, 15));
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.errors, 1);    // 17 March is past the last publication
  EXPECT_EQ(r.warnings, 1);  // 15 March had another rate
  std::map<std::string, double> got;
  // Columns are taken by position: the second is the date and the third the operation rate.
  for (const auto& row : rows("CSCH")) got[row[1].date().dtos()] = row[2].n();
  EXPECT_EQ(got, (std::map<std::string, double>{{"20240301", 4.9}, {"20240312", 4.97}, {"20240314", 4.971},
                                                {"20240315", 4.971}, {"20240316", 4.9741}}));
  // Log lines are marked by prefix: four blanks for an addition, "*   " for a warning and "*** "
  // for an error, with the totals following.
  const std::string log = log_text(r.log_file);
  EXPECT_NE(log.find("    EUR/12.03.2024:Adaugare curs de operatie  4.970000"), std::string::npos) << log;
  EXPECT_NE(log.find("*   EUR/15.03.2024:Modificare curs de operatie    din  5.000000 in  4.971000"), std::string::npos) << log;
  EXPECT_NE(log.find("*** EUR/17.03.2024:Data 17.03.2024 > ultima publicare+1 zile!"), std::string::npos) << log;
  EXPECT_NE(log.find("Numar erori:    1, numar atentionari:    1"), std::string::npos) << log;
  // The lookups see the new rows.
  EXPECT_DOUBLE_EQ(VF_CSCHD("EUR", ymd(2024, 3, 13)), 4.97);
}

// A row the disk refuses (its commit's sync fails) rolls the whole run
// back: the rows added before and after it go too, the changed one comes
// back, and the log says the run kept nothing.
TEST_F(BnrTest, ARefusedWriteRollsTheWholeTakeOverBack) {
  add_rows("csch", {{{"MONEDA", xb::Value("EUR")}, {"DATAC", xb::Value(ymd(2024, 3, 1))}, {"CURS", num(4.9)}},
                    {{"MONEDA", xb::Value("EUR")}, {"DATAC", xb::Value(ymd(2024, 3, 15))}, {"CURS", num(5)}}});
  std::string err;
  ASSERT_TRUE(H_INITBNRCURS(2024, nullptr, nullptr, &err)) << err;
  dbf::FaultEnv disk(dbf::Env::posix());
  dbf::WorkAreas areas(xb::Runtime::current(), &disk);
  // Installing these work areas before csch is opened makes the table opened next go through the
  // faulty disk.
  areas.install();
  ASSERT_TRUE(H_USEALIAS("csch", xb::Value(), "S", 0));
  disk.fail_sync_of("CSCH.DBF", 2);  // the second row written
  gate::set_policy(gate::Policy::kRefuse);
  TakeOverResult r = bnr_take_over_operation(ymd(2024, 3, 12), ymd(2024, 3, 17), {"EUR"}, ymd(2010, 1, 1),
                                             ymd(2024, 3, 16), ymd(2024, 3, 15));
  ASSERT_TRUE(r.ran);
  // The alias is closed before the table is opened again straight from disk, so the check reads
  // what the files hold after the run.
  H_CLOSEALIAS("csch");
  std::map<std::string, double> live;
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_.path() + "CSCH", {false, true}, &t).ok());
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value day, rate;
    if (!t->deleted() && t->get("DATAC", &day).ok() && t->get("CURS", &rate).ok()) live[day.date().dtos()] = rate.n();
  }
  // Only the two rows from before the run remain, with 15 March back at 5.
  EXPECT_EQ(live, (std::map<std::string, double>{{"20240301", 4.9}, {"20240315", 5}}));
  const std::string log = log_text(r.log_file);
  EXPECT_NE(log.find("*** Preluare anulata: nicio modificare nu a fost pastrata"), std::string::npos) << log;
}

TEST_F(BnrTest, RevaluationTakeOverWritesTheLastBankDay) {
  add_rows("csch", {{{"MONEDA", xb::Value("EUR")}, {"DATAC", xb::Value(ymd(2024, 2, 27))}, {"CURS", num(4.97)},
                     {"CURSREV", num(4.8)}}});
  std::string err;
  ASSERT_TRUE(H_INITBNRCURS(2024, nullptr, nullptr, &err)) << err;
  ASSERT_TRUE(H_USEALIAS("csch", xb::Value(), "S", 0));
  gate::set_policy(gate::Policy::kRefuse);  // the take-over is one journaled update
  TakeOverResult r = bnr_take_over_revaluation("2024.02", "2024.03", {"EUR"});
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.errors, 1);  // March has not ended for the bank
  std::map<std::string, std::pair<double, double>> got;
  for (const auto& row : rows("CSCH")) got[row[1].date().dtos()] = {row[2].n(), row[3].n()};
  EXPECT_EQ(got["20240227"], std::make_pair(4.97, 0.0));
  EXPECT_EQ(got["20240229"], std::make_pair(4.975, 4.974));
  const std::string log = log_text(r.log_file);
  EXPECT_NE(log.find("*   EUR/27.02.2024:Modificare curs de reevaluare din  4.800000 in  0.000000"), std::string::npos) << log;
  EXPECT_NE(log.find("    EUR/29.02.2024:Adaugare   curs de reevaluare  4.974000, curs de operatie  4.975000"),
            std::string::npos) << log;
  // A revaluation lookup on 20 March finds the 4.974 written for 29 February.
  EXPECT_DOUBLE_EQ(VF_CSCHREV("EUR", ymd(2024, 3, 20)), 4.974);
}

}  // namespace
}  // namespace vd::test
