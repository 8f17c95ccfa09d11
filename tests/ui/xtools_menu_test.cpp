// The operations menu of a browse, the table's general commands, the
// spreadsheet exports, the field viewer and the deletion of a selection,
// keys in and screens out through the virtual console.
#include <gtest/gtest.h>

#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/console/keys.h"
#include "tests/framework/data/catalog_fixture.h"
#include "tests/support/refusing_gate.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/functions.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"
#include "ui/input/xtools_browse.h"

namespace vd::test {
namespace {

using xb::Value;

Palette palette(const std::string& name) {
  Palette p;
  p.name = name;
  for (std::string& c : p.colours) c = "W/B";
  return p;
}

struct Cmd {
  const char* code;
  const char* name;
  const char* expl;
  const char* script;
};

class XtoolsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    std::vector<CatalogRecord> records = standard_records();
    records.push_back(schema::catalog_record(schema::gcmd()));
    records.push_back(schema::catalog_record(schema::stat()));
    records.push_back(schema::catalog_record(schema::journal_semaphore()));  // a selection's deletion is journaled
    build_database(db_.dir(), records);
    for (const auto* layout : {&schema::gcmd(), &schema::stat()})
      ASSERT_TRUE(schema::create_table(*layout, db_.dir()).ok());
    add_articles({"B1", "B2"});
    add_commands({{"OART1", "Recalculare", "", "RAN := \"OART1\""},
                  {"OART2", "Verificare", "Verifica articolele", "RAN := \"OART2\""},
                  {"XART_1", "Export articole", "", "RAN := \"XART_1\""},
                  {"X_CAMP", "Campuri", "", "RAN := ALIAS()"}});
    write_parameters("[COLOANE]\nHLP_COL = {\"Cod Fiscal\", 3, \"Localitate \"}\nNIMIC = \"x\"\n");
    ASSERT_EQ(begin(db_.dir()), "(no end)");
    register_ui_functions(rt().registry());
    reset_windows();
    reset_keys();
    reset_messages();
    set_palettes({palette(""), palette("HELP"), palette("POPUP"), palette("ERROR")});
    vb_->set_mouse(false);
    H_MSTART();
    vb_->set_idle_hook([this](con::VirtualBackend&) { idle(); });
    rt().make_public("RAN");
    rt().assign("RAN", Value(""));
    ASSERT_TRUE(H_USEALIAS("art", Value(), "S", 0));
  }
  void TearDown() override {
    vb_->set_idle_hook(nullptr);
    reset_windows();
    reset_keys();
    reset_messages();
    FrameworkTest::TearDown();
  }

