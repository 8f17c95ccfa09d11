// A small issues database for the line operations' tests and their second
// station: receipts 000001, 000002, 000004, 000005 validated and 000003
// not; article A1 in location D1 with lots of 4, 0, 3 and 5 (receipts 1 to
// 4) and article B1 in location M1 of type "MA" with lots of 2 (sale price
// 10), 4 (sale price 12) and 3 (sale price 10); invoice FACT/F00001 without
// lines and FACT/F00002 with lines of two splits, an unmarked old split and
// a line of C1, FACT/F00003 with one line; the locations and VAT rates
// the line form and buffer read.  Lines are typed into the line form.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "documents/accounts/account.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/taxes/icm_schema.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"

namespace vd::facrtest {

using namespace vd::reftest;
using xb::Value;

using Row = std::vector<std::pair<const char*, Value>>;

inline Row lot(const char* nr, const char* code, const char* gest, const char* type, double in, double out,
               double pvin) {
  return {{"NRTRAN", Value(nr)},         {"CODMAT", Value(code)},          {"GEST", Value(gest)},
          {"TIPGEST", Value(type)},      {"STOCI", Value::num(in, 3)},     {"IESIRI", Value::num(out, 3)},
          {"PCONT", Value::num(2, 4)},   {"PINI", Value::num(2.5, 4)},     {"PLIV", Value::num(3, 4)},
          {"PVIN", Value::num(pvin, 4)}};
}

inline Row line(const char* nrfac, const char* code, const char* nr, double qty, const char* mark, int counter = 0) {
  return {{"TIP", Value("FACT ")},       {"NRFAC", Value(nrfac)},        {"GRUPA", Value("G1")},
          {"CODMAT", Value(code)},       {"GEST", Value("D1")},          {"NRTRAN", Value(nr)},
          {"CANT", Value::num(qty, 3)},  {"PULIV", Value::num(3, 5)},    {"PUINI", Value::num(2.5, 4)},    {"PUVIN", Value::num(3.57, 4)},
          {"SPLIT", Value(mark)},        {"NB_UPD", Value::num(counter)}};
}

// The invoice type FACT of MVF with the MACHETA letters given.
inline Row invoice_type(const std::string& letters) {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", letters);
  return {{"NRJUR", Value("MVF  ")},     {"COD", Value("FACT ")},  {"MODEL", Value("A")},
          {"DENUM", Value("Factura")},   {"DESCH", Value(true)},   {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(tdoc_descriptor(memo, 'A', PageFormat{}).value_or(""))}, {"NB_UPD", Value::num(0)}};
}

inline dbf::Status build_issues_db(const std::string& dir) {
  dbf::Status s = build_layouts(dir, {&schema::comp(), &schema::apl(), &schema::lst(), &schema::hlog(),
                                      &schema::stat(), &schema::gcmd(), &schema::nomm(), &schema::lotm(),
                                      &schema::tran(), &schema::tjur(), &schema::tdoc(), &schema::cont(),
                                      &schema::fac(), &schema::facr(), &schema::icm(),
                                      &schema::gest()});
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  if (s.ok())
    s = append(dir, schema::tjur(), {{{"NRJUR", Value("MVF  ")}, {"DENUM", Value("Facturi")}, {"APLIC", Value("M")}}});
  if (s.ok()) s = append(dir, schema::tdoc(), {invoice_type("vc")});
  if (s.ok())
    s = append(dir, schema::nomm(), {{{"COD", Value("A1")}, {"DENUM", Value("Apa")}},
                                     {{"COD", Value("B1")}, {"DENUM", Value("Biscuiti")}},
                                     {{"COD", Value("C1")}, {"DENUM", Value("Cafea")}}});
  if (s.ok())
    s = append(dir, schema::gest(), {{{"COD", Value("D1")}, {"DENUM", Value("Depozit")}},
                                     {{"COD", Value("M1")}, {"DENUM", Value("Magazin")}}});
  // The VAT rates the line buffer reads the article's rate from.
  if (s.ok())
    s = append(dir, schema::icm(), {{{"DATA", Value(xb::Date::from_ymd(2017, 1, 1))}, {"ICMPOZ", Value("T9")},
                                     {"ICM", Value::num(19)}}});
  if (s.ok())
    s = append(dir, schema::tran(), {{{"NRTRAN", Value("000001")}, {"STARE", Value("V  ")}},
                                     {{"NRTRAN", Value("000002")}, {"STARE", Value("V  ")}},
                                     {{"NRTRAN", Value("000003")}, {"STARE", Value("   ")}},
                                     {{"NRTRAN", Value("000004")}, {"STARE", Value("V  ")}},
                                     {{"NRTRAN", Value("000005")}, {"STARE", Value("V  ")}}});
  // File order is not receipt order: the split must still go by receipt.
  if (s.ok())
    s = append(dir, schema::lotm(),
               {lot("000004", "A1", "D1", "CA", 5, 0, 3.57), lot("000001", "A1", "D1", "CA", 6, 2, 3.57),
                lot("000002", "A1", "D1", "CA", 5, 5, 3.57), lot("000003", "A1", "D1", "CA", 3, 0, 3.57),
                lot("000001", "B1", "M1", "MA", 2, 0, 10), lot("000002", "B1", "M1", "MA", 4, 0, 12),
                lot("000004", "B1", "M1", "MA", 3, 0, 10), lot("000005", "C1", "D1", "CA", 9, 0, 5)});
  if (s.ok())
    s = append(dir, schema::fac(), {{{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value("F00001")},
                                     {"NB_UPD", Value::num(5)}},
                                    {{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value("F00002")},
                                     {"NB_UPD", Value::num(7)}},
                                    {{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value("F00003")}}});
  if (s.ok())
    s = append(dir, schema::facr(),
               {line("F00002", "A1", "000001", 4, "01000001"), line("F00002", "A1", "000004", 6, "01000001"),
                line("F00002", "A1", "000004", 1, "02000002"), line("F00002", "A1", "000001", 2, ""),
                line("F00002", "A1", "000004", 3, ""), line("F00002", "C1", "000005", 1, ""), line("F00003", "C1", "000005", 7, "")});
  return s;
}

// A line the tests type into the line form.
struct LineAnswer {
  std::string codmat, gest, nrtran;
  double cant = 0;
};

// The keys that type a line into the line form and accept it.  An add
// types the article, closes the lots' list the location opens with, types
// the location and the receipt (whose full number moves on by itself) and
// the quantity; an edit (no location) only the quantity.
inline std::string line_keys(const LineAnswer& a) {
  char q[32];
  std::snprintf(q, sizeof q, "%g", a.cant);
  const std::string quantity = "Ctrl-Y \"" + std::string(q) + "\" Enter Ctrl-W";
  if (a.gest.empty()) return "Enter " + quantity;
  return "\"" + a.codmat + "\" Enter Enter Esc \"" + a.gest + "\" Enter \"" + a.nrtran + "\" " + quantity;
}

// The program on dir with the issues' functions.
inline void start_issues(const std::string& dir) {
  start_program(dir);
  register_issues_functions(rt().registry());
}

inline dbf::Table* open_table(const char* alias) {
  const int area = areas().area_of(alias);
  return area > 0 ? areas().table(area) : nullptr;
}

// The header dialog's buffer as it reads a document: its key, counter and
// state, the type's MACHETA letters and the dialog's operation; a return
// of an invoice refers to F00003.
inline bool hold_document(const std::string& nrfac, const std::string& oper, const std::string& layout,
                          bool return_of_invoice = false) {
  dbf::Table* t = open_table("fac");
  if (!t || !t->set_order(1).ok() || !t->seek(Value("FACT " + nrfac), false).ok() || !t->found()) return false;
  Value counter, state;
  (void)t->get("NB_UPD", &counter);
  (void)t->get("STARE", &state);
  const std::pair<const char*, Value> vars[] = {
      {"FAC_TIP", Value("FACT ")},       {"FAC_NRFAC", Value(nrfac)},  {"FAC_NRJUR", Value("MVF  ")},
      {"FAC_NB_UPD", counter},           {"FAC_STARE", state},         {"FAC_FL", Value(layout)},
      {"FAC_FACTVA", Value(true)},       {"FAC_REF", Value(return_of_invoice)}, {"X_OPER", Value(oper)},
      {"FAC_NRSEC", Value(return_of_invoice ? "F00003" : "")}};
  for (const auto& [name, v] : vars) {
    rt().make_public(name);
    rt().assign(name, v);
  }
  return true;
}

inline const char* const kHeldVars[] = {"FAC_TIP", "FAC_NRFAC", "FAC_NRJUR", "FAC_NB_UPD", "FAC_STARE",
                                        "FAC_FL",  "FAC_FACTVA", "FAC_REF",  "X_OPER", "FAC_NRSEC"};

// Puts facr on the n-th (0-based) live line of the document, in entry order.
inline bool on_line(const std::string& nrfac, int n) {
  dbf::Table* t = open_table("facr");
  if (!t || !areas().select(areas().area_of("facr")).ok() || !t->set_order(1).ok()) return false;
  const std::string key = "FACT " + nrfac;
  for (dbf::Status s = t->seek(Value(key), true); s.ok() && !t->eof(); s = t->skip(1)) {
    Value tip, nr;
    (void)t->get("TIP", &tip), (void)t->get("NRFAC", &nr);
    if (tip.str() + nr.str() != key) return false;
    if (!t->deleted() && n-- == 0) return true;
  }
  return false;
}

// The live lines of the lines' table in dir, "NRFAC/CODMAT/NRTRAN=quantity"
// each ("<unreadable>" when the table does not open).
inline std::multiset<std::string> live_lines_of(const std::string& dir) {
  std::multiset<std::string> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + schema::facr().file, {false, true}, &t).ok()) return {"<unreadable>"};
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    Value nrfac, code, nr, qty;
    (void)t->get("NRFAC", &nrfac), (void)t->get("CODMAT", &code), (void)t->get("NRTRAN", &nr);
    (void)t->get("CANT", &qty);
    char q[32];
    std::snprintf(q, sizeof q, "%g", qty.is_number() ? qty.n() : -1.0);
    out.insert(xb::text::rtrim(nrfac.str()) + "/" + xb::text::rtrim(code.str()) + "/" + xb::text::rtrim(nr.str()) +
               "=" + q);
  }
  if (!t->close().ok()) out.insert("<not closed>");
  return out;
}

}  // namespace vd::facrtest
