// The validation's tests: the demo database in a throw-away folder with
// receipt types of their own (their VALIDARE scripts compute the lots'
// prices and the header's total), a few receipts with their lots and
// articles whose VAT rates the cases rely on, and the program started on
// it in this process with messages collected (batch mode).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal.h"
#include "framework/data/submemo.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "platform/xbase/text.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "receipts/tranv/tran_valid.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/scratch_db.h"
#include "tests/support/stored_records.h"
#include "tools/vdinit/demo_db.h"
#include "ui/window/messages.h"

namespace vd::tranvalidtest {

using xb::Value;
using reftest::areas;
using reftest::rt;
using vdinit::Record;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// Domestic purchases: recording price = purchase + expenses, sale price
// from the delivery price and the article's rate, the supplier's total
// the lines' value plus their VAT.  A lot of quantity 0 is refused.
inline const char* const kDomestic =
    "#INCEPUT\r\n"
    "    # XR_1 := 0; XR_2 := 0\r\n"
    "#RIND\r\n"
    "    #DACA XR_CANTIT <= 0\r\n"
    "        #ABANDON\r\n"
    "    # XR_PUINR := ROUND(XR_PUCMP + XR_PUCHELT, 4); XR_PUINIT := XR_PUINR; XR_PUCONT := XR_PUINR\r\n"
    "    # XR_PUVINZCAT := ROUND(XR_PULIVCAT * (100 + XR_TVAN) / 100, 2)\r\n"
    "    # XR_VCMP := ROUND(XR_CANTIT * XR_PUCMP, 2); XR_1 := XR_1 + XR_VCMP\r\n"
    "    # XR_2 := XR_2 + ROUND(XR_VCMP * XR_TVAN / 100, 2)\r\n"
    "#SFIRSIT\r\n"
    "    # XR_TOT := XR_1 + XR_2; XR_TOTTVA := XR_2\r\n";

// Imports: the lei purchase price from the currency price and the rate.
inline const char* const kImport =
    "#RIND\r\n"
    "    # XR_PUCMP := ROUND(XR_PUCMPVAL * XR_CURSSCH, 4); XR_PUINVAMA := XR_PUCMP\r\n"
    "    # XR_PUINR := XR_PUCMP; XR_PUCONT := XR_PUCMP; XR_VCMP := ROUND(XR_CANTIT * XR_PUCMP, 2)\r\n";

// A script that sets a state whatever is asked (a cancellation must roll
// back), and one that clears it (a validation must roll back).
// The posting: the supplier's total once, each lot's purchase value.
inline const char* const kPosting =
    "#INCEPUT\r\n"
    "    XR_JRN;XR_TIPREC;XR_NRREC;XR_DATAREC;'Receptie';'371';'401';XR_TOT\r\n"
    "#RIND\r\n"
    "    XR_JRN;XR_TIPREC;XR_NRREC;XR_DATAREC;XR_CODM;XR_CONTM;'401';XR_VCMP\r\n";

inline const char* const kKeepsState = "#SFIRSIT\r\n    # XR_STAREREC := 'V  '\r\n";
inline const char* const kClearsState = "#SFIRSIT\r\n    # XR_STAREREC := '   '\r\n";

// The supplier's total off the lines' value by 0.90 and by 1.10.
inline const char* const kAdds090 = "    # XR_TOT := XR_TOT + 0.90\r\n";
inline const char* const kAdds110 = "    # XR_TOT := XR_TOT + 1.10\r\n";

inline std::string type_descr(const std::string& layout, const std::string& validare,
                              const std::string& model = "", const std::string& formule = "") {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", layout);
  (void)H_PUTSUBMEMO(memo, "VALIDARE", validare);
  if (!model.empty()) (void)H_PUTSUBMEMO(memo, "MODEL", model);
  if (!formule.empty()) (void)H_PUTSUBMEMO(memo, "FORMULE", formule);
  if (!model.empty()) (void)H_PUTSUBMEMO(memo, "CONTARE", kPosting);
  return tdoc_descriptor(memo, 'A', PageFormat{}).value_or("");
}

inline Record type_record(const char* code, const std::string& descr) {
  return {{"NRJUR", Value(tjur_key("MR"))}, {"COD", Value(code)}, {"MODEL", Value("A")},
          {"DENUM", Value(code)},           {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(descr)},          {"NB_UPD", Value::num(0)}};
}

struct LotRow {
  const char* nrtran;
  const char* codmat;
  double qty, pachdol, pach, pchelt, pliv;
  int nb_upd = 0;
};

inline Record lot_record(const LotRow& l) {
  return {{"NRTRAN", Value(l.nrtran)},        {"CODMAT", Value(l.codmat)},       {"GEST", Value("D1")},
          {"GRUPA", Value("ALIM")},           {"CONT", Value("371")},            {"TIPGEST", Value("MF")},
          {"TIP", Value("C")},                {"STOCI", Value::num(l.qty, 3)},   {"PACHDOL", Value::num(l.pachdol, 4)},
          {"PACH", Value::num(l.pach, 4)},    {"PCHELT", Value::num(l.pchelt, 4)}, {"PLIV", Value::num(l.pliv, 4)},
          {"NB_UPD", Value::num(l.nb_upd)}};
}

// 250001 domestic, 250002 import in EUR, 250003 a validated domestic one
// whose counters are at 999, 250004 a type the scripts refuse nothing of
// but whose article is missing, 250005 of a type that does not exist.
inline std::vector<Record> receipt_records() {
  auto r = [](const char* nr, const char* type, const char* state, int nb, Record more) {
    Record rec = {{"NRJUR", Value(tjur_key("MRF"))}, {"NRTRAN", Value(nr)}, {"TIPDCM", Value(type)},
                  {"MODEL", Value("A")}, {"DATAINT", Value(day(2025, 3, 10))}, {"GEST", Value("D1")},
                  {"TIPFURN", Value("F")}, {"FURNIZOR", Value("1001")}, {"NRDOC", Value("1FB 100")},
                  {"DATADOC", Value(day(2025, 3, 10))}, {"OPTVA", Value("1Aa")}, {"CODL", Value("F")},
                  {"STARE", Value(state)}, {"NB_UPD", Value::num(nb)}};
    for (auto& p : more) rec.push_back(p);
    return rec;
  };
  return {r("250001", "NIRD ", "   ", 4, {{"ET_TIP", Value("T1")}}),
          r("250002", "NIRI ", "   ", 0,
            {{"MONEDA", Value("EUR")}, {"VALDOL", Value::num(400, 2)}, {"VAL", Value::num(2000, 2)}}),
          r("250003", "NIRD ", "V  ", 999, {{"ET_TIP", Value("T2")}, {"VAL", Value::num(1, 2)}}),
          r("250004", "NIRD ", "   ", 0, {}),
          r("250005", "LIPS ", "   ", 0, {}),
          r("250006", "KEEP ", "V  ", 0, {}),
          r("250007", "CLR  ", "   ", 0, {})};
}

inline std::vector<LotRow> lot_rows() {
  return {{"250001", "TV09", 100, 0, 2.50, 0.10, 3.20},
          {"250001", "TV19", 10, 0, 4.80, 0, 6.20},
          {"250002", "TV09", 200, 2.00, 0, 0, 12.00},
          {"250003", "TV19", 5, 0, 1.00, 0, 2.00, 999},
          {"250004", "TV09", 1, 0, 1.00, 0, 1.00},
          {"250004", "X999", 1, 0, 1.00, 0, 1.00},
          {"250006", "TV09", 1, 0, 1.00, 0, 1.00},
          {"250007", "TV09", 1, 0, 1.00, 0, 1.00}};
}

using vdtest::dump;
using vdtest::field;

class TranValidTest : public vdtest::MasterCopyTest {
 protected:
  TranValidTest() : MasterCopyTest("tranvalid", build_master) {}