  void add_articles(const std::vector<const char*>& codes) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(db_.path("ART"), {true, false}, &t).ok());
    ASSERT_TRUE(t->attach_index(db_.path("ART1")).ok());
    ASSERT_TRUE(t->attach_index(db_.path("ART2")).ok());
    for (const char* c : codes) {
      ASSERT_TRUE(t->append_blank().ok());
      ASSERT_TRUE(t->put("COD", Value(c)).ok());
    }
    ASSERT_TRUE(t->close().ok());
  }
  void add_commands(const std::vector<Cmd>& cmds) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(db_.path("GCMD"), {true, false}, &t).ok());
    ASSERT_TRUE(t->attach_index(db_.path("GCMD")).ok());
    for (const Cmd& c : cmds) {
      ASSERT_TRUE(t->append_blank().ok());
      for (auto [field, value] : {std::pair{"COD", c.code}, {"NUME", c.name}, {"EXPL1", c.expl}, {"CMD", c.script}})
        ASSERT_TRUE(t->put(field, Value(value)).ok());
      ASSERT_TRUE(t->put("DESCH", Value(true)).ok());
    }
    ASSERT_TRUE(t->close().ok());
  }
  void write_parameters(const std::string& text) {
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, text));
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(db_.path("STAT"), {true, false}, &t).ok());
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("DESCR", Value(memo)).ok());
    ASSERT_TRUE(t->close().ok());
  }

  // Keys the program reads, and what happens each time it waits with none.
  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vb_->push_script(script, &error)) << error;
  }
  void then(std::function<void()> step) { steps_.push_back(std::move(step)); }

  // A browse of the articles whose code begins with the filter, F10 running
  // the action.
  Window browse(const std::string& filter, std::function<void()> f10) {
    Value code = native_block([](xb::Runtime& r, std::span<Value>) { return r.eval("ART->COD"); });
    Value feqne = native_block([](xb::Runtime&, std::span<Value> a) {
      return Value(H_FEQNE(a[0], a.size() > 1 && a[1].deref().is_string() ? a[1].deref().str() : ""));
    });
    Value cols = A({H_NEWFCOLUMN(S("Cod  "), code, {}, {}, feqne, S(filter), N(1))});
    Window w = H_NEWFILEWINDOW("", 2, 2, 12, {}, S("Articole"), {}, cols, A({S("art"), N(1), N(1), N(1)}));
    kind::set_func_key_action(w, con::K_F10, "F10        - Operatii",
                              native_block([f10](xb::Runtime&, std::span<Value>) {
                                f10();
                                return Value(true);
                              }));
    return w;
  }
  // The operation block of the browse: each call noted as its arguments.
  void operation_block() {
    rt().make_public("X_OPBLOCK");
    rt().assign("X_OPBLOCK", native_block([this](xb::Runtime&, std::span<Value> a) {
      std::string call;
      for (const Value& v : a) call += (call.empty() ? "" : ",") + v.deref().str();
      calls_.push_back(call);
      return Value(true);
    }));
  }
  // The pull-down on screen (bytes of 852): its title, then its items,
  // each between the frame's sides; "-" stands for a separator.
  std::vector<std::string> menu(int items) {
    std::vector<std::string> out;
    for (int r = 5; r <= 6 + items; ++r) {
      if (r == 6) continue;  // the line under the title
      const std::string row = con::console().screen().row_text(r);
      const size_t left = row.find('\xB3', 40), right = row.rfind('\xB3');
      std::string inner = left < right ? row.substr(left + 1, right - left - 1) : row;
      inner = inner.substr(0, inner.find_last_not_of(' ') + 1);
      inner.erase(0, std::min(inner.find_first_not_of(' '), inner.size()));
      out.push_back(inner.find_first_not_of('\xC4') == std::string::npos && !inner.empty() ? "-" : inner);
    }
    return out;
  }
  // The column of the pull-down frame's top right corner.
  int menu_right() { return static_cast<int>(con::console().screen().row_text(4).rfind('\xBF')); }
  std::vector<bool> deleted_flags() {
    std::vector<bool> out;
    dbf::Table* t = areas().table(fil("art"));
    (void)t->set_order(0);
    uint32_t n = 0;
    (void)t->lastrec(&n);
    for (uint32_t r = 1; r <= n; ++r) {
      (void)t->go_to(r);
      out.push_back(t->deleted());
    }
    return out;
  }
  std::string ran() { return rt().eval("RAN").str(); }
  static std::string screen_text() {
    std::string out;
    for (int r = 0; r < 25; ++r) out += con::console().screen().row_text(r) + "\n";
    return out;
  }
  // The event log's entries: operation, phase and text.
  std::vector<std::string> log() {
    H_LOGCLOSE();
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(db_.path("HLOG"), {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string row;
      for (const char* f : {"SD01", "SD02", "SD03"}) {
        Value v;
        (void)t->get(f, &v);
        std::string text = v.is_string() ? v.str() : "";
        row += (row.empty() ? "" : " ") + text.substr(0, text.find_last_not_of(' ') + 1);
      }
      out.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    return out;
  }

  TempDir db_;
  std::vector<std::string> calls_;

 private:
  void idle() {
    if (steps_.empty()) return;
    auto step = std::move(steps_.front());
    steps_.erase(steps_.begin());
    step();
  }
  std::vector<std::function<void()>> steps_;
};

// Alt S carries out the deletion through the operation block; the
// table's general commands follow a separator and run as operations.
TEST_F(XtoolsTest, OperationsOfABrowseThenItsCommands) {
  operation_block();
  H_LOGSTATE(true);
  std::vector<std::string> shown;
  int right = 0;
  Window w = browse("", [] { X_F10("VEADt", X_READIEF10("O", "art", true)); });
  keys("F10");
  then([&] {
    shown = menu(8);
    right = menu_right();
    keys("Alt-S");
  });
  then([&] { keys("F10 End Up Enter"); });
  then([&] { keys("Esc"); });
  H_POPUPWINDOW(w);
  EXPECT_EQ(shown, (std::vector<std::string>{"Operatii/articole", "Vizualizare            Alt V",
                                             "Modificare             Alt M", "Modificare TVA         Alt T",
                                             "Adaugare               Alt A", "Stergere               Alt S", "-",
                                             "Recalculare", "Verificare"}));
  EXPECT_EQ(right, 72);
  EXPECT_EQ(calls_, (std::vector<std::string>{"D"}));
  EXPECT_EQ(ran(), "OART1");
  EXPECT_EQ(log(), (std::vector<std::string>{"O > Executare comanda generala: OART1"}));
}

// Without a record only the add items are offered, each with its variant;
// a command with explanations asks first.
TEST_F(XtoolsTest, AnEmptyBrowseOffersOnlyTheAdds) {
  operation_block();
  std::vector<std::string> shown;
  Window w = browse("ZZ", [] { X_F10("VEtAdorRD", X_READIEF10("O", "art", true)); });
  keys("F10");
  then([&] {
    shown = menu(6);
    keys("Down Enter");
  });
  then([&] { keys("F10 End Enter"); });
  then([&] {
    EXPECT_TRUE(screen_has("Verifica articolele"));
    EXPECT_TRUE(screen_has("Executati ?"));
    keys("Left Enter");
  });
  then([&] { keys("Esc"); });
  H_POPUPWINDOW(w);
  EXPECT_EQ(shown, (std::vector<std::string>{"Operatii/articole", "Adaugare               Alt A",
                                             "Adaugare               Alt A", "Adaugare retur         Alt R", "-",
                                             "Recalculare", "Verificare"}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"A,r"}));
  EXPECT_EQ(ran(), "OART2");
}

