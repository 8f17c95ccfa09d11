// The web service's queries against a loopback server: answers attached
// to their pairs, every kind of failure, giving the service up, pacing,
// the cache of recent answers and the argument checks.
#include "tests/reference/tvai_fixture.h"

namespace vd::test {
namespace {

// Builds the {code, date} array a query takes; an answer is appended to it as a third element.
Value pair(const char* code, xb::Date d) { return Value::array({Value(code), Value(d)}); }

class TvaiWsTest : public TvaiTest {
 protected:
  // GET_ANAFWS through the script interface; the error text.
  bool query(Value pairs, std::string* err, bool erase = true, std::string* file = nullptr) {
    std::string f;
    bool ok = GET_ANAFWS(pairs, erase, &f, err);
    if (file) *file = f;
    return ok;
  }
  // Summarises an answer hash in the order inactive, payer, on receipt: D for true, N for false, ?
  // for a missing or non-logical key. A pair that got no hash shows NIL.
  std::string flags_of(const Value& answer) {
    if (!answer.is_hash()) return "NIL";
    std::string out;
    for (const char* k : {"statusInactivi", "scpTVA", "statusTvaIncasare"}) {
      const Value* v = answer.hash_ptr()->get(Value(k));
      out += v && v->is_logical() ? (v->logical() ? "D" : "N") : "?";
    }
    return out;
  }
  // Each test that uses this server points the service at its address first.
  LoopbackServer server_;
};

TEST_F(TvaiWsTest, EachAnswerGoesToThePairOfItsCodeAndDate) {
  service_at(server_.address());
  server_.answer(answer_of({{"12345674", "2026-03-10", true, false, false},
                            {"23456783", "2026-03-10", false, false, true},
                            {"34567892", "2026-03-11", true, true, false},
                            {"45678900", "2026-01-01", true, true, false}}));  // a date nobody asked
  // The prefixed and spaced codes still match answers keyed by bare digits. The fourth pair asks
  // for 10 March but the server answered 1 January, so that pair stays unanswered.
  Value pairs = Value::array({pair("RO12345674", ymd(2026, 3, 10)), pair("23456783", ymd(2026, 3, 10)),
                              pair("RO 34567892", ymd(2026, 3, 11)), pair("45678900", ymd(2026, 3, 10))});
  std::string err;
  ASSERT_TRUE(query(pairs, &err)) << err;
  struct Case {
    size_t at;
    const char* flags;  // inactive, payer, on receipt
  } cases[] = {{0, "NDN"}, {1, "DNN"}, {2, "NDD"}, {3, "NIL"}};
  // Index 2 is where the query stores each pair's answer.
  for (const Case& c : cases) EXPECT_EQ(flags_of(pairs.arr()[c.at].arr()[2]), c.flags) << c.at;
  // Only the codes and dates leave the machine.
  ASSERT_EQ(server_.requests().size(), 1u);
  // The body holds one object per pair, with cui as a number stripped of prefix and spaces and the
  // date as text, separated by CRLF.
  EXPECT_EQ(server_.requests()[0],
            "[\r\n{\"cui\":12345674,\"data\":\"2026-03-10\"},\r\n{\"cui\":23456783,\"data\":\"2026-03-10\"},"
            "\r\n{\"cui\":34567892,\"data\":\"2026-03-11\"},\r\n{\"cui\":45678900,\"data\":\"2026-03-10\"}\r\n]");
  // The request carries no Cookie header.
  EXPECT_EQ(server_.heads()[0].find("Cookie"), std::string::npos);
  EXPECT_EQ(tmp_files(), "");  // the exchange files are gone
}

// @A passes the array by reference, so the script's own array gets the answers; the second
// argument is left out, so the exchange file is erased.
TEST_F(TvaiWsTest, TheScriptFormFillsThePairsInPlace) {
  service_at(server_.address());
  server_.answer(answer_of({{"12345674", "2026-03-10", true, true, false}}));
  for (const char* v : {"A", "F", "E"}) program().make_private(v, Value());
  const Value r = program().eval(
      "A := {{\"RO12345674\", STOD(\"20260310\")}, {\"23456783\", STOD(\"20260310\")}}, "
      "GET_ANAFWS(@A, , @F, @E)");
  ASSERT_TRUE(r.is_logical() && r.logical()) << program().var("E")->str();
  // The first pair's answer is a hash (H), the second pair got none (U), and the last letter D is
  // the first answer's on-receipt flag.
  EXPECT_EQ(program().eval("VALTYPE(A[1][3]) + VALTYPE(A[2][3]) + IIF(A[1][3][\"statusTvaIncasare\"], \"D\", \"N\")").str(),
            "HUD");
  EXPECT_EQ(program().eval("FILE(F)").logical(), false);  // erased unless asked to keep it
}

// When erase is false the file stays, named with the STATION value and a 14-digit time stamp.
TEST_F(TvaiWsTest, AnswerFileKeptOnAskNamedAfterStationAndTime) {
  setenv("STATION", "07", 1);
  service_at(server_.address());
  server_.answer(answer_of({{"12345674", "2026-03-10"}}));
  std::string err, file;
  ASSERT_TRUE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err, false, &file)) << err;
  // Removed here so later tests do not see the variable.
  unsetenv("STATION");
  const std::string name = std::filesystem::path(file).filename().string();
  EXPECT_EQ(name.rfind("O_ANAFWS_07_", 0), 0u) << name;
  // Only the length is compared, because the time part changes from run to run.
  EXPECT_EQ(name.size(), std::string("O_ANAFWS_07_yyyymmddhhmmss.JSON").size()) << name;
  // tmp_files lists each file name followed by a space, so the kept file is the only one left.
  EXPECT_EQ(tmp_files(), name + " ");
}

