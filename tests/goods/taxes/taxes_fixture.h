// A program on a throw-away database holding the tax catalogues (a small
// customs tariff, dated VAT types, one excise position) and the VAT
// operation terms of the dictionary, on a 25 x 80 virtual console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goods/taxes/acc_schema.h"
#include "goods/taxes/functions.h"
#include "goods/taxes/icm_schema.h"
#include "goods/taxes/vama_schema.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::taxtest {

using reftest::append;
using reftest::areas;
using reftest::rt;
using V = xb::Value;

// Wraps a calendar date as a Value so it can be stored in a DATA field.
inline V day(int y, int m, int d) { return V(xb::Date::from_ymd(y, m, d)); }

// A dated VAT record: from, type, rate, previous type (level blank).
inline std::vector<std::pair<const char*, V>> rate(V from, const char* type, int pct, const char* before,
                                                    const char* name = "", bool current = false) {
  // The previous type goes into POZPRC, which the lookup follows back to an earlier type; CRT
  // marks the record that is current.
  return {{"DATA", from},         {"ICMPOZ", V(type)},  {"ICM", V::num(pct)},
          {"POZPRC", V(before)},  {"DENUM", V(name)},   {"CRT", V(current)}};
}

inline std::vector<std::pair<const char*, V>> term(const char* kind, const char* code, const char* name) {
  // Each kind gets its own rubric ("Oper.TVA  /E" or "/I"), so a term of one kind is unknown to
  // the other; terms are one character long, and UPPER false keeps "A" and "a" as different terms.
  return {{"RUB", V(std::string("Oper.TVA  /") + kind)}, {"TERM", V(code)}, {"LUNG", V::num(1)},
          {"UPPER", V(false)},                            {"TIP", V("Mt")},  {"DEN", V(name)}};
}

inline dbf::Status build_db(const std::string& dir) {
  namespace s = schema;
  // Each step runs only while the one before it succeeded, so the returned status is the first
  // failure.
  dbf::Status st = reftest::build_layouts(dir, {&s::comp(), &s::apl(), &s::lst(), &s::hlog(), &s::stat(), &s::dict(),
                                                &s::vama(), &s::icm(), &s::acc()});
  if (st.ok()) st = append(dir, s::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
  // The VAT chains under test: N's previous type O has no record on the day before N starts; Q is
  // dated exactly the day before P; R points to Z9, which has no record at all.
  if (st.ok()) st = append(dir, s::icm(), {
      rate(day(2010, 1, 1), "A", 10, "", "A vechi"),
      rate(day(2016, 1, 1), "A", 20, "A", "A nou", true),
      rate(day(2017, 1, 1), "AS", 19, "", "Cota standard 19%"),
      rate(day(2025, 8, 1), "AS", 21, "AS", "Cota standard 21%", true),
      rate(day(2017, 1, 1), "AR5", 5, "", "Cota redusa 5%"),
      rate(day(2024, 1, 1), "M", 9, "", "M ianuarie"),
      rate(day(2024, 1, 16), "M", 5, "M", "M din 16 ianuarie"),
      rate(day(2019, 1, 1), "O", 7, "", "O"),
      rate(day(2020, 6, 1), "N", 11, "O", "N urmeaza O"),
      rate(day(2020, 12, 31), "Q", 3, "", "Q"),
      rate(day(2021, 1, 1), "P", 4, "Q", "P urmeaza Q"),
      rate(day(2022, 1, 1), "R", 6, "Z9", "R fara predecesor"),
  });
  // Chapter ("C") and group ("G") levels above two leaf positions that carry a duty.
  if (st.ok()) st = append(dir, s::vama(), {
      {{"VAMAPOZ", V("22")}, {"NIVEL", V("C")}, {"DENUM", V("Bauturi")}},
      {{"VAMAPOZ", V("2203")}, {"NIVEL", V("G")}, {"DENUM", V("Bere")}},
      {{"VAMAPOZ", V("2203000100")}, {"DENUM", V("Bere din malt")}, {"VAMA", V::num(3.5)}},
      {{"VAMAPOZ", V("85")}, {"NIVEL", V("C")}, {"DENUM", V("Aparate electrice")}},
      {{"VAMAPOZ", V("8539500000")}, {"DENUM", V("Lampi si tuburi LED")}, {"VAMA", V::num(2.7)}},
  });
  if (st.ok()) st = append(dir, s::acc(), {{{"ACCPOZ", V("BERE")}, {"DENUM", V("Bere")}, {"ACC", V("  4")}}});
  if (st.ok()) st = append(dir, s::dict(), {
      term("E", "#", "Taxare inversa"), term("E", "1", "Livrari interne"), term("E", "A", "Taxabile"),
      term("E", "b", "Bunuri"),         term("I", "1", "Achizitii"),       term("I", "A", "Deductibile"),
      term("I", "a", "Marfuri"),
  });
  return st;
}

class TaxesTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    // The database is built in a fresh folder made from the template, and the tax functions are
    // registered so that scripts can call them.
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdtax-XXXXXX", build_db));
    register_taxes_functions(rt().registry());
    H_MPRESENT(false);
  }
  void TearDown() override { close_program(); }

  V eval(const std::string& text) { return rt().eval(text); }

  // Leaves the table open on the record whose order-1 key begins with key.
  void stand_on(const char* alias, const std::string& key) {
    ASSERT_TRUE(H_USEALIAS(alias));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->set_order(1).ok());
    // The seek is not soft: only a record whose key begins with key counts as found.
    ASSERT_TRUE(t->seek(V(key), false).ok());
    ASSERT_TRUE(t->found()) << key;
  }

  // The keys waiting in the keyboard buffer.
  std::vector<int> typed() {
    std::vector<int> out;
    // H_INKEY returns 0 once the buffer is empty, so this empties it, and a second call returns
    // nothing.
    for (int k; (k = H_INKEY(std::nullopt)) != 0;) out.push_back(k);
    return out;
  }

  // A field of the first record of a table (any order) that passes test.
  V stored(const schema::TableLayout& l, const std::function<bool(dbf::Table&)>& test, const char* field,
           bool* deleted = nullptr) {
    std::unique_ptr<dbf::Table> t;
    // The table is opened on its own, outside the program's work areas; if the open fails, an
    // empty Value comes back.
    if (!dbf::Table::open(dir_ + l.file, {false, true}, &t).ok()) return {};
    V v;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (test(*t)) {
        // deleted is set only when a record matches; otherwise it is left as it was.
        if (deleted) *deleted = t->deleted();
        (void)t->get(field, &v);
        break;
      }
    (void)t->close();
    return v;
  }

  static std::function<bool(dbf::Table&)> field_is(const char* field, std::string value) {
    return [field, value](dbf::Table& t) {
      V v;
      // A match is a string field that starts with value followed only by blanks: "A" matches "A
      // " but not "AS    ".
      return t.get(field, &v).ok() && v.is_string() && v.str().rfind(value, 0) == 0 &&
             v.str().find_first_not_of(' ', value.size()) == std::string::npos;
    };
  }
};

}  // namespace vd::taxtest
