// TDOC_PDHM2: the demo's document list of additional invoices, a table at
// its end, copies, the end section's fit and the line files' key orders.
#include <regex>

#include "tests/vdremt/tdocprint/tdocprint_fixture.h"

namespace vdtest {
namespace {

class TDocList : public TDocPrintTest {
 protected:
  // The printed lines with text, trimmed, each followed by "|".
  static std::string text_lines(const std::string& s) {
    std::string out;
    for (size_t at = 0; at < s.size();) {
      const size_t end = std::min(s.find('\n', at), s.size());
      std::string line = s.substr(at, end - at);
      std::erase(line, '\r');
      line = xb::text::trim(line);
      if (!line.empty() && line[0] != '\x1B' && line[0] != '\f') out += line + "|";
      at = end + 1;
    }
    return out;
  }
  // The demo's invoices are dated in its working month.
  static std::string undated(const std::string& s) {
    return std::regex_replace(s, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4}"), "zz/ll/aaaa");
  }
};

// The "D" list of T6: an invoice per number, its lines bracketed by kind,
// the customer's archived invoices (and not another customer's) through
// T7's customer order, each invoice from page 1 of its own.
TEST_F(TDocList, TheDemoListPrintsEachInvoiceWithItsGroupsAndArchive) {
  const std::string got = undated(printed([&] { run("SAL_PRINT('01')"); }));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(count(got, "FACTURA ADITIONALA nr. 000101"), 1u);
  EXPECT_EQ(count(got, "FACTURA ADITIONALA nr. 000102"), 1u);
  EXPECT_EQ(count(got, "Factura anterioara 000051"), 2u);
  EXPECT_EQ(count(got, "000078"), 0u) << "another customer's invoice";
  EXPECT_EQ(vd::test::visible(got), vd::test::visible(vd::test::golden_in("vdremt/tdocprint", "t6_invoices.lst", got)));
}

TEST_F(TDocList, ATableAtItsEndPrintsOneDocumentWithHeadAndEndOnly) {
  current_t6(0);
  const std::string got = pdhm2();
  EXPECT_EQ(count(got, "FACTURA ADITIONALA nr."), 1u);
  EXPECT_EQ(count(got, "Total factura:"), 1u);
  for (const char* line : {"Paleti lemn", "Depozitare", "Factura anterioara", "Servicii"})
    EXPECT_EQ(got.find(line), std::string::npos) << line;
}

// Three copies: head, lines and end three times, numbered in turn, the same
// in memory and through the work file, which goes afterwards.
TEST_F(TDocList, ThreeCopiesCarryTheirNumberInMemoryAndThroughTheWorkFile) {
  edit_type("T601", [](TypeEdit& e) { e.page.v[10] = 3; });
  std::string texts[2];
  const char* modes[2] = {"M", "F"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(modes[i]);
    current_t6(4);  // 000102
    texts[i] = pdhm2(modes[i]);
    EXPECT_EQ(count(texts[i], "Depozitare                           1.00"), 3u);
    EXPECT_EQ(count(texts[i], "Total factura:         120.00"), 3u);
    const size_t one = texts[i].find("Exemplar  1"), two = texts[i].find("Exemplar  2"),
                 three = texts[i].find("Exemplar  3");
    ASSERT_NE(three, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_FALSE(std::filesystem::exists(tmp_ + "MANDOC01.TXT"));
  }
  EXPECT_EQ(texts[0], texts[1]);
}

// A number as the fourth argument sets the job's lines per inch (the
// printer's 8 lpi sequence ahead of the text); anything else keeps 6.
TEST_F(TDocList, TheFourthArgumentSetsTheLinesPerInch) {
  struct Case {
    Value lpi;
    const char *sequence, *other;
  } cases[] = {{Value::num(8),
                "\x1B"
                "0",
                "\x1B"
                "2"},
               {Value(),
                "\x1B"
                "2",
                "\x1B"
                "0"},
               {Value("8"),
                "\x1B"
                "2",
                "\x1B"
                "0"}};
  for (const Case& c : cases) {
    current_t6(4);
    const std::string got = printed([&] { (void)vd::vdremt::TDOC_PDHM2(kTypeKey, "T601_A", "M", c.lpi); });
    const size_t text = got.find("Exemplar");
    ASSERT_NE(text, std::string::npos);
    EXPECT_NE(got.substr(0, text).find(c.sequence), std::string::npos) << vd::test::visible(got.substr(0, text));
    EXPECT_EQ(got.substr(0, text).find(c.other), std::string::npos) << vd::test::visible(got.substr(0, text));
  }
}

// Invoice 000102 takes 18 rows: head 9, group start, line and group end,
// two archived invoices and the end's 4.  On 18 text lines the end takes
// the page's last rows with no page end; on 17 it moves to a new page.
TEST_F(TDocList, AnEndThatFitsExactlyStaysOnThePage) {
  struct Case {
    int lines;
    bool turns;
  } cases[] = {{18, false}, {17, true}, {30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    edit_type("T601", [&](TypeEdit& e) { e.page.v[2] = c.lines; });
    current_t6(4);
    const std::string got = pdhm2();
    EXPECT_EQ(got.find("- continuare -") != std::string::npos, c.turns);
    EXPECT_EQ(got.find("(continuare)") != std::string::npos, c.turns);
    EXPECT_EQ(count(got, "Total factura:"), 1u);
  }
}

// A form with T7's lines by its customer order and then by its primary key
// (number and kind, the printed invoice's own): each section under its own
// name, and T7 left on its order and record.
TEST_F(TDocList, LineFilesReadThroughTheirOrderOrTheirPrimaryKey) {
  ASSERT_TRUE(vd::H_USEALIAS("t7", Value(), "S"));
  ASSERT_GT(vd::sal::X_SETFIS(vd::sal::SAL_FINDEX("T7")), 0);
  ASSERT_TRUE(vd::nl::areas().select(vd::sal::X_FIL()).ok());
  add_record({{"T7A", Value("000102")}, {"T7C", Value("1009")}, {"T7E", Value("Servicii")}, {"T7F", Value("Arhivat")}});
  dbf::Table* t7 = table();
  ASSERT_TRUE(t7->set_order(1).ok());
  ASSERT_TRUE(t7->go_to(3).ok());
  edit_type("T601", [](TypeEdit& e) {
    e.model =
        "#INCEPUT\r\nDoc {NR  }\r\n#RIND/T7/2\r\nClient {NRA }\r\n#RIND/T7\r\nCheie {NRA } {PRODA  }\r\n"
        "#RIND/T6\r\nLinie {PRODUS    }\r\n#SFIRSIT\r\nSfirsit\r\n";
  });
  current_t6(4);
  const std::string got = pdhm2();
  for (const char* line :
       {"Doc 000102", "Client 000051", "Client 000077", "Cheie 000102 Arhivat", "Linie Depozitare", "Sfirsit"})
    EXPECT_NE(got.find(line), std::string::npos) << line;
  EXPECT_EQ(got.find("Client 000078"), std::string::npos);
  EXPECT_EQ(got.find("Client 000102"), std::string::npos) << "customer 1009";
  EXPECT_LT(got.find("Client 000077"), got.find("Cheie"));
  EXPECT_LT(got.find("Cheie"), got.find("Linie"));
  EXPECT_EQ(t7->order(), 1);
  EXPECT_EQ(t7->recno(), 3u);
}

// Sub-group brackets from the list's second level: a start before each
// kind's first line and an end after its last, the table's last record
// included, each end still showing its own kind; without a second level
// the lines stand alone.
TEST_F(TDocList, SubGroupsAreBracketedUpToTheTablesLastRecord) {
  edit_type("T601", [](TypeEdit& e) {
    e.model =
        "#INCEPUT\r\nDoc {NR  }\r\n#INCEPUTGRUPA\r\n[ {TIP      }\r\n#RIND/T6\r\n  {PRODUS         }\r\n"
        "#SFIRSITGRUPA\r\n] {TIP      }\r\n#SFIRSIT\r\nSfirsit\r\n";
  });
  struct Case {
    const char* gr2;
    const char* lines;
  } cases[] = {
      {"T6E",
       "Doc 000101|[ Marfuri|Paleti lemn|] Marfuri|[ Servicii|Transport marfa|Manipulare|] Servicii|Sfirsit|"
       "Doc 000102|[ Servicii|Depozitare|] Servicii|Sfirsit|"},
      {"", "Doc 000101|Paleti lemn|Transport marfa|Manipulare|Sfirsit|Doc 000102|Depozitare|Sfirsit|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gr2);
    set_list_field("GR2", c.gr2);
    current_t6(1);
    EXPECT_EQ(text_lines(printed([&] { run("SAL_PRINT('01')"); })), c.lines);
  }
}

// Esc typed while the documents print ends the listing before the next
// document, with the user told.
TEST_F(TDocList, EscStopsTheListingBeforeTheNextDocument) {
  vd::H_SETBAT(true);
  vd::test::remove_listings(lists_);
  keys("\"DISC\" Enter Esc");
  (void)vd::vdremt::TDOC_PDHM2(kTypeKey, "T601_A", "M", Value());
  std::string got;
  for (const auto& [name, text] : vd::test::listings_in(lists_)) got += text;
  EXPECT_EQ(got.find("FACTURA"), std::string::npos);
  EXPECT_EQ(got.find("Listare intrerupta"), std::string::npos) << "stopped between documents, not within one";
  EXPECT_NE(last_message().find("Listare intrerupta !"), std::string::npos) << last_message();
}

}  // namespace
}  // namespace vdtest
