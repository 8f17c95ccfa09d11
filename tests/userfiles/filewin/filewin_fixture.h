// A small database of user files for the file window and its listings, on
// the print engine's fixture (fixed clock, lists folder, printer and paper
// types): the definition tables and two kinds.
//
//   K1  trip sheets: a code, a vehicle, a driver and a date to group by,
//       a route, fuel and kilometres to total; file windows, record
//       windows (none of them offers viewing), lists of every kind and two
//       operations, one of them hidden from the pull-down
//   K2  a code list with one file window and nothing else
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/session/access.h"
#include "documents/journals/tjur.h"
#include "framework/commands/xsales.h"
#include "framework/data/schema.h"
#include "framework/session/batch.h"
#include "platform/dbf/functions.h"
#include "reference/pattern/ref_schema.h"
#include "tests/output/print_fixture.h"
#include "tests/userfiles/filewin/answered_waits.h"
#include "ui/window/menu.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_schema.h"

namespace vd::test {

using V = xb::Value;
using Row = std::vector<std::pair<const char*, V>>;

inline schema::TableLayout k1_layout() {
  schema::TableLayout t{"k1", "K1", "Foi de parcurs", {}, {{"K1", "SK1A"}, {"K1G", "SK1G+SK1A"}}, "SK1A"};
  t.fields = {{"SK100", 'C', 6, 0},  {"SK102", 'C', 4, 0},  {"SK1A", 'C', 4, 0}, {"SK1G", 'C', 10, 0},
              {"SK1H", 'C', 10, 0},  {"SK1J", 'D', 8, 0},   {"SK1T", 'C', 20, 0}, {"SK1N", 'N', 8, 2},
              {"SK1K", 'N', 6, 0},   {"SK1", 'C', 1, 0},   {"SK1Z1", 'C', 20, 0},
              {"NB_UPD", 'N', 3, 0}};
  return t;
}

inline schema::TableLayout k2_layout() {
  schema::TableLayout t{"k2", "K2", "Coduri K2", {}, {{"K2", "SK2A"}}, "SK2A"};
  t.fields = {{"SK2A", 'C', 4, 0}, {"SK2B", 'C', 20, 0}, {"NB_UPD", 'N', 3, 0}};
  return t;
}

// One cmps row: code, type, width, decimals, label, then named columns.
inline Row field_row(const char* code, const char* type, int width, int dec, const char* label, Row more = {}) {
  Row r = {{"COMP", V(code)}, {"TIP", V(type)}, {"LGE", V::num(width)}, {"LGZ", V::num(dec)},
           {"DENUM", V(label)},  {"TG", V(label)}, {"DESCH", V(true)}};
  for (auto& m : more) r.push_back(std::move(m));
  return r;
}

// List flags by list number: 01 column list with three groups, 02
// consolidation, 03 cards two across, 04 cards none across, 05
// spreadsheet, 06 programmed, 07 document, 21 column list, 22 programmed.
inline std::vector<Row> cmps_rows() {
  return {
      field_row("K100", "C", 6, 0, "Perioada"),
      field_row("K102", "C", 4, 0, "Numar curent", {{"LL", V("X")}, {"TL1", V("Nr.")}}),
      field_row("K1A", "C", 4, 0, "Cod foaie",
                {{"FF", V("XX")}, {"TF", V("Cod")}, {"LL", V("X X XX")}, {"TL1", V("Cod")}}),
      field_row("K1G", "C", 10, 0, "Autovehicul",
                {{"FF", V("X")}, {"TF", V("Auto")}, {"LL", V("XX1 X")}, {"TL1", V("Auto")}}),
      field_row("K1H", "C", 10, 0, "Sofer", {{"FF", V(" X")}, {"TF", V("Sofer")}, {"LL", V("X")}, {"TL1", V("Sofer")}}),
      field_row("K1J", "D", 8, 0, "Data cursei", {{"LL", V("X")}, {"TL1", V("Data")}}),
      field_row("K1T", "C", 20, 0, "Ruta",
                {{"FF", V("X")}, {"TF", V("Ruta")}, {"LL", V("U  X")}, {"TL1", V("Ruta")}, {"TL2", V("parcursa")}}),
      field_row("K1N", "N", 8, 2, "Consum",
                {{"FF", V("X")}, {"TF", V("Consum")}, {"LL", V("TT2 X")}, {"TL1", V("Consum")}, {"TL2", V("litri")}}),
      field_row("K1K", "N", 6, 0, "Kilometri", {{"LL", V("TT")}, {"TL1", V("Km")}}),
      field_row("K2A", "C", 4, 0, "Cod", {{"FF", V("X")}, {"TF", V("Cod")}}),
      field_row("K2B", "C", 20, 0, "Denumire", {{"FF", V("X")}, {"TF", V("Denumire")}}),
  };
}

inline Row def(const char* fis, const char* ord, const char* nr, const char* name, Row more = {}) {
  Row r = {{"FIS", V(fis)}, {"ORD", V(ord)}, {"NR", V(nr)}, {"DENUM", V(name)}};
  for (auto& m : more) r.push_back(std::move(m));
  return r;
}

inline std::vector<Row> tfl_rows() {
  auto list = [](const char* nr, const char* name, const char* kind, Row more = {}) {
    more.push_back({"TIPL", V(kind)});
    return def("K1", "5", nr, name, std::move(more));
  };
  return {
      def("K1", "1", "01", "Recalculare consum"),
      def("K1", "1", "02", "Ascunsa", {{"TIPF", V("A")}}),
      def("K1", "2", "01", "Toate cursele"),
      def("K1", "2", "02", "Pe soferi"),
      def("K1", "2", "03", "Ajutor foi", {{"TIPF", V("H")}}),
      def("K1", "3", "01", "Cursa", {{"TIPF", V("M")}}),
      def("K1", "3", "02", "Cursa noua", {{"TIPF", V("A")}}),
      list("01", "Curse pe autovehicule", "L",
           {{"GR1", V("K1G")}, {"GR2", V("K1H")}, {"GR3", V("K1J")}, {"OPER1", V("' - parc auto';'Sectia 1'")}}),
      list("02", "Centralizator consum", "C", {{"OPER2", V("8")}, {"GR1", V("K1G")}}),
      list("03", "Fise curse", "E", {{"NFLUT", V::num(2)}, {"GR1", V("K1G")}, {"FF1", V("D")}}),
      list("04", "Fise fara coloane", "E", {{"NFLUT", V::num(0)}}),
      list("05", "Curse in foaie de calcul", "X"),
      list("06", "Curse programate", "P"),
      list("07", "Foaie de parcurs", "D", {{"OPER2", V("8")}}),
      list("21", "Lista prea departe", "L"),
      list("22", "Program departe", "P"),
      def("K2", "2", "01", "Coduri"),
  };
}

inline std::vector<Row> k1_rows() {
  auto trip = [](const char* code, const char* car, const char* driver, int day, const char* route, double fuel,
                 double km) {
    return Row{{"SK100", V("202603")},
               {"SK1A", V(code)},
               {"SK1G", V(car)},
               {"SK1H", V(driver)},
               {"SK1J", V(xb::Date::from_ymd(2026, 3, day))},
               {"SK1T", V(route)},
               {"SK1N", V::num(fuel, 8, 2)},
               {"SK1K", V::num(km, 6, 0)}};
  };
  return {trip("0001", "B-10-ABC", "Ionescu", 2, "Bucuresti-Pitesti", 9.5, 120),
          trip("0002", "B-10-ABC", "Ionescu", 2, "Pitesti-Bucuresti", 10.25, 121),
          trip("0003", "B-10-ABC", "Popa", 4, "Bucuresti-Ploiesti", 5, 62),
          trip("0004", "CJ-20-XYZ", "Marin", 3, "Cluj-Turda", 3.75, 31),
          trip("0005", "CJ-20-XYZ", "Marin", 5, "Cluj-Turda", 4, 31)};
}

class FileWinTest : public PrintTest {
 protected:
  FileWinTest() {
    // The table functions the programs have: filters and formulas ask
    // DELETED() and kin.
    dbf::register_table_functions(rt.registry());
    register_userfiles_functions(rt.registry());
    // The company the start reads from its table.
    X_WRITE_XS("XSOCOBJ", V::array({V::array({V("SH_NAME"), V("SC Transport Rapid SRL")})}));
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
    add_rows("prts", {{{"CODE", V("TXT")}, {"NAME", V("Text")}, {"USED", V("U1")},
                       {"S6LPI", V("1B,32,")}, {"S8LPI", V("1B,30,")}, {"S10CPI", V("1B,50,")}, {"S17CPI", V("0F,")}}});
    add_rows("paps", {{{"CODE", V("A4")}, {"NAME", V("A4")}, {"USED", V("U1")},
                       {"WIDTH", V::num(136)}, {"LEN", V::num(66)}}});
    for (const schema::TableLayout* t : schema::userfile_definition_tables()) add_table(*t, "");
    // The saves of the definitions are journaled updates.
    std::filesystem::create_directories(dir + "JURNAL");
    add_table(schema::journal_semaphore(), "JURNAL/");
    add_table(k1_layout(), "");
    add_table(k2_layout(), "");
    add_rows("cmps", cmps_rows());
    add_rows("tfl", tfl_rows());
    add_rows("k1", k1_rows());
    add_rows("k2", {{{"SK2A", V("A1")}, {"SK2B", V("Primul cod")}}});
    kinds();
    set_var("X_INDEX", V::num(0));
    set_var("X_FIL", V::num(0));
    set_var("PERIOADA", V("202603"));
    set_var("NUMEPERIOADA", V("Martie 2026"));
    set_var("H_GRUPEUTIL", V(""));
    set_var("ApelBat", V(false));
    // The definitions' editors are tested as the developer, who has given
    // the password writing them asks.
    set_developer_tools_state(DevToolsState::kOpen);
  }
  ~FileWinTest() override {
    reset_sales_context();
    H_SETBAT(false);
    reset_access_state();
    vt->set_idle_hook(nullptr);
  }

