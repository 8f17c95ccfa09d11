// A partner's status for a document: the partner checks, the defaults, the
// stored command Q_ANAF (asking the loopback service or answering flags
// itself), the query switch of the goods programs and the previous
// receipt's mark.
#include "framework/data/journal_gate.h"
#include "tests/reference/tvai_fixture.h"

namespace vd::test {
namespace {

class TvaiStatusTest : public TvaiTest {
 protected:
  void SetUp() override {
    TvaiTest::SetUp();
    add_rows("firm", {firm("1001", "RO12345674"), firm("1002", "23456783"), firm("1003", "1800101400016"),
                      firm("1004", "RO12345675"), firm("1005", "DE123456789"), firm("1006", "0")});
    add_table(periods());
    company("");
  }
  // The company's status for March 2026 (a month without a period when
  // flag is "-").
  void company(const char* flag) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    clear("l_");
    dbf::Table* t = open("l_");
    if (std::string(flag) != "-") {
      ASSERT_TRUE(t->append_blank().ok());
      for (auto [f, v] : FieldRow{{"SL_000", Value("L")}, {"SL_000I", Value(flag)},
                                  {"SL_08", Value(ymd(2026, 3, 1))}, {"SL_081", Value(ymd(2026, 3, 31))}})
        ASSERT_TRUE(t->put(f, v).ok());
      ASSERT_TRUE(t->commit().ok());
    }
    H_CLOSEALIAS("l_");
    reset_tvai_state();
  }
  static FieldRow firm(const char* code, const char* fiscal) {
    return {{"COD", Value(code)}, {"INITIALE", Value(std::string("Firma ") + code)}, {"COD1", Value(fiscal)}};
  }
  // Active, payer, on receipt | result | queried | message
  std::string status(const char* partner, xb::Date d = ymd(2026, 3, 10)) {
    AnafStatus s;
    const bool ok = GET_ANAFWSSTATUS(Value(partner), Value(d), s);
    return s.active + s.payer + s.on_receipt + "|" + (ok ? "T" : "F") + "|" + (s.queried ? "Q" : "-") + "|" + s.err;
  }
  // A command that answers the flags (and status) itself.
  void answering(const std::string& flags, const std::string& state = "") {
    command("H_QANAF[3] := \"" + flags + "\"\r\nH_QANAF[5] := \"" + state + "\"\r\n");
  }
  void receipt_buffer(const char* supplier, xb::Date entered) {
    program().make_private("TRAN_TIPFURN", Value("F"));
    program().make_private("TRAN_FURNIZOR", Value(supplier));
    program().make_private("TRAN_DATAINT", Value(entered));
  }
  void add_receipts() {
    add_table(receipts());
    auto r = [](const char* nr, xb::Date d, const char* supplier, const char* mark, const char* state) {
      return FieldRow{{"NRTRAN", Value(nr)},         {"DATAINT", Value(d)},     {"TIPFURN", Value("F")},
                      {"FURNIZOR", Value(supplier)}, {"TVAIFURN", Value(mark)}, {"STARE", Value(state)}};
    };
    add_rows("tran", {r("1", ymd(2026, 1, 5), "1001", "N", "V"), r("2", ymd(2026, 2, 5), "1001", "D", "V"),
                      r("3", ymd(2026, 2, 20), "1001", "N", " "), r("4", ymd(2026, 2, 25), "1001", "&", "V"),
                      r("5", ymd(2026, 3, 10), "1001", "N", "V"), r("6", ymd(2026, 2, 1), "1002", "N", "V")});
    ASSERT_NE(open("tran"), nullptr);
  }
};

TEST_F(TvaiStatusTest, PartnersThatCannotBeAskedAbout) {
  answering("DDD");
  struct Case {
    const char* partner;
    const char* expected;
  } cases[] = {
      {"P-P0001", "   |T|-|P-P0001 nu este de tip firma !"},
      {"F-9999", "   |T|-|F-9999 firma absenta"},
      {"F-1003", "   |T|-|F-1003 nu este persoana juridica"},  // a personal code
      {"F-1006", "   |T|-|F-1006 nu este persoana juridica"},
      {"F-1004", "   |T|-|F-1004 nu este persoana juridica romana"},
      {"F-1005", "   |T|-|F-1005 nu este persoana juridica romana"},
      {"", "   |F|-|Functia get_ANAFWSStatus() argument eronat"},
  };
  for (const Case& c : cases) EXPECT_EQ(status(c.partner), c.expected) << c.partner;
  AnafStatus s;
  EXPECT_FALSE(GET_ANAFWSSTATUS(Value("F-1001"), Value(), s));
}

TEST_F(TvaiStatusTest, TheCommandsFlagsMakeTheStatus) {
  struct Case {
    const char* flags;
    const char* state;
    const char* expected;
  } cases[] = {
      {"NDD ", "", "DDD|T|Q|"}, {"NDN ", "", "DDN|T|Q|"}, {" DD ", "", "NDD|T|Q|"},
      {"DNN ", "", "NNN|T|Q|"}, {"N?? ", "", "DNN|T|Q|"},
      {"    ", "", "DDD|F|-|"},   // no flags: a failure, the defaults stand
      {"NNN ", "9", "DDD|T|-|"},  // not done: the defaults stand
  };
  for (const Case& c : cases) {
    reset_gcmd_state();
    clear("gcmd");
    answering(c.flags, c.state);
    EXPECT_EQ(status("F-1001"), c.expected) << "[" << c.flags << "]" << c.state;
  }
  // The company's own status unknown: the answer is not used.
  clear("gcmd");
  answering("NDN ");
  company("-");
  EXPECT_EQ(status("F-1001"), "DDD|F|-|Perioada absenta");
}

TEST_F(TvaiStatusTest, DefaultsWithoutTheCommand) {
  struct Case {
    const char* partner;
    const char* invoice_company;  // the company's status when an invoice is worked on, "" none
    const char* expected;
  } cases[] = {
      {"F-1001", "", "DDD|T|-|"},
      {"F-1002", "", "DNN|T|-|"},
      {"F-1001", "N", "DDN|T|-|"},
      {"F-1001", "D", "DDD|T|-|"},
  };
  for (const Case& c : cases) {
    xb::Runtime::PrivateScope scope(program());
    company(c.invoice_company);
    if (*c.invoice_company) program().make_private("FAC_CODBENEF", Value("1001"));
    EXPECT_EQ(status(c.partner), c.expected) << c.partner << " " << c.invoice_company;
  }
}

TEST_F(TvaiStatusTest, TheStoredCommandAsksTheService) {
  LoopbackServer server;
  service_at(server.address());
  command(kQanafFromService);
  struct Case {
    Found answer;
    const char* expected;
  } cases[] = {
      {{"12345674", "2026-03-10", true, false, false}, "DDN|T|Q|"},  // active payer
      {{"12345674", "2026-03-10", true, false, true}, "NDN|T|Q|"},   // inactive
      {{"12345674", "2026-03-10", true, true, false}, "DDD|T|Q|"},   // VAT on receipt
      {{"12345674", "2026-03-10", false, false, false}, "DNN|T|Q|"}, // not a payer
  };
  for (const Case& c : cases) {
    reset_tvai_state();
    server.answer(answer_of({c.answer}));
    EXPECT_EQ(status("F1001"), c.expected);
  }
  // The service unreachable: unknown, with the reason.
  reset_tvai_state();
  server.hold();
  EXPECT_EQ(status("F1001"), "DDD|F|-|Interogare WS ANAF nereusita ! (timp de raspuns depasit)");
  EXPECT_EQ(server.requests().back(), "[\r\n{\"cui\":12345674,\"data\":\"2026-03-10\"}\r\n]");
}

TEST_F(TvaiStatusTest, NotAnsweredForAReceiptTheSuppliersPreviousMarkDecides) {
  add_receipts();
  struct Case {
    const char* flags;
    const char* state;
    const char* supplier;
    xb::Date entered;
    const char* expected;
  } cases[] = {
      {"    ", "9", "1001", ymd(2026, 3, 10), "DDD|T|Q|"},   // receipt 2: the latest validated with D or N
      {"    ", "", "1001", ymd(2026, 2, 5), "DDN|T|Q|"},     // only receipt 1 is earlier
      {"    ", "", "1001", ymd(2026, 1, 5), "DDD|F|-|"},     // none earlier
      {"    ", "9", "1001", xb::Date{}, "DDN|T|Q|"},         // no date: every receipt is earlier
      {"NDN ", "", "1001", ymd(2026, 3, 10), "DDN|T|Q|"},    // the command answered
  };
  for (const Case& c : cases) {
    reset_gcmd_state();
    clear("gcmd");
    answering(c.flags, c.state);
    xb::Runtime::PrivateScope scope(program());
    receipt_buffer(c.supplier, c.entered);
    EXPECT_EQ(status("F1001"), c.expected) << c.entered.dtos() << " [" << c.flags << "]";
  }
  // The lookup leaves the receipts' order and record as they were.
  dbf::Table* t = open("tran");
  EXPECT_EQ(t->order(), 1);
}

TEST_F(TvaiStatusTest, TheGoodsProgramsSwitchTheQueryOff) {
  answering("NDN ");
  params("[INTRARI]\r\nVALID_ANAF = \"NU\"\r\n[IESIRI]\r\nVALID_ANAF = \"DA\"\r\n");
  add_receipts();
  {
    xb::Runtime::PrivateScope scope(program());
    receipt_buffer("1001", ymd(2026, 3, 10));
    EXPECT_EQ(status("F1001"), "DDD|T|Q|");  // the previous receipt's mark, not the command's
  }
  xb::Runtime::PrivateScope scope(program());
  program().make_private("FAC_CODBENEF", Value("1001"));
  EXPECT_EQ(status("F1001").substr(0, 5), "DDN|T");
}

TEST_F(TvaiStatusTest, VatOnReceiptOfAFiscalCode) {
  struct Case {
    const char* flags;
    const char* state;
    const char* expected;
  } cases[] = {
      {"NDD ", "", "D"}, {"DDD ", "", "N"}, {"NND ", "", "N"}, {"NDN ", "", "N"},
      {" DD ", "", "?"}, {"    ", "", "?"}, {"NDD ", "9", "?"},
  };
  for (const Case& c : cases) {
    reset_gcmd_state();
    clear("gcmd");
    answering(c.flags, c.state);
    EXPECT_EQ(program().eval("GET_RTVAI(\"RO12345674\", STOD(\"20260310\"))").str(), c.expected) << c.flags;
  }
}

TEST_F(TvaiStatusTest, TheCommandSeesTheExchangeArray) {
  command("H_QANAF[4] := H_QANAF[1][1][1] + \"/\" + DTOS(H_QANAF[1][1][2]) + \"/\" + H_QANAF[2][3] + \"/\" + "
          "H_QANAF[3] + \"|\"\r\n");
  EXPECT_EQ(status("F-1001"), "DDD|F|-|12345674/20260310/TXT/    |");
  EXPECT_EQ(program().var("H_QANAF"), nullptr);  // gone with the query
}

}  // namespace
}  // namespace vd::test
