// The demo database's goods catalogue and stock lots: the articles of a
// small trading company (food, drinks, office supplies, electrical goods,
// cleaning products and services), a few imported ones priced in euro,
// two equivalence groups (the beers, the LED bulbs) and the beer's
// customs and excise positions, and the articles' tariff and procurement
// codes (user files U3, U4).
#include <cmath>
#include <string_view>

#include "goods/catalog/nomm_schema.h"
#include "receipts/lotm/lotm_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

// The euro's rate in the demo's working month: the currency articles'
// lei prices follow it.
constexpr double kEuroRate = 4.9741;

// One catalogue row, turned into a NOMM record by record_of. The trailing fields have defaults, so
// most rows give only their first six values and the euro flag.
struct Article {
  const char* code;
  const char* name;
  const char* unit;
  const char* group;
  const char* vat_type;  // "AS" 21 %, "AR" 11 %, "AZ" exempt
  double price;          // delivery price: lei, or euro with `euro`
  // When set, price is in euro: record_of converts it to lei at kEuroRate and also keeps the euro
  // price in the record.
  bool euro = false;
  const char* customs = "";
  const char* excise = "";
  // Articles with the same non-empty code form one equivalence group. The beers share "    1" and
  // the three LED bulbs share "    2"; every other article has none.
  const char* equivalence = "";
};

// clang-format off
const Article kArticles[] = {
    {"ALIM001", "Faina alba tip 000", "KG", "ALIM", "AR", 3.20},
    {"ALIM002", "Zahar tos", "KG", "ALIM", "AR", 4.50},
    {"ALIM003", "Ulei floarea soarelui", "L", "ALIM", "AR", 8.90},
    {"ALIM004", "Orez bob lung", "KG", "ALIM", "AR", 7.40},
    {"ALIM005", "Paste fainoase 500g", "BUC", "ALIM", "AR", 4.10},
    {"ALIM006", "Cafea macinata 250g", "BUC", "ALIM", "AR", 2.95, true},
    {"ALIM007", "Ciocolata cu lapte 100g", "BUC", "ALIM", "AR", 5.60},
    {"ALIM008", "Biscuiti cu unt 200g", "BUC", "ALIM", "AR", 4.90},
    {"ALIM009", "Conserva ton 160g", "BUC", "ALIM", "AR", 1.85, true},
    {"BAUT001", "Apa minerala 2L", "BUC", "BAUT", "AR", 2.70},
    {"BAUT002", "Apa plata 2L", "BUC", "BAUT", "AR", 2.40},
    {"BAUT003", "Suc de portocale 1L", "BUC", "BAUT", "AS", 6.20},
    {"BAUT004", "Bere blonda doza 0.5L", "BUC", "BAUT", "AS", 3.80, false, "2203000100", "BERE", "    1"},
    {"BAUT005", "Bere blonda sticla 0.5L", "BUC", "BAUT", "AS", 3.90, false, "2203000100", "BERE", "    1"},
    {"BAUT006", "Vin rosu sec 0.75L", "BUC", "BAUT", "AS", 4.90, true},
    {"BIRO001", "Hartie copiator A4 500 coli", "BUC", "BIRO", "AS", 4.40, true},
    {"BIRO002", "Pix cu bila albastru", "BUC", "BIRO", "AS", 1.20},
    {"BIRO003", "Caiet A4 matematica", "BUC", "BIRO", "AS", 3.50},
    {"BIRO004", "Biblioraft plastifiat 8cm", "BUC", "BIRO", "AS", 9.80},
    {"BIRO005", "Set markere 4 culori", "SET", "BIRO", "AS", 14.20},
    {"BIRO006", "Capsator metalic", "BUC", "BIRO", "AS", 18.50},
    {"BIRO007", "Plicuri C4 (50 buc)", "CUT", "BIRO", "AS", 25.00},
    {"BIRO008", "Cartus toner imprimanta laser", "BUC", "BIRO", "AS", 62.00, true},
    {"ELEC001", "Bec LED E27 10W", "BUC", "ELEC", "AS", 7.90, false, "8539500000", "", "    2"},
    {"ELEC002", "Bec LED E27 12W", "BUC", "ELEC", "AS", 9.40, false, "8539500000", "", "    2"},
    {"ELEC003", "Bec LED E14 6W", "BUC", "ELEC", "AS", 6.50, false, "8539500000", "", "    2"},
    {"ELEC004", "Prelungitor 5 prize 3m", "BUC", "ELEC", "AS", 39.00},
    {"ELEC005", "Cablu electric MYF 1.5mm", "M", "ELEC", "AS", 2.10},
    {"ELEC006", "Baterii alcaline AA (4 buc)", "SET", "ELEC", "AS", 3.20, true},
    {"CURAT01", "Detergent vase 1L", "BUC", "CURAT", "AS", 8.20},
    {"CURAT02", "Detergent rufe 4kg", "BUC", "CURAT", "AS", 52.00},
    {"CURAT03", "Solutie geamuri 750ml", "BUC", "CURAT", "AS", 11.30},
    {"CURAT04", "Hartie igienica (10 role)", "SET", "CURAT", "AS", 19.90},
    {"CURAT05", "Saci menajeri 35L (20 buc)", "CUT", "CURAT", "AS", 7.60},
    {"SERV001", "Transport marfa", "ORA", "SERV", "AS", 120.00},
    {"SERV002", "Montaj corpuri de iluminat", "ORA", "SERV", "AS", 95.00},
    {"SERV003", "Consultanta tehnica", "ORA", "SERV", "AS", 150.00},
    {"SERV004", "Curs de instruire autorizat", "ORA", "SERV", "AZ", 200.00},
};
// clang-format on