TEST_F(XtoolsTest, ATableWithoutCommandsSaysSo) {
  std::string said;
  keys("");
  then([&] {
    said = last_row();
    keys("Esc");
  });
  EXPECT_TRUE(X_EXECIEF10("O", "apl"));
  EXPECT_NE(said.find("Nu exista operatii definite pentru APLICATII"), std::string::npos) << said;
  std::vector<std::string> shown;
  keys("");
  then([&] {
    shown = menu(3);
    keys("End Enter");
  });
  EXPECT_TRUE(X_EXECIEF10("O", "art", A({H_NEWPCMD("Alta operatie")})));
  EXPECT_EQ(shown, (std::vector<std::string>{"Operatii/articole", "Recalculare", "Verificare", "Alta operatie"}));
  EXPECT_EQ(ran(), "") << "an item without an action does nothing";
}


// Every record the browse shows is deleted (each between the log's marks,
// all in one journaled update); the others stay.
TEST_F(XtoolsTest, DeletingTheSelection) {
  H_LOGSTATE(true);
  std::string question;
  const vdtest::RefusingGate gate;
  Window w = browse("B", [] { X_SELDELETE(); });
  keys("F10");
  then([&] {
    question = last_row();
    keys("\"D\" Enter");
  });
  then([&] { keys("Esc"); });
  H_POPUPWINDOW(w);
  EXPECT_NE(question.find("Stergeti toate inregistrarile selectate ? [D/N] :"), std::string::npos) << question;
  EXPECT_EQ(deleted_flags(), (std::vector<bool>{false, false, false, false, true, true}));
  EXPECT_EQ(log(), (std::vector<std::string>{"S >", "S >"}));
  EXPECT_FALSE(areas().table(fil("art"))->table_locked()) << "the table lock is released";
  EXPECT_EQ(vdtest::RefusingGate::refused(), std::vector<std::string>{});

  // Refused: nothing is deleted.
  Window all = browse("", [] { X_SELDELETE(); });
  keys("F10");
  then([&] { keys("\"N\" Enter"); });
  then([&] { keys("Esc"); });
  H_POPUPWINDOW(all);
  EXPECT_EQ(deleted_flags(), (std::vector<bool>{false, false, false, false, true, true}));
}