  // The kinds, their field lists not read yet: a change to the field
  // definitions shows at the next opening.
  void kinds() {
    set_var("X_FISIERE", V::array({V::array({V("K1"), V("Foi de parcurs"), V("Foaie de parcurs"), V(), V::num(1)}),
                                   V::array({V("K2"), V("Coduri K2"), V("Cod K2"), V(), V::num(0)})}));
  }

  void set_var(const char* name, V v) {
    if (!rt.var(name)) rt.make_public(name);
    rt.assign(name, std::move(v));
  }

  // The kind current with its table and the definitions open, as the file
  // window has them.
  void open_kind(int position, const char* alias) {
    ASSERT_TRUE(H_USEALIAS({alias, "tfl"}, V(), "", 0));
    ASSERT_GT(sal::X_SETFIS(position), 0);
    ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
    (void)work_areas().select(sal::X_FIL());
  }

  // Prints list nr of K1 to disk; the listing's text ("" when none).
  std::string print_list(const char* nr) {
    open_kind(1, "k1");
    keys("\"DISC\" Enter");
    EXPECT_TRUE(call("SAL_PRINT", {V(nr)}).logical());
    return listings();
  }

  std::string listings() {
    std::string out;
    for (const auto& [name, text] : listings_in(dir + "LISTE")) out += text;
    return out;
  }

  V call(const char* name, std::vector<V> args) { return rt.call(name, std::span<V>(args)); }

  // The texts of a list of menu commands.
  static std::vector<std::string> texts(const V& cmds) {
    std::vector<std::string> out;
    for (const V& c : cmds.deref().arr()) out.push_back(c.deref().arr()[0].deref().str());
    return out;
  }

  // The program's waits answered in turn with these keys, each screen kept.
  void then(std::vector<std::string> more, size_t limit = 20) { answer_waits(*vt, &shots, std::move(more), limit); }

  std::vector<std::string> shots;
  std::string all_shots() const {
    std::string all;
    for (const std::string& s : shots) all += s + "\n";
    return all;
  }
};

}  // namespace vd::test