// The articles' customs tariff (NC) and procurement (CPV) codes, keys of
// the user files U3 and U4.
struct Codes {
  // An article's code with its NC and CPV codes. Either code may be empty: the services have no
  // NC, and ELEC005 has no CPV.
  const char *code, *nc, *cpv;
};
// clang-format off
const Codes kCodes[] = {
    {"ALIM001", "11010015", "15612100-5"}, {"ALIM002", "17019910", "15831000-2"},
    {"ALIM003", "15121191", "15411200-6"}, {"ALIM004", "10063098", "15614000-5"},
    {"ALIM005", "19021990", "15850000-1"}, {"ALIM006", "09012100", "15861000-1"},
    {"ALIM007", "18063210", "15842100-1"}, {"ALIM008", "19053199", "15821200-1"},
    {"ALIM009", "16041421", "15241400-6"}, {"BAUT001", "22011011", "15981000-8"},
    {"BAUT002", "22019000", "15981000-8"}, {"BAUT003", "20091200", "15321100-4"},
    {"BAUT004", "22030009", "15961000-2"}, {"BAUT005", "22030001", "15961000-2"},
    {"BAUT006", "22042110", "15931100-6"}, {"BIRO001", "48025620", "30197630-1"},
    {"BIRO002", "96081010", "30192121-5"}, {"BIRO003", "48202000", "22832000-6"},
    {"ELEC001", "85395000", "31531000-7"}, {"ELEC002", "85395000", "31531000-7"},
    {"ELEC003", "85395000", "31531000-7"}, {"ELEC005", "85444993", ""},
    {"ELEC006", "85061018", "31411000-0"}, {"CURAT01", "34022090", "39831200-8"},
    {"CURAT02", "34022090", "39831200-8"}, {"CURAT04", "48181010", "33761000-2"},
    {"CURAT05", "39232100", "19640000-4"}, {"SERV001", "", "60100000-9"},
    {"SERV002", "", "45310000-3"},         {"SERV003", "", "71318000-0"},
    {"SERV004", "", "80500000-9"},
};
// clang-format on

void add_codes(const Article& a, Record* r) {
  // Linear scan over kCodes. An article that is not listed, such as BIRO004, gets no NC or CPV
  // fields at all. A code listed twice would push both fields twice.
  for (const Codes& c : kCodes)
    if (std::string_view(c.code) == a.code) {
      r->push_back({"NC", Value(c.nc)});
      r->push_back({"CPV", Value(c.cpv)});
    }
}

// Gives the VAT percent for a VAT type. Any type other than "AS" or "AR", including "AZ", gives 0.
double rate_of(const std::string& vat_type) {
  if (vat_type == "AS") return 21;
  if (vat_type == "AR") return 11;
  return 0;
}

// Rounds to two decimals with std::round, so halves go away from zero. Example: 2.95 × 4.9741 =
// 14.673595, which becomes 1467.3595 after × 100, then 1467, then 14.67.
double round2(double v) { return std::round(v * 100) / 100; }

// The record's lei price with VAT is rounded once, from the already rounded lei price. Example:
// ALIM006, 2.95 EUR at 11 %, gives 14.67 lei, and 14.67 × 1.11 = 16.2837, which rounds to 16.28.
Record record_of(const Article& a) {
  const double vat = rate_of(a.vat_type);
  // Only euro prices are converted and rounded. Lei prices are stored exactly as the table gives
  // them.
  const double lei = a.euro ? round2(a.price * kEuroRate) : a.price;
  Record r = {{"COD", Value(a.code)},         {"DENUM", Value(a.name)},          {"UM", Value(a.unit)},
              {"GRUPA", Value(a.group)},      {"TVAPOZ", Value(a.vat_type)},     {"TVA", Value::num(vat)},
              {"PVIN", Value::num(lei, 2)},   {"PVINA", Value::num(round2(lei * (1 + vat / 100)), 2)},
              {"VAMAPOZ", Value(a.customs)},  {"ACZPOZ", Value(a.excise)},       {"COD_ECH", Value(a.equivalence)},
              {"NB_UPD", Value::num(0)}};
  // The NC and CPV fields come after the base fields, so they appear only for articles listed in
  // kCodes.
  add_codes(a, &r);
  // Only euro articles carry MONEDA and PVINV, the euro price kept to three decimals. Lei articles
  // leave both fields unset.
  if (a.euro) {
    r.push_back({"MONEDA", Value("EUR")});
    r.push_back({"PVINV", Value::num(a.price, 3)});
  }
  return r;
}

// Adds one NOMM record per article, in the table's order. The stock lots table receives no records
// here.
dbf::Status fill(const std::string& dir, const Options&) {
  std::vector<Record> records;
  for (const Article& a : kArticles) records.push_back(record_of(a));
  std::string folder = dir;
  // Appends a slash so that add_records can join the folder with the file name. An empty dir stays
  // empty.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return add_records(folder, vd::schema::nomm(), records);
}

}  // namespace

// Both tables are listed so that they get created. Only the catalogue is filled by fill; the lots
// table stays empty.
DemoPart goods_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::nomm(), ""}, {&vd::schema::lotm(), ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