TEST_F(TvaiWsTest, UnansweredOrMalformedQueriesFail) {
  struct Case {
    const char* what;
    std::string body;
    int status;
    bool hold;
    const char* err;
  } cases[] = {
      {"not JSON", "<html>busy</html>", 200, false, "Structura raspuns WS ANAF incorecta !"},
      {"no message", "{\"found\":[]}", 200, false, "Structura raspuns WS ANAF incorecta !"},
      {"refused", "{\"message\":\"EROARE\",\"found\":[]}", 200, false, "Structura raspuns WS ANAF incorecta !"},
      {"found not a list", "{\"message\":\"SUCCESS\",\"found\":{}}", 200, false,
       "Structura raspuns WS ANAF incorecta !"},
      {"an element not an object", "{\"message\":\"succes\",\"found\":[1]}", 200, false,
       "Structura raspuns WS ANAF incorecta !"},
      {"server error", "{}", 503, false, "Interogare WS ANAF nereusita ! (raspuns HTTP 503)"},
      {"slow answer", "", 200, true, "Interogare WS ANAF nereusita ! (timp de raspuns depasit)"},
  };
  service_at(server_.address());
  for (const Case& c : cases) {
    // Resetting before each case keeps the failures of earlier cases from adding up, since the
    // third failure gives the service up for the run.
    reset_tvai_state();
    // A held server never answers, which produces the timeout message.
    c.hold ? server_.hold() : server_.answer(c.body, c.status);
    std::string err;
    Value pairs = Value::array({pair("12345674", ymd(2026, 3, 10))});
    EXPECT_FALSE(query(pairs, &err)) << c.what;
    EXPECT_EQ(err, c.err) << c.what;
    // A failed query leaves no answer in the pair and no exchange file behind.
    EXPECT_TRUE(pairs.arr()[0].arr()[2].is_nil()) << c.what;
    EXPECT_EQ(tmp_files(), "") << c.what;
  }
}

TEST_F(TvaiWsTest, NoServerAnswersUnknownAfterItsTries) {
  int port = 0;
  {
    // The server goes out of scope at once, so nothing listens on its port.
    LoopbackServer gone;
    port = gone.port();
  }
  // The last argument is the number of tries: three tries with a one-second pause between each
  // two.
  service_at("http://127.0.0.1:" + std::to_string(port) + "/tva", 3);
  std::string err;
  EXPECT_FALSE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err));
  EXPECT_EQ(err, "Interogare WS ANAF nereusita ! (serviciu inaccesibil)");
  EXPECT_EQ(pauses_, std::vector<double>({1, 1}));  // between the three tries
}

