// Pick lists on the virtual console: the order they open in, the value they
// type back, the built-in layouts, the definition object, the secondary
// lists and the operations menu.
#include "platform/console/keys.h"
#include "tests/userfiles/pick/pick_fixture.h"

namespace vd::picktest {
namespace {

constexpr int kJournal = 6;  // T1 in the kinds list

class PickListTest : public PickTest {
 protected:
  // Like then(), also running look() at each wait.
  void then_looking(std::vector<std::string> more, std::function<void()> look) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    vb_->set_idle_hook([this, pending, look](con::VirtualBackend& vb) {
      seen_ += screen();
      look();
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles_ < 20) vb.push_script(next);
    });
  }

  // A form of one input named `name` over a private of that name; F1
  // runs f1; its post-validation runs valid (when given).  The input's
  // value when the form ends.
  std::string run_form(const std::string& name, const std::string& start, const std::string& f1,
                       const std::string& valid = "") {
    rt().make_private(name, V(start));
    const std::string post = valid.empty() ? "NIL" : "{|| " + valid + "}";
    rt().eval("H_POPUPWINDOW(H_NEWGETWINDOW('', 2, 2, 6, 60, 'Test', NIL, {GETNEW(1, 2, {|x| IIF(x == NIL, " + name + ", " +
              name + " := x)}, '" + name + "', NIL, NIL, " + post + ", '', {|| " + f1 + "})}))");
    return rt().var(name)->str();
  }
};

TEST_F(PickListTest, JournalColumnsOpenInTheirSecondOrderAndEscPutsEverythingBack) {
  sal::X_SETFIS(kJournal);
  stand_on("p_", "B2");
  const uint32_t at = table("p_")->recno();
  int order = 0, current = 0;
  then_looking({"Down", "Esc"}, [&] {
    if (!order) order = table("p_")->order(), current = sal::X_INDEX();
  });
  EXPECT_FALSE(sal::HLP_SAL("P_", {}, true));
  EXPECT_EQ(order, 2);
  EXPECT_EQ(current, 2);  // P_ was current while the list ran
  EXPECT_EQ(sal::X_INDEX(), kJournal);
  EXPECT_EQ(table("p_")->order(), 1);
  EXPECT_EQ(table("p_")->recno(), at);
  EXPECT_EQ(typed(), std::vector<int>{});
  for (const char* shown : {"Coloane jurnal", "Col", "Denumire explicatii", "Avansuri", "Vanzari cu TVA"})
    EXPECT_NE(seen_.find(shown), std::string::npos) << shown << "\n" << seen_;
}

// The parameter names the code lists listed by their second order.
TEST_F(PickListTest, TheParameterChoosesWhichListsOpenInTheirSecondOrder) {
  ASSERT_TRUE(vdinit::append_parameters(dir_, "[VSOL2]\r\nHLP_2COL = \"G_, L_\"\r\n").ok());
  struct Case {
    const char* prefix;
    const char* alias;
    int order;
  } cases[] = {{"G_", "g_", 2}, {"P_", "p_", 1}};  // P_ no longer listed
  for (const Case& c : cases) {
    int order = 0;
    idles_ = 0;
    then_looking({"Esc"}, [&] {
      if (!order) order = table(c.alias)->order();
    });
    EXPECT_FALSE(sal::HLP_SAL(c.prefix, {}, false)) << c.prefix;
    EXPECT_EQ(order, c.order) << c.prefix;
  }
}

// The group chosen stays current in its file, back in its first order.
TEST_F(PickListTest, GroupsOpenOnTheFirstGroupAndReturnTheirCode) {
  stand_on("g_", "G1");
  then({"Enter"});
  EXPECT_TRUE(sal::HLP_SAL("G_", {}, false));
  EXPECT_EQ(typed(), keys_of("G2", true, false));
  EXPECT_EQ(text_of("g_", "SG_12"), "G2");
  EXPECT_EQ(table("g_")->order(), 1);
  EXPECT_NE(seen_.find("Servicii"), std::string::npos) << seen_;
}

// A period chosen from the journal's form input: F1 dispatches by the
// field's reference, the list opens on the period typed, and the choice is
// typed into the input with Enter, where the existence test accepts it.
TEST_F(PickListTest, APeriodPickedFromAFormInputIsTypedIntoIt) {
  sal::X_SETFIS(kJournal);
  ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
  then({"F1", "Down", "Enter"});
  EXPECT_EQ(run_form("T100", "202603", "SAL_HLPGN('T100')", "SAL_VALN('T100', T100)"), "202605");
  for (const char* shown : {"Perioade", "Perioada", "Nume perioada", "Martie", "Mai"})
    EXPECT_NE(seen_.find(shown), std::string::npos) << shown << "\n" << seen_;
  EXPECT_EQ(sal::X_INDEX(), kJournal);

  // A period that does not exist is refused with the dispatch's message.
  seen_.clear();
  idles_ = 0;
  then({"\"209912\" Enter", "Esc"});
  (void)run_form("T100", "202603", "SAL_HLPGN('T100')", "SAL_VALN('T100', T100)");
  EXPECT_NE(seen_.find("Perioada inexistenta !"), std::string::npos) << seen_;
}