  static bool build_master(const std::string& dir) {
    (void)dbf::WorkAreas::of(rt());
    vdinit::Options o;
    o.force = true;
    o.working_month = day(2025, 3, 1);
    if (!vdinit::build(dir, o).ok() || !catalogue_in(dir, schema::tran())) return false;
    // The demo's own receipts and lots make way for the fixture's.
    if (!schema::create_table(schema::tran(), dir).ok() || !schema::create_table(schema::lotm(), dir).ok())
      return false;
    if (!vdinit::add_records(dir, schema::nomm(),
                             {{{"COD", Value("TV09")}, {"DENUM", Value("Articol cota 9")}, {"UM", Value("KG")},
                               {"GRUPA", Value("ALIM")}, {"TVA", Value::num(9)}, {"TVAPOZ", Value("AR")}},
                              {{"COD", Value("TV19")}, {"DENUM", Value("Articol cota 19")}, {"UM", Value("BUC")},
                               {"GRUPA", Value("ALIM")}, {"TVA", Value::num(19)}, {"TVAPOZ", Value("AS")}}})
             .ok())
      return false;
    if (!vdinit::add_records(dir, schema::tdoc(),
                             {type_record("NIRD ", type_descr("Cct", kDomestic, model_text(), formule_text())),
                              type_record("NIRI ", type_descr("IHs", kImport)),
                              type_record("KEEP ", type_descr("C", kKeepsState)),
                              type_record("CLR  ", type_descr("C", kClearsState)),
                              type_record("DIF1 ", type_descr("c", std::string(kDomestic) + kAdds090)),
                              type_record("DIF2 ", type_descr("c", std::string(kDomestic) + kAdds110))})
             .ok())
      return false;
    if (!vdinit::add_records(dir, schema::tran(), receipt_records()).ok()) return false;
    std::vector<Record> lots;
    for (const LotRow& l : lot_rows()) lots.push_back(lot_record(l));
    return vdinit::add_records(dir, schema::lotm(), lots).ok();
  }

