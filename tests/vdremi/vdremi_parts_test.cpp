// The parts of VDREMI's main module that need no running program: which
// batch codes are packages, the main menu's bars as the user-file kinds
// make them, the late binding of menu actions, the hot keys' texts, and
// the small switches scripts ask.
#include <gtest/gtest.h>

#include "framework/functions.h"
#include "framework/session/hend.h"
#include "vdremi/vdremi.h"
#include "vdremi/vdremi_batch.h"
#include "vdremi/vdremi_internal.h"
#include "vdremi/vdremi_menu.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd::test {
namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

TEST(BatchCodes, PackagesGoToTheirFunctionWithTheWholeCode) {
  struct Case {
    const char* code;
    bool impexp;
    const char* function;
    const char* log_text;
  };
  const Case cases[] = {
      {"ENOMM", true, "NOMM_EXPORT", "Export: ENOMM"},
      {"ENOMM_2024_ALL", true, "NOMM_EXPORT", "Export: ENOMM_2024_ALL"},
      {"INOMM1", true, "NOMM_IMPORT", "Import: INOMM1"},
      {"ITRAN", true, "TRAN_IMPORT", "Import: ITRAN"},
      {"ETRANX", true, "TRAN_EXPORT", "Export: ETRANX"},
      {"IFAC_01", true, "FAC_IMPORT", "Import: IFAC_01"},
      {"EFAC_", true, "FAC_EXPORT", "Export: EFAC_"},
      {"IINC_A", true, "INC_IMPORT", "Import: IINC_A"},
      {"EINC_A", true, "INC_EXPORT", "Export: EINC_A"},
      {"EFURF", true, "FURF_EXPORT", "Export: EFURF"},
      {"EFACF9", true, "FACF_EXPORT", "Export: EFACF9"},
      {"ELOTF", true, "LOTF_EXPORT", "Export: ELOTF"},
      {"IMPEXP", true, "", "Import: IMPEXP"},
      {"IMPEXP_ZI", true, "", "Import: IMPEXP_ZI"},
      {"ENOM", false, "", "Export: ENOM"},      // four characters are no prefix
      {"EFAC1", false, "", "Export: EFAC1"},
      {"IMPEX", false, "", "Import: IMPEX"},
      {"RAPORT", false, "", "RAPORT"},
      {"$", false, "", "$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(is_impexp_code(c.code), c.impexp);
    // An empty function name comes back both for non-packages and for the IMPEXP codes, which are
    // packages without a per-table function.
    EXPECT_EQ(impexp_function(c.code), c.function);
    EXPECT_EQ(impexp_log_text(c.code), c.log_text);
  }
}

// SetUp registers the external functions, clears the program state and creates the program's
// variables, which kinds_on and the menu builders read. It then installs a 25x80 virtual console.
// TearDown undoes all of it and puts default_exclusive back, because ScriptSwitches turns it on.
class MainModule : public ::testing::Test {
 protected:
  void SetUp() override {
    FUNCTIIEXTERNE(rt().registry());
    vdremi::reset_program();
    vdremi::create_program_variables();
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
  }
  void TearDown() override {
    vdremi::reset_program();
    reset_keys();
    (void)dbf::WorkAreas::of(rt()).close_all();
    dbf::WorkAreas::of(rt()).default_exclusive = false;
    con::set_console(nullptr);
  }

  // Switches on the kinds named (with their list names), every other off.
  static void kinds_on(const std::vector<std::pair<std::string, std::string>>& on) {
    // Each X_FISIERE entry holds the kind's code in its first slot and its list name in the
    // second; a blank first slot is how a kind is switched off here. Codes in `on` that match no
    // entry are ignored, and when a code is listed twice the later name wins.
    Value list = vdremi::var_value("X_FISIERE");
    for (Value& entry : list.arr()) {
      xb::Array& e = entry.arr();
      const std::string code = e[0].str();
      e[0] = Value("");
      for (const auto& [c, name] : on)
        if (c == code) {
          e[0] = Value(code);
          e[1] = Value(name);
        }
    }
  }

  // Captions keep their padding, so the comparisons below also check each bar's width.
  static std::vector<std::string> texts(const MainMenuBar& b) {
    std::vector<std::string> out;
    for (const MainMenuItem& i : b.items) out.push_back(i.text);
    return out;
  }

  // Throws rather than returning an empty bar, so a renamed bar fails loudly instead of being
  // compared as having no items.
  static const MainMenuBar& bar(const std::vector<MainMenuBar>& bars, const std::string& text) {
    for (const MainMenuBar& b : bars)
      if (b.text == text) return b;
    throw std::runtime_error("no bar " + text);
  }
};

// Separator items are n copies of one byte, where n is the width of the bar's padded captions,
// e.g. 18 for Intrari.
std::string line(size_t n) { return std::string(n, '\xC4'); }

// With every kind off there are nine bars, and each bar's captions are padded to its widest one.
// In Cataloage, "Nomenclator articole" has 20 characters, so "Grupe de articole" (17) gets 3
// trailing spaces. Incasari/Plati and Terminare have no pull-down at all.
TEST_F(MainModule, TheBarsWithoutUserFileKinds) {
  kinds_on({});
  std::vector<MainMenuBar> bars = main_menu_bars();
  std::vector<std::string> names;
  for (const MainMenuBar& b : bars) names.push_back(b.text);
  EXPECT_EQ(names, (std::vector<std::string>{"Cataloage", "Intrari", "Stocuri", "Iesiri", "Incasari/Plati",
                                             "Contab.", "Parti", "Tipuri", "Terminare"}));
  EXPECT_EQ(texts(bar(bars, "Cataloage")),
            (std::vector<std::string>{"Nomenclator articole", "Grupe de articole   ", "Unitati de masura   ",
                                      "Taxe vamale         ", "Cote TVA            ", "Accize              ",
                                      "Cursuri de schimb   ", "Constante si functii"}));
  EXPECT_EQ(texts(bar(bars, "Intrari")),
            (std::vector<std::string>{"Receptii/Intrari  ", "Loturi de intrare ", line(18), "Fise furnizori    ",
                                      line(18), "Furnizori/articole"}));
  EXPECT_EQ(texts(bar(bars, "Stocuri")),
            (std::vector<std::string>{"Loturi de stoc ", line(15), "Fise de magazie"}));
  EXPECT_EQ(texts(bar(bars, "Iesiri")),
            (std::vector<std::string>{"Facturi/Iesiri  ", "Loturi de iesire", line(16), "Fise clienti    ",
                                      line(16), "Clienti/articole"}));
  EXPECT_TRUE(bar(bars, "Incasari/Plati").items.empty());
  EXPECT_EQ(texts(bar(bars, "Contab.")),
            (std::vector<std::string>{"Contare           ", "Functii de conturi", "Luna curenta      "}));
  EXPECT_EQ(texts(bar(bars, "Parti")),
            (std::vector<std::string>{"Firme     ", "Persoane  ", "Gestiuni  ", "Sectii    ", line(10),
                                      "Localitati", "Judete    ", "Tari      "}));
  EXPECT_EQ(texts(bar(bars, "Tipuri")),
            (std::vector<std::string>{"Jurnale  ", "Documente", line(9), "Dictionar", "Parametri"}));
  EXPECT_TRUE(bar(bars, "Terminare").items.empty());
}

// Cataloage gains four items over its base eight: Numerotari (X2) right after the base items, then
// a separator, then N9 and J_ in list order. Every caption there is widened to 27.
TEST_F(MainModule, ActiveKindsAddTheirItemsAndWidenTheirBars) {
  kinds_on({{"X2", "Numerotari"}, {"N9", "Clasificari ale articolelor"}, {"J_", "Notite"},
            {"F3", "Contracte furnizori"}, {"C5", "Avize"}, {"X3", "Tabele"}, {"N6", "Coduri"}});
  std::vector<MainMenuBar> bars = main_menu_bars();
  // "Clasificari ale articolelor" is 11+1+3+1+11 = 27 characters, so it alone carries no padding.
  const size_t w = 27;  // the widest kind name of the bar
  std::vector<std::string> cat = texts(bar(bars, "Cataloage"));
  ASSERT_EQ(cat.size(), 12u);
  EXPECT_EQ(cat[0], "Nomenclator articole" + std::string(w - 20, ' '));
  EXPECT_EQ(cat[8], "Numerotari" + std::string(w - 10, ' '));
  EXPECT_EQ(cat[9], line(w));
  EXPECT_EQ(cat[10], "Clasificari ale articolelor");  // N9 before J_; N5 is off and has no item
  EXPECT_EQ(cat[11], "Notite" + std::string(w - 6, ' '));
  std::vector<std::string> in = texts(bar(bars, "Intrari"));
  // Six base items, then a separator of width 19 (the length of "Contracte furnizori") and the F3
  // item.
  EXPECT_EQ(in.size(), 8u) << "F5 off: no item; F3 on: a separator and its item at the end";
  EXPECT_EQ(in[6], line(19));
  EXPECT_EQ(in[7], "Contracte furnizori");
  std::vector<std::string> out = texts(bar(bars, "Iesiri"));
  EXPECT_EQ(out[2], "Avize           ") << "C5 after the issue lots";
  EXPECT_EQ(out.size(), 7u) << "C3 off: no closing separator";
  // The active X3 and N6 items go after Dictionar, and a separator then sets Parametri apart.
  EXPECT_EQ(texts(bar(bars, "Tipuri")),
            (std::vector<std::string>{"Jurnale  ", "Documente", line(9), "Dictionar", "Tabele   ", "Coduri   ",
                                      line(9), "Parametri"}));
}

// Bars and items are counted from 1 here. Bar 2 item 1 and bar 4 item 1 are the first entries of
// Intrari and Iesiri, and their actions yield true so the menu comes back. Terminare, with no
// items, is reached as item 0 and yields false. An item or bar beyond the menu gives NIL instead
// of an action.
TEST_F(MainModule, ItemsWhoseOperationIsNotInTheProgramYetDoNothing) {
  std::vector<MainMenuBar> bars = main_menu_bars();
  for (auto [b, i] : {std::pair{4, 1}, std::pair{2, 1}}) {
    Value r = eval_action(main_menu_action(bars, b, i));
    EXPECT_TRUE(r.is_logical() && r.logical()) << b << "/" << i << ": the menu comes back";
  }
  EXPECT_FALSE(eval_action(main_menu_action(bars, 9, 0)).logical()) << "Terminare";
  EXPECT_TRUE(main_menu_action(bars, 1, 99).is_nil());
  EXPECT_TRUE(main_menu_action(bars, 10, 0).is_nil());
}

// The stock cards' item follows the card layout and the user-file kind's
// item runs its pull-down, each reached by its registered name when chosen
// (what they open is tested on the demo database and with the user files).
TEST_F(MainModule, ItemsNameTheirOperation) {
  kinds_on({{"J_", "Notite"}});
  // The block's text names the operation with "(...)" rather than holding it. The layout is
  // therefore read each time the bars are built: layout 0 gives OP_LOTF0 and layout 1 gives
  // OP_LOTF1.
  for (auto [layout, text] : {std::pair{0, "{|| OP_LOTF0(...)}"}, {1, "{|| OP_LOTF1(...)}"}}) {
    vdremi::program().stock_card_layout = layout;
    EXPECT_EQ(main_menu_action(main_menu_bars(), 3, 3).block()->text(), text);
  }
  // With only J_ on, Cataloage has 8 base items, a separator and Notite, so Notite is item 10. J_
  // is the 13th X_FISIERE entry, which gives PullDwnOp (13).
  EXPECT_EQ(main_menu_action(main_menu_bars(), 1, 10).block()->text(), "{|| PullDwnOp (13)}");
}

TEST_F(MainModule, EveryHotKeyIsInstalledWithItsHelpText) {
  vdremi::install_hot_keys();
  const std::pair<int, const char*> keys[] = {
      {-3, "F4         - Insumare coloana selectata"},
      {-13, "Shift F4   - Afisare continut coloana"},
      {-23, "Ctrl  F4   - Vizualizare campuri"},
      {-4, "F5         - Cursuri de schimb"},
      {-24, "Ctrl  F5   - Editare Comenzi/Utilitare"},
      {-5, "F6         - Modificare temporara luna curenta"},
      {-6, "F7         - Informatii"},
      {-7, "F8         - Imprimare"},
      {-8, "F9         - Calculator"},
      {-18, "Shift F9   - Calendar  "},
      {-20, "Ctrl F1    - Notite"},
  };
  for (const auto& [code, help] : keys) {
    Value key;
    ASSERT_TRUE(H_ISGLOBALKEY(code, &key)) << code;
    EXPECT_EQ(key_help(key), help);
  }
  // The count proves install_hot_keys adds no global key beyond the eleven listed.
  EXPECT_EQ(global_keys().arr().size(), std::size(keys));
}

TEST_F(MainModule, ScriptSwitches) {
  struct Case {
    const char* expr;
    const char* value;
  };
  // With no argument M_IMPEXPC returns the stored code, which starts empty. A text argument is
  // stored uppercased, a non-text one leaves the stored code as it was, and an empty text clears
  // it.
  EXPECT_EQ(rt().eval("M_IMPEXPC()").str(), "");
  EXPECT_EQ(rt().eval("M_IMPEXPC('enomm_1')").str(), "ENOMM_1");
  EXPECT_EQ(rt().eval("M_IMPEXPC(5)").str(), "ENOMM_1") << "only a text is stored";
  EXPECT_EQ(rt().eval("M_IMPEXPC('')").str(), "");
  // Both the "$" start argument and exclusive default opening are set before the switches are
  // read; TearDown restores the exclusive default.
  vdremi::program().mode_arg = "$";
  dbf::WorkAreas::of(rt()).default_exclusive = true;
  const Case cases[] = {
      {"X_OPTLOC('R')", "F"}, {"X_OPTLOC('$')", "T"}, {"X_OPTLOC('Z')", "T"}, {"X_DEPANARE()", "F"},
      {"X_VDREMO()", "F"},    {"X_FSIMPL()", "F"},    {"T_PERIOD()", "T"},    {"VF_CLAS()", "F"},
  };
  for (const Case& c : cases) {
    Value v = rt().eval(c.expr);
    ASSERT_TRUE(v.is_logical()) << c.expr;
    EXPECT_EQ(v.logical() ? "T" : "F", std::string(c.value)) << c.expr;
  }
  // GET_LOTFV gives 0 when the catalogue lists no stock-card table.
  EXPECT_EQ(rt().eval("GET_LOTFV()").n(), 0) << "no stock-card table catalogued";
  EXPECT_TRUE(rt().eval("OP_CART()").is_nil());
  EXPECT_TRUE(rt().eval("HLP_CLAS()").is_nil());
}

// Calls the function named by its first argument with no arguments, so that function runs with
// CALLER_FN as its caller.
Value caller_fn(xb::Args& a) {
  std::vector<Value> none;
  return a.rt().call(std::string_view(a.str(1)), std::span<Value>(none));
}

// Both lookups end the program through a ProgramEnd at level 1 rather than returning. The message
// names the function that called them, so the expected text is the same for both.
TEST_F(MainModule, CorrespondenceLookupsEndTheProgramNamingTheirCaller) {
  rt().registry().add("CALLER_FN", caller_fn);
  for (const char* fn : {"HLP_COR", "VF_COR"}) {
    try {
      rt().eval(std::string("CALLER_FN('") + fn + "')");
      ADD_FAILURE() << fn << " returned";
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.level, 1);
      EXPECT_EQ(e.message, "CALLER_FN implementat local !") << fn;
    }
  }
}

