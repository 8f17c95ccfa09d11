// A small goods database for the catalogue's record tests: the catalogue
// with a few articles (two equivalence groups, one currency article, one
// article in a stock lot), units, groups, VAT types (one a chapter),
// excise positions, the dictionary's currency and product-code rubrics
// and a euro rate.  The second-station program builds nothing: it starts
// on the directory a test built.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "receipts/lotm/lotm_schema.h"
#include "reference/rates/csch.h"
#include "tests/reference/refpattern_fixture.h"

namespace vd::nommtest {

using namespace vd::reftest;
using xb::Value;
using Row = std::vector<std::pair<const char*, Value>>;

// The tables the catalogue names, as far as the form reads them.
inline const schema::TableLayout& grm() {
  // The layout is a function-local static, so every caller gets the same object. Its field entries
  // read as name, type letter, width and decimals, with one index on COD.
  static const schema::TableLayout t{"grm", "GRM", "Grupe articole",
                                     {{"COD", 'C', 6, 0}, {"DENUM", 'C', 30, 0}, {"UM", 'C', 3, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"GRM", "COD"}}, "COD"};
  return t;
}
inline const schema::TableLayout& um() {
  // Unit codes are three characters wide. The form test therefore reads a stored "KG" back padded
  // as "KG ".
  static const schema::TableLayout t{"um", "UM", "Unitati de masura",
                                     {{"COD", 'C', 3, 0}, {"CODN", 'C', 3, 0}, {"DENUM", 'C', 30, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"UM", "COD"}}, "COD"};
  return t;
}
inline const schema::TableLayout& icm() {
  // NIVEL "C" marks a chapter row. The form test's "CAP" row is refused as a VAT type even though
  // its ICMPOZ exists here.
  static const schema::TableLayout t{"icm", "ICM", "Cote TVA",
                                     {{"ICMPOZ", 'C', 6, 0}, {"NIVEL", 'C', 1, 0}, {"DENUM", 'C', 60, 0},
                                      {"ICM", 'N', 3, 0}, {"CRT", 'L', 1, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"ICM", "ICMPOZ"}}, "ICMPOZ"};
  return t;
}
inline const schema::TableLayout& acc() {
  // ACC is a character field, yet the form test reads the article's ACZ back as the number 10
  // after choosing "BERE".
  static const schema::TableLayout t{"acc", "ACC", "Accize",
                                     {{"ACCPOZ", 'C', 4, 0}, {"DENUM", 'C', 60, 0}, {"ACC", 'C', 3, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"ACC", "ACCPOZ"}}, "ACCPOZ"};
  return t;
}

// PVINA is PVIN raised by the VAT percent and rounded to cents. For example, pvin 2 at 21 gives
// round(242)/100 = 2.42, and pvin 10 at 19 gives 11.90. Every article starts with NB_UPD 1, which
// the form tests expect to stay 1 on a refusal and to reach 2 on a save.
inline Row article(const char* code, const char* name, const char* group_key, double pvin, double vat,
                   const char* vat_type = "AS") {
  return {{"COD", Value(code)},   {"DENUM", Value(name)},       {"UM", Value("BUC")},
          {"GRUPA", Value("ALIM")}, {"COD_ECH", Value(group_key)}, {"PVIN", Value::num(pvin, 2)},
          {"PVINA", Value::num(std::round(pvin * (100 + vat)) / 100, 2)},
          {"TVA", Value::num(vat)}, {"TVAPOZ", Value(vat_type)}, {"NB_UPD", Value::num(1)}};
}

// Rubric names are passed already padded to their full width (as in "Moneda      "). Each term is
// stored upper case with the width given.
inline Row term(const char* rubric, const char* code, int width) {
  return {{"RUB", Value(rubric)}, {"TERM", Value(code)}, {"LUNG", Value::num(width)},
          {"UPPER", Value(true)}, {"TIP", Value("M")}};
}

// Each append runs only while the status is still ok, so the first failure skips everything after
// it and is the status returned.
inline dbf::Status build_goods_db(const std::string& dir) {
  std::vector<const schema::TableLayout*> layouts = {
      &schema::comp(), &schema::apl(), &schema::lst(), &schema::hlog(), &schema::stat(), &schema::dict(),
      &schema::csch(), &schema::nomm(), &schema::lotm(), &grm(),        &um(),           &icm(), &acc(),
      &schema::gcmd(), &schema::journal_semaphore()};  // an article's save is a journaled update
  dbf::Status s = build_layouts(dir, layouts);
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  if (s.ok()) s = append(dir, um(), {{{"COD", Value("BUC")}, {"DENUM", Value("Bucati")}, {"NB_UPD", Value::num(4)}},
                                     {{"COD", Value("KG")}, {"DENUM", Value("Kilograme")}}});
  if (s.ok()) s = append(dir, grm(), {{{"COD", Value("ALIM")}, {"DENUM", Value("Alimentare")}, {"NB_UPD", Value::num(2)}},
                                      {{"COD", Value("BAUT")}, {"DENUM", Value("Bauturi")}}});
  // The rates of AS, AR and A9 (21, 11, 19) are the ones article() is given for those types. CAP
  // has no rate.
  if (s.ok()) s = append(dir, icm(), {{{"ICMPOZ", Value("AS")}, {"ICM", Value::num(21)}, {"CRT", Value(true)}},
                                      {{"ICMPOZ", Value("AR")}, {"ICM", Value::num(11)}, {"CRT", Value(true)}},
                                      {{"ICMPOZ", Value("A9")}, {"ICM", Value::num(19)}, {"CRT", Value(true)}},
                                      {{"ICMPOZ", Value("CAP")}, {"NIVEL", Value("C")}, {"CRT", Value(true)}}});
  if (s.ok()) s = append(dir, acc(), {{{"ACCPOZ", Value("BERE")}, {"ACC", Value(" 10")}}});
  // Under 394-PROD-TXI, "21" has the descendant "21-1". The form refuses "21" as having
  // descendants and accepts "21-1".
  if (s.ok()) s = append(dir, schema::dict(), {term("Moneda      ", "EUR", 3), term("394-PROD-TXI", "21", 13),
                                               term("394-PROD-TXI", "21-1", 13), term("394-PROD-TXI", "30", 13),
                                               term("394-PROD-TX0", "10", 13), term("394-CAEN-ACT", "4711", 8)});
  // The only euro rate is dated before the DATACURENTA that start_goods sets, so it is the rate in
  // force on that day.
  if (s.ok())
    s = append(dir, schema::csch(), {{{"MONEDA", Value("EUR")}, {"DATAC", Value(xb::Date::from_ymd(2026, 1, 5))},
                                      {"CURS", Value::num(5, 12, 6)}}});
  // E1 holds 20 EUR against 10 lei, the state ThePricesFollowEachOtherInTheForm puts back before
  // each of its rows.
  Row euro = article("E1", "Lampa LED 10W", "", 10, 19, "A9");
  euro.push_back({"MONEDA", Value("EUR")});
  euro.push_back({"PVINV", Value::num(20, 3)});
  // A1 and B1 have no group, G1/G2 share "    3", H1–H3 share "    2", and L1 is the one article
  // in a stock lot.
  if (s.ok())
    s = append(dir, schema::nomm(), {article("A1", "Apa minerala 2L", "", 2, 21), article("B1", "Biscuiti", "", 3, 21),
                                     euro, article("G1", "Ghiozdan rosu", "    3", 50, 21),
                                     article("G2", "Ghiozdan albastru", "    3", 50, 21),
                                     article("H1", "Hartie A4", "    2", 20, 21), article("H2", "Hartie A3", "    2", 30, 21),
                                     article("H3", "Hartie A5", "    2", 15, 21), article("L1", "Lapte 1L", "", 5, 11, "AR")});
  // This lot row makes NOMM_DELETE refuse L1.
  if (s.ok()) s = append(dir, schema::lotm(), {{{"NRTRAN", Value("000001")}, {"CODMAT", Value("L1")}, {"GEST", Value("D1")}}});
  return s;
}

// The program started on dir with the catalogue's functions; the tables
// the catalogue's entry opens are open, the catalogue selected.
inline void start_goods(const std::string& dir) {
  // The catalogue's functions are registered only after the program has started on dir, and
  // DATACURENTA is then made public and set for the form to read.
  start_program(dir);
  register_catalog_functions(rt().registry());
  rt().make_public("DATACURENTA");
  rt().assign("DATACURENTA", Value(xb::Date::from_ymd(2026, 2, 1)));
}

inline bool open_goods() {
  return H_USEALIAS(AliasList{"grm", "um", "icm", "acc", "dict", "csch", "nomm"});
}

// Stands on an article of the open catalogue.
inline bool stand_on_article(const std::string& code) {
  // Returns false when nomm has no table, cannot be selected, or the padded 15-character code is
  // not found. The seek runs on order 1.
  dbf::Table* t = areas().table(areas().area_of("nomm"));
  return t && areas().select(areas().area_of("nomm")).ok() && t->set_order(1).ok() &&
         t->seek(Value(padr_text(code, 15)), false).ok() && t->found();
}

}  // namespace vd::nommtest