TEST_F(TvaiWsTest, TheThirdFailureGivesTheServiceUpForTheRun) {
  service_at(server_.address());
  // An HTTP error counts as a failure, so three of them give the service up.
  server_.answer("{}", 500);
  std::string err;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err)) << i;
  server_.answer(answer_of({{"12345674", "2026-03-10"}}));
  Value answer;
  // Once the service is given up, even a good answer is never fetched: the request count stays at
  // 3.
  EXPECT_FALSE(GET_CIFANAFWS(Value("12345674"), Value(ymd(2026, 3, 10)), &answer, &err));
  EXPECT_EQ(err, kAnafWsDown);
  EXPECT_EQ(server_.requests().size(), 3u);
  // A structure fault of one element does not count.
  reset_tvai_state();
  server_.answer("{\"message\":\"SUCCESS\",\"found\":[1]}");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err));
  server_.answer(answer_of({{"12345674", "2026-03-10"}}));
  EXPECT_TRUE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err)) << err;
}

// The pause before a query is one second minus the time since the previous one ended, never below
// zero; 0.25 s later gives a 0.75 s pause. clock_ is the fixture's clock and pauses_ records the
// waits.
TEST_F(TvaiWsTest, AQueryStartsOneSecondAfterThePreviousEnded) {
  service_at(server_.address());
  server_.answer(answer_of({}));
  struct Case {
    double later;  // seconds between the two queries
    std::vector<double> pauses;
  } cases[] = {{0, {1}}, {0.25, {0.75}}, {1, {}}, {5, {}}};
  for (const Case& c : cases) {
    reset_tvai_state();
    std::string err;
    ASSERT_TRUE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err)) << err;
    // Dropping the first query's pauses leaves only the second query's wait to compare.
    pauses_.clear();
    clock_ += c.later;
    ASSERT_TRUE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err)) << err;
    EXPECT_EQ(pauses_, c.pauses) << c.later;
  }
}

// The cache key is the bare digits plus the date. An answer 3599 seconds old is used; at 3600 it
// is too old and the service is asked again.
TEST_F(TvaiWsTest, RecentAnswersOfACodeAndDateComeFromTheCache) {
  service_at(server_.address());
  struct Case {
    double later;
    const char* code;
    int day;
    size_t requests;  // after the second question
  } cases[] = {
      {0, "RO12345674", 10, 1}, {3599, "12345674", 10, 1},  // the same code in another form
      {3600, "12345674", 10, 2}, {0, "12345674", 11, 2},    // too old; another date
  };
  for (const Case& c : cases) {
    reset_tvai_state();
    // A fresh server for each case, so its request count starts at zero.
    LoopbackServer server;
    service_at(server.address());
    server.answer(answer_of({{"12345674", "2026-03-10"}, {"12345674", "2026-03-11"}}));
    Value answer;
    std::string err;
    ASSERT_TRUE(GET_CIFANAFWS(Value("12345674"), Value(ymd(2026, 3, 10)), &answer, &err)) << err;
    clock_ += c.later;
    ASSERT_TRUE(GET_CIFANAFWS(Value(c.code), Value(ymd(2026, 3, c.day)), &answer, &err)) << err;
    EXPECT_TRUE(answer.is_hash()) << c.later;
    EXPECT_EQ(server.requests().size(), c.requests) << c.later << " " << c.code;
  }
}

