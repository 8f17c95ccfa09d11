// Supplier-article and customer-article relations on the virtual console:
// the form's refusals, the article's group taking the typed group's place,
// group-wide relations, copies and repeated triples, the lookup by key
// prefix, and the browse of a table without supplementary fields.
#include <gtest/gtest.h>

#include <map>

#include "tests/goods/catalog/umgrm_console.h"

namespace vd::umgrmtest {
namespace {

class RelationsTest : public CatalogConsoleTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(true, true)); }
  std::string suppliers() { return rows(schema::furn(), {"FURN", "GRUPA", "MARFA", "OBS1"}); }
  std::string customers() { return rows(schema::clie(), {"CLIE", "GRUPA", "MARFA"}); }
  bool has(const std::string& all, const std::string& line) { return all.find(line) != std::string::npos; }
};

TEST_F(RelationsTest, AddingKeepsTheArticlesGroupAndAcceptsPartialKeys) {
  struct Case {
    const char* entry;
    const char* script;
    const char* stored;
  } cases[] = {
      // The article's group replaces the group typed.
      {"OP_FURN(\"A\")", "\"1001\" Enter \"BAUT\" Enter \"BIRO001\" Enter \"Cu discount\" Enter Enter",
       "1001   |BIRO  |BIRO001        |Cu discount"},
      // A group-wide relation of no firm.
      {"OP_FURN(\"A\")", "Enter \"SERV\" Enter Enter Enter Enter", "       |SERV  |               |"},
      // The same triple again is a second record.
      {"OP_FURN(\"A\")", "\"1002\" Enter Enter \"ALIM001\" Enter \"Din nou\" Enter Enter",
       "1002   |ALIM  |ALIM001        |Din nou"},
      {"OP_CLIE(\"A\")", "\"1001\" Enter Enter \"ALIM001\" Enter Enter Enter", "1001   |ALIM  |ALIM001        |0"},
  };
  for (const Case& c : cases) {
    restart();
    keys(c.script);
    then({"Enter"});
    EXPECT_TRUE(rt().eval(c.entry).logical());
    const std::string all = std::string(c.entry).find("FURN") != std::string::npos ? suppliers() : customers();
    EXPECT_TRUE(has(all, c.stored)) << c.script << "\n" << all << seen_;
  }
  EXPECT_TRUE(has(suppliers(), "1002   |ALIM  |ALIM001        |Livrare marti")) << suppliers();
}

// Every add starts on the firm, the second of a session too: by name and
// twice from the browse's "Adaugare / Creare".  The pull-down stays open
// after its command ran, so one Enter chooses "Creare" again.
TEST_F(RelationsTest, EachAddOfASessionStartsOnTheFirm) {
  restart();
  auto form = [](const char* firm, const char* remark) {
    return "\"" + std::string(firm) + "\" Enter \"SERV\" Enter Enter \"" + remark + "\" Enter Enter";
  };
  for (const char* firm : {"1001", "1002"}) {
    keys(form(firm, "Prin nume"));
    then({"Enter"});
    EXPECT_TRUE(rt().eval("OP_FURN(\"A\")").logical());
    EXPECT_TRUE(has(suppliers(), std::string(firm) + "   |SERV  |               |Prin nume")) << firm << suppliers();
  }
  then({"Right Right Right Enter Enter", form("1001", "Din bara"), "Enter", "Enter", form("1002", "Din bara"),
        "Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_FURN()").logical());
  for (const char* firm : {"1001", "1002"})
    EXPECT_TRUE(has(suppliers(), std::string(firm) + "   |SERV  |               |Din bara")) << firm << suppliers() << seen_;
}

TEST_F(RelationsTest, TheFormRefusesUnknownCodes) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"\"9999\" Enter", "Firma INEXISTENTA !"},
      {"Enter \"ZZ\" Enter", "Grupa de articole INEXISTENTA !"},
      {"Enter Enter \"NIMIC\" Enter", "Articol INEXISTENT !"},
  };
  const std::string before = suppliers();
  for (const Case& c : cases) {
    restart();
    keys(c.script);
    then({});
    EXPECT_TRUE(rt().eval("OP_FURN(\"A\")").logical());
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.script << "\n" << seen_;
  }
  EXPECT_EQ(suppliers(), before);
}

