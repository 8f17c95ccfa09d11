// The goods catalogue's tests: the demo database built in a throw-away
// folder with a few articles, stock lots and exchange rates of their own,
// the program started on it in this process, seen through a virtual
// console that takes scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "receipts/lotm/lotm_schema.h"
#include "reference/rates/csch.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tests/support/screen_test.h"
#include "tools/vdinit/demo_db.h"

namespace vd::cattest {

using xb::Value;
using reftest::areas;
using reftest::rt;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// An article: code, name, group, currency, prices and VAT, update counter.
// A001, A002 and B001 are equivalent (group key "    1").
struct Article {
  const char *cod, *denum, *grupa, *moneda;
  double pvinv, pvin, pvina;
  int tva, nb_upd;
  const char* descr = "";
};

// A stock lot: article, management type, prices.
struct Lot {
  const char *nrtran, *codmat, *tipgest;
  double pliv, pvin;
  int nb_upd = 0;
};

// The prices of one record as the test compares them.
using Prices = std::map<std::string, std::vector<double>>;

inline const std::vector<Article>& articles() {
  static const std::vector<Article> a = {
      {"A001", "Surub M6", "FER", "EUR", 2.0, 9.90, 11.78, 19, 0, "otel zincat, cutie de 100 buc."},
      {"A002", "Piulita M6", "FER", "USD", 1.5, 6.00, 7.14, 19, 7},
      {"A003", "Saiba plata", "FER", "   ", 0, 5.00, 5.95, 19, 0},
      {"B001", "Bec 60W", "ELE", "EUR", 3.0, 14.00, 16.66, 19, 999},
      {"B002", "Cablu 3x1.5", "ELE", "GBP", 4.0, 20.00, 23.80, 19, 3},
      {"B003", "Priza dubla", "ELE", "EUR", 0, 0, 0, 9, 0},
      {"C001", "Carte tehnica", "LIB", "   ", 0, 30.00, 32.70, 9, 0},
  };
  return a;
}

inline const std::vector<Lot>& lots() {
  static const std::vector<Lot> l = {
      {"000001", "A001", "DE", 1, 1}, {"000001", "A002", "MA", 1, 1},  {"000002", "B003", "DE", 1, 1},
      {"000002", "C001", "DE", 1, 1}, {"000003", "ZZZZ", "DE", 1, 1}, {"000003", "B001", "MP", 1, 1, 999},
  };
  return l;
}

class CatalogTest : public vdtest::ScreenTest {
 protected:
  void SetUp() override { build_database(); }

  // A fresh database each call; a case that starts over leaves no old one behind.
  void build_database() {
    remove_folder();
    ASSERT_TRUE(make_folder("/tmp/nomm-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2030, 1, 1)).ok());
    // The demo's own catalogue gives way to the small one the cases name.
    ASSERT_TRUE(schema::create_table(schema::nomm(), dir_).ok());
    std::vector<vdinit::Record> rows;
    for (const Article& a : articles())
      rows.push_back({{"COD", Value(a.cod)}, {"DENUM", Value(a.denum)}, {"GRUPA", Value(a.grupa)},
                      {"UM", Value("BUC")}, {"MONEDA", Value(a.moneda)}, {"PVINV", Value::num(a.pvinv, 3)},
                      {"PVIN", Value::num(a.pvin, 2)}, {"PVINA", Value::num(a.pvina, 2)},
                      {"TVA", Value::num(a.tva)}, {"TVAPOZ", Value("AS")}, {"NB_UPD", Value::num(a.nb_upd)},
                      {"DESCR", Value(a.descr)}, {"MASAN", Value::num(0.25, 6)},
                      {"COD_ECH", Value(std::string(a.cod) == "A001" || std::string(a.cod) == "A002" ||
                                                std::string(a.cod) == "B001"
                                            ? "    1"
                                            : "")}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::nomm(), rows).ok());
    rows.clear();
    for (const Lot& l : lots())
      rows.push_back({{"NRTRAN", Value(l.nrtran)}, {"CODMAT", Value(l.codmat)}, {"GEST", Value("D1")},
                      {"TIPGEST", Value(l.tipgest)}, {"PLIV", Value::num(l.pliv, 4)},
                      {"PVIN", Value::num(l.pvin, 4)}, {"NB_UPD", Value::num(l.nb_upd)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::lotm(), rows).ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::csch(),
                                    {{{"MONEDA", Value("EUR")}, {"DATAC", Value(day(2030, 1, 15))},
                                      {"CURS", Value::num(5.0, 6)}},
                                     {{"MONEDA", Value("USD")}, {"DATAC", Value(day(2030, 1, 15))},
                                      {"CURS", Value::num(4.6, 6)}}})
                    .ok());
  }

  // The program on the database (the disk through env when given).
  void start(int cols = 80) {
    use_screen(cols);
    register_documents_functions(rt().registry());
    reftest::start_program(dir_);
    started_ = true;
    register_catalog_functions(rt().registry());
    register_documents_functions(rt().registry());
    rt().make_public("DATAMARFA");
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
  }

  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }

  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vb_->push_script(script, &error)) << error;
  }

  // Every record's numbers, read straight from the files.
  Prices stored(const schema::TableLayout& l, const std::vector<const char*>& fields) const {
    Prices out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + l.file, {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string key;
      for (const char* k : {"NRTRAN", "COD", "CODMAT"}) {
        Value v;
        if (t->get(k, &v).ok() && v.is_string()) key += v.str();
      }
      for (const char* f : fields) {
        Value v;
        out[key].push_back(t->get(f, &v).ok() && v.is_number() ? v.n() : -1);
      }
    }
    return out;
  }
  Prices article_prices() const { return stored(schema::nomm(), {"PVINV", "PVIN", "PVINA", "NB_UPD"}); }
  Prices lot_prices() const { return stored(schema::lotm(), {"PLIV", "PVIN", "NB_UPD"}); }

};

}  // namespace vd::cattest