// Four codes fill a three-entry cache and push the first out. The two later codes are still
// cached, the first needs a fifth request.
TEST_F(TvaiWsTest, OnlyTheThreeLatestAnswersAreKept) {
  service_at(server_.address());
  const char* codes[] = {"12345674", "23456783", "34567892", "45678900"};
  std::vector<Found> found;
  for (const char* c : codes) found.push_back({c, "2026-03-10"});
  server_.answer(answer_of(found));
  Value answer;
  std::string err;
  for (const char* c : codes) ASSERT_TRUE(GET_CIFANAFWS(Value(c), Value(ymd(2026, 3, 10)), &answer, &err)) << err;
  for (const char* c : {"45678900", "23456783", "12345674"})
    ASSERT_TRUE(GET_CIFANAFWS(Value(c), Value(ymd(2026, 3, 10)), &answer, &err)) << err;
  // 4 first requests plus the one for the code that was pushed out.
  EXPECT_EQ(server_.requests().size(), 5u);  // the first had left the cache
}

// An empty or non-array argument, an empty code or an empty date gives the argument error. One
// code with a failing check digit rejects the whole call, even when the other codes are good.
TEST_F(TvaiWsTest, ArgumentErrors) {
  service_at(server_.address());
  struct Case {
    Value pairs;
    const char* err;
  } cases[] = {
      {Value::array(), "Functia get_ANAFWS() argument eronat"},
      {Value("12345674"), "Functia get_ANAFWS() argument eronat"},
      {Value::array({pair("", ymd(2026, 3, 10))}), "Functia get_ANAFWS() argument eronat"},
      {Value::array({pair("12345674", xb::Date{})}), "Functia get_ANAFWS() argument eronat"},
      {Value::array({pair("12345674", ymd(2026, 3, 10)), pair("12345675", ymd(2026, 3, 10))}),
       "Functia get_ANAFWS() exista CIF-uri incorecte"},
      {Value::array({pair("9999999990", ymd(2026, 3, 10))}), "Functia get_ANAFWS() exista CIF-uri incorecte"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(query(c.pairs, &err)) << c.err;
    EXPECT_EQ(err, c.err);
  }
  struct One {
    Value cif, date;
    const char* err;
  } ones[] = {{Value(""), Value(ymd(2026, 3, 10)), "Functia get_CIFANAFWS() argument eronat"},
              {Value("12345674"), Value(), "Functia get_CIFANAFWS() argument eronat"},
              {Value("RO12345675"), Value(ymd(2026, 3, 10)), "CIF RO12345675 incorect!"}};
  for (const One& c : ones) {
    Value answer;
    std::string err;
    EXPECT_FALSE(GET_CIFANAFWS(c.cif, c.date, &answer, &err)) << c.err;
    EXPECT_EQ(err, c.err);
  }
  // No argument error reaches the server.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(TvaiWsTest, DoublyEncodedLettersBecomePlain) {
  service_at(server_.address());
  Found f{"12345674", "2026-03-10"};
  // "ŞTIINŢĂ Ő Á Í" with each letter's UTF-8 bytes read as code page 1252.
  f.name = std::string("\xC3\x85\xC5\xBE") + "TIIN" + "\xC3\x85\xC2\xA2" + "\xC3\x84\xE2\x80\x9A" + " \xC3\x85\xC2\x90" + " \xC3\x83\xC2\x81" + " \xC3\x83\xC2\x8D";
  server_.answer(answer_of({f}));
  Value answer;
  std::string err;
  ASSERT_TRUE(GET_CIFANAFWS(Value("12345674"), Value(ymd(2026, 3, 10)), &answer, &err)) << err;
  const Value* name = answer.hash_ptr()->get(Value("denumire"));
  ASSERT_NE(name, nullptr);
  // The letters are repaired and also stripped of their marks, so the stored name holds plain
  // letters only.
  EXPECT_EQ(name->str(), "STIINTA O A I");
}

// A non-web address is not queried: the service is given up at once and a message containing
// ADRESA is logged.
TEST_F(TvaiWsTest, AnAddressThatIsNotAWebAddressGivesTheServiceUp) {
  service_at("file:///etc/passwd");
  std::string err;
  EXPECT_FALSE(query(Value::array({pair("12345674", ymd(2026, 3, 10))}), &err));
  EXPECT_EQ(err, kAnafWsDown);
  EXPECT_NE(messages().find("ADRESA"), std::string::npos) << messages();
}

}  // namespace
}  // namespace vd::test