TEST_F(RelationsTest, TheFormShowsTheNamesAndACopyStartsFromTheRecord) {
  stand_on("furn", "1002   ALIM  ALIM001");
  keys("Ctrl-Y \"1001\" Enter Enter Enter Ctrl-Y \"Copie\" Enter Enter");
  then({"Enter"});
  EXPECT_TRUE(rt().eval("OP_FURN(\"A\", \"o\")").logical());
  for (const char* part : {"ADAUGARE FURNIZOR DE ARTICOL", "--> ALFA COM", "--> Alimentare", "--> Faina alba"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  EXPECT_TRUE(has(suppliers(), "1001   |ALIM  |ALIM001        |Copie")) << suppliers();
}

// A name as long as its field is cut to the room left beside the code:
// the window's right border stays whole on every row that shows one.
TEST_F(RelationsTest, TheNamesBesideTheCodesStayInsideTheWindow) {
  const std::string firm(30, 'F'), long_name = "Articol cu o denumire foarte lunga, cit cimpul";
  ASSERT_TRUE(append(dir_, schema::firm(), {{{"COD", V("1003")}, {"INITIALE", V(firm)}}}).ok());
  ASSERT_TRUE(append(dir_, schema::nomm(), {article("LUNG001", long_name.c_str(), "ALIM", "KG")}).ok());
  keys("\"1003\" Enter Enter \"LUNG001\" Enter");
  then({});
  EXPECT_TRUE(rt().eval("OP_FURN(\"A\")").logical());
  // The last screen with the three names, row by row.
  const size_t last = seen_.rfind("ADAUGARE FURNIZOR DE ARTICOL");
  ASSERT_NE(last, std::string::npos) << seen_;
  std::vector<std::string> rows;
  for (size_t at = seen_.rfind('\n', last) + 1; at < seen_.size() && rows.size() < 14; at = seen_.find('\n', at) + 1)
    rows.push_back(seen_.substr(at, seen_.find('\n', at) - at));
  auto row_with = [&](const std::string& text) {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return r;
    return std::string();
  };
  const std::string remarks = row_with("Observatii:");
  ASSERT_FALSE(remarks.empty()) << seen_;
  const size_t border = remarks.find_last_not_of(' ');
  for (const std::string& name : {"--> " + firm.substr(0, 20), std::string("--> Alimentare"), "--> " + long_name.substr(0, 20)}) {
    const std::string row = row_with(name);
    ASSERT_FALSE(row.empty()) << name << "\n" << seen_;
    ASSERT_GT(row.size(), border) << row;
    EXPECT_EQ(row[border], remarks[border]) << "the border under the name\n" << row;
    EXPECT_LT(row.find(name), border) << row;
  }
}

TEST_F(RelationsTest, TheLookupFindsAKeyOrItsPrefix) {
  ASSERT_TRUE(H_USEALIAS("furn"));
  struct Case {
    const char* key;
    bool found;
  } cases[] = {{"1002", true}, {"1002   ALIM  ", true}, {"1002   ALIM  ALIM001", true}, {"1001", false},
               {"1002   BAUT  ", false}};
  rt().make_private("cName", V("x"));
  for (const Case& c : cases) {
    V v = rt().eval(std::string("VF_FURN('") + c.key + "', @cName)");
    EXPECT_EQ(v.logical(), c.found) << c.key;
    EXPECT_EQ(rt().eval("cName").str(), "") << c.key;
  }
}

// On 80 columns the bar's long texts ("Listare selectiva ", "Esc-revenire")
// would run past the right edge: the short ones keep its last command whole.
TEST_F(RelationsTest, WithoutSupplementaryFieldsTheViewKeepsItsFourColumns) {
  then({"Enter Down Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_FURN(\"\")").logical());
  for (const char* part : {"Furnizori - articole", "Furniz.", "Grupa", "Articol", "Observatii", "Listare sel.",
                           "Esc-rev.", "Livrare marti"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
}

// The relations with a supplementary field after NB_UPD, or without their
// index files.
const schema::TableLayout& relations_with(bool supplementary, bool indexed) {
  static std::map<std::pair<bool, bool>, schema::TableLayout> made;
  auto [it, fresh] = made.try_emplace({supplementary, indexed}, schema::furn());
  if (fresh && supplementary) it->second.fields.push_back({"TERMEN", 'C', 10, 0});
  if (fresh && !indexed) it->second.indexes.clear();
  return it->second;
}

class SupplementaryRelationsTest : public RelationsTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(true, true, &relations_with(true, true))); }
};

TEST_F(SupplementaryRelationsTest, TheirViewShowsTheFieldsInsteadOfTheRemarks) {
  then({"Enter Down Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_FURN(\"\")").logical());
  for (const char* part : {"Listare sel.", "Esc-rev.", "TERMEN"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  const size_t at = seen_.find("TERMEN");
  ASSERT_NE(at, std::string::npos);
  const std::string heading = seen_.substr(seen_.rfind('\n', at) + 1, seen_.find('\n', at) - seen_.rfind('\n', at) - 1);
  EXPECT_EQ(heading.find("Observatii"), std::string::npos) << heading;
  EXPECT_NE(heading.find("Articol"), std::string::npos) << heading;
}

TEST_F(SupplementaryRelationsTest, TheFormTakesTheSupplementaryField) {
  keys("\"1001\" Enter \"SERV\" Enter Enter Enter Enter \"30 zile\" Enter");
  then({"Enter"});
  EXPECT_TRUE(rt().eval("OP_FURN(\"A\")").logical());
  const std::string all = rows(relations_with(true, true), {"FURN", "GRUPA", "TERMEN"});
  EXPECT_NE(all.find("1001   |SERV  |30 zile   |0"), std::string::npos) << all << seen_;
}

class UnindexedRelationsTest : public RelationsTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(true, true, &relations_with(false, false))); }
};

TEST_F(UnindexedRelationsTest, TheLookupReadsRecordByRecord) {
  ASSERT_TRUE(H_USEALIAS("furn"));
  ASSERT_EQ(areas().table()->order_count(), 0);
  for (auto [key, found] : {std::pair{"1002   ALIM", true}, {"1002", true}, {"1001", false}})
    EXPECT_EQ(rt().eval(std::string("VF_FURN('") + key + "')").logical(), found) << key;
}

}  // namespace
}  // namespace vd::umgrmtest