TEST_F(XtoolsTest, SpreadsheetExportsOfTheCurrentTable) {
  std::vector<std::string> rows;
  keys("");
  then([&] {
    rows = {screen_row(11), screen_row(13)};
    keys("Enter");
  });
  EXPECT_TRUE(X_XLS());
  EXPECT_EQ(ran(), "XART_1");
  EXPECT_NE(rows[0].find("Export in Excel"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("Export articole"), std::string::npos) << rows[1];

  std::string said;
  ASSERT_TRUE(H_USEALIAS("apl", Value(), "S", 0));
  keys("");
  then([&] {
    said = last_row();
    keys("Esc");
  });
  EXPECT_TRUE(X_XLS());
  EXPECT_NE(said.find("Nu exista oper.de export in Excel definite pt. APLICATII"), std::string::npos) << said;
}

TEST_F(XtoolsTest, FieldViewerRunsItsCommandOverTheTableInUse) {
  (void)areas().select(fil("art"));
  const std::string before = screen_text();
  EXPECT_TRUE(X_VIEWCOL());
  EXPECT_EQ(ran(), "ART");
  EXPECT_EQ(screen_text(), before);
  rt().assign("RAN", Value(""));
  (void)areas().select(250);
  EXPECT_TRUE(X_VIEWCOL());
  EXPECT_EQ(ran(), "") << "no table in use: a beep";
}

TEST_F(XtoolsTest, SmallHelpers) {
  rt().make_public("ITEMS");
  rt().eval("ITEMS := {{\" Unu\", NIL}, {\" Doi\", NIL}, \"*Trei\"}");
  EXPECT_EQ(show(rt().eval("X_MARCPDOPT(ITEMS, 2)")), "\"\x10" "Doi\"");
  EXPECT_EQ(show(rt().eval("{ITEMS[1][1], ITEMS[3]}")), "{\" Unu\",\" Trei\"}");
  EXPECT_EQ(show(rt().eval("X_READ_HLPCOL(\"COLOANE\", \"HLP_COL\")")), "{\"codfiscal\",\"localitate\"}");
  EXPECT_EQ(show(rt().eval("X_READ_HLPCOL(\"COLOANE\", \"NIMIC\")")), "{}");

  const std::string bottom = "rindul de jos";
  for (size_t i = 0; i < bottom.size(); ++i)
    con::console().screen().put_cell(24, static_cast<int>(i), {static_cast<uint8_t>(bottom[i]), 0x07});
  keys("\"D\" Enter");
  rt().make_public("ANSWER");
  rt().assign("ANSWER", Value("N"));
  EXPECT_EQ(show(rt().eval("X_MESQRY(\"Continuati ? [D/N] : \", \"DN\", @ANSWER)")), ".T.");
  EXPECT_EQ(rt().eval("ANSWER").str(), "D");
  EXPECT_EQ(last_row(), "rindul de jos");
}

}  // namespace
}  // namespace vd::test
