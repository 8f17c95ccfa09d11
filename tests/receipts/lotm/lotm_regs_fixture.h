// The lot registers' and pickers' tests: the demo database built in a
// throw-away folder, with small receipts, articles and lots of their own
// (validated and not, with stock and without, a lot whose receipt and one
// whose article are missing), the program started on it in this process
// and seen through a 25 x 80 virtual console that takes scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tests/support/screen_test.h"
#include "tools/vdinit/demo_db.h"

namespace vd::lotmtest {

using reftest::areas;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

struct Receipt {
  const char *nrtran, *stare, *nrjur, *tipdcm, *furnizor, *nrcmd;
};
struct Article {
  const char *cod, *denum, *cod_ech;
};
struct Lot {
  const char *nrtran, *codmat, *gest, *tipgest;
  double stoci, iesiri, pliv, pvin;
};

// 000002 is not validated; 000009 does not exist.  A001 and A002 are
// equivalent; B001 and E001 stand alone; X999 is not in the catalogue.
inline const std::vector<Receipt>& receipts() {
  static const std::vector<Receipt> r = {
      {"000001", "V  ", "MR1  ", "NIR  ", "1002", "CMD-7"}, {"000002", "   ", "MR2  ", "AVZ  ", "1001", ""},
      {"000003", "V  ", "MR1  ", "NIR  ", "1001", ""},      {"000011", "V  ", "MR1  ", "NIR  ", "1001", ""},
      {"000012", "V  ", "MR1  ", "NIR  ", "1001", ""},      {"000013", "V  ", "MR1  ", "NIR  ", "1001", ""},
      {"000014", "V  ", "MR1  ", "NIR  ", "1001", ""},      {"000015", "V  ", "MR1  ", "NIR  ", "1001", ""},
      {"000016", "V  ", "MR1  ", "NIR  ", "1001", ""},
  };
  return r;
}

inline const std::vector<Article>& articles() {
  static const std::vector<Article> a = {
      {"A001", "Surub M6", "    1"}, {"A002", "Piulita M6", "    1"}, {"B001", "Bec 60W", ""}, {"E001", "Cablu", ""}};
  return a;
}

inline const std::vector<Lot>& register_lots() {
  static const std::vector<Lot> l = {
      {"000001", "A001", "D1", "DE", 10, 4, 2.00, 2.38},  {"000001", "A002", "D1", "DE", 5, 5, 1.50, 1.79},
      {"000002", "A001", "D1", "DE", 7, 0, 2.10, 2.50},   {"000003", "A001", "D2", "DE", 3, 0, 2.20, 2.62},
      {"000003", "B001", "D1", "DE", 2, 0, 9.00, 10.71},  {"000003", "B001", "D2", "DE", 1, 1, 9.00, 10.71},
      {"000003", "A002", "D1", "CO", 4, 0, 1.60, 1.90},   {"000003", "X999", "D1", "DE", 1, 0, 1.00, 1.19},
      {"000009", "B001", "D3", "DE", 1, 0, 1.00, 1.19},
  };
  return l;
}

class LotmRegsTest : public vdtest::ScreenTest {
 protected:
  void SetUp() override {
    build_database();
    start();
  }

  void build_database() {
    ASSERT_TRUE(make_folder("/tmp/lotmregs-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2030, 1, 1), {"tran"}).ok());
    ASSERT_TRUE(catalogue_receipts().ok());
    for (const schema::TableLayout* l : {&schema::tran(), &schema::nomm(), &schema::lotm()})
      ASSERT_TRUE(schema::create_table(*l, dir_).ok()) << l->alias;
    std::vector<vdinit::Record> rows;
    for (const Receipt& r : receipts())
      rows.push_back({{"NRTRAN", Value(r.nrtran)}, {"STARE", Value(r.stare)}, {"NRJUR", Value(r.nrjur)},
                      {"TIPDCM", Value(r.tipdcm)}, {"MODEL", Value("A")}, {"DATAINT", Value(day(2030, 1, 10))},
                      {"TIPFURN", Value("F")}, {"FURNIZOR", Value(r.furnizor)}, {"NRCMD", Value(r.nrcmd)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tran(), rows).ok());
    rows.clear();
    for (const Article& a : articles())
      rows.push_back({{"COD", Value(a.cod)}, {"DENUM", Value(a.denum)}, {"UM", Value("BUC")},
                      {"COD_ECH", Value(a.cod_ech)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::nomm(), rows).ok());
    ASSERT_TRUE(add_lots(register_lots()).ok());
  }

  dbf::Status add_lots(const std::vector<Lot>& list) {
    std::vector<vdinit::Record> rows;
    for (const Lot& l : list)
      rows.push_back({{"NRTRAN", Value(l.nrtran)}, {"CODMAT", Value(l.codmat)}, {"GEST", Value(l.gest)},
                      {"TIPGEST", Value(l.tipgest)}, {"TIP", Value("C")}, {"STOCI", Value::num(l.stoci, 3)},
                      {"IESIRI", Value::num(l.iesiri, 3)}, {"PLIV", Value::num(l.pliv, 4)},
                      {"PVIN", Value::num(l.pvin, 4)}, {"PCONT", Value::num(l.pliv, 4)},
                      {"OBS", Value("obs " + std::string(l.codmat))}});
    return vdinit::add_records(dir_, schema::lotm(), rows);
  }

  dbf::Status catalogue_receipts() { return vdinit::add_catalogue_entry(dir_, schema::tran()); }

  void start() {
    start_on_console();
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
  }

  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }

  // Each wait of the program keeps the screen and gives the next keys (Esc
  // once they run out, a bounded number of times).
  void then(std::vector<std::string> more) { then_afresh(std::move(more), 40); }

  // The keys the program typed back for its caller.
  std::vector<int> typed() {
    vb_->set_idle_hook(nullptr);
    std::vector<int> out;
    for (int k; (k = H_INKEY(std::nullopt)) != 0;) out.push_back(k);
    return out;
  }

  static std::vector<int> keys_of(const std::string& text, bool enter) {
    std::vector<int> out{con::K_CTRL_Y};
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    if (enter) out.push_back(con::K_ENTER);
    return out;
  }
};

}  // namespace vd::lotmtest
