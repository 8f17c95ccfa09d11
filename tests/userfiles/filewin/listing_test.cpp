// The listings of a kind's list definitions, each kind against its golden
// file, and the kinds that print nothing.
#include <algorithm>
#include <filesystem>
#include <regex>

#include "documents/tdoc/tdoc.h"
#include "framework/data/journal_gate.h"
#include "platform/xbase/text.h"
#include "tests/userfiles/filewin/filewin_fixture.h"
#include "vdremt/functions.h"

namespace vd::test {
namespace {

class ListingTest : public FileWinTest {
 protected:
  // The first title line of a field's list columns, replaced.
  void retitle(const char* code, const char* title) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("cmps", V(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("cmps"));
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      V c;
      if (!t->get("COMP", &c).ok() || xb::text::trim(c.str()) != code) continue;
      ASSERT_TRUE(t->lock_record(t->recno()).ok() && t->put("TL1", V(title)).ok() && t->unlock().ok());
    }
    H_CLOSEALIAS("cmps");
    kinds();
  }
};

// The positions of the frame's characters in a printed line.
std::vector<size_t> frame_positions(const std::string& line) {
  static const std::string frame = "\xB3\xDA\xC2\xBF\xC3\xC5\xB4\xC0\xC1\xD9";
  std::vector<size_t> out;
  for (size_t i = 0; i < line.size(); ++i)
    if (frame.find(line[i]) != std::string::npos) out.push_back(i);
  return out;
}

std::vector<std::string> printed_lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find("\r\n", from);
    out.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 2;
  }
  return out;
}

// Every column heading stands over its column: the title lines, the rules
// and the rows have their separators at the same places, and a title wider
// than its field widens the column instead of being cut or running into
// the next one.  A total line's label stands in the frame's first columns.
TEST_F(ListingTest, TheHeadingsSeparatorsStandOverTheRowsSeparators) {
  struct Case {
    const char* list;
    const char* vehicle_title;
    const char* km_title;
  } cases[] = {{"01", "Auto", "Km"},
               {"02", "Auto", "Km"},
               {"01", "Autovehiculul", "Kilometri parcursi"},
               {"02", "Autovehiculul", "Kilometri parcursi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + c.km_title);
    retitle("K1G", c.vehicle_title);
    retitle("K1K", c.km_title);
    for (const auto& e : std::filesystem::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
    const std::string got = print_list(c.list);
    const std::vector<std::string> lines = printed_lines(got);
    const auto top = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find('\xDA') != std::string::npos; });
    ASSERT_NE(top, lines.end()) << visible(got);
    const size_t left = top->find('\xDA');
    const std::vector<size_t> columns = frame_positions(*top);
    ASSERT_GE(columns.size(), 4u) << "several columns\n" << visible(got);
    size_t framed = 0;
    for (const std::string& l : lines) {
      const std::vector<size_t> at = frame_positions(l);
      if (at.empty()) continue;
      ++framed;
      if (l.size() > left && frame_positions(l.substr(left, 1)).size() == 1) {
        EXPECT_EQ(at, columns) << visible(l) << "\n" << visible(got);
      } else {
        EXPECT_TRUE(std::includes(columns.begin(), columns.end(), at.begin(), at.end())) << visible(l);
      }
    }
    EXPECT_GT(framed, 4u) << visible(got);
    // Each title whole, between its column's separators.
    for (const char* title : {c.vehicle_title, c.km_title}) {
      const auto heading = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(std::string("\xB3") + title) != std::string::npos;
      });
      ASSERT_NE(heading, lines.end()) << title << "\n" << visible(got);
      const size_t at = heading->find(std::string("\xB3") + title) + 1;
      EXPECT_NE(std::find(columns.begin(), columns.end(), at - 1), columns.end()) << visible(*heading);
      const size_t next = *std::upper_bound(columns.begin(), columns.end(), at);
      EXPECT_GE(next, at + std::string(title).size()) << visible(*heading);
    }
  }
}

TEST_F(ListingTest, AColumnListGroupsAtThreeLevelsWithTotals) {
  const std::string got = print_list("01");
  ASSERT_FALSE(got.empty()) << [&] { std::string o; for (int r = 0; r < 25; ++r) o += row(r) + "\n"; return o; }();
  EXPECT_EQ(visible(got), visible(golden("k1_column_list.lst", got, "userfiles/filewin")));
}


TEST_F(ListingTest, AConsolidationPrintsOneLinePerKey) {
  const std::string got = print_list("02");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.substr(0, 2), "\x1B" "0") << "8 lines per inch";
  // The group's label is cut short of the first total: kilometres and fuel
  // both show on each vehicle's total line.
  for (const char* line : {" Total B-10\xB3   303\xB3   24.75\xB3", " Total CJ-2\xB3    62\xB3    7.75\xB3"})
    EXPECT_NE(got.find(line), std::string::npos) << line;
  // Its total lines are the framed rows: the frame is closed once, on the
  // line under " TOTAL:".
  const size_t total = got.find(" TOTAL:    \xB3   365\xB3   32.50\xB3\r\n");
  ASSERT_NE(total, std::string::npos) << visible(got);
  const size_t next = got.find("\r\n", total) + 2;
  const std::string under = got.substr(next, got.find("\r\n", next) - next);
  EXPECT_EQ(xb::text::trim(under), "\xC0" + std::string(10, '\xC4') + "\xC1" + std::string(6, '\xC4') + "\xC1" +
                                       std::string(8, '\xC4') + "\xD9")
      << visible(got);
  EXPECT_EQ(got.find('\xC0'), next + under.find('\xC0')) << "no rule before the total\n" << visible(got);
  EXPECT_EQ(visible(got), visible(golden("k1_consolidation.lst", got, "userfiles/filewin")));
}