// A firm field 15 wide picks by fiscal code: F1 on the journal's input
// opens the firms' picker by fiscal code, which there edits, adds and
// copies firms; called directly it only views them.
TEST_F(PickListTest, ThePickerByFiscalCodeEditsOnlyFromAFirmField) {
  sal::X_SETFIS(kJournal);
  ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
  struct Case {
    const char* name;
    std::function<void()> open;
    bool edits;
  };
  const Case cases[] = {
      {"called directly", [] { (void)rt().eval("HLP_FIRC(5, 10, 20, .F.)"); }, false},
      {"from the field",
       [this] {
         keys("F1");
         (void)run_form("T1CF", std::string(15, ' '), "SAL_HLPGN('T1CF')");
       },
       true},
  };
  for (const Case& c : cases) {
    std::string helps, shown;
    vb_->set_idle_hook([&](con::VirtualBackend& vb) {
      Window w = H_ACTWINDOW();
      if (w && w.kind() == 'f' && helps.empty()) {
        for (const V& k : w.func_keys().deref().arr()) helps += key_help(k) + "\n";
        helps += ".";
        shown = screen();
      }
      vb.push_script("Esc");
    });
    c.open();
    vb_->set_idle_hook(nullptr);
    (void)typed();
    EXPECT_NE(shown.find("Cod fiscal"), std::string::npos) << c.name << "\n" << shown;
    EXPECT_NE(helps.find("Alt V      - Vizualizare firma"), std::string::npos) << c.name << "\n" << helps;
    for (const char* key : {"Alt M      - Modificare firma", "Alt A      - Adaugare firma", "Alt C      - Creare firma"})
      EXPECT_EQ(helps.find(key) != std::string::npos, c.edits) << c.name << ": " << key << "\n" << helps;
  }
  EXPECT_EQ(sal::X_INDEX(), kJournal);
}

// The journal of records returns, to an input whose code ends in 07X, the
// date of its record as day/month/two-digit year; to one ending in 050 the
// document number.
TEST_F(PickListTest, TheRecordsListReturnsByTheInputAsking) {
  sal::X_SETFIS(kJournal);
  then({"F1", "Enter", "Enter"});
  EXPECT_EQ(run_form("T107X", "        ", "HLP_SAL('T_', NIL, NIL, NIL, .F.)"), "15/03/26");
  idles_ = 0;
  then({"F1", "Enter", "Enter"});
  EXPECT_EQ(xb::text::rtrim(run_form("T1050", "        ", "HLP_SAL('T_', NIL, NIL, NIL, .F.)")), "F100");
  // Outside a form nothing is returned.
  idles_ = 0;
  then({"Enter"});
  EXPECT_TRUE(sal::HLP_SAL("T_", {}, false));
  EXPECT_EQ(typed(), std::vector<int>{});
}

TEST_F(PickListTest, ADefinitionObjectGivesColumnsTitleAndReturnedField) {
  V o = rt().eval("HLP_SALC():Init('A', {'P_03', {{'CAMP', 'P_031'}, {'CHEIE', .T.}, {'COLACT', .T.}}}, 'Pe nume', '', 0)");
  stand_on("p_", "C3");
  then({"Enter"});
  rt().make_private("OHLP", o);
  EXPECT_TRUE(rt().eval("HLP_SAL('P_', NIL, NIL, NIL, .T., OHLP)").logical());
  EXPECT_EQ(typed(), keys_of("Avansuri", true, true));
  EXPECT_NE(seen_.find("Coloane jurnal / Pe nume"), std::string::npos) << seen_;

  // Init keeps "F" and "a" only; what is no list or empty becomes nothing.
  V odd = rt().eval("HLP_SALC():Init('X', 'P_03', '', '  ')");
  rt().make_private("OODD", odd);
  EXPECT_EQ(rt().eval("OODD:otype").str(), "A");
  EXPECT_TRUE(rt().eval("EMPTY(OODD:fld_list)").logical());
  EXPECT_TRUE(rt().eval("OODD:title == NIL .AND. OODD:keyE == NIL").logical());
  EXPECT_EQ(rt().eval("OODD:ncol").n(), 0);
}

