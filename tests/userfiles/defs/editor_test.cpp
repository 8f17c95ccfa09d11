// The definitions editor on screen: the browse under its menu bar, the
// form of each kind, its checks, and the saves it leads to.
#include "framework/data/catalog.h"
#include "tests/userfiles/defs/defs_fixture.h"

namespace vd::test {
namespace {

// Each test queues its keystrokes and then runs OP_TFL. It checks the captured screens in shots,
// and after the editor returns it checks the tfl table through stored().
class DefsEditorTest : public DefsTest {
 protected:
  // Only the position is set before each test. Unlike open_defs, no alias is opened here, so the
  // editor runs from that state.
  void SetUp() override { ASSERT_GT(sal::X_SETFIS(1), 0); }

  // The steps are queued first, since OP_TFL reads them while it runs. Its result must be logical
  // true once the last step, usually Esc, has left the editor.
  void run_editor(std::vector<std::string> steps) {
    then(std::move(steps), 40);
    EXPECT_TRUE(call("OP_TFL", {}).logical());
  }

  // This opens tfl again after the editor has returned, so the lookup reads what was saved. It is
  // empty when K1 has no definition of that kind and number.
  std::optional<sal::Definition> stored(char kind, const char* nr) {
    EXPECT_TRUE(H_USEALIAS({"tfl"}, V(), "", 0));
    return sal::find_definition("K1", kind, nr);
  }

