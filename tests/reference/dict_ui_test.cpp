// The dictionary's pickers and record operations on the virtual console:
// keys in, screen and table out.
#include "framework/data/journal_gate.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/functions.h"
#include "platform/console/keys.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "reference/functions.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/form.h"

namespace vd::test {
namespace {

using xb::Value;
using Row = std::vector<std::pair<const char*, Value>>;

// NB_UPD is always 4, so an edit that saves with the next counter stores 5; a reserved term
// carries REZ true.
Row term(const char* rubric, const char* code, int width, const char* name, const char* apps = "M",
         bool reserved = false) {
  return {{"RUB", Value(rubric)}, {"TERM", Value(code)}, {"LUNG", Value::num(width)}, {"UPPER", Value(true)},
          {"TIP", Value(apps)},   {"DEN", Value(name)},  {"REZ", Value(reserved)},     {"NB_UPD", Value::num(4)}};
}

// Each test runs a fresh program whose scratch directory catalogues apl, dict and the journal
// semaphore, with five dict rows seeded before the journal gate starts refusing unjournaled
// writes.
class DictUi : public KindsTest {
 protected:
  void SetUp() override {
    fresh_run();
    register_reference_functions(rt.registry());
    reset_access_state();
    no_mouse();
    // The private scope lives from SetUp to TearDown, where it is dropped before the runtime is
    // reset.
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    set_public("H_APPLCODE", Value("M"));
    set_public("H_APPLIDNT", Value::array({Value("Firma"), Value("vDEMO"), Value("1.0")}));
    catalog_self(dir_.path());
    add_catalogued_table(dir_.path(), schema::apl());
    add_catalogued_table(dir_.path(), schema::dict());
    add_catalogued_table(dir_.path(), schema::journal_semaphore());  // every save is journaled
    // Stops SetUp before seeding rows if cataloguing reported a non-fatal failure.
    ASSERT_FALSE(HasFailure());
    append_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Marfa")}}});
    // RON is reserved; USD and Functia's SEF have TIP "t", which lacks H_APPLCODE "M", so they
    // belong to another application.
    append_rows("dict", {
        term("Moneda      ", "EUR", 3, "Euro"),
        term("Moneda      ", "RON", 3, "Leu", "M", true),
        term("Moneda      ", "USD", 3, "Dolar", "t"),
        term("Tip partener", "F", 1, "Furnizor"),
        term("Functia     ", "SEF", 10, "Sef", "t"),
    });
    // Every save of the screens goes inside a journaled update: a write outside one is refused.
    gate::set_policy(gate::Policy::kRefuse);
  }
  // Restores the gate policy first, then drops the scope before resetting the run, the reverse of
  // SetUp.
  void TearDown() override {
    gate::reset_policy();
    scope_.reset();
    fresh_run();
  }