TEST_F(ListingTest, CardsTwoAcrossAndANewRowForEachVehicle) {
  const std::string got = print_list("03");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(visible(got), visible(golden("k1_cards.lst", got, "userfiles/filewin")));
}

TEST_F(ListingTest, CardsNoneAcrossPrintNothing) { EXPECT_EQ(print_list("04"), ""); }

TEST_F(ListingTest, TheSpreadsheetGoesToTheKindsExportFileAndIsOpened) {
  catalog_append({"k1x", dir, dir + "K1X", "Export K1", std::vector<std::string>(kIndexSlots), "", "W", {}});
  add_table(schema::gcmd(), "");
  add_rows("gcmd", {{{"COD", V("RUND")}, {"NUME", V("Deschidere")}, {"DESCH", V(true)},
                     {"CMD", V("FW_OPENED := X_1\r\n")}}});
  set_var("FW_OPENED", V(""));
  EXPECT_EQ(print_list("05"), "");
  EXPECT_EQ(rt.var("FW_OPENED")->deref().str(), dir + "K1X.XML");
  // The export stamp holds the time of the run.
  const std::string got = std::regex_replace(slurp(dir + "K1X.XML"), std::regex("Exportat la: [0-9/]+ [0-9:]+"),
                                             "Exportat la: <data> <ora>");
  ASSERT_FALSE(got.empty());
  EXPECT_NE(got.find("Curse in foaie de calcul"), std::string::npos) << "the list's title";
  EXPECT_EQ(visible(got), visible(golden("k1_sheet.xml", got, "userfiles/filewin")));
}

TEST_F(ListingTest, TheSpreadsheetWithoutItsCatalogueEntrySaysSo) {
  H_SETBAT(true);
  EXPECT_EQ(print_list("05"), "");
  ASSERT_FALSE(batch_lines().empty());
  EXPECT_EQ(batch_lines().back(), "*** K1x -nedefinit in Catalogul fisierelor!");
}

TEST_F(ListingTest, AProgrammedListRunsItsGeneralCommand) {
  H_SETBAT(true);
  EXPECT_TRUE(print_list("06").empty());
  ASSERT_FALSE(batch_lines().empty());
  EXPECT_EQ(batch_lines().back(), "*** Comenzi generale nedefinite !");

  add_table(schema::gcmd(), "");
  add_rows("gcmd", {{{"COD", V("K1L06")}, {"NUME", V("Lista programata")}, {"DESCH", V(true)},
                     {"CMD", V("FW_LIST := NRLIST\r\n")}}});
  set_var("FW_LIST", V(""));
  EXPECT_TRUE(call("SAL_PRINT", {V("06")}).logical());
  EXPECT_EQ(rt.var("FW_LIST")->deref().str(), "06");
}

// The document printer is the reports program's: the list's document type
// (journal, kind and list, letter) reaches it, which names a type it does
// not have.
TEST_F(ListingTest, ADocumentListGoesToTheDocumentPrinterOnlyInTheDocumentTypeMode) {
  xb::Registry reports;
  register_vdremt_functions(reports);
  rt.registry().add("TDOC_PDHM2", reports.find("TDOC_PDHM2"));
  add_table(schema::tjur(), "");
  add_rows("tjur", {{{"NRJUR", V("V1")}, {"APLIC", V("T")}}, {{"NRJUR", V("J1")}, {"APLIC", V("MT")}}});
  add_table(schema::stat(), "");
  add_rows("stat", {{}});
  add_table(schema::tdoc(), "");
  H_SETBAT(true);
  const std::string refused = "Tip document: J1   K107 A INEXISTENT/INCHIS !";
  auto said = [&] {
    for (const std::string& l : batch_lines())
      if (l.find(refused) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(print_list("07").empty());
  EXPECT_FALSE(said()) << "outside the document-type mode nothing is printed";
  set_var("TDOC_MODE", V(true));
  EXPECT_TRUE(call("SAL_PRINT", {V("07")}).logical());
  EXPECT_TRUE(said());
}

TEST_F(ListingTest, ListsBeyondTwentyAreOfferedOnlyWhenProgrammedOrDocuments) {
  open_kind(1, "k1");
  const std::vector<std::string> got = texts(call("SAL_BLDPULLDWN", {V("L")}));
  EXPECT_EQ(got, (std::vector<std::string>{"01 Curse pe autovehicule", "02 Centralizator consum", "03 Fise curse",
                                           "04 Fise fara coloane", "05 Curse in foaie de calcul (xls)",
                                           "06 Curse programate", "07 Foaie de parcurs", "22 Program departe"}));
}

}  // namespace
}  // namespace vd::test