// Ready columns are used as they are: the first navigable one with an index
// order gives the value, unless the definition has a key formula; a list
// that holds anything else gives no pick list.
TEST_F(PickListTest, AReadyDefinitionReturnsItsIndexedColumnOrItsFormula) {
  const std::string ready =
      "{H_NEWFCOLUMN('Nume', {|| SP_031}, NIL, 'N'), H_NEWFCOLUMN('Cod', {|| SP_03}, NIL, '', NIL, NIL, 1), "
      "H_NEWFCOLUMN('Explicatii', {|| SP_032}, NIL, '', NIL, NIL, 2)}";
  struct Case {
    const char* name;
    std::string columns;
    const char* formula;
    const char* typed;  // nullptr: no list
  } cases[] = {
      {"the indexed column", ready, "", "C3"},
      {"the key formula", ready, "P_031", "Avansuri"},
      {"a number", "{H_NEWFCOLUMN('Nr', {|| RECNO() * 10}, NIL, '', NIL, NIL, 1)}", "", "30"},
      {"field codes", "{'P_03', 'P_031'}", "", nullptr},
      {"short columns", "{{'Cod'}, {'Nume', {|| SP_031}}}", "", nullptr},
  };
  for (const Case& c : cases) {
    stand_on("p_", "C3");
    idles_ = 0;
    then({"Enter"});
    rt().make_private("OHLP", rt().eval("HLP_SALC():Init('F', " + c.columns + ", '', '" + c.formula + "', 0)"));
    seen_.clear();
    EXPECT_EQ(rt().eval("HLP_SAL('P_', NIL, NIL, NIL, .F., OHLP)").logical(), c.typed != nullptr) << c.name;
    EXPECT_EQ(typed(), c.typed ? keys_of(c.typed, true, false) : std::vector<int>{}) << c.name;
    if (!c.typed) {
      EXPECT_EQ(seen_, "") << c.name;
    }
  }
}

TEST_F(PickListTest, SecondaryListsAreOfferedWhenThereAreTwo) {
  EXPECT_TRUE(sal::SAL_HLPFM(V("L_")).is_nil());
  const V menu = sal::SAL_HLPFM(V("U9"));
  ASSERT_TRUE(menu.is_block());
  then({"Down", "Enter", "Down", "Enter"});
  EXPECT_TRUE(eval_action(menu).logical());
  // Window 02 returns its formula, the category's name.
  EXPECT_EQ(typed(), keys_of("Mari", true, false));
  for (const char* shown : {"Ferestre de ajutor", "Categorii pe cod", "Categorii pe nume"})
    EXPECT_NE(seen_.find(shown), std::string::npos) << shown << "\n" << seen_;

  // By a descriptor of the journal whose reference is the user file.
  sal::X_SETFIS(kJournal);
  ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
  EXPECT_TRUE(sal::SAL_HLPFM(V::num(4)).is_block());
  EXPECT_TRUE(sal::SAL_HLPFM(V::num(1)).is_nil());
  // The user files referenced by alias.
  const auto& referenced = sal::READ_HLP_DEFINITIONS();
  ASSERT_EQ(referenced.size(), 1u);
  EXPECT_EQ(referenced[0], (std::pair<std::string, int>{"u9  ", 1}));
}

TEST_F(PickListTest, TheOperationsMenuShowsTheRecordWindowsThatView) {
  // The record window's own view, on the category the list stands on.
  rt().make_public("H_APPLCODE");
  rt().assign("H_APPLCODE", V("M"));
  then({"Down", "F10", "Enter", "Esc", "Esc"});
  EXPECT_FALSE(sal::HLP_SAL_XX("U9", 1));
  const size_t view = seen_.find("VIZUALIZARE");
  ASSERT_NE(view, std::string::npos) << seen_;
  EXPECT_NE(seen_.find("K2", view), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Operatii/categorii"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("01 Fisa categoriei"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("02 Modificare"), std::string::npos) << seen_;
}

// A category's parent is looked up and picked in the categories' own file
// while one of them is being worked on: neither moves the file off it.
TEST_F(PickListTest, ATestOrListOverTheCurrentFileKeepsItsRecord) {
  constexpr int kCategories = 8;  // U9 in the kinds list
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"the existence test of the parent",
       [] { EXPECT_EQ(sal::valn_message(V("U9P"), V("K2")), ""); }},
      {"a pick-list window chosen from",
       [this] {
         then({"Down", "Enter"});
         EXPECT_TRUE(sal::HLP_SAL_XX("U9", 1));
         EXPECT_EQ(typed(), keys_of("K2", true, true));
       }},
  };
  for (const Case& c : cases) {
    idles_ = 0;
    sal::X_SETFIS(kCategories);
    ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
    stand_on("u9", "K1");
    c.run();
    EXPECT_EQ(text_of("u9", "SU9A"), "K1") << c.name;
    EXPECT_EQ(sal::X_INDEX(), kCategories) << c.name;
  }
}

// F1 on a browse column offers the same lists without Enter; a column
// without a reference gets the plain filter help.
TEST_F(PickListTest, ABrowseColumnsHelpTypesWithoutEnter) {
  sal::X_SETFIS(kJournal);
  ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
  stand_on("p_", "A1");
  then({"Enter"});
  EXPECT_TRUE(rt().eval("SAL_HLPF('T103')").logical());
  EXPECT_EQ(typed(), keys_of("A1", true, false));
  idles_ = 0;
  seen_.clear();
  then({"Esc"});
  EXPECT_TRUE(sal::SAL_HLPF(V("T107X")));
  EXPECT_EQ(sal::X_INDEX(), kJournal);
  EXPECT_NE(seen_.find("SELECTARE COD SAU NUME"), std::string::npos) << seen_;
}

TEST_F(PickListTest, TheTermsListTypesTheTermAndABlank) {
  then({"Enter"});
  EXPECT_TRUE(sal::HLP_N8({}, true));
  EXPECT_EQ(typed(), keys_of("SC ", false, true));
  EXPECT_NE(seen_.find("Termeni formule"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vd::picktest