TEST_F(MainModule, TheProgramsVariablesExistBeforeTheStart) {
  // These exist straight after create_program_variables in SetUp, before any start routine runs.
  EXPECT_EQ(rt().eval("H_APPLIDNT[2] + ' ' + H_APPLIDNT[3]").str(), "vDREMA V 8.E0.4");
  EXPECT_EQ(rt().eval("H_APPLCODE").str(), "M");
  EXPECT_EQ(rt().eval("NRFER").str(), "  ");
  EXPECT_EQ(rt().eval("LEN(X_FISIERE)").n(), 18);
  // X_FISIERE has 18 kind entries. The 1st, 13th and 18th hold the codes Q1, J_ and U5, and only
  // the first entry carries a sixth slot.
  EXPECT_EQ(rt().eval("X_FISIERE[1][1] + X_FISIERE[13][1] + X_FISIERE[18][1]").str(), "Q1J_U5");
  EXPECT_EQ(rt().eval("LEN(X_FISIERE[1])").n(), 6) << "Q1 has a sixth slot";
  EXPECT_EQ(rt().eval("LEN(X_FISIERE[2])").n(), 5);
  EXPECT_EQ(rt().eval("LEN(PGETWEB)").n(), 2);
  // These are declared but left NIL until the start fills them, while the date variables below
  // already hold dates.
  for (const char* v : {"FIL_NOMM", "FIL_TFIS", "FIL_STAT", "FIL_J_", "X_9", "HCIF_CIF", "T_PART394"})
    EXPECT_TRUE(rt().var(v) && rt().var(v)->deref().is_nil()) << v;
  for (const char* v : {"DATAMARFA", "DATAARHIVA", "DATACURENTA", "DATAAPPL", "DATA_INC", "DATA_SF"})
    EXPECT_TRUE(rt().var(v) && rt().var(v)->deref().is_date()) << v;
  EXPECT_GT(vdremi::program_aliases().size(), 100u);
}

}  // namespace
}  // namespace vd::test
