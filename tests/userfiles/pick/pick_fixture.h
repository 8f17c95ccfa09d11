// A program on a small database of the reports program's code lists (L_,
// P_, N_, G_, T_, N8), a journal (T1) whose fields refer to them and to the
// reference tables, and a user file (U9) with pick-list windows whose
// categories name their parent category in the same file, seen
// through a 25 x 80 virtual console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "tests/reference/console_db_fixture.h"
#include "tools/vdinit/demo_db.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_schema.h"
#include "userfiles/pick/pick.h"

namespace vd::picktest {

using V = xb::Value;
using reftest::rt;
using reftest::areas;

// A user file's table: fields "S" + code, NB_UPD, the indexes given.
inline schema::TableLayout user_file(const char* alias, const char* user, std::vector<dbf::Field> fields,
                                     std::vector<schema::IndexLayout> indexes) {
  // NB_UPD goes after the caller's fields, so every user file ends with this three-digit counter;
  // the existence tests read it back as the record's nb_upd (7 for period 202602).
  fields.push_back({"NB_UPD", 'N', 3, 0});
  // The table name is the upper-cased alias ("l_" gives "L_"), and the third member is the
  // user-facing list name.
  schema::TableLayout t{alias, xb::text::upper_ascii(alias), user, std::move(fields), std::move(indexes), ""};
  // The table's key is its first index's key, so that index has to come first; a file given no
  // indexes gets an empty key.
  t.key = t.indexes.empty() ? "" : t.indexes[0].key;
  return t;
}

inline const std::vector<schema::TableLayout>& user_files() {
  // Built once and kept for the process. The positions matter: fill_user_files reaches each table
  // as f[0] to f[7], and the kinds list below follows the same order.
  static const std::vector<schema::TableLayout> all = {
      user_file("l_", "Perioade", {{"SL_00", 'C', 6, 0}, {"SL_01", 'C', 20, 0}}, {{"L_1", "SL_00"}}),
      user_file("p_", "Coloane jurnal", {{"SP_03", 'C', 4, 0}, {"SP_031", 'C', 20, 0}, {"SP_032", 'C', 20, 0}},
                {{"P_1", "SP_03"}, {"P_2", "SP_031"}}),
      user_file("n_", "Randuri declaratie", {{"SN_05", 'C', 4, 0}, {"SN_051", 'C', 20, 0}, {"SN_052", 'C', 20, 0}},
                {{"N_1", "SN_05"}}),
      user_file("g_", "Grupe", {{"SG_02", 'C', 2, 0}, {"SG_12", 'C', 4, 0}, {"SG_121", 'C', 20, 0}},
                {{"G_1", "SG_12"}, {"G_2", "SG_02"}}),
      user_file("t_", "Inregistrari",
                {{"ST_03", 'C', 4, 0}, {"ST_04", 'C', 4, 0}, {"ST_050", 'C', 8, 0}, {"ST_08", 'D', 8, 0}},
                {{"T_1", "ST_03+ST_04+ST_050+DTOS(ST_08)"}}),
      user_file("t1", "Jurnal vanzari",
                {{"ST100", 'C', 6, 0}, {"ST103", 'C', 4, 0}, {"ST107X", 'C', 8, 0}, {"ST1C1", 'C', 4, 0},
                 {"ST1G", 'C', 4, 0}, {"ST1F", 'C', 10, 0}, {"ST1CF", 'C', 15, 0}},
                {{"T1_1", "ST100+ST103"}}),
      user_file("n8", "Termeni formule",
                {{"SN8A2", 'C', 2, 0}, {"SN8A23", 'C', 20, 0}, {"SN8B1", 'C', 10, 0}, {"SN8B31", 'C', 30, 0}},
                {{"N8_1", "SN8A2+SN8B1"}}),
      user_file("u9", "Categorii", {{"SU9A", 'C', 4, 0}, {"SU9B", 'C', 20, 0}, {"SU9P", 'C', 4, 0}},
                {{"U9_1", "SU9A"}}),
  };
  return all;
}

// The kinds list: prefix, list name, singular name.
inline const std::vector<std::vector<std::string>>& kinds() {
  // Counted from 1, this order gives the numbers the tests pass to X_SETFIS: T1 is 6 (kJournal)
  // and U9 is 8 (kCategories).
  static const std::vector<std::vector<std::string>> all = {
      {"L_", "Perioade", "Perioada"},     {"P_", "Coloane jurnal", "Coloana"},
      {"N_", "Randuri declaratie", "Rand"}, {"G_", "Grupe", "Grupa"},
      {"T_", "Inregistrari", "Inregistrare"}, {"T1", "Jurnal vanzari", "Inregistrare vanzare"},
      {"N8", "Termeni formule", "Termen"}, {"U9", "Categorii", "Categorie"}};
  return all;
}

// A cmps row: code, type, width, column title, file-window flags, reference.
struct FieldRow {
  const char* code;
  const char* type;
  int width;
  const char* title;
  // Empty flags and an empty reference are the default, for a field that belongs to no file window
  // and refers to no other file.
  const char* flags = "";
  const char* ref = "";
};

inline std::vector<vdinit::Record> cmps_rows() {
  const FieldRow rows[] = {
      {"L_00", "C", 6, "Perioada"},        {"L_01", "C", 20, "Nume"},
      {"P_03", "C", 4, "Col"},             {"P_031", "C", 20, "Denumire"}, {"P_032", "C", 20, "Explicatii"},
      {"N_05", "C", 4, "Rand"},            {"N_051", "C", 20, "Nume"},     {"N_052", "C", 20, "Detaliu"},
      {"G_02", "C", 2, "Gr"},              {"G_12", "C", 4, "Cod"},        {"G_121", "C", 20, "Denumire grupa"},
      {"T_03", "C", 4, "Cod3"},            {"T_04", "C", 4, "Cod4"},       {"T_050", "C", 8, "Document"},
      {"T_08", "D", 8, "Data"},
      {"T100", "C", 6, "Per", "", "l_"},   {"T103", "C", 4, "Col", "", "p_"}, {"T107X", "C", 8, "Data doc"},
      {"T1C1", "C", 4, "Categ", "", "u9"}, {"T1G", "C", 4, "Gest", "", "gest"},
      {"T1F", "C", 10, "Termen", "", "n8"},
      {"T1CF", "C", 15, "Cod fiscal", "", "firm"},  // a firm by its fiscal code
      {"N8A2", "C", 2, "Gr"},              {"N8A23", "C", 20, "Grupa"},    {"N8B1", "C", 10, "Termen"},
      {"N8B31", "C", 30, "Descriere"},
      {"U9A", "C", 4, "Cod", "XX"},        {"U9B", "C", 20, "Categorie", "XX"},
      {"U9P", "C", 4, "Parinte", "", "u9"},  // a category's parent, in the same file
  };
  std::vector<vdinit::Record> out;
  // Each code is the table field without its leading "S" (L_00 is SL_00). The title fills both TF
  // and DENUM, and every row is written with DESCH set.
  for (const FieldRow& r : rows)
    out.push_back({{"COMP", V(std::string(r.code))}, {"TIP", V(std::string(r.type))}, {"LGE", V::num(r.width)},
                   {"TF", V(std::string(r.title))}, {"FF", V(std::string(r.flags))}, {"FISN", V(std::string(r.ref))},
                   {"DENUM", V(std::string(r.title))}, {"DESCH", V(true)}});
  return out;
}

inline std::vector<vdinit::Record> tfl_rows() {
  // U9 gets two pick-list windows under ORD "2" and two record windows under ORD "3" (01 views, 02
  // modifies). Only window 02 has an OPER1, the category name U9B, which is the value it returns.
  return {
      {{"FIS", V("U9")}, {"ORD", V("2")}, {"NR", V("01")}, {"DENUM", V("Categorii pe cod")}, {"TIPF", V("H")}},
      {{"FIS", V("U9")}, {"ORD", V("2")}, {"NR", V("02")}, {"DENUM", V("Categorii pe nume")}, {"TIPF", V("h")},
       {"OPER1", V("U9B")}},
      {{"FIS", V("U9")}, {"ORD", V("3")}, {"NR", V("01")}, {"DENUM", V("Fisa categoriei")}, {"TIPF", V("V")}},
      {{"FIS", V("U9")}, {"ORD", V("3")}, {"NR", V("02")}, {"DENUM", V("Modificare")}, {"TIPF", V("M")}},
  };
}

inline dbf::Status fill_user_files(const std::string& dir) {
  const auto& f = user_files();
  const xb::Date d15 = xb::Date::from_ymd(2026, 3, 15);
  // The data is chosen for what the tests check. 202604 is missing, so a soft seek for it lands on
  // 202605. The NB_UPD values 7 and 4 are the counters the existence tests read back.
  dbf::Status s = vdinit::add_records(dir, f[0], {{{"SL_00", V("202601")}, {"SL_01", V("Ianuarie")}},
                                                 {{"SL_00", V("202602")}, {"SL_01", V("Februarie")}, {"NB_UPD", V::num(7)}},
                                                 {{"SL_00", V("202603")}, {"SL_01", V("Martie")}},
                                                 {{"SL_00", V("202605")}, {"SL_01", V("Mai")}, {"NB_UPD", V::num(4)}}});
  // B2 has no SP_032, so only the first half of its name shows. In the same way, N_'s R2 below has
  // no SN_051.
  if (s.ok()) s = vdinit::add_records(dir, f[1], {{{"SP_03", V("A1")}, {"SP_031", V("Vanzari")}, {"SP_032", V("cu TVA")}},
                                                 {{"SP_03", V("B2")}, {"SP_031", V("Cumparari")}},
                                                 {{"SP_03", V("C3")}, {"SP_031", V("Avansuri")}}});
  if (s.ok()) s = vdinit::add_records(dir, f[2], {{{"SN_05", V("R1")}, {"SN_051", V("Livrari")}, {"SN_052", V("interne")}},
                                                 {{"SN_05", V("R2")}, {"SN_052", V("scutite")}}});
  // G1 carries SG_02 "B" and G2 carries "A", so in the second order G_2 the list opens on G2, and
  // Enter types "G2".
  if (s.ok()) s = vdinit::add_records(dir, f[3], {{{"SG_02", V("B")}, {"SG_12", V("G1")}, {"SG_121", V("Marfuri")}},
                                                 {{"SG_02", V("A")}, {"SG_12", V("G2")}, {"SG_121", V("Servicii")}}});
  // Its single date, 15 March 2026, comes back to a 07X input as "15/03/26".
  if (s.ok()) s = vdinit::add_records(dir, f[4], {{{"ST_03", V("C1")}, {"ST_04", V("D1")}, {"ST_050", V("F100")}, {"ST_08", V(d15)}}});
  // The only journal record uses period 202601 and column A1, which is why deleting either of
  // those codes is refused while 202602 and B2 can go.
  if (s.ok()) s = vdinit::add_records(dir, f[5], {{{"ST100", V("202601")}, {"ST103", V("A1")}}});
  // Both terms sit in group 01, and on the key SN8A2+SN8B1 "01SC" sorts before "01SD", so the
  // terms list opens on SC.
  if (s.ok()) s = vdinit::add_records(dir, f[6], {{{"SN8A2", V("01")}, {"SN8A23", V("Solduri")}, {"SN8B1", V("SD")}},
                                                 {{"SN8A2", V("01")}, {"SN8A23", V("Solduri")}, {"SN8B1", V("SC")}}});
  if (s.ok()) s = vdinit::add_records(dir, f[7], {{{"SU9A", V("K1")}, {"SU9B", V("Mici")}},
                                                 {{"SU9A", V("K2")}, {"SU9B", V("Mari")}}});
  if (s.ok()) s = vdinit::add_records(dir, schema::cmps(), cmps_rows());
  if (s.ok()) s = vdinit::add_records(dir, schema::tfl(), tfl_rows());
  // Each step runs only after a successful one, and the first failing status is the one returned.
  return s;
}

inline dbf::Status build(const std::string& dir) {
  // The reference database comes first. The user-file definition tables and the user files are
  // then created and catalogued one table at a time.
  dbf::Status s = reftest::build_db(dir);
  std::vector<const schema::TableLayout*> layouts = schema::userfile_definition_tables();
  for (const auto& l : user_files()) layouts.push_back(&l);
  for (const auto* l : layouts) {
    if (s.ok()) s = schema::create_table(*l, dir);
    if (s.ok()) s = vdinit::add_catalogue_entry(dir, *l);
  }
  // The state table gets one empty record, so the lists have a row of parameters to read.
  if (s.ok()) s = reftest::append(dir, schema::stat(), {{}});
  return s.ok() ? fill_user_files(dir) : s;
}

class PickTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdpick-XXXXXX", build));
    register_userfiles_functions(rt().registry());
    xb::Array list;
    // Each row is prefix, list name, singular name, nil and 0, in the layout of X_FISIERE. The
    // vf_sal tests index it by position, so [3][0] is G_'s prefix.
    for (const auto& k : kinds()) list.push_back(V::array({V(k[0]), V(k[1]), V(k[2]), V(), V::num(0)}));
    rt().make_public("X_FISIERE");
    rt().assign("X_FISIERE", V::array(std::move(list)));
    // The current kind goes back to 0 and the cached pick-list definitions are dropped, so nothing
    // from an earlier test carries over.
    sal::X_SETFIS(0);
    sal::forget_hlp_definitions();
    // Every user file is opened under its own alias. Tests then reach it through table() and
    // stand_on().
    for (const auto& l : user_files()) ASSERT_TRUE(H_USEALIAS(l.alias, V(), "S")) << l.alias;
  }
  void TearDown() override {
    // The kind caches are cleared before the program closes, and SetUp clears the pick-list
    // definitions again.
    sal::forget_hlp_definitions();
    sal::forget_descriptors();
    close_program();
  }

  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }
  // Puts a user file's table on the record of this order-1 key.
  void stand_on(const char* alias, const std::string& key) {
    dbf::Table* t = table(alias);
    // Order 1 is each file's first index, so the key has to be in that index's form (for n8, group
    // plus term, as in "01SD").
    ASSERT_TRUE(t->set_order(1).ok());
    // An ASSERT inside this helper returns from the helper only, and the calling test keeps
    // running after the failure is recorded.
    ASSERT_TRUE(t->seek(V(key), false).ok());
    ASSERT_TRUE(t->found()) << alias << " " << key;
  }
  std::string text_of(const char* alias, const char* field) {
    V v;
    (void)table(alias)->get(field, &v);
    // The get status is not checked. A value that is not a string, such as a date or the nil left
    // by a failed get, comes back as "", and trailing blanks are trimmed ("K1  " gives "K1").
    return v.is_string() ? xb::text::rtrim(v.str()) : std::string();
  }
  // The keys waiting in the keyboard buffer.
  std::vector<int> typed() {
    std::vector<int> out;
    // The loop reads without waiting until inkey returns 0, so it also empties the buffer. A
    // second call gives nothing, which is why tests call it only to clear the keys.
    for (int k; (k = con::console().inkey(con::Wait::none())) != 0;) out.push_back(k);
    return out;
  }
  static std::vector<int> keys_of(const std::string& text, bool clear, bool enter) {
    std::vector<int> out;
    // With clear set, Ctrl-Y comes first, so keys_of("G2", true, false) gives {K_CTRL_Y, 'G',
    // '2'}.
    if (clear) out.push_back(con::K_CTRL_Y);
    // Each byte is widened as unsigned, so characters above 127 don't turn into negative key
    // codes.
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    if (enter) out.push_back(con::K_ENTER);
    return out;
  }
};

}  // namespace vd::picktest
