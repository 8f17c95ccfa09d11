// The stock cards' tests: the demo database built in a throw-away folder,
// its receipts, lots, articles and issues replaced by small ones of each
// test, the card table created in the layout asked for, the program
// started on it in this process and seen through a 25 x 80 virtual console.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cards/functions.h"
#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_extract.h"
#include "cards/lotf/lotf_schema.h"
#include "documents/accounts/account.h"
#include "documents/functions.h"
#include "framework/data/journal.h"
#include "framework/data/submemo.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/support/refusing_gate.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/screen_session.h"
#include "tools/vdinit/demo_db.h"

namespace vd::lotftest {

using reftest::areas;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }
using vdtest::RefusingGate;

struct Receipt {
  const char* nrtran;
  xb::Date date;
  const char* stare = "V  ";
  const char* tipfurn = "F";
};
struct Lot {
  const char *nrtran, *codmat, *gest;
  double stoci, pcont;
  const char* cont = "371";
  const char* grupa = "G1";
};
struct Doc {
  const char* nrfac;
  xb::Date date;
  const char* stare = "V  ";
  const char* tipbenef = "C";
  const char* nrjur = "FV1  ";
  const char* tip = "FAC  ";
};
struct Line {
  const char *nrfac, *codmat, *gest, *nrtran;
  double cant, pucont;
  const char* grupa = "G1";
  const char* tip = "FAC  ";
};

class LotfTest : public ::testing::Test, protected vdtest::ScreenSession {
 protected:
  void TearDown() override {
    stop();
    remove_folder();
  }

