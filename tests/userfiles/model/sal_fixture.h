// A program started on a small database of user files: the definition
// tables (cmps, cmpf, tfl) and three kinds, K1 (the one the tests work on),
// K2 (looked up from K1 by its key K2A) and K3 (catalogued without a key),
// listed in X_FISIERE with a fourth kind K4 that is not catalogued.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/session/batch.h"
#include "tests/reference/console_db_fixture.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_schema.h"

namespace vd::saltest {

using V = xb::Value;
using Row = std::vector<std::pair<const char*, V>>;
using reftest::append;
using reftest::areas;
using reftest::rt;

// Each kind gets an NB_UPD column (N 3), the update counter the record-reading tests watch. The
// file name is the alias upper-cased, so "k1" is stored as "K1". The last argument names the key
// field, and it is empty for K3.
inline schema::TableLayout kind_layout(const char* alias, const char* user, std::vector<dbf::Field> fields,
                                       std::vector<schema::IndexLayout> indexes, const char* key) {
  fields.push_back({"NB_UPD", 'N', 3, 0});
  std::string file = alias;
  for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {alias, file, user, std::move(fields), std::move(indexes), key};
}

// The layouts are function-local statics, built once and shared by every test in the process, so
// callers read them and never change them. K1's second index orders by DESCEND(SK1B).
inline const schema::TableLayout& k1() {
  static const schema::TableLayout t = kind_layout(
      "k1", "Articole K1",
      {{"SK1A", 'C', 4, 0}, {"SK1B", 'C', 20, 0}, {"SK1N", 'N', 8, 2}, {"SK1D", 'D', 8, 0}, {"SK1M", 'M', 10, 0},
       {"SK1X", 'C', 3, 0}},
      {{"K1", "SK1A"}, {"K1B", "DESCEND(SK1B)"}}, "SK1A");
  return t;
}
inline const schema::TableLayout& k2() {
  static const schema::TableLayout t =
      kind_layout("k2", "Coduri K2", {{"SK2A", 'C', 4, 0}, {"SK2C", 'C', 10, 0}}, {{"K2", "SK2A"}}, "SK2A");
  return t;
}
inline const schema::TableLayout& k3() {
  static const schema::TableLayout t = kind_layout("k3", "Note K3", {{"SK3A", 'C', 4, 0}}, {{"K3", "SK3A"}}, "");
  return t;
}

// cmps as older databases have it: export conditions E1 to EE only.
inline const schema::TableLayout& short_cmps() {
  static const schema::TableLayout t = [] {
    schema::TableLayout l = schema::cmps();
    std::erase_if(l.fields, [](const dbf::Field& f) {
      // Only the six-letter names E?COND with a second letter from F to J are dropped, e.g. EFCOND
      // and EJCOND, leaving the E1 to EE condition columns.
      return f.name.size() == 6 && f.name[0] == 'E' && f.name[1] >= 'F' && f.name[1] <= 'J';
    });
    return l;
  }();
  return t;
}

// One cmps row: code, type, width, decimals, then named columns.
inline Row field_row(const char* code, const char* type, int width, int dec, Row more = {}) {
  // Every row starts with these six columns; DENUM is derived from the code, e.g. "Camp K1A", and
  // columns in `more` are appended after them.
  Row r = {{"COMP", V(code)}, {"TIP", V(type)}, {"LGE", V::num(width)}, {"LGZ", V::num(dec)},
           {"DENUM", V(std::string("Camp ") + code)}, {"DESCH", V(true)}};
  for (auto& m : more) r.push_back(std::move(m));
  return r;
}

inline std::vector<Row> cmps_rows(bool full) {
  // EFCOND and EJCOND are set only for the full cmps, since short_cmps has no such columns.
  Row k1n = {{"FVAL", V("K1N>=0 .OR.")}, {"E1COND", V("1")}, {"EACOND", V("A")}, {"FG", V(" M")}};
  if (full) k1n.push_back({"EFCOND", V("F")}), k1n.push_back({"EJCOND", V("J")});
  return {
      field_row("K1A", "C", 4, 0, {{"FG", V("XM")}, {"FF", V("X")}, {"TF", V("Cod   ")}}),
      field_row("K1B", "C", 20, 0,
                {{"FVAL", V(".AND. !EMPTY(K1B)")}, {"FINI", V("'Nou'")}, {"TG", V("Denumire  ")}, {"LL", V("X")},
                 {"TL1", V("Denu-")}, {"TL2", V("mire")}}),
      field_row("K1N", "N", 8, 2, k1n),
      field_row("K1D", "D", 8, 0, {{"FVAL", V("!EMPTY(K1D)")}}),
      field_row("K1M", "M", 60, 5),
      field_row("K1X", "C", 3, 0, {{"DESCH", V(false)}}),
      field_row("K1Z", "C", 5, 0, {{"FISN", V("K2")}}),
      field_row("K2A", "C", 4, 0),
      field_row("K2C", "C", 10, 0, {{"RUBR", V("Tip partener")}}),
      field_row("K3A", "C", 4, 0),
  };
}

class SalTest : public reftest::ConsoleDbTest {
 protected:
  // full_cmps: cmps with every export-condition column.
  void open_db(bool full_cmps = true) {
    // Stored before open_program, because build is called back from it and reads this flag to pick
    // the cmps layout.
    full_cmps_ = full_cmps;
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdsal-XXXXXX", [this](const std::string& d) { return build(d); }));
    register_userfiles_functions(rt().registry());
    // One row per kind: its prefix, two names left empty for SAL_GETNAMEXFIS to fill, an empty
    // slot and 0. K4 has no table in the catalogue. X_INDEX and X_FIL at 0 mean no kind is
    // current.
    V kinds = V::array();
    for (const char* prefix : {"K1", "K2", "K3", "K4"})
      kinds.arr().push_back(V::array({V(prefix), V(""), V(""), V(), V::num(0)}));
    set_var("X_FISIERE", kinds);
    set_var("X_INDEX", V::num(0));
    set_var("X_FIL", V::num(0));
  }
  void SetUp() override { open_db(); }
  void TearDown() override {
    // Batch mode is switched off before closing, because some tests turn it on with
    // H_SETBAT(true).
    H_SETBAT(false);
    close_program();
  }