  // All captured screens are searched as one text, so a match on any screen counts, whatever
  // screen it came from and in whatever order.
  bool shown(const std::string& text) const { return all_shots().find(text) != std::string::npos; }
};

// The three steps give at least three screens. The first screen is the browse under its menu bar,
// and the last one is the group view that Fereastra > Grupe listare opened.
TEST_F(DefsEditorTest, TheBrowseShowsCountsOrGroups) {
  // Fereastra > Grupe listare.
  run_editor({"Enter", "Down Enter", "Esc"});
  ASSERT_GE(shots.size(), 3u);
  const std::string& first = shots[0];
  EXPECT_NE(first.find("Operatii, ferestre si liste / Foi de parcurs"), std::string::npos) << first;
  EXPECT_NE(first.find("Fereastra\xB3Vizualiz\xB3Modif.\xB3Operatii\xB3" "Adaugare\xB3Stergere\xB3Listare sel.\xB3"
                       "Esc-revenire"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("Fisier\xB3  Tip   \xB3Nr\xB3" "Denumire              \xB3TipF/L\xB3GrUt-Da\xB3GrUt-Nu\xB3NrCmp \xB3Latime"),
            std::string::npos)
      << first;
  // Window 01 shows 4 fields and width 47, the same numbers that RecountingFieldsAndWidths derives
  // from the fields' widths.
  EXPECT_NE(first.find("K1     FISIER   01 Toate cursele                                    4     47"), std::string::npos)
      << first;
  // List 03 is of kind E, so its width shows as "-", as TFL_AFLAT shows a zero width.
  EXPECT_NE(first.find("K1     LISTA    03 Fise curse             E                         3      -"), std::string::npos);
  EXPECT_TRUE(shown("Grupe utilizator, latime")) << all_shots();
  const std::string& groups = shots.back();
  EXPECT_NE(groups.find("Grupa1\xB3Grupa2\xB3Grupa3"), std::string::npos) << groups;
  EXPECT_NE(groups.find("01 Curse pe autovehicule  L      K1G    K1H    K1J"), std::string::npos) << groups;
}

// Ctrl-Y before the typed text makes the name exactly "Toate foile". Ctrl-W leaves the form, and
// Enter answers "Salvati ?", so the change is saved.
TEST_F(DefsEditorTest, EditingAFileWindow) {
  run_editor({"Down Down Down Right Right Enter", "Ctrl-Y \"Toate foile\" Enter", "Ctrl-W", "Enter", "Esc"});
  EXPECT_TRUE(shown("MODIFICARE TIP FEREASTRA FISIER / Foi de parcurs")) << all_shots();
  EXPECT_TRUE(shown("Tip/nr. : FISIER  /01"));
  EXPECT_TRUE(shown("Filtru cimp    :        ="));
  EXPECT_TRUE(shown("Tip fereastra  :"));
  EXPECT_TRUE(shown("Coloana inceput: 0"));
  EXPECT_TRUE(shown("Cheie returnata:"));
  EXPECT_TRUE(shown("Numar cimpuri:    4"));
  EXPECT_TRUE(shown("Latime:   47"));
  EXPECT_TRUE(shown("Salvati ?"));
  std::optional<sal::Definition> d = stored('2', "01");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name, "Toate foile");
  // One saved change leaves nb_upd at 1.
  EXPECT_EQ(d->nb_upd, 1);
}

// The first number typed, "1", is padded to 01 and refused because operation 01 exists. The number
// 5 is then taken. The letters "FA" are refused, and "F-" replaces them before the save.
TEST_F(DefsEditorTest, AddingAnOperationChecksItsNumberAndLetters) {
  run_editor({"Right Right Right Right Enter", "Down Down Enter", "\"1\" Enter", "Ctrl-Y \"5\" Enter",
              "\"Noua operatie\" Enter Enter Enter Enter", "\"FA\" Enter", "Ctrl-Y \"F-\" Enter", "Ctrl-W", "Enter",
              "Esc"});
  EXPECT_TRUE(shown("ADAUGARE TIP OPERATIE / Foi de parcurs")) << all_shots();
  EXPECT_TRUE(shown("OPERATIE / 01 - existent !")) << all_shots();
  EXPECT_TRUE(shown("Operatiile \"F\" si \"A\" se exclud reciproc !")) << all_shots();
  std::optional<sal::Definition> d = stored('1', "05");
  ASSERT_TRUE(d) << all_shots();
  EXPECT_EQ(d->name, "Noua operatie");
  EXPECT_EQ(d->letters, "F-");
  // kind_name returns the name padded with blanks, so the check trims it first.
  EXPECT_EQ(xb::text::trim(defs::kind_name('1')), "OPERATIE");
}

// Outside the troubleshooting mode the definitions are read-only: a copy
// is refused before its window opens.
TEST_F(DefsEditorTest, ReadOnlyDefinitionsRefuseACopy) {
  // With tfl's catalog access set to "R", the copy has to be refused before its COPIERE form
  // appears.
  set_catalog_access_mode(catalog_entry("tfl"), "R");
  // Both lookups are compared, so the test passes whether definition 02 exists or not, as long as
  // the refused copy leaves it as it was.
  const std::optional<sal::Definition> before = stored('2', "02");
  // Operatii > Copiere.
  run_editor({"Right Right Right Enter", "Enter", "Enter", "Esc"});
  EXPECT_TRUE(shown("ACCES INTERZIS")) << all_shots();
  EXPECT_FALSE(shown("COPIERE TIP")) << all_shots();
  const std::optional<sal::Definition> after = stored('2', "02");
  ASSERT_EQ(before.has_value(), after.has_value());
  if (before) {
    EXPECT_EQ(before->name, after->name);
  }
}

// A record window's and an operation's formulas are code every station
// runs: changing a definition asks the developer password besides the
// program's own, once a run.  Esc at the question refuses the change
// before its form; the developer's answer opens it.
TEST_F(DefsEditorTest, OnlyTheDeveloperChangesADefinition) {
  // The source gives "dezv1" while the answer typed is "DEZV1", so the case expects the check to
  // accept the upper-case answer.
  set_developer_password_source([] { return std::string("dezv1"); });
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // Modif. on the file window 01, then
    const char* stored_name;
  };
  const Case cases[] = {
      {"Esc at the question", {"Down Down Down Right Right Enter", "Esc"}, "Toate cursele"},
      {"the developer",
       {"Down Down Down Right Right Enter", "\"DEZV1\" Enter", "Ctrl-Y \"Toate foile\" Enter", "Ctrl-W", "Enter",
        "Esc"},
       "Toate foile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tools are closed again before each case, so the password question is asked in both runs
    // and not only in the first.
    set_developer_tools_state(DevToolsState::kClosed);
    shots.clear();
    run_editor(c.steps);
    EXPECT_TRUE(shown("Parola dezvoltator")) << all_shots();
    // The case is refused exactly when the name is expected to stay "Toate cursele".
    const bool refused = std::string(c.stored_name) == "Toate cursele";
    EXPECT_EQ(shown("ACCES INTERZIS"), refused) << all_shots();
    EXPECT_EQ(shown("MODIFICARE TIP FEREASTRA FISIER"), !refused) << all_shots();
    std::optional<sal::Definition> d = stored('2', "01");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name, c.stored_name);
  }
  // The source is cleared so that later tests do not meet a password question.
  set_developer_password_source(nullptr);
}

// The "D" answers "Stergeti ?". Only operation 02, the one the cursor stood on, must be gone,
// while 01 stays.
TEST_F(DefsEditorTest, DeletingAskesFirst) {
  run_editor({"Down Down Right Right Right Right Right Enter", "\"D\"", "Esc"});
  EXPECT_TRUE(shown("STERGERE TIP OPERATIE / Foi de parcurs")) << all_shots();
  EXPECT_TRUE(shown("Stergeti ?"));
  EXPECT_FALSE(stored('1', "02")) << all_shots();
  EXPECT_TRUE(stored('1', "01"));
}

TEST_F(DefsEditorTest, AListShowsItsKindDensityAndGroups) {
  // In document-type mode the list form's kind prompt also offers "Document", as the expected text
  // shows.
  set_var("TDOC_MODE", V(true));
  run_editor({"Down Down Down Down Down Down Down Down Right Enter", "Esc", "Esc"});
  EXPECT_TRUE(shown("VIZUALIZARE TIP LISTA / Foi de parcurs")) << all_shots();
  EXPECT_TRUE(shown("Antet: ' - parc auto';'Sectia 1'"));
  EXPECT_TRUE(shown("Lista, Centralizator, Extras, eXcel/openoffice, Document sau Programat: L"));
  EXPECT_TRUE(shown("Numar extrase pe orizontala:  0"));
  EXPECT_TRUE(shown("Densitate (8/6 Lpi, necompletat=6 Lpi):"));
  EXPECT_TRUE(shown("Grupa1  Grupa2  Grupa3"));
  EXPECT_TRUE(shown("Criteriu grupare  (cimpul)    :  K1G     K1H     K1J")) << all_shots();
  EXPECT_TRUE(shown("Salt pagina dupa grupa ? [D,N]:"));
  EXPECT_TRUE(shown("Numar cimpuri:    8"));
}

// Each case puts tfl on a row added here, reads it into the buffer and shows it in view mode
// ("V"). The queued Esc leaves the form, and TFL_GETS then returns false.
TEST_F(DefsEditorTest, TheFormOfEachKind) {
  add_rows("tfl", {def("K1", " ", "01", "La deschidere", {{"OPER1", V("X_A := 1")}}),
                   def("K1", "0", "02", "Initiala", {{"FILC", V("K1G")}, {"FILV", V("'B-10-ABC'")}}),
                   def("K1", "3", "03", "Mixta", {{"TIPL", V("m")}, {"FILT", V("SK1A")}, {"TIPF", V("VM")}}),
                   def("K1", "7", "0A", "Export", {{"TIPL", V("C")}, {"FILT", V("SK1K > 0")}})});
  open_defs();
  struct Case {
    char kind;
    const char* nr;
    std::vector<std::string> texts;
  } cases[] = {
      {' ', "01", {"VIZUALIZARE TIP OPERATIE / Foi de parcurs", "Tip/nr. : INC./SF./01", "Actiune: X_A := 1"}},
      {'0', "02",
       {"Tip/nr. : INITIAL /02", "Filtru tip cimp", " cimp   : K1G    =", " valoare: 'B-10-ABC'", "Formule",
        "-fisier :", "-articol:"}},
      {'3', "03",
       {"VIZUALIZARE TIP FEREASTRA ARTICOL / Foi de parcurs", "Filtru: cimp   :        =", "Cheie ciclare  : SK1A",
        "Operatii: VM", "Coloane : m", "Actiune :", "Numar cimpuri:    -"}},
      {'7', "0A",
       {"VIZUALIZARE TIP EXPORT / Foi de parcurs", "Tip export ? [Articol, Cimp]: C", "Filtru expresie: SK1K > 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + c.nr);
    shots.clear();
    go_to(c.kind, c.nr);
    // Each case reads its buffer inside its own private scope.
    xb::Runtime::PrivateScope scope(rt);
    defs::read_buffer();
    then({"Esc"});
    EXPECT_FALSE(defs::TFL_GETS("V"));
    for (const std::string& t : c.texts) EXPECT_TRUE(shown(t)) << t << "\n" << all_shots();
  }
}

// X_OPER "A" makes the form an addition. The number is left blank, so the typed "8" must come back
// padded as "08".
TEST_F(DefsEditorTest, ANamedListNeedsAKind) {
  open_defs();
  rt.make_private("X_OPER", V("A"));
  defs::init_buffer("K1", '5', "  ");
  // Number and name, then the form is left: the kind is asked for.
  keys("\"8\" Enter \"Lista noua\" Ctrl-W");
  // The first Ctrl-W, with the kind still blank, brings up the error. The queued steps then enter
  // "C" and save, so TFL_GETS returns true.
  then({"Enter", "Enter Enter Enter Enter \"C\" Ctrl-W", "Enter"});
  EXPECT_TRUE(defs::TFL_GETS("A"));
  EXPECT_TRUE(shown("Valoare eronata !  Introduceti: L,C,E,X sau P")) << all_shots();
  EXPECT_EQ(defs::text_of("TIPL"), "C");
  EXPECT_EQ(defs::text_of("NR"), "08");
}

// List 03 first shows 2 extracts across. Once its kind is changed to L and saved, nflut must be 0.
TEST_F(DefsEditorTest, ChangingAListsKindClearsItsCardsAcross) {
  run_editor({"Down Down Down Down Down Down Down Down Down Down Right Right Enter", "Enter Enter Enter Enter \"L\"",
              "Ctrl-W", "Enter", "Esc"});
  EXPECT_TRUE(shown("MODIFICARE TIP LISTA / Foi de parcurs")) << all_shots();
  EXPECT_TRUE(shown("Numar extrase pe orizontala:  2")) << all_shots();
  std::optional<sal::Definition> d = stored('5', "03");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->list_kind, "L");
  EXPECT_EQ(d->nflut, 0);
}

}  // namespace
}  // namespace vd::test
