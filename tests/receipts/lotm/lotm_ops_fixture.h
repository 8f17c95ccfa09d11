// A small receipts database for the lot operations' tests: three receipts
// (000001 open with two lots, 000002 validated with one lot, 000003 open
// without lots), the catalogue's articles, a journal, the chart of
// accounts and, when asked, issue lines naming lot B1 of 000001.  The lot
// module's buffer and form are stood in for: LOTM_INIT/READ/WRITE are the
// framework's record buffer, LOTM_GETS takes its answers from forms().
// The second-station program starts on a directory a test built.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/window/messages.h"
#include "documents/accounts/account.h"
#include "documents/journals/tjur.h"
#include "framework/data/recbuf.h"
#include "goods/catalog/nomm_schema.h"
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

inline dbf::Status build_lots_db(const std::string& dir, bool with_issues) {
  std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(),  &schema::lst(),
                                                     &schema::hlog(), &schema::stat(), &schema::gcmd(),
                                                     &schema::nomm(), &schema::lotm(), &schema::tran(),
                                                     &schema::tjur(), &schema::cont()};
  if (with_issues) layouts.push_back(&facr());
  dbf::Status s = build_layouts(dir, layouts);
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  if (s.ok())
    s = append(dir, schema::tjur(), {{{"NRJUR", Value("MR   ")}, {"DENUM", Value("Receptii")}, {"APLIC", Value("M")}}});
  if (s.ok())
    s = append(dir, schema::nomm(), {{{"COD", Value("A1")}, {"DENUM", Value("Apa")}},
                                     {{"COD", Value("B1")}, {"DENUM", Value("Biscuiti")}},
                                     {{"COD", Value("C1")}, {"DENUM", Value("Cafea")}},
                                     {{"COD", Value("N1")}, {"DENUM", Value("Nuci")}}});
  if (s.ok())
    s = append(dir, schema::tran(), {{{"NRJUR", Value("MR")}, {"NRTRAN", Value("000001")}, {"NB_UPD", Value::num(3)}},
                                     {{"NRJUR", Value("MR")}, {"NRTRAN", Value("000002")}, {"STARE", Value("V  ")},
                                      {"NB_UPD", Value::num(5)}},
                                     {{"NRJUR", Value("MR")}, {"NRTRAN", Value("000003")}, {"NB_UPD", Value::num(0)}}});
  if (s.ok())
    s = append(dir, schema::lotm(),
               {lot("000001", "A1", 10, 1), lot("000001", "B1", 4, 999), lot("000002", "C1", 7, 2)});
  if (s.ok() && with_issues)
    s = append(dir, facr(), {{{"NRFAC", Value("F00001")}, {"CODMAT", Value("B1")}, {"GEST", Value("D1")},
                              {"NRTRAN", Value("000001")}}});
  return s;
}

// What the stand-in lot form answers, one entry per call: the article and
// quantity it types (add and edit) and whether it is confirmed; no entry
// left is Esc.  while_open runs once, the next time the form is open.
struct FormAnswer {
  std::string codmat;
  double stoci = 0;
  bool confirm = true;
};
struct FakeForms {
  std::deque<FormAnswer> answers;
  std::function<void()> while_open;
  int shown = 0;
};
inline FakeForms& forms() {
  static FakeForms f;
  return f;
}

inline std::string var_text(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

inline Value fake_gets() {
  FakeForms& f = forms();
  ++f.shown;
  if (f.while_open) {
    auto run = std::move(f.while_open);
    f.while_open = nullptr;
    run();
  }
  if (f.answers.empty()) return Value(false);
  FormAnswer a = f.answers.front();
  f.answers.pop_front();
  const std::string op = var_text("X_OPER");
  if (op == "D") {  // as the real form, which asks itself
    std::string answer = "N";
    return Value(a.confirm && H_MESQRY("Stergeti ? [D/N] : ", "DN", answer) && answer == "D");
  }
  if (op == "A" || op == "E") {
    if (!a.codmat.empty()) rt().assign("LOTM_CODMAT", Value(padr_text(a.codmat, 15)));
    rt().assign("LOTM_STOCI", Value::num(a.stoci, 3));
  }
  return Value(a.confirm);
}

inline void register_fakes() {
  xb::Registry& r = rt().registry();
  r.add("LOTM_INIT", [](xb::Args&) {
    (void)recbuf_init(rt(), "lotm");
    rt().assign("LOTM_NRTRAN", Value(var_text("TRAN_NRTRAN")));
    rt().assign("LOTM_GEST", Value("D1  "));
    return Value();
  });
  r.add("LOTM_READ", [](xb::Args&) { return Value(recbuf_read(rt(), "lotm").ok()); });
  r.add("LOTM_WRITE", [](xb::Args&) { return Value(recbuf_write(rt(), "lotm").ok()); });
  r.add("LOTM_GETS", [](xb::Args&) { return fake_gets(); });
}

// The program on dir with the receipts' functions and the stand-ins; the
// receipt dialog's tables open, as the receipts' entry leaves them.
inline void start_lots(const std::string& dir) {
  start_program(dir);
  register_receipts_functions(rt().registry());
  register_fakes();
  forms() = FakeForms{};
}

inline bool open_lots() { return H_USEALIAS(AliasList{"nomm", "tran", "lotm"}); }

inline dbf::Table* open_table(const char* alias) {
  const int area = areas().area_of(alias);
  return area > 0 ? areas().table(area) : nullptr;
}

// Puts tran on a receipt; false when it is not there.
inline bool on_receipt(const std::string& nr) {
  dbf::Table* t = open_table("tran");
  return t && t->set_order(1).ok() && t->seek(Value(nr), false).ok() && t->found();
}

// The receipt dialog's buffer as it reads a receipt: number, state and
// counter, with the dialog's operation.
inline bool hold_receipt(const std::string& nr, const std::string& oper) {
  if (!on_receipt(nr)) return false;
  dbf::Table* t = open_table("tran");
  Value state, counter;
  (void)t->get("STARE", &state);
  (void)t->get("NB_UPD", &counter);
  for (const char* v : {"TRAN_NRTRAN", "TRAN_STARE", "TRAN_NB_UPD", "X_OPER"}) rt().make_public(v);
  rt().assign("TRAN_NRTRAN", Value(padr_text(nr, 6)));
  rt().assign("TRAN_STARE", state);
  rt().assign("TRAN_NB_UPD", counter);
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