  dbf::Status build(const std::string& dir) {
    (void)dbf::WorkAreas::of(rt());
    const schema::TableLayout& cmps = full_cmps_ ? schema::cmps() : short_cmps();
    std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(), &schema::lst(),
                                                       &schema::hlog(), &schema::stat(), &cmps,
                                                       &schema::cmpf(),  &schema::tfl(), &k1(),
                                                       &k2(),            &k3(),           &schema::dict()};
    std::vector<schema::CatalogRecord> cat;
    for (const auto* l : layouts) cat.push_back(schema::catalog_record(*l));
    // Index 8 is k1's record, as k1 is ninth in layouts, so only K1 gets a singular name.
    cat[8].user_sg = "Articol K1";
    cat.push_back({"tmp", "", "tmp", "Temporare", "", {}, ""});
    dbf::Status s = schema::write_catalog(dir, cat);
    // Each later step runs only while s is still ok, so the first failing status is the one
    // returned.
    for (const auto* l : layouts)
      if (s.ok()) s = schema::create_table(*l, dir);
    std::filesystem::create_directories(dir + "tmp");
    if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
    if (s.ok()) s = append(dir, cmps, cmps_rows(full_cmps_));
    if (s.ok())
      s = append(dir, schema::cmpf(),
                 {{{"COMP", V("K1N   ")}, {"TIPF", V("~")}, {"FCALC", V("K1N*2")}},
                  {{"COMP", V("K1N   ")}, {"FEXP", V("E1")}, {"TIPF", V("~")}, {"FCALC", V("0")}},
                  {{"COMP", V("K1N   ")}, {"TIPF", V("A")}, {"FCALC", V("K2C")}}});
    // Record 1's counter of 999 wraps to 0 on the station's next rewrite ((999 + 1) % 1000).
    // Record 2 holds 4, which is read back as SAL_NB_UPD.
    if (s.ok())
      s = append(dir, k1(),
                 {{{"SK1A", V("0001")}, {"SK1B", V("Primul")}, {"SK1N", V::num(12.5)},
                   {"SK1D", V(xb::Date::from_ymd(2026, 3, 1))}, {"SK1M", V("nota veche")}, {"SK1X", V("xx")},
                   {"NB_UPD", V::num(999)}},
                  {{"SK1A", V("0002")}, {"SK1B", V("Al doilea")}, {"NB_UPD", V::num(4)}}});
    if (s.ok())
      s = append(dir, k2(), {{{"SK2A", V("0001")}, {"SK2C", V("Zece")}}, {{"SK2A", V("0002")}, {"SK2C", V("Doi")}}});
    if (s.ok()) s = append(dir, k3(), {{{"SK3A", V("0001")}}});
    // The rubric's terms are 3 long, which gives the XXX groups of the rubric masks.
    if (s.ok())
      s = append(dir, schema::dict(), {{{"RUB", V("Tip partener")}, {"TERM", V("PJ")}, {"LUNG", V::num(3)}}});
    return s;
  }

  // The variable is made public only when it does not yet exist, then it is assigned.
  static void set_var(const char* name, V v) {
    if (!rt().var(name)) rt().make_public(name);
    rt().assign(name, std::move(v));
  }
  // Opens the kind's table and makes the kind current; its work area.
  int use(int position, const char* alias) {
    EXPECT_TRUE(H_USEALIAS(alias, V(), "S"));
    return sal::X_SETFIS(position);
  }
  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }
  // A value that is not a string shows as its type letter in angle brackets, so it never compares
  // equal to real text.
  std::string text(const V& v) { return v.is_string() ? v.str() : "<" + std::string(1, v.type_letter()) + ">"; }
  // Each batch line ends with a newline, so the result can be searched for one message.
  std::string messages() {
    std::string out;
    for (const std::string& l : batch_lines()) out += l + "\n";
    return out;
  }

  bool full_cmps_ = true;
};

}  // namespace vd::saltest