  // The demo database with the card table in the layout (0 simple, 1
  // keyed, 2 simple without GRUPA, -1 as the demo catalogues it); the movements come from the test
  // unless demo_movements.
  void build(int layout, bool demo_movements = false) {
    ASSERT_TRUE(make_folder("/tmp/lotf-XXXXXX"));
    vdinit::Options o;
    o.working_month = day(2030, 1, 1);
    if (layout >= 0) o.omit = {"lotf"};
    o.simple_cards = simple_demo_cards_;
    ASSERT_TRUE(build_demo(std::move(o)).ok());
    ASSERT_TRUE(schema::create_table(schema::cont(), dir_).ok());
    ASSERT_TRUE(vdinit::add_catalogue_entry(dir_, schema::cont()).ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::cont(),
                                    {{{"CONT", Value("371")}, {"TITLU", Value("Marfuri")}},
                                     {{"CONT", Value("372")}, {"TITLU", Value("Marfuri in consignatie")}}})
                    .ok());
    if (layout < 0) return;  // the demo's own card table
    // 2: the simple layout of a database that defines it without GRUPA.
    const schema::TableLayout& cards =
        layout == 1 ? schema::lotf1() : layout == 2 ? schema::lotf0_plain() : schema::lotf0();
    ASSERT_TRUE(schema::create_table(cards, dir_).ok());
    ASSERT_TRUE(vdinit::add_catalogue_entry(dir_, cards).ok());
    if (demo_movements) return;
    for (const schema::TableLayout* l : {&schema::tran(), &schema::lotm(), &schema::fac(), &schema::facr()})
      ASSERT_TRUE(schema::create_table(*l, dir_).ok()) << l->alias;
    std::vector<vdinit::Record> rows;
    for (const char* a : {"A001", "B001"})
      rows.push_back({{"COD", Value(a)}, {"DENUM", Value(std::string("Articol ") + a)}, {"UM", Value("BUC")},
                      {"GRUPA", Value("G1")}});
    ASSERT_TRUE(schema::create_table(schema::nomm(), dir_).ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::nomm(), rows).ok());
  }

  void add(const std::vector<Receipt>& receipts, const std::vector<Lot>& lots, const std::vector<Doc>& docs,
           const std::vector<Line>& lines) {
    std::vector<vdinit::Record> rows;
    for (const Receipt& r : receipts)
      rows.push_back({{"NRTRAN", Value(r.nrtran)}, {"STARE", Value(r.stare)}, {"NRJUR", Value("MR1  ")},
                      {"TIPDCM", Value("NIR  ")}, {"DATAINT", Value(r.date)}, {"TIPFURN", Value(r.tipfurn)},
                      {"FURNIZOR", Value("1001")}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tran(), rows).ok());
    rows.clear();
    for (const Lot& l : lots)
      rows.push_back({{"NRTRAN", Value(l.nrtran)}, {"CODMAT", Value(l.codmat)}, {"GEST", Value(l.gest)},
                      {"CONT", Value(l.cont)}, {"GRUPA", Value(l.grupa)}, {"STOCI", Value::num(l.stoci, 3)},
                      {"PCONT", Value::num(l.pcont, 4)}, {"OBS", Value("obs")}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::lotm(), rows).ok());
    rows.clear();
    for (const Doc& d : docs)
      rows.push_back({{"NRFAC", Value(d.nrfac)}, {"TIP", Value(d.tip)}, {"NRJUR", Value(d.nrjur)},
                      {"STARE", Value(d.stare)}, {"DATAFAC", Value(d.date)}, {"TIPBENEF", Value(d.tipbenef)},
                      {"CODBENEF", Value("1001")}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::fac(), rows).ok());
    rows.clear();
    for (const Line& l : lines)
      rows.push_back({{"TIP", Value(l.tip)}, {"NRFAC", Value(l.nrfac)}, {"CODMAT", Value(l.codmat)},
                      {"GEST", Value(l.gest)}, {"NRTRAN", Value(l.nrtran)}, {"GRUPA", Value(l.grupa)},
                      {"CANT", Value::num(l.cant, 3)}, {"PUCONT", Value::num(l.pucont, 4)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::facr(), rows).ok());
  }

  // Adds a [FISE_MAGAZIE] section to the parameters.
  void params(const std::string& lines) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::stat().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    Value memo;
    (void)t->get("DESCR", &memo);
    std::string descr = memo.is_string() ? memo.str() : std::string();
    std::string p = H_GETSUBMEMO(descr, "S_PARAM");
    p += "\r\n[FISE_MAGAZIE]\r\n" + lines + "\r\n";
    ASSERT_TRUE(H_PUTSUBMEMO(descr, "S_PARAM", p));
    ASSERT_TRUE(t->put("DESCR", Value(descr)).ok());
    ASSERT_TRUE(t->close().ok());
  }

  void start() {
    start_on_console();
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_issues_functions(rt().registry());
    register_cards_functions(rt().registry());
    for (const char* v : {"DATAMARFA", "DATACURENTA"}) {
      rt().make_public(v);
      rt().assign(v, Value(day(2030, 1, 25)));
    }
  }

  void stop() {
    if (!started_) return;
    // A browse a test set up must not outlive it.
    for (const char* v : {"X_WFILE", "X_OPER"})
      if (rt().var(v)) rt().assign(v, Value());
    lotf::card_state() = {};
    ScreenSession::stop();
  }

  // The tables an entry opens, for calling the work functions directly.
  void open_cards() {
    ASSERT_TRUE(H_USEALIAS("lotf", Value(), "E"));
    for (const char* a : {"lotm", "nomm", "tran", "grm", "gest", "cont"}) ASSERT_TRUE(H_USEALIAS(a, Value(), "S")) << a;
  }
  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }

  // The card rows in order 1, each as "field=value|..." of the fields.
  std::vector<std::string> rows(const std::vector<const char*>& fields) {
    std::vector<std::string> out;
    dbf::Table* t = table("lotf");
    (void)t->set_order(1);
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      if (t->deleted()) continue;
      std::string row;
      for (const char* f : fields) {
        Value v;
        (void)t->get(f, &v);
        if (f != fields.front()) row += "|";
        if (v.is_number()) row += xb::text::trim(xb::str_number(v.n(), 12, 2));
        else if (v.is_date()) row += v.date().dtos();
        else if (v.is_string()) row += xb::text::rtrim(v.str());
      }
      out.push_back(row);
    }
    return out;
  }

  // Each run starts afresh, with room for the long walks of the card screens.
  void then(std::vector<std::string> more) { then_afresh(std::move(more), 60); }

  static std::string text_of_key(dbf::Table* t) {
    Value v;
    (void)t->get("CHEIE", &v);
    return v.is_string() ? v.str() : std::string();
  }

  bool simple_demo_cards_ = false;  // build(-1): the demo's table in the simple layout
};

}  // namespace vd::lotftest