  // The printed form of type NIRD: a heading, one row per lot, the total.
  static std::string model_text() {
    return "#INCEPUT\r\nNota de receptie {NR  } din {DATA    }\r\nFurnizor: {FURN                        }\r\n"
           "#RIND\r\n{COD   } {DEN               } {CANT    } {PRET      }\r\n"
           "#SFIRSIT\r\nTotal: {TOTAL     }\r\n";
  }
  static std::string formule_text() {
    return "NR;Numar;XR_NRREC;C6\r\nDATA;Data;DTOC(XR_DATAREC);C10\r\nFURN;Furnizor;XR_FURNIZOR;C30\r\n"
           "COD;Cod;XR_CODM;C8\r\nDEN;Denumire;XR_DENUMM;C20\r\nCANT;Cantitate;XR_CANTIT;N10.3\r\n"
           "PRET;Pret;XR_PUINR;N12.4\r\nTOTAL;Total;XR_TOT;N12.2\r\n";
  }

  void catalogue(const schema::TableLayout& l) { ASSERT_TRUE(catalogue_in(dir_, l)); }

  static bool catalogue_in(const std::string& dir, const schema::TableLayout& l) {
    return vdinit::add_catalogue_entry(dir, l).ok();
  }

  // The program on the database with the receipt dialog's tables open.
  void start() {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    reftest::start_program(dir_);
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    for (const char* v : {"DATAMARFA", "DATAARHIVA"})
      if (!rt().var(v)) rt().make_public(v);
    rt().assign("DATAMARFA", Value(day(2025, 3, 1)));
    rt().assign("DATAARHIVA", Value(day(2025, 2, 28)));
    H_SETBAT(true);
    H_LOGSTATE(true);
    started_ = true;
    ASSERT_TRUE(H_USEALIAS(AliasList{"tran", "lotm", "tdoc", "tjur", "nomm"}));
  }

  void stop() override {
    if (!started_) return;
    H_SETBAT(false);
    reftest::stop_program();
    reset_journal_state();
    con::set_console(nullptr);
    vb_ = nullptr;
    started_ = false;
  }

  // The receipt's record current and its buffer as the dialog holds it.
  bool go_receipt(const std::string& number) {
    dbf::Table* t = areas().table(areas().area_of("tran"));
    if (!t || !t->set_order(1).ok() || !t->seek(Value(number), false).ok() || !t->found()) return false;
    (void)areas().select(areas().area_of("tran"));
    Value stare, nb;
    (void)t->get("STARE", &stare);
    (void)t->get("NB_UPD", &nb);
    buffer("TRAN_STARE", stare);
    buffer("TRAN_NB_UPD", nb);
    buffer("TRAN_NRTRAN", Value(number));
    buffer("X_OPER", Value("E"));  // the receipt dialog's operation
    std::string descr;
    if (dbf::Table* d = areas().table(areas().area_of("tdoc"))) {
      Value tip;
      (void)t->get("TIPDCM", &tip);
      for (dbf::Status s = d->go_top(); s.ok() && !d->eof(); s = d->skip(1)) {
        Value c, m;
        (void)d->get("COD", &c);
        (void)d->get("DESCR", &m);
        if (c.is_string() && tip.is_string() && c.str() == tip.str() && m.is_string()) descr = m.str();
      }
    }
    buffer("TRAN_FL", Value(H_GETSUBMEMO(descr, "MACHETA")));
    return true;
  }

  void buffer(const char* name, Value v) {
    if (!rt().var(name)) rt().make_public(name);
    rt().assign(name, std::move(v));
  }

  // Validates (or calculates, or cancels) a receipt; the messages shown.
  std::vector<std::string> validate(const std::string& number, const std::string& state) {
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_TRUE(go_receipt(number)) << number;
    EXPECT_TRUE(TRAN_VALID(state));
    return batch_lines();
  }

  // Fields of a receipt written straight into its file.
  void change_records_of(const std::string& nrtran, std::vector<std::pair<const char*, Value>> fields) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::tran().file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value k;
      (void)t->get("NRTRAN", &k);
      if (k.is_string() && k.str() == nrtran) {
        for (auto& [f, v] : fields) ASSERT_TRUE(t->put(f, v).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }

  // A receipt's state written straight into its file.
  void change_state(const std::string& nrtran, const char* state) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::tran().file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value k;
      (void)t->get("NRTRAN", &k);
      if (k.is_string() && k.str() == nrtran) {
        ASSERT_TRUE(t->put("STARE", Value(state)).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }

  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vb_->push_script(script, &error)) << error;
  }

  bool started_ = false;
  con::VirtualBackend* vb_ = nullptr;
};

// Whether one of the lines ends with the text.
inline bool shown(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

}  // namespace vd::tranvalidtest
