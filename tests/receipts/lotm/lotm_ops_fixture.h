// A small receipts database for the lot operations' tests: three receipts
// (000001 open with two lots, 000002 validated with one lot, 000003 open
// without lots), the catalogue's articles, a journal, the chart of
// accounts and, when asked, issue lines naming lot B1 of 000001.  The
// receipts are of type MR/NIR (MACHETA "C") at location D1, whose food
// articles go to account 371; the lot form is typed on the console.  The
// second-station program starts on a directory a test built.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ui/window/messages.h"
#include "documents/accounts/account.h"
#include "documents/journals/tjur.h"
#include "framework/data/recbuf.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/catalog/umgrm_schema.h"
#include "goods/taxes/icm_schema.h"
#include "reference/pattern/ref_schema.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"

namespace vd::lotmtest {

using namespace vd::reftest;
using xb::Value;

// Issue lines as far as the lot checks read them: order 2 is the lot's
// article + location + receipt.
inline const schema::TableLayout& facr() {
  static const schema::TableLayout t{"facr", "FACR", "Loturi de iesire",
                                     {{"NRFAC", 'C', 6, 0}, {"CODMAT", 'C', 15, 0}, {"GEST", 'C', 4, 0},
                                      {"NRTRAN", 'C', 6, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"FACR", "NRFAC"}, {"FACRL", "CODMAT+GEST+NRTRAN"}}, "NRFAC"};
  return t;
}

inline std::vector<std::pair<const char*, Value>> lot(const char* nr, const char* code, double qty, int counter) {
  return {{"NRTRAN", Value(nr)},           {"CODMAT", Value(code)},         {"GEST", Value("D1")},
          {"STOCI", Value::num(qty, 3)},   {"PACH", Value::num(2.5, 4)},   {"PLIV", Value::num(3, 4)},
          {"NB_UPD", Value::num(counter)}};
}

inline std::vector<std::pair<const char*, Value>> article(const char* code, const char* name) {
  return {{"COD", Value(code)},        {"DENUM", Value(name)},       {"UM", Value("BUC")},
          {"GRUPA", Value("ALIM")},    {"TVA", Value::num(19)},      {"TVAPOZ", Value("AS")},
          {"NB_UPD", Value::num(1)}};
}

inline std::vector<std::pair<const char*, Value>> receipt(const char* nr, const char* state, int counter) {
  return {{"NRJUR", Value("MR")},   {"NRTRAN", Value(nr)},       {"TIPDCM", Value("NIR")},
          {"MODEL", Value("A")},    {"DATAINT", Value(xb::Date::from_ymd(2026, 2, 10))},
          {"GEST", Value("D1")},    {"STARE", Value(state)},     {"NB_UPD", Value::num(counter)}};
}

// The tables the lot form reads: the location, its accounts, units, VAT
// rates and the receipts' type.
inline dbf::Status add_form_tables(const std::string& dir, dbf::Status s) {
  if (s.ok()) s = append(dir, schema::um(), {{{"COD", Value("BUC")}, {"DENUM", Value("Bucati")}}});
  if (s.ok()) s = append(dir, schema::gest(), {{{"COD", Value("D1")}, {"DENUM", Value("Depozit central")}}});
  if (s.ok())
    s = append(dir, schema::cnts(), {{{"GEST", Value("D1")}, {"GRUPA", Value("ALIM")}, {"TIP", Value("MA")},
                                      {"CONT", Value("371")}}});
  if (s.ok())
    s = append(dir, schema::icm(),
               {{{"DATA", Value(xb::Date::from_ymd(2025, 1, 1))}, {"ICMPOZ", Value("AS")}, {"ICM", Value::num(19)}}});
  std::string descr;
  (void)H_PUTSUBMEMO(descr, "MACHETA", "C");
  if (s.ok())
    s = append(dir, schema::tdoc(), {{{"NRJUR", Value("MR")}, {"COD", Value("NIR")}, {"MODEL", Value("A")},
                                      {"DENUM", Value("Nota de receptie")}, {"DESCR", Value(descr)}}});
  return s;
}

inline dbf::Status build_lots_db(const std::string& dir, bool with_issues) {
  std::vector<const schema::TableLayout*> layouts = {
      &schema::comp(), &schema::apl(),  &schema::lst(), &schema::hlog(), &schema::stat(), &schema::gcmd(),
      &schema::nomm(), &schema::lotm(), &schema::tran(), &schema::tjur(), &schema::cont(), &schema::gest(),
      &schema::um(),   &schema::icm(),  &schema::cnts(), &schema::tdoc(), &schema::dict(),
      &schema::journal_semaphore()};  // a lot's add is a journaled update
  if (with_issues) layouts.push_back(&facr());
  dbf::Status s = build_layouts(dir, layouts);
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  if (s.ok())
    s = append(dir, schema::tjur(), {{{"NRJUR", Value("MR   ")}, {"DENUM", Value("Receptii")}, {"APLIC", Value("M")}}});
  if (s.ok())
    s = append(dir, schema::nomm(),
               {article("A1", "Apa"), article("B1", "Biscuiti"), article("C1", "Cafea"), article("N1", "Nuci")});
  if (s.ok())
    s = append(dir, schema::tran(), {receipt("000001", "   ", 3), receipt("000002", "V  ", 5), receipt("000003", "   ", 0)});
  if (s.ok())
    s = append(dir, schema::lotm(),
               {lot("000001", "A1", 10, 1), lot("000001", "B1", 4, 999), lot("000002", "C1", 7, 2)});
  if (s.ok() && with_issues)
    s = append(dir, facr(), {{{"NRFAC", Value("F00001")}, {"CODMAT", Value("B1")}, {"GEST", Value("D1")},
                              {"NRTRAN", Value("000001")}}});
  return add_form_tables(dir, s);
}

// The keys that type a lot into the lot form and save it: for an add its
// article, quantity and purchase price, for an edit the new quantity.
inline std::string lot_keys(const std::string& code, double qty) {
  char q[32];
  std::snprintf(q, sizeof q, "%g", qty);
  const std::string quantity = "Ctrl-Y \"" + std::string(q) + "\" Enter";
  if (code.empty()) return quantity + " Ctrl-W";
  return "\"" + code + "\" Enter " + quantity + " Ctrl-Y \"2.5\" Enter Ctrl-W";
}

inline std::string var_text(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

// The program on dir with the receipts' functions; the receipt dialog's
// tables open, as the receipts' entry leaves them.
inline void start_lots(const std::string& dir) {
  start_program(dir);
  register_receipts_functions(rt().registry());
}

inline bool open_lots() {
  return H_USEALIAS(AliasList{"nomm", "tran", "lotm", "gest", "um", "icm", "cnts", "dict", "gcmd"});
}

inline dbf::Table* open_table(const char* alias) {
  const int area = areas().area_of(alias);
  return area > 0 ? areas().table(area) : nullptr;
}

// Puts tran on a receipt; false when it is not there.
inline bool on_receipt(const std::string& nr) {
  dbf::Table* t = open_table("tran");
  return t && t->set_order(1).ok() && t->seek(Value(nr), false).ok() && t->found();
}

// The receipt dialog's buffer as it reads a receipt, with the dialog's
// operation and the type's layout.
inline const char* const kHeldBuffer[] = {"TRAN_NRJUR", "TRAN_NRTRAN", "TRAN_TIPDCM", "TRAN_GEST",  "TRAN_STARE",
                                          "TRAN_NB_UPD", "TRAN_DATAINT", "TRAN_MONEDA", "TRAN_CENTDOC",
                                          "TRAN_CURS",  "TRAN_FL",     "X_OPER"};

inline bool hold_receipt(const std::string& nr, const std::string& oper) {
  if (!on_receipt(nr)) return false;
  dbf::Table* t = open_table("tran");
  for (const char* v : kHeldBuffer) rt().make_public(v);
  for (const char* f : {"NRJUR", "NRTRAN", "TIPDCM", "GEST", "STARE", "NB_UPD", "DATAINT", "MONEDA", "CENTDOC"}) {
    Value v;
    (void)t->get(f, &v);
    rt().assign(std::string("TRAN_") + f, v);
  }
  rt().assign("TRAN_CURS", Value::num(0, 6));
  rt().assign("TRAN_FL", Value("C"));
  rt().assign("X_OPER", Value(oper));
  return true;
}

// Puts lotm on a lot (order 1 key); false when it is not there.
inline bool on_lot(const std::string& nr, const std::string& code) {
  dbf::Table* t = open_table("lotm");
  return t && areas().select(areas().area_of("lotm")).ok() && t->set_order(1).ok() &&
         t->seek(Value(padr_text(nr, 6) + padr_text(code, 15) + "D1  "), false).ok() && t->found();
}

}  // namespace vd::lotmtest