  // The terms as "RUBRIC|TERM|NAME|TIP|NB_UPD", deleted rows left out.
  std::vector<std::string> terms() {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    // Opens DICT as a table of its own, apart from the program's work areas, so it reads what the
    // program wrote to the file.
    EXPECT_TRUE(dbf::Table::open(dir_.path() + "DICT", {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      auto f = [&](const char* name) {
        Value v;
        (void)t->get(name, &v);
        // Numbers become integers, e.g. NB_UPD 4 gives "4"; any other type gives "".
        std::string s = v.is_string() ? v.str() : v.is_number() ? std::to_string(static_cast<int>(v.n())) : "";
        // Trims trailing spaces; an all-blank field gives npos, npos + 1 wraps to 0 and the result
        // is "".
        return s.substr(0, s.find_last_not_of(' ') + 1);
      };
      out.push_back(f("RUB") + "|" + f("TERM") + "|" + f("DEN") + "|" + f("TIP") + "|" + f("NB_UPD"));
    }
    (void)t->close();
    return out;
  }
  // Opens dict standing on a term, as a browse or a picker would.
  void stand_on(const char* key) {
    // VF_DICT with dict already open leaves the table on the term found, so the operation that
    // follows starts from that row.
    ASSERT_TRUE(H_USEALIAS("dict", Value(), "", 0));
    ASSERT_TRUE(VF_DICT(key));
  }
  bool shown(const std::string& text) {
    // Scans all 25 rows of the virtual screen.
    for (int r = 0; r < 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }

  ScratchDir dir_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

TEST_F(DictUi, ThePickerListsOneRubricAndTypesTheChosenTerm) {
  then([&] {
    EXPECT_TRUE(shown("RON"));
    EXPECT_TRUE(shown("USD"));
    EXPECT_FALSE(shown("Furnizor"));
    EXPECT_TRUE(shown("Moneda"));
    keys("Enter");
  });
  // The start text places the list on RON.
  Value block = rt.eval("{|t| '<' + t + '>'}");
  // The start text "R" places the list on RON, the first Moneda term beginning with it.
  EXPECT_TRUE(HELP_DICT(Value::array({Value::num(5), Value(), Value::num(19), block, Value("Moneda"),
                                      Value("R"), Value(true)})));
  std::vector<int> typed;
  // Reads the keys the picker pushed back until none arrive within 0.1 s.
  for (int k; (k = H_INKEY(0.1)) != 0;) typed.push_back(k);
  // Ctrl-Y empties the field, then the block turns the chosen "RON" into "<RON>", typed one
  // character at a time.
  std::vector<int> expected{con::K_CTRL_Y, '<', 'R', 'O', 'N', '>'};
  EXPECT_EQ(typed, expected);
}

TEST_F(DictUi, AReservedTermIsNeitherEditedNorDeletedFromThePicker) {
  then([&] {
    EXPECT_TRUE(shown("Moneda rezervat. Modificare interzisa !"));
    keys("Esc Alt-S");
  });
  then([&] {
    EXPECT_TRUE(shown("Moneda rezervat. Stergere interzisa !"));
    keys("Esc Esc");
  });
  // Alt-M, then Alt-S, each meet the reserved message; Esc Esc closes the picker unchosen, so
  // HELP_DICT returns false and no row changes.
  keys("Alt-M");
  EXPECT_FALSE(HELP_DICT(Value::array({Value::num(5), Value(), Value::num(19), Value(), Value("Moneda"),
                                       Value("RON")})));
  EXPECT_EQ(terms().size(), 5u);
}

TEST_F(DictUi, TheBrowseOpensOnThisApplicationsTerms) {
  then([&] {
    EXPECT_TRUE(shown("Dictionar / Denumire 1"));
    EXPECT_TRUE(shown("Euro"));
    EXPECT_TRUE(shown("Furnizor"));
    EXPECT_FALSE(shown("Dolar"));  // a term of another application: its "T" is N
    keys("Esc");
  });
  EXPECT_TRUE(OP_DICT("", Value(), ""));
  EXPECT_EQ(work_areas().area_of("dict"), 0);  // closed again
}

TEST_F(DictUi, TheRubricPickerTypesTheRubric) {
  then([&] {
    EXPECT_TRUE(shown("Functia"));
    EXPECT_TRUE(shown("Tip partener"));
    keys("Down Enter");
  });
  // Down from the first rubric, Functia, lands on Moneda; the rubric is typed with its padding to
  // 12 characters.
  EXPECT_TRUE(HLP_DICTR(5, {}, 19, false, Value()));
  std::string typed;
  int first = H_INKEY(0.1);
  for (int k; (k = H_INKEY(0.1)) != 0;) typed += static_cast<char>(k);
  EXPECT_EQ(first, con::K_CTRL_Y);
  EXPECT_EQ(typed, "Moneda      ");
}

TEST_F(DictUi, AddingATermTakesTheRubricOfTheCurrentRow) {
  stand_on("Moneda      EUR");
  // A typed-out term moves on by itself; the second name stays empty.
  keys("\"gbp\" \"Lira sterlina\" Enter Enter \"04\" Enter Enter");
  // The new term has NB_UPD 0 and TIP "M", the running application's code.
  EXPECT_TRUE(dict::run_operation("A"));
  H_CLOSEALIAS("dict");
  std::vector<std::string> t = terms();
  EXPECT_NE(std::find(t.begin(), t.end(), "Moneda|GBP|Lira sterlina|M|0"), t.end());
}

// The name takes Romanian letters from a UTF-8 terminal, and its F1 shows
// the special-character table.
TEST_F(DictUi, TheNameTakesRomanianLettersAndItsF1ShowsTheSpecialCharacters) {
  stand_on("Moneda      EUR");
  then([&] {
    EXPECT_TRUE(shown(" Car  Cod"));
    // The UTF-8 letter arrives as two bytes and is stored as one byte in the table.
    keys("Esc Raw \"Lir\\xC4\\x83 sterlin\\xC4\\x83\" Enter Enter \"04\" Enter Enter");
  });
  // F1 on the name field opens the special-character table; the callback above closes it with Esc
  // and types the rest.
  keys("\"gbp\" F1");
  EXPECT_TRUE(dict::run_operation("A"));
  H_CLOSEALIAS("dict");
  std::vector<std::string> t = terms();
  EXPECT_NE(std::find(t.begin(), t.end(), "Moneda|GBP|Lir\xC7 sterlin\xC7|M|0"), t.end());
}

TEST_F(DictUi, ATermThatExistsIsRefusedInTheForm) {
  stand_on("Moneda      EUR");
  then([&] {
    const Value* f = rt.var("GETN_TERM");
    ASSERT_TRUE(f && f->is_array());
    // GETN_TERM is the term's Get; the constants are 1-based, so each is lowered by one to index
    // the cargo and then its error slot.
    EXPECT_EQ(f->arr()[G_CARGO - 1].arr()[GC_ERROR - 1].deref().str(), "Termen existent !");
    keys("Esc Esc Esc");
  });
  keys("\"EUR\" Ctrl-W");  // typed out, it moves on; the end brings it back
  // Three Esc keys abandon the form, so nothing is added and the run reports false.
  EXPECT_FALSE(dict::run_operation("A"));
  H_CLOSEALIAS("dict");
  EXPECT_EQ(terms().size(), 5u);
}

TEST_F(DictUi, EditSavesWithTheNextCounterAndRefusesOtherApplications) {
  stand_on("Moneda      EUR");
  // Saves the edit of EUR, raising NB_UPD from 4 to 5.
  keys("\"Euro comunitar\" Enter Enter Enter Enter");
  EXPECT_TRUE(dict::run_operation("E"));
  stand_on("Moneda      USD");
  then([&] {
    EXPECT_TRUE(shown("Termenul nu este de tip vDEMO. MODIFICARE ABANDONATA !"));
    keys("Esc");
  });
  // USD's TIP is "t", so the edit is refused before its form opens.
  EXPECT_FALSE(dict::run_operation("E"));
  H_CLOSEALIAS("dict");
  std::vector<std::string> t = terms();
  EXPECT_NE(std::find(t.begin(), t.end(), "Moneda|EUR|Euro comunitar|M|5"), t.end());
}

TEST_F(DictUi, DeleteAsksAndRemovesTheTerm) {
  stand_on("Tip partenerF");
  keys("\"D\" Enter");
  // "D" answers the confirmation; the row is marked deleted, so terms() drops from 5 to 4.
  EXPECT_TRUE(dict::run_operation("D"));
  H_CLOSEALIAS("dict");
  EXPECT_EQ(terms().size(), 4u);
}

TEST_F(DictUi, IncludingARubricOfAnotherApplicationTwiceLeavesTipAsItIs) {
  for (int round = 0; round < 2; ++round) {
    stand_on("Moneda      EUR");
    if (round == 0) {
      keys("\"Functia\" Enter Enter");  // the rubric loads and is offered: D
      // The first inclusion appends "M" to the rubric's TIP, turning SEF's "t" into "tM".
      EXPECT_TRUE(dict::run_operation("A", "r"));
    } else {
      then([&] {
        const Value* f = rt.var("GETN_RUB");
        ASSERT_TRUE(f && f->is_array());
        EXPECT_EQ(f->arr()[G_CARGO - 1].arr()[GC_ERROR - 1].deref().str(), "Rubrica existenta !");
        keys("Esc Esc Esc");
      });
      keys("\"Functia\" Enter");
      // The second round is refused with "Rubrica existenta !", so TIP stays "tM" and does not
      // become "tMM".
      EXPECT_FALSE(dict::run_operation("A", "r"));
    }
    H_CLOSEALIAS("dict");
  }
  std::vector<std::string> t = terms();
  EXPECT_NE(std::find(t.begin(), t.end(), "Functia|SEF|Sef|tM|4"), t.end());
}

// The disk refusing the commit of an inclusion rolls it back: the rubric's
// rows keep their applications, and the add says it did not save.
TEST_F(DictUi, AnInclusionTheDiskRefusesLeavesTheRubricAsItWas) {
  dbf::FaultEnv disk(dbf::Env::posix());
  // The work areas are installed over the faulting disk, so the tables the program opens go
  // through it.
  dbf::WorkAreas areas(rt, &disk);
  areas.install();
  stand_on("Moneda      EUR");
  // Armed only after dict is open and on EUR, so the failure falls on the inclusion's save.
  disk.fail_sync_of("DICT.DBF", 1);
  then([&] { keys("Esc"); });  // the disk's refusal told
  keys("\"Functia\" Enter Enter");
  EXPECT_FALSE(dict::run_operation("A", "r"));
  H_CLOSEALIAS("dict");
  std::vector<std::string> t = terms();
  // The refused commit rolls the inclusion back: SEF keeps TIP "t", unlike the "tM" of the
  // successful inclusion above.
  EXPECT_NE(std::find(t.begin(), t.end(), "Functia|SEF|Sef|t|4"), t.end());
}

}  // namespace
}  // namespace vd::test
