// The extraction's criteria: the dialog's refusals, the subtitle the
// listings print, how the rows keep them, and the card keys and headings
// the listings group by.
#include "cards/facf/facf_view.h"
#include "tests/cards/facf/facf_fixture.h"

namespace vd::facftest {
namespace {

using facf::Criteria;
using facf::Side;

Criteria crit(const std::string& levels, const std::string& kind = "") {
  Criteria c;
  c.start = day(2025, 3, 1);
  c.end = day(2025, 3, 31);
  c.levels = levels;
  c.currency_kind = kind;
  return c;
}

TEST(FacfCriteria, RefusalsInTheirOrder) {
  struct Case {
    Criteria c;
    const char* refusal;
  };
  Criteria backwards = crit("E");
  backwards.start = day(2025, 4, 1);
  Criteria backwards_no_level = crit("");
  backwards_no_level.end = day(2025, 2, 1);
  const Case cases[] = {
      {crit("E"), ""},
      {crit("A E"), ""},
      {crit(" B F", "V"), ""},
      {crit("ABCDF"), ""},
      {backwards, "Data inceput perioada > data sfirsit perioada !"},
      {backwards_no_level, "Data inceput perioada > data sfirsit perioada !"},
      {crit("    "), "Nici un criteriu de grupare !"},
      {crit("AA"), "Criteriu de grupare multiplu !"},
      {crit("D E"), "Criteriu de grupare multiplu !"},
      {crit("FEF"), "Criteriu de grupare multiplu !"},
      {crit("A E", "V"), "Extragere in valuta numai pe facturi sau pe moneda !"},
      {crit("AE", "L"), ""},
  };
  for (const Case& k : cases) EXPECT_EQ(facf::check_criteria(k.c), k.refusal) << k.c.levels;
}

TEST(FacfCriteria, SelectionTextAndStoredFilterRoundTrip) {
  Criteria c = crit("A E");
  EXPECT_EQ(facf::selection_text(c, Side::kClient), "01/03/25-31/03/25");
  c.partner_kind = "F";
  c.partner_code = "1001";
  c.firm_type = "C";
  c.account = "4111";
  c.currency_kind = "L";
  c.journal = "MVF";
  c.doc_type = "FACT";
  c.by_doc_date = true;
  EXPECT_EQ(facf::selection_text(c, Side::kClient),
            "01/03/25-31/03/25 si Part=F-1001 si TipFirma=C si Cont=4111 si F.Lei si Jurn=MVF si TDoc=FACT");
  const std::string f = facf::filter_text(c, Side::kClient);
  ASSERT_EQ(f.size(), 58u);
  EXPECT_EQ(f.substr(0, 16), "2025030120250331");
  EXPECT_EQ(f[46], 'L');
  EXPECT_EQ(f[57], 'D');
  const Criteria back = facf::parse_filter(f, "A E  ", Side::kClient);
  EXPECT_EQ(facf::filter_text(back, Side::kClient), f);
  EXPECT_EQ(back.levels, "A E");
  EXPECT_TRUE(facf::has_criteria(back));
  EXPECT_FALSE(facf::has_criteria(crit("E")));

  Criteria s = crit("F");
  s.supplier_kind = "V";
  s.currency_kind = "V";
  EXPECT_EQ(facf::selection_text(s, Side::kSupplier), "01/03/25-31/03/25 si F.Vama si F.Valuta");
  EXPECT_EQ(facf::filter_text(s, Side::kSupplier).size(), 57u);
  EXPECT_EQ(facf::parse_filter(facf::filter_text(s, Side::kSupplier), "F", Side::kSupplier).supplier_kind, "V");
}

TEST(FacfCriteria, TypicalExtractionsSetKindLevelsAndMonth) {
  struct Case {
    Side side;
    char kind, letter;
    const char* levels;
    bool by_doc;
  };
  const Case cases[] = {{Side::kClient, 'L', 'B', "A E", false}, {Side::kClient, 'V', 'B', "ABE", false},
                        {Side::kClient, 'L', 'D', "  EF", true},  {Side::kClient, ' ', 'O', " B F", false},
                        {Side::kSupplier, 'V', 'F', "EABF", false}, {Side::kSupplier, ' ', 'T', "A  F", false}};
  for (const Case& k : cases) {
    const Criteria c = facf::typical_criteria(k.side, k.kind, k.letter, day(2024, 2, 14));
    EXPECT_EQ(c.levels, k.levels) << k.letter;
    EXPECT_EQ(c.by_doc_date, k.by_doc) << k.letter;
    EXPECT_EQ(c.start, day(2024, 2, 1));
    EXPECT_EQ(c.end, day(2024, 2, 29));
  }
  for (const facf::Typical& t : facf::typicals(Side::kSupplier)) {
    EXPECT_FALSE(t.client_only) << t.item;
    EXPECT_STRNE(t.item, "- TVA la incasare");
  }
}

// The key, the heading and the subtitle reached by name from the listings.
TEST_F(FacfTest, KeysAndHeadingsByName) {
  documents({{"MVF", "000007", day(2025, 3, 3), "F", "1001", 100}}, {});
  ASSERT_EQ(extract(Side::kClient, march("A D F")), facf::ExtractResult::kDone);
  EXPECT_EQ(rt().eval("FLDC_CHEIE('ADF')").str(), "4111       F-1001   000007 ");
  EXPECT_EQ(rt().eval("FLDC_CHEIE('A D F')").str(), "4111       F-1001   000007 ");
  rt().make_public("cLab");
  rt().make_public("aFields");
  EXPECT_EQ(rt().eval("GRC_CHEIE0('ADF', .T., @cLab, @aFields)").str(), "Cont/Partener/Factura");
  EXPECT_EQ(rt().eval("cLab").str(), "Cont/Partener/Factura");
  EXPECT_EQ(rt().eval("GRC_CHEIE(aFields)").str(), "4111/F-1001-ALFA COM SRL/000007-");
  EXPECT_EQ(rt().eval("GRC_CHEIE0('E', .F., @cLab, @aFields)").str(), "Partener");
  EXPECT_EQ(rt().eval("GRC_CHEIE(aFields)").str(), "F-1001");
  EXPECT_EQ(rt().eval("FACF_SELECTIE()").str(), "01/03/25-31/03/25");
  EXPECT_EQ(rt().eval("FURF_SELECTIE()").str(), "");
}

// The supplier twins by name, over the customs card of a receipt: the
// amount kind is part of the invoice level and of the subtitle.
TEST_F(FacfTest, SupplierKeysAndHeadingsByName) {
  Rec r{"000001", day(2025, 3, 4), "1002", 1000};
  r.furvama = "1001";
  r.valvama = 200;
  documents({}, {}, {r});
  facf::Criteria c = march("D F");
  c.supplier_kind = "V";
  ASSERT_EQ(extract(Side::kSupplier, c), facf::ExtractResult::kDone);
  EXPECT_EQ(rt().eval("FLDF_CHEIE('DF')").str(), "F-1001   000001V");
  rt().make_public("cLab");
  rt().make_public("aFields");
  EXPECT_EQ(rt().eval("GRF_CHEIE0('DF', .T., @cLab, @aFields)").str(), "Partener/Factura");
  EXPECT_EQ(rt().eval("GRF_CHEIE(aFields)").str(), "F-1001-ALFA COM SRL/000001-V");
  EXPECT_EQ(rt().eval("GRF_CHEIE0('F', .F., @cLab, @aFields)").str(), "Factura");
  EXPECT_EQ(rt().eval("GRF_CHEIE(aFields)").str(), "000001-V");
  EXPECT_EQ(rt().eval("FURF_SELECTIE()").str(), "01/03/25-31/03/25 si F.Vama");
}

// The row view's lines: a currency collection with its exchange difference
// and rate; a closing row's balance.
TEST_F(FacfTest, RowViewLines) {
  Pay in{"MIBEU", "250001", day(2025, 3, 10), "I", "000020", 3030, 2970, "EUR", 600};
  documents({{"MVF", "000020", day(2025, 3, 2), "F", "1001", 4950, "EUR", 1000}}, {in});
  ASSERT_EQ(extract(Side::kClient, march(" B F", "V")), facf::ExtractResult::kDone);
  dbf::Table* t = ref::detail::table_of("facf");
  ASSERT_TRUE(t->go_top().ok() && t->skip(2).ok());
  EXPECT_EQ(facf::view_title(Side::kClient, txt(t, "TIPINR")), "VIZUALIZARE INCASARE");
  const std::vector<std::string> lines = facf::view_lines(Side::kClient, t);
  const std::vector<std::string> expected = {
      "FURNIZOR: F-1001   -> ALFA COM SRL",
      "Cont    : 4111",
      "Comanda :",
      "FACTURA : Jur: MVF   Nr.: 000020-",
      "Fila    : Jur: MIBEU Nr.: 250001 Data: 10/03/2025",
      "INCASAT : 600.00 EUR x 4.950000 = 2970.00 lei",
      "TVA EXIG: Op.:       0.00",
      "Dif.fav.: 60.00 lei curs 5.050000"};
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(xb::text::rtrim(lines[i]), expected[i]) << i;
  ASSERT_TRUE(t->skip(1).ok());
  EXPECT_EQ(facf::view_title(Side::kSupplier, txt(t, "TIPINR")), "VIZUALIZARE SOLD");
  EXPECT_EQ(xb::text::rtrim(facf::view_lines(Side::kClient, t)[5]), "SOLD    : 400.00 EUR x 4.950000 = 1980.00 lei");
}

}  // namespace
}  // namespace vd::facftest
