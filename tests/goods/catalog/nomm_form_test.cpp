// The article form on the virtual console: add, copy, edit and delete
// through the keys, the linked prices and the form's refusals.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "goods/catalog/nomm.h"
#include "reference/pattern/refpattern_internal.h"
#include "tests/goods/catalog/nomm_test_base.h"
#include "ui/browse/browse.h"
#include "ui/input/mouse.h"

namespace vd::nommtest {
namespace {

// Fields an edit in view 1 visits, in order, from the first one.
enum Field { kEquivalent, kName, kDescr, kGroup, kUnit, kVat, kCurPrice, kCurrency, kRate, kLeiPrice, kSalePrice,
             // The enumerators' values are used as field positions: at(kSalePrice, …) passes 10 to
             // NommTest::enters, at(kCurrency, …) passes 7.
             kCustoms, kCustomsRate, kExcise, kProdTxi, kProdTx0, kNc, kCpv, kCaen };

// Types into a field; a value that fills the field moves on by itself.
std::string at(Field f, const std::string& typed, bool fills = false) {
  // Ctrl-Y comes before the typed text. With fills set, no Enter follows, for example "XYZ" or
  // "BERE" in a field they fill.
  return NommTest::enters(static_cast<int>(f)) + "Ctrl-Y \"" + typed + "\"" + (fills ? "" : " Enter");
}

// The keys give code N1, skip the equivalent, type the name, skip the description, then group ALIM
// and unit KG, and pass the remaining fields up to the one where 100 is typed. A sale price of 121
// is 100 at the default AS rate of 21 %. The new record's counter is 0 and one "A" entry is
// logged.
TEST_F(NommTest, AddFromTheEmptyRecordStoresTheArticleAndItsSalePrice) {
  run("", "NOMM_ADD(\"r\")",
      "\"N1\" Enter Enter \"Napolitane\" Enter Enter \"ALIM\" Enter \"KG\" Enter Enter Enter Enter Enter "
      "Ctrl-Y \"100\" Enter Ctrl-W Enter");
  EXPECT_EQ(text_of("N1", "DENUM"), padr_text("Napolitane", 30)) << seen_;
  EXPECT_EQ(text_of("N1", "UM"), "KG ");
  EXPECT_EQ(text_of("N1", "GRUPA"), "ALIM  ");
  EXPECT_EQ(text_of("N1", "TVAPOZ"), "AS    ");
  EXPECT_EQ(number_of("N1", "TVA"), 21);
  EXPECT_NEAR(number_of("N1", "PVIN"), 100, 1e-9);
  EXPECT_NEAR(number_of("N1", "PVINA"), 121, 1e-9);
  EXPECT_EQ(number_of("N1", "NB_UPD"), 0);
  EXPECT_EQ(logged("A"), 1);
}

// Only the code is typed; every other field comes from E1, and E1 itself is not deleted.
TEST_F(NommTest, CopyKeepsEveryFieldUnderTheNewCode) {
  run("E1", "NOMM_ADD(\"o\")", "Ctrl-Y \"E2\" Enter Ctrl-W Enter");
  EXPECT_EQ(text_of("E2", "DENUM"), padr_text("Lampa LED 10W", 30)) << seen_;
  EXPECT_EQ(text_of("E2", "MONEDA"), "EUR");
  EXPECT_NEAR(number_of("E2", "PVINV"), 20, 1e-9);
  EXPECT_NEAR(number_of("E2", "PVIN"), 10, 1e-9);
  EXPECT_EQ(text_of("E2", "TVAPOZ"), "A9    ");
  EXPECT_FALSE(deleted("E1"));
}

// E1: 20.000 EUR, 10.00 lei (a rate of 0.5), VAT 19 %.
TEST_F(NommTest, ThePricesFollowEachOtherInTheForm) {
  struct Row {
    const char* what;
    std::string keys;
    double cur_price, lei, sale;
  };
  // Rows traced: 119 at 19 % gives 100 lei, 20 EUR kept. A currency price of 30 at the rate 0.5
  // gives 15 lei and 17.85 sale. Rate 4 gives 20×4 = 80 lei and 95.2 sale. Rate 0.5 again gives 10
  // and 11.9.
  const Row rows[] = {
      {"sale price 119.00 at 19 %", at(kSalePrice, "119"), 20, 100, 119},
      {"lei price 100.00 over 20 EUR", at(kLeiPrice, "100"), 20, 100, 119},
      {"currency price 30 at the rate read", at(kCurPrice, "30"), 30, 15, 17.85},
      {"rate 4", at(kRate, "4"), 20, 80, 95.2},
      {"the same rate typed again", at(kRate, "0.5"), 20, 10, 11.9},
  };
  // Each row first writes E1 back to 20 EUR, 10 lei and 11.90 under the unjournaled gate, so every
  // row starts from the same prices without adding journal entries.
  for (const Row& r : rows) {
    ASSERT_TRUE(areas().select(areas().area_of("nomm")).ok());
    dbf::Table* t = areas().table();
    ASSERT_TRUE(stand_on_article("E1"));
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(t->lock_record().ok());
      ASSERT_TRUE(t->put("PVINV", Value::num(20, 3)).ok() && t->put("PVIN", Value::num(10, 2)).ok() &&
                  t->put("PVINA", Value::num(11.9, 2)).ok() && t->commit().ok() && t->unlock().ok());
    }
    run("E1", "NOMM_EDIT()", r.keys + " Ctrl-W Enter");
    EXPECT_NEAR(number_of("E1", "PVINV"), r.cur_price, 1e-9) << r.what;
    EXPECT_NEAR(number_of("E1", "PVIN"), r.lei, 1e-9) << r.what << "\n" << seen_;
    EXPECT_NEAR(number_of("E1", "PVINA"), r.sale, 1e-9) << r.what;
  }
}

TEST_F(NommTest, TheFormRefusesWhatItCannotFind) {
  struct Row {
    const char* code;
    std::string keys;
    const char* message;
  };
  // "E1" is used where the empty currency is tried because only E1 carries a currency. Every other
  // row edits A1.
  const Row rows[] = {
      {"A1", at(kEquivalent, "A1"), "Cod articol = Cod Articol echivalent"},
      {"A1", at(kEquivalent, "ZZ9"), "Articol echivalent inexistent"},
      {"A1", at(kName, ""), "Lipseste denumirea !  ESC - abandon"},
      {"A1", at(kGroup, "NOPE"), "Grupa de articole INEXISTENTA !"},
      {"A1", at(kUnit, "XX"), "Unitate de masura INEXISTENTA !"},
      {"A1", at(kVat, "CAP"), "TipTVA inexistent !"},
      {"A1", at(kVat, "QQ"), "TipTVA inexistent !"},
      {"A1", at(kCurrency, "XYZ", true), "Moneda INEXISTENTA !"},
      {"E1", at(kCurrency, ""), "Moneda vida"},
      {"A1", at(kExcise, "VIN"), "Pozitie acciza INEXISTENTA !"},
      {"A1", at(kProdTxi, "99"), "Cod produs taxare inversa  INEXISTENT !"},
      {"A1", at(kProdTxi, "21"), "Cod produs taxare inversa cu descendenti !"},
      {"A1", at(kProdTx0, "77"), "Cod produs neplatitor TVA  INEXISTENT !"},
      {"A1", at(kCaen, "9999"), "Cod CAEN activitate INEXISTENTA !"},
  };
  // A refused row must leave NB_UPD at the fixture's 1, and the loop as a whole must log no edit.
  for (const Row& r : rows) {
    run(r.code, "NOMM_EDIT()", r.keys);
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.message << "\n" << seen_;
    EXPECT_EQ(number_of(r.code, "NB_UPD"), 1) << r.message;
  }
  EXPECT_EQ(logged("E"), 0);
}

TEST_F(NommTest, TheFormAcceptsKnownCodes) {
  // After BERE fills the excise field, the keys type 21-1 and 10 into the two product codes, pass
  // two fields and type the CAEN code 4711.
  run("A1", "NOMM_EDIT()",
      at(kExcise, "BERE", true) + " \"21-1\" Enter \"10\" Enter Enter Enter \"4711\" Enter Ctrl-W Enter");
  EXPECT_EQ(text_of("A1", "ACZPOZ"), "BERE") << seen_;
  EXPECT_EQ(number_of("A1", "ACZ"), 10);
  EXPECT_EQ(text_of("A1", "PROD_TXI"), padr_text("21-1", 13));
  EXPECT_EQ(text_of("A1", "CAEN_ACT"), padr_text("4711", 8));
  EXPECT_EQ(number_of("A1", "NB_UPD"), 2);
  EXPECT_EQ(logged("E"), 1);
}

// Neither an empty code nor the existing code A1 gets past the code field, so no add entry is
// logged.
TEST_F(NommTest, AnAddWithoutACodeOrWithATakenCodeIsRefused) {
  struct Row {
    const char* keys;
    const char* message;
  };
  for (Row r : {Row{"Enter", "Cod vid !"}, Row{"\"A1\" Enter", "Articol EXISTENT !"}}) {
    run("", "NOMM_ADD(\"r\")", r.keys);
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.message << "\n" << seen_;
  }
  EXPECT_EQ(logged("A"), 0);
}

// The general command VNOMM sees the accepted form's buffer and sends the
// user back into the form (on the field it left) until it leaves XRETURN
// true.
TEST_F(NommTest, TheVnommCommandMaySendTheUserBackIntoTheForm) {
  // The command's script counts its runs, copies the form's name into VN_NAME and sets XRETURN
  // true only from the second run on.
  ASSERT_TRUE(append(dir_, schema::gcmd(),
                     {{{"COD", Value("VNOMM")}, {"NUME", Value("Verificare articol")}, {"DESCH", Value(true)},
                       {"CMD", Value("VN_SEEN := VN_SEEN + 1\r\nVN_NAME := NOMM_DENUM\r\nXRETURN := VN_SEEN > 1\r\n")}}})
                  .ok());
  rt().make_public("VN_SEEN");
  rt().assign("VN_SEEN", Value::num(0));
  rt().make_public("VN_NAME");
  // Enter moves to the name. The first Ctrl-W with "Unu" is sent back by the command, and the
  // second, with "Doi", is kept, so one edit is logged with the name "Doi".
  run("A1", "NOMM_EDIT()", "Enter Ctrl-Y \"Unu\" Ctrl-W Ctrl-Y \"Doi\" Ctrl-W Enter");
  EXPECT_EQ(eval("VN_SEEN").n(), 2) << seen_;
  EXPECT_EQ(eval("VN_NAME").str(), padr_text("Doi", 30));
  EXPECT_EQ(text_of("A1", "DENUM"), padr_text("Doi", 30));
  EXPECT_EQ(logged("E"), 1);
}

// Views 2 to 5 show the name and the other descriptive fields; only the
// prices are typed into there (view 2 also keeps the currency price).
// F3 lists the group of the article being edited, from the equivalent
// field only.
TEST_F(NommTest, F3ListsTheEquivalentsFromTheEquivalentFieldOnly) {
  // F3 on the first field (the equivalent) lists G1's group, which shows G2's name. After one
  // Enter the cursor is on the name and F3 shows no list.
  run("G1", "NOMM_EDIT()", "F3");
  EXPECT_NE(seen_.find("/Articole echivalente"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Ghiozdan albastru"), std::string::npos) << seen_;
  run("G1", "NOMM_EDIT()", "Enter F3");
  EXPECT_EQ(seen_.find("/Articole echivalente"), std::string::npos) << seen_;
}

// With X_FLGECRAN 2 the first field typed into is the lei price. With 4 it is the currency price,
// and the name stays as it was.
TEST_F(NommTest, TheBrowseViewDecidesWhatAnEditMayChange) {
  rt().make_public("X_FLGECRAN");
  rt().assign("X_FLGECRAN", Value::num(2));
  run("E1", "NOMM_EDIT()", "Ctrl-Y \"30\" Enter Ctrl-W Enter");
  EXPECT_NEAR(number_of("E1", "PVIN"), 30, 1e-9) << seen_;
  EXPECT_NEAR(number_of("E1", "PVINV"), 20, 1e-9);
  rt().assign("X_FLGECRAN", Value::num(4));
  run("E1", "NOMM_EDIT()", "Ctrl-Y \"40\" Enter Ctrl-W Enter");
  EXPECT_NEAR(number_of("E1", "PVINV"), 40, 1e-9) << seen_;
  EXPECT_EQ(text_of("E1", "DENUM"), padr_text("Lampa LED 10W", 30));
}

// A1 is deleted after the "D" answer. L1 is refused because of its lot, so only one "S" entry is
// logged.
TEST_F(NommTest, DeleteRemovesTheArticleOrRefusesOneInAStockLot) {
  run("A1", "NOMM_DELETE()", "\"D\"");
  EXPECT_TRUE(deleted("A1"));
  run("L1", "NOMM_DELETE()", "\"D\"");
  EXPECT_NE(seen_.find("Articol existent in loturi de intrare/stoc. STERGERE ABANDONATA !"), std::string::npos)
      << seen_;
  EXPECT_FALSE(deleted("L1"));
  EXPECT_EQ(logged("S"), 1);
}

// From the catalogue's browse (X_WFILE) PgDn and PgUp show the next and
// the previous article; Esc leaves.
TEST_F(NommTest, ViewPagesThroughTheBrowse) {
  H_MPRESENT(false);
  ASSERT_TRUE(stand_on_article("A1"));
  ref::Column code;
  code.heading = "      Cod      ";
  code.field = "COD";
  // A browse over nomm with just the code column is put in X_WFILE, which NOMM_VIEW pages through.
  // X_WFILE is cleared again after the view.
  Window browse = H_NEWFILEWINDOW("", 6, 0, 23, 79, {}, {}, ref::browse_columns(nomm_ref(), {code}),
                                  Value::array({Value("nomm"), Value::num(1), Value::num(1), Value::num(1)}));
  rt().make_public("X_WFILE");
  rt().assign("X_WFILE", browse.value());
  seen_.clear();
  // The first PgDn is queued before the view starts; the next keys come through then().
  keys("PgDn");
  then({"PgDn", "PgUp", "Esc"});
  EXPECT_TRUE(eval("NOMM_VIEW()").logical());
  rt().assign("X_WFILE", Value());
  // Starting on A1, the PgDn steps reach B1 and then E1, and PgUp goes back to B1. So the last
  // "Biscuiti" must come after "Lampa LED 10W".
  const size_t first = seen_.find("Biscuiti"), second = seen_.find("Lampa LED 10W"), back = seen_.rfind("Biscuiti");
  EXPECT_NE(first, std::string::npos) << seen_;
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_GT(back, second);
  EXPECT_NE(seen_.find("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire"), std::string::npos);
  EXPECT_NE(seen_.find("VIZUALIZARE ARTICOL"), std::string::npos);
}

// The lookup: found leaves the catalogue on the article, not found puts the
// pointer back; a key the index leads to that is not there is a broken index.
TEST_F(NommTest, TheLookupFindsByPrefixAndStopsOnABrokenIndex) {
  ASSERT_TRUE(stand_on_article("B1"));
  // The lookup that finds E1 leaves nomm on it. The failed 'ZZ' lookup still leaves nomm on E1,
  // and the prefix 'H' finds H1 and returns its name through CN.
  EXPECT_TRUE(eval("VF_NOMM('E1')").logical());
  EXPECT_EQ(eval("nomm->COD").str(), padr_text("E1", 15));
  EXPECT_FALSE(eval("VF_NOMM('ZZ')").logical());
  EXPECT_EQ(eval("nomm->COD").str(), padr_text("E1", 15));
  rt().make_public("CN");
  EXPECT_TRUE(eval("VF_NOMM('H', @CN)").logical());
  EXPECT_EQ(eval("CN").str(), padr_text("Hartie A4", 30));
  // A record rewritten behind the index's back.
  dbf::Table* t = areas().table(areas().area_of("nomm"));
  ASSERT_TRUE(stand_on_article("B1"));
  // With the indexes closed, the rewrite of B1's code to XB1 does not reach the index. Once
  // reattached, the index still leads to the key B1 on a record that no longer holds it.
  ASSERT_TRUE(t->close_indexes().ok());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record().ok() && t->put("COD", Value("XB1")).ok() && t->commit().ok() && t->unlock().ok());
  }
  ASSERT_TRUE(t->attach_index(dir_ + "NOMM").ok());
  ASSERT_TRUE(t->set_order(1).ok());
  try {
    eval("VF_NOMM('B1')");
    ADD_FAILURE() << "a broken index did not end the program";
  } catch (const ProgramEnd& e) {
    EXPECT_NE(e.message.find("Indecsii fisierului "), std::string::npos) << e.message;
    EXPECT_NE(e.message.find(" distrusi !"), std::string::npos) << e.message;
  }
}

}  // namespace
}  // namespace vd::nommtest
