// The issue lines' operations: what an add (with the lot split), an edit,
// a VAT-type change and the deletes write, and how a header or line
// changed since it was read refuses the change and leaves the lines as
// they were.
#include <map>
#include <set>

#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "issues/facr/facr_ops.h"
#include "tests/issues/facr/facr_ops_test_base.h"
#include "ui/form/form.h"

namespace vd::facrtest {
namespace {

const char* kF2 = "A1/000001=4 A1/000004=6 A1/000004=1 A1/000001=2 A1/000004=3 C1/000005=1";

std::string prices(const std::vector<StoredLine>& lines) {
  std::string out;
  for (const StoredLine& l : lines) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g/%g/%g/%g", l.pucont, l.puini, l.puliv, l.puvin);
    out += (out.empty() ? "" : " ") + std::string(buf);
  }
  return out;
}

// Lot A1 of 000001 holds 4; then come 000002 (nothing left), 000003 (its
// receipt not validated) and 000004 (5).  In M1 (type "MA") B1 has 2 and 3
// at sale price 10 around a lot at 12.  The lines take the lots' prices
// (sale at delivery price outside "MA").
TEST_F(FacrOpsTest, TheSplitSpreadsTheQuantityOverTheLocationsLots) {
  struct Case {
    const char* what;
    const char* layout;
    LineAnswer typed;
    const char* lines;
    const char* prices;  // book/reference/delivery/sale of each line
    const char* warning;
    bool split;
  };
  const Case cases[] = {
      {"4, 0, 3 unvalidated, 5", "vS", {"A1", "D1", "000001", 10}, "A1/000001=4 A1/000004=6",
       "2/2.5/3/3 2/2.5/3/3", "Ultimul lot are        5.000 si ar trebui        6.000", true},
      {"MA skips another sale price", "vS", {"B1", "M1", "000001", 4}, "B1/000001=2 B1/000004=2",
       "2/2.5/3/10 2/2.5/3/10", nullptr, true},
      {"book value", "S", {"A1", "D1", "000001", 6}, "A1/000001=4 A1/000004=2", "2/2/2/2 2/2/2/2", nullptr, true},
      {"within the lot's stock", "vS", {"A1", "D1", "000001", 3}, "A1/000001=3", "2/2.5/3/3", nullptr, false},
      {"type without S", "v", {"A1", "D1", "000001", 10}, "A1/000001=10", "2/2.5/3/3", nullptr, false},
      {"a lot without stock", "vS", {"A1", "D1", "000002", 2}, "A1/000002=2", "2/2.5/3/3", nullptr, false},
  };
  // A mark need only be new within its document (the station's code leads
  // it, so another document's marks may well repeat it).
  std::set<std::string> marks;
  for (const StoredLine& l : stored_lines("F00003"))
    if (!l.mark.empty()) marks.insert(l.mark);
  for (const Case& c : cases) {
    ASSERT_TRUE(hold_document("F00003", "E", c.layout));
    const size_t before = stored_lines("F00003").size();
    H_MESHLP("");
    type_in("FACR_ADD('')", {line_keys(c.typed)});
    std::vector<StoredLine> added = stored_lines("F00003");
    added.erase(added.begin(), added.begin() + static_cast<long>(before));
    std::string got;
    for (const StoredLine& l : added) {
      char qty[32];
      std::snprintf(qty, sizeof qty, "%g", l.cant);
      got += (got.empty() ? "" : " ") + l.codmat + "/" + l.nrtran + "=" + qty;
    }
    EXPECT_EQ(got, c.lines) << c.what;
    EXPECT_EQ(prices(added), c.prices) << c.what;
    const std::string shown = seen_ + screen();
    if (c.warning) {
      EXPECT_NE(shown.find(c.warning), std::string::npos) << c.what << "\n" << shown;
    } else {
      EXPECT_EQ(shown.find("Ultimul lot are"), std::string::npos) << c.what;
    }
    // One new mark on every line of a split, none elsewhere.
    ASSERT_FALSE(added.empty()) << c.what;
    for (const StoredLine& l : added) EXPECT_EQ(l.mark, added.front().mark) << c.what;
    if (c.split) {
      EXPECT_TRUE(marks.insert(added.front().mark).second) << c.what << " " << added.front().mark;
    } else {
      EXPECT_EQ(added.front().mark, "") << c.what;
    }
  }
  EXPECT_EQ(logged("", "<"), 0);
}

// Each accepted form writes its line and the next form opens until Esc.  A
// return of an invoice takes each line from the invoice's pick list (its
// quantity given back) into the form; Esc in the list ends the add.
TEST_F(FacrOpsTest, AddingWritesEachAcceptedLineUntilEsc) {
  struct Case {
    const char* what;
    bool return_of_invoice;
    std::vector<std::string> keys;
    const char* lines;
  };
  const Case cases[] = {
      {"plain lines", false,
       {line_keys({"C1", "D1", "000005", 1}), line_keys({"C1", "D1", "000005", 2.5})}, "C1/000005=1 C1/000005=2.5"},
      // The picked line's article and lot are passed over, as the form wants them confirmed.
      {"return of an invoice with lines", true, {"Enter", "Enter Enter Enter Enter Ctrl-W"}, "C1/000005=-7"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(hold_document("F00001", "E", "v", c.return_of_invoice));
    type_in("FACR_ADD('')", c.keys);
    EXPECT_EQ(live_lines("F00001"), c.lines) << c.what << seen_;
    EXPECT_GT(forms_seen("ADAUGARE LOT DE IESIRE"), 0) << c.what;
    EXPECT_EQ(saw("Factura: FACT F00003"), c.return_of_invoice) << c.what << seen_;
    ASSERT_TRUE(hold_document("F00001", "E", "v"));
    run("FACR_DELETEA()", "", {"Home", "Enter"});
  }
  EXPECT_EQ(logged("A"), 3);
  EXPECT_EQ(logged("", "<"), 0);
}

// Each operation against a header changed by another station after the
// dialog read it, before the operation or while its form is open; or
// against a line changed while its form is open.  Nothing of the lines
// changes and nothing is logged.
TEST_F(FacrOpsTest, AHeaderOrLineChangedElsewhereRefusesTheChange) {
  enum class Change { kHeaderBefore, kHeaderInForm, kLineInForm };
  struct Case {
    const char* what;
    const char* call;
    Change change;
    std::vector<std::string> keys;
    const char* message;
    bool form_shown;
  };
  const Case cases[] = {
      {"add", "FACR_ADD('')", Change::kHeaderBefore, {}, "Modificari de alt Utilizator. ADAUGARE NEPERMISA !", false},
      {"add, form open", "FACR_ADD('')", Change::kHeaderInForm, {}, "Modificari de alt Utilizator. ADAUGARE NEPERMISA !",
       true},
      {"edit", "FACR_EDIT(.F.)", Change::kHeaderBefore, {}, "Modificari de alt Utilizator. MODIFICARE NEPERMISA !",
       false},
      {"edit, form open", "FACR_EDIT(.F.)", Change::kHeaderInForm, {},
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !", true},
      {"edit, line changed", "FACR_EDIT(.F.)", Change::kLineInForm, {},
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !", true},
      {"delete", "FACR_DELETE()", Change::kHeaderInForm, {"\"D\""}, "Modificari de alt Utilizator. STERGERE NEPERMISA !",
       true},
      {"delete, line changed", "FACR_DELETE()", Change::kLineInForm, {"\"D\""},
       "Modificari de alt Utilizator. STERGERE ABANDONATA !", true},
      {"delete all", "FACR_DELETEA()", Change::kHeaderBefore, {"Home", "Enter"},
       "Modificari de alt Utilizator. STERGERE NEPERMISA !", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(hold_document("F00002", "E", "v"));
    ASSERT_TRUE(on_line("F00002", 0));
    std::function<void()> meanwhile;
    if (c.change == Change::kHeaderBefore) change_header("F00002");
    else if (c.change == Change::kHeaderInForm) meanwhile = [this] { change_header("F00002"); };
    else meanwhile = [this] { change_line("F00002", 0); };
    ASSERT_TRUE(on_line("F00002", 0));
    // An add types a line, an edit a quantity, a delete answers.
    const bool add = std::string(c.call) == "FACR_ADD('')";
    std::vector<std::string> keys = c.keys;
    if (keys.empty()) keys = {line_keys(add ? LineAnswer{"C1", "D1", "000005", 9} : LineAnswer{"", "", "", 9})};
    type_in(c.call, keys, meanwhile);
    EXPECT_TRUE(saw(c.message)) << c.what << "\n" << seen_;
    EXPECT_EQ(forms_seen("LOT DE IESIRE") > 0, c.form_shown) << c.what;
    EXPECT_EQ(live_lines("F00002"), kF2) << c.what;
  }
  EXPECT_EQ(logged(""), 0);
}

// A line's article, location or lot passed its field, then another
// station deleted it before the clerk accepted the form: the save looks it
// up again under the header's lock and refuses with the field's message,
// writing nothing, and the form is typed again on that field.  An edit,
// whose form keeps the article and the lot as the line has them, judges
// none of them again: it is saved.
TEST_F(FacrOpsTest, AReferenceDeletedBeforeTheSaveSendsTheLineBackToItsField) {
  struct Case {
    const char* what;
    const char* call;
    const char* layout;  // "S": the split's road
    LineAnswer typed;     // an edit types only the quantity
    const schema::TableLayout* table;
    std::map<std::string, std::string> deleted;
    const char* field;  // "" when saved
    const char* message;
  };
  // Each case's delete stays for the next: they name different records.
  const Case cases[] = {
      {"edit, lot kept", "FACR_EDIT(.F.)", "v", {"", "", "", 9}, &schema::lotm(),
       {{"NRTRAN", "000001"}, {"CODMAT", "A1"}}, "", ""},
      {"add, lot", "FACR_ADD('')", "v", {"C1", "D1", "000005", 1}, &schema::lotm(),
       {{"NRTRAN", "000005"}, {"CODMAT", "C1"}}, "NRTRAN", "Lot de stoc INEXISTENT !"},
      {"add, lot, split", "FACR_ADD('')", "vS", {"A1", "D1", "000004", 9}, &schema::lotm(),
       {{"NRTRAN", "000004"}, {"CODMAT", "A1"}}, "NRTRAN", "Lot de stoc INEXISTENT !"},
      {"add, article", "FACR_ADD('')", "v", {"B1", "M1", "000001", 1}, &schema::nomm(), {{"COD", "B1"}}, "CODMAT",
       "Articol INEXISTENT !"},
      {"add, location", "FACR_ADD('')", "v", {"A1", "D1", "000003", 1}, &schema::gest(), {{"COD", "D1"}}, "GEST",
       "Gestiune INEXISTENTA !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool add = std::string(c.call) == "FACR_ADD('')";
    const std::string doc = add ? "F00001" : "F00002";
    ASSERT_TRUE(hold_document(doc, "E", c.layout));
    if (!add) {
      ASSERT_TRUE(on_line(doc, 0));
    }
    const std::string before = live_lines(doc);
    std::string keys = line_keys(c.typed);
    keys.erase(keys.rfind(" Ctrl-W"));
    bool deleted = false, back_on_field = false;
    at_wait_ = [&] {
      if (deleted) {
        const Value active = GETACTIVE();
        back_on_field = back_on_field || (*c.field && saw(c.message) && active.is_array() &&
                                          active.arr()[G_NAME - 1].str() == std::string("GETN_") + c.field);
        return;
      }
      const Value* qty = rt().var("FACR_CANT");
      if (!qty || !qty->is_number() || qty->n() != c.typed.cant) return;
      deleted = true;
      vdtest::delete_as_another_station(dir_, *c.table, c.deleted);
    };
    // The line typed, the other station's delete, then the form accepted.
    type_in(c.call, {keys, "Ctrl-W"});
    at_wait_ = nullptr;
    ASSERT_TRUE(deleted) << seen_;
    if (*c.field) {
      EXPECT_TRUE(saw(c.message)) << seen_;
      EXPECT_TRUE(back_on_field) << seen_;
      EXPECT_EQ(live_lines(doc), before);
    } else {
      EXPECT_EQ(live_lines(doc), "A1/000001=9" + before.substr(before.find(' ')));
    }
  }
  EXPECT_EQ(logged("A"), 0);
  EXPECT_EQ(logged("", "<"), 0);
}

TEST_F(FacrOpsTest, TheVatTypeChangeAsksBeforeSavingAndOnlyForTypesWithIt) {
  struct Case {
    const char* layout;
    const char* answer;
    const char* vat_type;
    int counter;
    const char* shown;
  };
  // The form takes the VAT type T9, then the question gets the answer.
  const Case cases[] = {
      {"vt", "\"N\"", "", 0, "Salvati ?"},
      {"vt", "\"D\"", "T9", 1, "Salvati ?"},
      {"v", "Enter", "T9", 1, "pentru care este activata linia de TVA (\"t\" in Parametri)"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(hold_document("F00002", "E", c.layout));
    ASSERT_TRUE(on_line("F00002", 5));
    const bool typed = std::string(c.layout).find('t') != std::string::npos;
    type_in("FACR_EDIT(.F., 't')", typed ? std::vector<std::string>{"Ctrl-Y \"T9\" Enter Ctrl-W", c.answer}
                                         : std::vector<std::string>{c.answer});
    EXPECT_TRUE(saw(c.shown)) << c.layout << c.answer << "\n" << seen_;
    const StoredLine l = stored_lines("F00002").back();
    EXPECT_EQ(l.counter, c.counter) << c.layout << c.answer;
    EXPECT_EQ(l.tvapoz, c.vat_type) << c.layout << c.answer;
    EXPECT_EQ(l.cant, 1) << c.layout << c.answer;
  }
  EXPECT_TRUE(saw("Modificare TVA"));
  EXPECT_TRUE(saw("Poate fi executata doar pentru tipurile de documente"));
}

TEST_F(FacrOpsTest, DeletingAllRemovesOnlyThisDocumentsLines) {
  ASSERT_TRUE(hold_document("F00002", "E", "v"));
  ASSERT_TRUE(on_line("F00002", 0));
  run("FACR_DELETEA()", "Esc");
  EXPECT_EQ(live_lines("F00002"), kF2);
  run("FACR_DELETEA()", "", {"Enter"});  // the box starts on " Abandon "
  EXPECT_EQ(live_lines("F00002"), kF2);
  run("FACR_DELETEA()", "", {"Home", "Enter"});
  EXPECT_TRUE(saw("Stergeti toate randurile documentului de iesire ?")) << seen_;
  EXPECT_EQ(live_lines("F00002"), "");
  EXPECT_EQ(live_lines("F00003"), "C1/000005=7");
  EXPECT_EQ(logged("S"), 6);
  EXPECT_EQ(logged("", "<"), 0);
}

TEST_F(FacrOpsTest, ADeletedLineCannotBeViewed) {
  ASSERT_TRUE(hold_document("F00002", "E", "v"));
  ASSERT_TRUE(on_line("F00002", 5));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(H_RECLOCK());
    ASSERT_TRUE(open_table("facr")->mark_deleted().ok());
    H_UNLOCK();
  }
  run("FACR_VIEW(.F.)");
  EXPECT_TRUE(saw("Modificari de alt Utilizator. VIZUALIZARE NEPERMISA !")) << seen_;
  EXPECT_FALSE(saw("VIZUALIZARE LOT DE IESIRE")) << seen_;
}

// The browse's entry opens and closes its own tables; a letter it does not
// know goes to the browse.
TEST_F(FacrOpsTest, TheEntryRunsTheBrowseOrAnOperationOnItsOwnTables) {
  (void)areas().close_all();
  run("OP_FACR('', '')");
  EXPECT_NE(seen_.find("Loturi de iesire ["), std::string::npos) << seen_;
  run("OP_FACR('X', '')");
  EXPECT_NE(seen_.find("Loturi de iesire ["), std::string::npos) << seen_;
  for (const char* alias : {"facr", "fac", "lotm", "tran", "cont"}) EXPECT_EQ(open_table(alias), nullptr) << alias;
}

// From the browse the line's own document is read first; only types whose
// validated lines keep editable centres may be edited there, and not
// under an archive date.
TEST_F(FacrOpsTest, EditingFromTheBrowseDependsOnTheLinesDocumentType) {
  rt().make_public("DATAARHIVA");
  struct Case {
    const char* layout;
    bool archived;
    bool form_shown;
  };
  const Case cases[] = {{"vc", false, true}, {"v2", false, true}, {"v", false, false}, {"vc", true, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(set_type_letters(c.layout));
    rt().assign("DATAARHIVA", c.archived ? Value(xb::Date::from_ymd(2026, 1, 31)) : Value(xb::Date()));
    ASSERT_TRUE(on_line("F00003", 0));
    type_in("FACR_EDIT(.T.)", {line_keys({"", "", "", 4})});
    EXPECT_EQ(forms_seen("MODIFICARE LOT DE IESIRE") > 0, c.form_shown) << c.layout << c.archived;
    EXPECT_EQ(live_lines("F00003"), c.form_shown ? "C1/000005=4" : "C1/000005=7") << c.layout << c.archived;
    // Another document's buffer is not left behind.
    const Value* held = rt().var("FAC_NRFAC");
    EXPECT_TRUE(!held || held->deref().is_nil());
    if (c.form_shown) {
      ASSERT_TRUE(on_line("F00003", 0));
      type_in("FACR_EDIT(.T.)", {line_keys({"", "", "", 7})});
    }
  }
  rt().assign("DATAARHIVA", Value());
}

// Split mode: a line's mark names the lines of its split.  Without a mark
// the lines alike (same print key) may be taken too, when the user says so.
struct DeleteCase {
  const char* what;
  const char* layout;
  int line;
  std::vector<std::string> keys;
  bool asked;
  const char* lines_after;
};

class FacrDeleteTest : public FacrOpsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(FacrDeleteTest, DeletesTheLinesOfTheSplit) {
  const DeleteCase& c = GetParam();
  ASSERT_TRUE(hold_document("F00002", "E", c.layout));
  ASSERT_TRUE(on_line("F00002", c.line));
  run("FACR_DELETE()", "", c.keys);
  EXPECT_TRUE(saw("STERGERE LOT DE IESIRE")) << seen_;
  EXPECT_EQ(saw("Stergeti si celelalte 1 randuri ale lotului ?"), c.asked) << seen_;
  EXPECT_EQ(live_lines("F00002"), c.lines_after);
  EXPECT_EQ(live_lines("F00003"), "C1/000005=7");
  EXPECT_EQ(logged("", "<"), 0);
}

const DeleteCase kDeleteCases[] = {
    {"a marked line takes its split only", "vS", 1, {"\"D\""}, false,
     "A1/000004=1 A1/000001=2 A1/000004=3 C1/000005=1"},
    {"an unmarked line, the others too", "vS", 3, {"\"D\"", "\"D\""}, true,
     "A1/000001=4 A1/000004=6 A1/000004=1 C1/000005=1"},
    {"an unmarked line, only itself", "vS", 3, {"\"D\"", "\"N\""}, true,
     "A1/000001=4 A1/000004=6 A1/000004=1 A1/000004=3 C1/000005=1"},
    {"an unmarked line alone", "vS", 5, {"\"D\""}, false, "A1/000001=4 A1/000004=6 A1/000004=1 A1/000001=2 A1/000004=3"},
    {"outside split mode", "v", 0, {"\"D\""}, false, "A1/000004=6 A1/000004=1 A1/000001=2 A1/000004=3 C1/000005=1"},
    {"not confirmed", "vS", 0, {"\"N\""}, false, kF2},
};
INSTANTIATE_TEST_SUITE_P(SplitDeletes, FacrDeleteTest, ::testing::ValuesIn(kDeleteCases));

// VF_FACR: the document's key or a prefix, the position kept unless soft
// seek asks otherwise.
TEST_F(FacrOpsTest, TheLineLookupFindsDocumentsAndEndsOnABrokenIndex) {
  struct Case {
    const char* key;
    bool soft;
    bool found;
    const char* ends_on;  // NRFAC of the line facr stands on after
  };
  const Case cases[] = {
      {"FACT F00002", false, true, "F00002"},
      {"FACT F0000", false, true, "F00002"},
      {"FACT F00001", false, false, "F00003"},
      {"FACT F00001", true, false, "F00002"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(on_line("F00003", 0));
    rt().settings().softseek = c.soft;
    EXPECT_EQ(VF_FACR(Value(c.key)), c.found) << c.key;
    rt().settings().softseek = false;
    Value nr;
    (void)open_table("facr")->get("NRFAC", &nr);
    EXPECT_EQ(nr.str(), c.ends_on) << c.key << " " << c.soft;
  }
  // A key changed behind the index's back.
  H_CLOSEALIAS({"facr"});
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> raw;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FACR", {true, false}, &raw).ok());
    ASSERT_TRUE(raw->go_to(7).ok());
    ASSERT_TRUE(raw->put("NRFAC", Value("X00003")).ok());
    ASSERT_TRUE(raw->close().ok());
  }
  ASSERT_TRUE(H_USEALIAS(AliasList{"facr"}));
  try {
    (void)VF_FACR(Value("FACT F00003"));
    ADD_FAILURE() << "a broken index went unnoticed";
  } catch (const ProgramEnd& e) {
    EXPECT_NE(e.message.find("Indecsii fisierului"), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("distrusi !"), std::string::npos) << e.message;
  }
}

}  // namespace
}  // namespace vd::facrtest
