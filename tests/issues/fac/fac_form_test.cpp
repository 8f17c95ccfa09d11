// The issue header on the screen for each journal, which fields each
// operation lets the user change, the checks that refuse bad input, the
// return's copy of its invoice, the dialog's end and the delete refusals.
#include <sys/wait.h>
#include <unistd.h>

#include "documents/family/doc_form.h"
#include "documents/journals/month.h"
#include "framework/data/journal_gate.h"
#include "framework/session/xparam.h"
#include "issues/fac/fac.h"
#include "tests/issues/fac/fac_form_fixture.h"
#include "tests/support/form_fields.h"
#include "tests/support/stored_records.h"
#include "ui/form/form.h"

namespace vd::facformtest {
namespace {

// A row of the first screen the run kept.
std::string first_screen_row(const std::string& seen, int row) {
  size_t at = 0;
  for (int r = 0; r < row && at != std::string::npos; ++r) at = seen.find('\n', at) + 1;
  return at == std::string::npos ? "" : seen.substr(at, seen.find('\n', at) - at);
}

// Row 0 of the header (screen row 4) follows the journal: where each
// label and value stands.
TEST_F(FacFormTest, TheFirstRowOfTheHeaderFollowsTheJournal) {
  struct Row {
    const char *name, *type, *doc;
    std::vector<std::pair<const char*, size_t>> at;  // text, screen column
    std::vector<const char*> absent;
  };
  const std::vector<Row> rows = {
      {"invoice",
       "",
       "FACT 100004",
       {{"Nr.regim sp.:", 2}, {"A  ", 16}, {"-2", 19}, {"Nr.fac:", 33}, {"100004", 40}, {"Nr.cmd:", 48},
        {"CMD-7", 56}},
       {}},
      {"invoice with a due date", "s", "FACT 100004", {{"Nr.fac:", 33}, {"100004", 41}}, {}},
      {"return",
       "",
       "RETF 300001",
       {{"Fac.referita:", 2}, {"100001", 16}, {"Nr.regim sp.:", 24}, {"Nr.fac:", 48}, {"300001", 55}},
       {"Nr.cmd:"}},
      {"other issue", "", "AVIZ 200001", {{"Nr.fac:", 2}, {"200001", 9}, {"Nr.cmd:", 48}}, {"Nr.regim sp.:"}},
  };
  for (const Row& r : rows) {
    run(r.type, r.doc, "FAC_VIEW()", {"Esc"});
    const std::string line = first_screen_row(seen_, 4);
    for (const auto& [t, col] : r.at) EXPECT_EQ(line.find(t), col) << r.name << " " << t << "\n" << line;
    for (const char* t : r.absent) EXPECT_EQ(line.find(t), std::string::npos) << r.name << " " << t;
  }
}

// Which fields an operation lets the user type into, by the journal, the
// document's state and lines and the type's letters.
TEST_F(FacFormTest, TheOperationAndTheDocumentsStateDecideWhichFieldsAreEditable) {
  const std::string all = "sdCJEi1";
  struct Row {
    const char *name, *op, *type, *jur, *tip, *doc;
    std::string editable;
  };
  const std::vector<Row> rows = {
      {"add invoice", "A", "sdCJEi1", "MVF  ", "FACT ", "",
       "INTRS NRFAC NRCMD DATAFAC DSCAD MODEL DELEG PARTCOD OPTVA MONEDA CURS INCCURS CENTD"},
      {"add invoice, special-regime number typed, no letters", "A", "#", "MVF  ", "FACT ", "",
       "INTRS NRRS NRFAC DATAFAC MODEL PARTCOD"},
      {"edit open invoice", "E", "sdCJEi1", "", "", "FACT 100004",
       "NRCMD DATAFAC DSCAD MODEL DELEG PARTCOD OPTVA MONEDA CURS INCCURS CENTD"},
      {"edit open currency invoice with lines", "E", "sdCJEi1", "", "", "FACT 100005",
       "NRCMD DSCAD MODEL DELEG PARTCOD OPTVA INCCURS CENTD"},
      {"edit open lei invoice with lines", "E", "sdCJ", "", "", "FACT 100005",
       "NRCMD DATAFAC DSCAD MODEL DELEG PARTCOD OPTVA"},
      {"edit validated invoice", "E", "sdCJEi1", "", "", "FACT 100001", "NRCMD DSCAD MODEL INCCURS CENTD"},
      {"edit proforma invoice", "E", "sdCJEi1", "", "", "FACT 100002", "NRCMD DSCAD MODEL INCCURS CENTD"},
      {"computed due date", "E", "s(s)", "", "", "FACT 100004", "DATAFAC MODEL PARTCOD"},
      {"view", "V", "sdCJEi1", "", "", "FACT 100004", ""},
      {"delete", "D", "sdCJEi1", "", "", "FACT 100004", ""},
      {"add return", "A", "CdJ", "MVR  ", "RETF ", "", "NRSEC INTRS NRFAC DATAFAC MODEL DELEG"},
      {"edit open return", "E", "CdJ", "", "", "RETF 300001", "DATAFAC MODEL DELEG"},
      {"add other issue", "A", "J", "MVI  ", "AVIZ ", "", "NRFAC DATAFAC MODEL PARTCOD"},
      {"edit other issue", "E", "CJ", "", "", "AVIZ 200001", "NRCMD DATAFAC MODEL PARTCOD"},
  };
  for (const Row& r : rows) {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_OPER", Value(r.op));
    if (std::string(r.op) == "A") {
      ASSERT_NO_FATAL_FAILURE(set_type_letters(r.jur, r.tip, r.type));
      rt().assign("FAC_NRJUR", Value(r.jur));
      rt().assign("FAC_TIP", Value(r.tip));
      rt().assign("FAC_MODEL", Value("A"));
      rt().eval("FAC_INIT()");
    } else {
      ASSERT_NO_FATAL_FAILURE(set_letters(r.doc, r.type));
      ASSERT_TRUE(stand_on(std::string(r.doc).substr(0, 5), std::string(r.doc).substr(5))) << r.name;
      rt().eval("FAC_READ()");
    }
    Window form = FAC_GETS();
    EXPECT_EQ(vdtest::editable_fields(form), r.editable) << r.name;
  }
}

// The checks of a new invoice's fields, each reached with the keys
// before it and refused with its message.
TEST_F(FacFormTest, TheHeadersChecksRefuseBadValues) {
  struct Row {
    const char *name, *type;
    std::vector<std::string> steps;  // from the series on
    const char* message;
  };
  const std::vector<Row> rows = {
      {"number of the type used", "s", {"Enter Ctrl-Y \"100001\""}, "Document EXISTENT !"},
      {"number of the journal used", "s", {"Enter Ctrl-Y \"100009\""}, "Factura EXISTENTA !"},
      {"empty number", "s", {"Enter Ctrl-Y Enter"}, "Nr. document vid !"},
      {"date outside the working month", "s", {"Enter Enter Ctrl-Y \"15022030\""},
       "Data nu este in luna curenta, F6 - modificare luna curenta"},
      {"due date before the date", "s", {"Enter Enter Enter Ctrl-Y \"10012030\""}, "Data scadenta < data document !"},
      {"empty model", "", {"Enter Enter Enter Ctrl-Y Enter"}, "Cod model absent !"},
      {"unknown model", "", {"Enter Enter Enter \"Z\""}, "Tip document INEXISTENT !"},
      {"unknown client", "", {"Enter Enter Enter Enter \"9999\" Enter"}, "Client INEXISTENT !"},
      {"unknown delegate", "d", {"Enter Enter Enter Enter \"ZZ\" Enter"}, "Persoana (Delegat) INEXISTENTA !"},
      {"special-regime number not ending in a digit", "#", {"\"B\" Enter Ctrl-Y \"12A\" Enter"},
       "Nr.regim special eronat !"},
      {"unknown currency", "E", {"Enter Enter Enter Enter \"1001\" Enter \"XYZ\""},
       "Moneda INEXISTENTA !"},
  };
  for (const Row& r : rows) {
    add(r.type, "MVF  ", "FACT ", r.steps);
    EXPECT_TRUE(saw(r.message)) << r.name << "\n" << seen_.substr(seen_.size() > 4000 ? seen_.size() - 4000 : 0);
  }
  EXPECT_EQ(stored_text("FACT 100010", "NRFAC"), "<none>");
}

// The number offered when the form opened, taken by another station before
// the clerk leaves its field, passes the field: the keys typed ahead for
// the date, the model and the client fill those fields, and the save moves
// the number on to the journal's next free one and says so.  A number
// typed by hand that is taken is refused in the field (above).
TEST_F(FacFormTest, TheOfferedNumberTakenMeanwhilePassesItsFieldAndMovesOnAtTheSave) {
  std::string offered;
  at_wait_ = [&] {
    if (!offered.empty() || seen_.find("Nr.fac:") == std::string::npos) return;
    offered = rt().eval("FAC_NRFAC").str();
    vdtest::append_as_another_station(dir_, schema::fac(),
                                      {{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(offered)},
                                       {"MODEL", Value("A")}, {"DATAFAC", Value(day(2030, 1, 15))},
                                       {"TIPBENEF", Value("F")}, {"CODBENEF", Value("1001")}});
  };
  // Series, number, date and model kept, client 1002, typed in one go.
  add("", "MVF  ", "FACT ", {"Enter Enter Enter Enter \"1002\" Enter"});
  at_wait_ = nullptr;
  ASSERT_FALSE(offered.empty());
  EXPECT_FALSE(saw("Document EXISTENT !")) << seen_;
  EXPECT_FALSE(saw("Factura EXISTENTA !")) << seen_;
  std::vector<std::string> clients;
  std::string stored_as;
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + "FAC.DBF", {false, true}, &t).ok());
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    Value nr, client;
    (void)t->get("NRFAC", &nr), (void)t->get("CODBENEF", &client);
    if (!t->deleted() && xb::text::trim(client.str()) == "1002") stored_as += nr.str() + " ";
  }
  (void)t->close();
  ASSERT_EQ(stored_as.size(), 7u) << "one document of client 1002: " << stored_as;
  const std::string next = stored_as.substr(0, 6);
  EXPECT_NE(next, offered);
  EXPECT_TRUE(saw("Nr.factura " + offered + " ocupat de alt utilizator -> " + next)) << messages_;
  EXPECT_EQ(stored_text("FACT " + next, "CODBENEF"), "1002   ");
  EXPECT_EQ(stored_text("FACT " + offered, "CODBENEF"), "1001   ");
}

// The client passed its field, then another station deleted it before
// the clerk ended the form: the save looks it up again under its lock and
// refuses with the field's message, nothing stored and the form open,
// back on the client.  An edit judges only a client it changed: one the
// invoice already names is the invoice's, deleted or not, and the edit is
// saved.
TEST_F(FacFormTest, AClientDeletedMeanwhileKeepsTheFormOpenOnTheClient) {
  struct Row {
    const char* name;
    const char* call;  // FAC_ADD() runs on the type of FACT 100004
    std::vector<std::string> steps;
    const char* typed;    // the client in the buffer when the other station deletes
    const char* deleted;  // "" none
    bool refused;
  };
  // In turn: each row's delete stays for the rows after it.
  const std::vector<Row> rows = {
      {"edit, client kept", "FAC_EDIT()", {"Shift-Tab", "Ctrl-W"}, "1001   ", "", false},
      // From the lines to the header's date, on to the client.
      {"edit, client changed", "FAC_EDIT()", {"Shift-Tab", "Enter Enter Ctrl-Y \"1002\" Up", "Ctrl-W"}, "1002   ",
       "1002", true},
      // The client typed and left upwards, then the form ended.
      {"add", "FAC_ADD()", {"Enter", "Enter Enter Enter Enter \"1001\" Up", "Ctrl-W"}, "1001   ", "1001", true},
      // 1001, which the invoice names, deleted by the add's row.
      {"edit, client kept but deleted", "FAC_EDIT()", {"Shift-Tab", "Ctrl-W"}, "1001   ", "", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Value counter = stored("FACT 100004", "NB_UPD");
    bool deleted = false, back_on_client = false;
    at_wait_ = [&] {
      if (deleted) {
        const Value active = GETACTIVE(), client = docform::form_field("PARTCOD");
        if (saw("Client INEXISTENT !") && active.is_array() && client.is_array())
          back_on_client = back_on_client || &active.arr() == &client.arr();
        return;
      }
      const Value client = rt().eval("FAC_CODBENEF");
      if (!client.is_string() || client.str() != r.typed) return;
      deleted = true;
      if (*r.deleted) vdtest::delete_as_another_station(dir_, schema::firm(), {{"COD", r.deleted}});
    };
    run("", "FACT 100004", r.call, r.steps);
    at_wait_ = nullptr;
    ASSERT_TRUE(deleted);
    EXPECT_EQ(saw("Client INEXISTENT !"), r.refused) << messages_;
    EXPECT_EQ(back_on_client, r.refused) << seen_;
    EXPECT_EQ(stored_text("FACT 100010", "NRFAC"), "<none>");
    EXPECT_EQ(stored_text("FACT 100004", "CODBENEF"), "1001   ");
    const bool edited = !r.refused && std::string(r.call) == "FAC_EDIT()";
    EXPECT_EQ(stored("FACT 100004", "NB_UPD").n(), counter.n() + (edited ? 1 : 0));
  }
}

// The same with the first line typed ahead as well: the save's notice
// that the number moved on goes by itself, and the line's first key,
// typed before it showed, is the line's, not the notice's.
TEST_F(FacFormTest, TheMovedNumbersNoticeTakesNoneOfTheKeysTypedAheadForTheLines) {
  std::string offered, line_screen;
  at_wait_ = [&] {
    if (offered.empty() && seen_.find("Nr.fac:") != std::string::npos) {
      offered = rt().eval("FAC_NRFAC").str();
      vdtest::append_as_another_station(dir_, schema::fac(),
                                        {{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(offered)},
                                         {"MODEL", Value("A")}, {"DATAFAC", Value(day(2030, 1, 15))},
                                         {"TIPBENEF", Value("F")}, {"CODBENEF", Value("1001")}});
    } else if (line_screen.empty() && vdtest::screen_text().find("LOT DE IESIRE") != std::string::npos) {
      line_screen = vdtest::screen_text();
    }
  };
  add("", "MVF  ", "FACT ", {"Enter Enter Enter Enter \"1002\" Enter \"A1\""});
  at_wait_ = nullptr;
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(stored_text("FACT " + offered, "CODBENEF"), "1001   ");
  // The first line's article field holds both keys typed ahead.
  EXPECT_NE(line_screen.find("A1"), std::string::npos) << line_screen;
}

// The client's classification failing is no fault of the keys typed: its
// notice, at the client and at the header's end, goes by itself, and the
// first line's keys typed ahead land in the line.
TEST_F(FacFormTest, TheClassificationsNoticeTakesNoneOfTheKeysTypedAheadForTheLines) {
  static int asked = 0;
  asked = 0;
  rt().registry().add("TIP_PART394", [](xb::Args& a) {
    ++asked;
    a.set_ref(18, Value("Partener neclasificat"));
    return Value(false);
  });
  fac_forget_classification();
  std::string line_screen;
  at_wait_ = [&] {
    if (line_screen.empty() && vdtest::screen_text().find("LOT DE IESIRE") != std::string::npos)
      line_screen = vdtest::screen_text();
  };
  add("", "MVF  ", "FACT ", {"Enter Enter Enter Enter \"1002\" Enter \"A1\""});
  at_wait_ = nullptr;
  EXPECT_GT(asked, 0);
  EXPECT_EQ(stored_text("FACT 100010", "CODBENEF"), "1002   ");
  EXPECT_NE(line_screen.find("A1"), std::string::npos) << line_screen;
}

// A series typed on a new invoice recomputes the numbers the way the
// parameter says: by the numbering command's sections, the special-regime
// number opened for typing when the series has none yet; or by the
// series' range, which gives both numbers.
TEST_F(FacFormTest, AChangedSeriesRecomputesTheNumbers) {
  struct Case {
    const char* params;
    std::vector<std::string> steps;
    const char *doc, *stored_nrrs;
  } cases[] = {
      {"[IESIRI]\r\nVAL_NRDOC = NIL\r\n", {"Ctrl-Y \"B\" Enter \"7\" Enter", "Enter Enter Enter \"1001\" Enter"},
       "FACT 100010", "B  7           "},
      {"[IESIRI]\r\nVAL_NRDOC = .T.\r\n", {"Ctrl-Y \"B\" Enter", "Enter Enter Enter \"1001\" Enter"}, "FACT 900001",
       "B  000000000001"},
  };
  int counter = 0;  // the state record's, raised by each save
  for (const Case& c : cases) {
    ASSERT_EQ(xparam_save(kParamSubmemo, c.params, counter++), "");
    // The numbering reads the parameter once a browse; leaving it forgets it.
    (void)rt().eval("FAC_GCMD_BEGIN('>')");
    add("", "MVF  ", "FACT ", c.steps);
    EXPECT_EQ(stored_text(c.doc, "NRRS"), c.stored_nrrs) << c.params << messages_ << seen_;
  }
}

// A return takes from the invoice it refers to, valid or not, the VAT
// operation, client, order number, currency and rate and the invoice
// type's letters; only a final invoice without revaluation or VAT on
// collection may be referred to.
TEST_F(FacFormTest, AReturnTakesWhatItsInvoiceSays) {
  const char* refused = "Fact.referita nu este finala/nu exista/este cu TVA la inc./este reevaluata ...";
  struct Row {
    const char *name, *invoice;
    bool accepted, client_shown;
  };
  const std::vector<Row> rows = {
      {"proforma", "100002", false, true},
      {"revalued", "100007", false, true},
      {"missing", "999999", false, false},
      {"final", "100001", true, true},
  };
  for (const Row& r : rows) {
    // The last field's Enter saves.
    add("", "MVR  ", "RETF ", {"\"" + std::string(r.invoice) + "\"", "Enter Enter Enter Enter"});
    EXPECT_EQ(saw(refused), !r.accepted) << r.name << seen_;
    EXPECT_EQ(saw("ALFA COM SRL"), r.client_shown) << r.name;
  }
  // The journal's numbering continues its last return.
  EXPECT_EQ(stored_text("RETF 300002", "NRSEC"), "100001");
  EXPECT_EQ(stored_text("RETF 300002", "CODBENEF"), "1001   ");
  EXPECT_EQ(stored_text("RETF 300002", "NRCMD"), xb::text::padr("CMD-7", 12));
  EXPECT_EQ(stored_text("RETF 300002", "MONEDA"), "EUR");
  EXPECT_EQ(stored_text("RETF 300002", "OPTVA"), "L    ");
  const Value factva = stored("RETF 300002", "FACTVA");
  EXPECT_TRUE(factva.is_logical() && factva.logical());
}

// A new date of a document with lines is refused only when a line's VAT
// type and rate would both change; an accepted one recomputes the
// allowed VAT operations.
TEST_F(FacFormTest, ANewDateMustKeepTheVatOfTheLines) {
  ASSERT_NO_FATAL_FAILURE(set_initialisation("#RIND\r\n    # XF_LOPTVA := {'1AIz', '1Aa'}\r\n"));
  run("", "FACT 100005", "FAC_EDIT()",
      {"Shift-Tab", "Ctrl-Y \"25012030\"", "Up Ctrl-Y \"16012030\"", "Ctrl-W", "Esc"});
  EXPECT_TRUE(saw("Modificare data factura implica cote TVA diferite !")) << seen_;
  EXPECT_EQ(stored("FACT 100005", "DATAFAC").date(), day(2030, 1, 16));
  // Recomputed for the new date: the company is not on VAT collection.
  EXPECT_EQ(stored_text("FACT 100005", "OPTVA"), "1Aa  ");
}

// A character TXTLIB takes no more text than its width: the editor says
// so and resumes; a text that fits is kept and saves the header.
TEST_F(FacFormTest, TheFreeTextOfACharacterFieldMustFitIt) {
  reopen(true);
  struct Row {
    const char* name;
    std::vector<std::string> steps;
    std::string stored;
  };
  const std::vector<Row> rows = {
      {"shortened", {"Shift-Tab", "\"Un text mult prea lung pentru camp\" Ctrl-W", "Ctrl-Y \"Scurt\" Ctrl-W"},
       "Scurt"},
      {"abandoned", {"Shift-Tab", "\"Alt text mult prea lung pentru camp\" Ctrl-W", "Esc"}, "Scurt"},
  };
  for (const Row& r : rows) {
    run("x", "FACT 100004", "FAC_EDIT()", r.steps);
    EXPECT_TRUE(saw("Text liber prea lung. Reluati !")) << r.name << seen_;
    EXPECT_EQ(stored_text("FACT 100004", "TXTLIB"), xb::text::padr(r.stored, 20)) << r.name;
  }
}

// A document is deleted only when every refusal passes, checked in order
// (validated, transport document, special-regime number not the last,
// lines), and only after the question is answered "D".
TEST_F(FacFormTest, DeleteRefusesInOrder) {
  struct Row {
    const char *doc, *answer, *message;
    bool kept;
  };
  const std::vector<Row> rows = {
      {"FACT 100001", "", "Factura/doc.iesire validat ! Stergere interzisa", true},
      {"FACT 100002", "", "Factura/doc.iesire validat ! Stergere interzisa", true},
      {"FACT 100006", "", "Documentul are document de transport atasat! Stergere interzisa", true},
      {"FACT 100003", "", "Numai ultimul document \"regim special\" poate fi sters !", true},
      {"FACT 100005", "", "Factura/doc.iesire are rinduri. STERGERE ABANDONATA !", true},
      {"FACT 100004", "\"N\"", "Stergeti ?", true},
      {"FACT 100004", "\"D\"", "Stergeti ?", false},
  };
  for (const Row& r : rows) {
    run("", r.doc, "FAC_DELETE()", {r.answer});
    EXPECT_TRUE(saw(r.message)) << r.doc << " " << r.message << seen_;
    EXPECT_EQ(stored_text(r.doc, "NRFAC") != "<none>", r.kept) << r.doc << r.answer;
  }
  EXPECT_EQ(vdtest::logged_events(dir_, "fac", "S"), 1);
}

// After an edit ended well the pull-down offers what the journal and the
// state allow, and the choice is run: a validation or cancellation changes
// the stored state.  A validated document whose kept fields changed is not
// offered anything.  Open documents start on their lines, whose Enter ends
// the dialog well.
TEST_F(FacFormTest, AnEditEndingWellOffersValidationByJournalAndState) {
  struct Row {
    const char *name, *doc;
    std::vector<std::string> steps;
    std::vector<const char*> offered;
    const char* state;  // stored after the run
  };
  const std::vector<Row> rows = {
      {"open invoice: calculation", "FACT 100004", {"Enter", "Down Down Enter"},
       {"Validare finala  ", "Validare proforma", "Calcul           "}, "   "},
      {"proforma invoice: cancelling", "FACT 100002", {"Ctrl-W", "Down Enter"}, {"Validare finala", "Anulare"},
       "   "},
      // The validation's totals are saved.
      {"open other issue: final", "AVIZ 200001", {"Enter", "Enter", "Ctrl-W", "\"D\""},
       {"Validare finala", "Calcul         "}, "V  "},
      {"validated, model changed", "FACT 100001", {"\"B\" Enter", "Ctrl-W"}, {}, "V  "},
      {"validated, nothing changed", "FACT 100001", {"Ctrl-W", "Enter"}, {"Anulare"}, "   "},
      {"left with Esc", "FACT 100004", {"Esc"}, {}, "   "},
  };
  for (const Row& r : rows) {
    run("", r.doc, "FAC_EDIT()", r.steps);
    EXPECT_EQ(saw("VALIDARE / ANULARE"), !r.offered.empty()) << r.name << seen_;
    for (const char* t : r.offered) EXPECT_TRUE(saw(t)) << r.name << " " << t;
    EXPECT_EQ(stored_text(r.doc, "STARE"), r.state) << r.name << messages_ << seen_;
  }
  EXPECT_EQ(stored_text("FACT 100001", "MODEL"), "B");
}

// The reports program on another station closes January 2030: the goods
// programs' archive date goes to its last day.  A process of its own, as
// that station is.
void close_january_elsewhere(const std::string& state_file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    vd::gate::Unjournaled seeding("another station's change, made straight in the files");
    std::unique_ptr<dbf::Table> t;
    const bool ok = dbf::Table::open(state_file, {false, false}, &t).ok() && t->go_top().ok() &&
                    t->lock_record(t->recno()).ok() && t->put("ARHDATA", Value(day(2030, 1, 31))).ok() &&
                    t->put("DATA", Value(day(2030, 2, 1))).ok() &&
                    t->commit().ok() && t->unlock().ok() && t->close().ok();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A validated invoice of a month closed on another station, while this one
// runs, keeps its due date: the save of a form opened before the close is
// refused, and so is a form asked after it, each naming the archive date.
TEST_F(FacFormTest, AValidatedInvoiceOfAMonthClosedElsewhereCannotBeChanged) {
  // The archive date read at this test's waits is not the next test's.
  struct Kept {
    ~Kept() {
      keep_archive_date_current(false);
      (void)rt().release("DATAARHIVA");
    }
  } kept;
  keep_archive_date_current(true);
  rt().make_public("DATAARHIVA");
  rt().assign("DATAARHIVA", Value(xb::Date{}));
  const std::string state_file = dir_ + "STAT";
  // The month now current is named: the other station moved the company on.
  const std::string refusal = "Perioada inchisa: arhiva 2030.01.31, curenta 2030.02. MODIFICARE INTERZISA !";
  // Before the close the due date of the validated invoice may change.
  run("s", "FACT 100001", "FAC_EDIT()", {"Ctrl-Y \"20022030\"", "Ctrl-W"});
  ASSERT_EQ(stored("FACT 100001", "DSCAD").date(), day(2030, 2, 20)) << messages_ << seen_;
  // The form is on the screen when the other station closes the month.
  bool closed = false;
  seen_.clear();
  messages_.clear();
  ASSERT_NO_FATAL_FAILURE(set_letters("FACT 100001", "s"));
  ASSERT_TRUE(stand_on("FACT ", "100001"));
  vdtest::give_steps(*vb_, {"Ctrl-Y \"25022030\"", "Ctrl-W"}, [&] {
    if (!closed) close_january_elsewhere(state_file);
    closed = true;
    keep_screen();
  }, &messages_);
  rt().eval("FAC_EDIT()");
  vdtest::end_steps(*vb_);
  EXPECT_TRUE(saw(refusal)) << messages_ << seen_;
  EXPECT_EQ(stored("FACT 100001", "DSCAD").date(), day(2030, 2, 20));
  // Asked after the close, the form is not shown at all.
  run("s", "FACT 100002", "FAC_EDIT()", {"Ctrl-Y \"25022030\"", "Ctrl-W"});
  EXPECT_TRUE(saw(refusal)) << messages_ << seen_;
  EXPECT_FALSE(saw("Scadent:")) << seen_;
  EXPECT_TRUE(stored("FACT 100002", "DSCAD").date().empty());
}

TEST_F(FacFormTest, WithoutTheValidationInTheProgramTheChoiceSaysSo) {
  rt().registry().add("FAC_VALID", nullptr);
  run("", "FACT 100004", "FAC_EDIT()", {"Enter", "Enter"});
  EXPECT_TRUE(saw("Functia FAC_VALID nu este disponibila !")) << seen_;
}

// A new header is saved, goes on to the form of its first line, and then
// the pull-down of an add offers the invoice's three choices; the final
// validation is run.
TEST_F(FacFormTest, AnAddedHeaderIsSavedStartsItsFirstLineAndOffersValidation) {
  add("", "MVF  ", "FACT ",
      {"Enter Enter Enter Enter \"1001\" Enter", "Esc", "Enter", "Enter", "Ctrl-W", "\"D\""});
  EXPECT_TRUE(saw("ADAUGARE LOT DE IESIRE")) << seen_;
  EXPECT_TRUE(saw("Validare proforma")) << seen_;
  EXPECT_EQ(stored_text("FACT 100010", "NRJUR"), "MVF  ");
  EXPECT_EQ(stored_text("FACT 100010", "STARE"), "V  ") << messages_;
}

// F2 shows the client's uncollected documents and F3 the company status
// (the HCIF command), each through its function when the program has it.
TEST_F(FacFormTest, F2AndF3CallTheirFunctionsWhenThereAreAny) {
  struct Row {
    const char* name;
    const char* missing;  // the function taken out ("" none)
    const char* key;
    const char* message;
    const char* hcifs;
  };
  const std::vector<Row> rows = {
      {"F2 without the list", "HLP_FACNEIN", "F2", "Functia HLP_FACNEIN nu este disponibila !", ""},
      {"F2 with the list", "", "F2", "Fact. neincasate: F-1001", ""},
      {"F3 without the status", "FAC_HCIF", "F3", "", ""},
      {"F3 with the status", "", "F3", "", "[1001]"},
  };
  vdtest::add_general_command(dir_, "HCIF", "HCIF", "HCIFS := HCIFS + '[' + ALLTRIM(HCIF_COD) + ']'");
  for (const Row& r : rows) {
    xb::Registry& reg = rt().registry();
    const xb::NativeFn real = *r.missing ? reg.find(r.missing) : nullptr;
    if (*r.missing) reg.add(r.missing, nullptr);  // as where the program lacks it
    rt().assign("HCIFS", Value(std::string()));
    run("", "FACT 100004", "FAC_VIEW()", {"Shift-Tab", r.key, "Esc"});
    if (*r.missing) reg.add(r.missing, real);
    if (*r.message) {
      EXPECT_TRUE(saw(r.message)) << r.name << seen_;
    }
    EXPECT_EQ(str_of("HCIFS"), r.hcifs) << r.name;
  }
}

// "=" on add: the client's last document of the same journal and type
// gives its free text to the new one.
TEST_F(FacFormTest, ANewClientsTextIsCopiedFromItsLastDocumentOfTheType) {
  reopen(true);
  dbf::Table* tb = fac_table();
  ASSERT_TRUE(stand_on("FACT ", "100007"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(tb->lock_record().ok());
    ASSERT_TRUE(tb->put("TXTLIB", Value("Marfa livrata")).ok());
    (void)tb->unlock();
  }
  // The client's Enter saves the header and goes on to a first line, left
  // with Esc; back in the text window the copy is kept and saved.
  add("x=", "MVF  ", "FACT ", {"Enter Enter Enter Enter \"1001\" Enter", "Esc", "Shift-Tab", "Ctrl-W", "Esc"});
  EXPECT_EQ(vdtest::logged_events(dir_, "fac", "A"), 1);
  EXPECT_EQ(vdtest::logged_events(dir_, "fac", "E"), 1);
  EXPECT_EQ(stored_text("FACT 100010", "TXTLIB"), xb::text::padr("Marfa livrata", 20)) << seen_;
}

// The order number's field follows the dictionary rubric "Nr.comanda  ".
TEST_F(FacFormTest, TheOrderNumberFieldFollowsItsRubric) {
  struct Row {
    const char* name;
    int width;
    const char* picture;
    bool help;
  };
  auto shape = [](int width) {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("T_CMD", Value(std::string(static_cast<size_t>(width), ' ')));
    xb::Array items;
    const Value f = XREAD_NRCMD(variable_block("T_CMD"), kNotValidated, 0, 10, {}, items);
    EXPECT_EQ(items.size(), 1u);
    return std::pair<std::string, bool>{f.arr()[G_PICTURE - 1].is_string() ? f.arr()[G_PICTURE - 1].str() : "",
                                        !f.arr()[G_CARGO - 1].arr()[GC_F1HELP - 1].is_nil()};
  };
  EXPECT_EQ(shape(12), (std::pair<std::string, bool>{"", true})) << "no rubric";
  reopen(false, true);
  const std::vector<Row> rows = {
      {"one code", 5, "XXXXX", true},
      {"two codes", 11, "XXXXX,XXXXX", true},
      {"two codes and a comma", 12, "XXXXX,XXXXX,", true},
      {"other width", 7, "", false},
  };
  for (const Row& r : rows) EXPECT_EQ(shape(r.width), (std::pair<std::string, bool>{r.picture, r.help})) << r.name;
  // From a script the field edits the variable passed by reference.
  for (const char* v : {"T_CMD", "T_ITEMS"}) rt().make_public(v);
  rt().assign("T_CMD", Value("C0001"));
  rt().assign("T_ITEMS", Value::array({}));
  rt().eval("XREAD_NRCMD(@T_CMD, 1, 0, 10, NIL, T_ITEMS)");
  const Value items = rt().eval("T_ITEMS");
  ASSERT_EQ(items.arr().size(), 1u);
  set_field_value(items.arr()[0], Value("C0002"));
  EXPECT_EQ(str_of("T_CMD"), "C0002");
  EXPECT_EQ(items.arr()[0].arr()[G_PICTURE - 1].str(), "XXXXX");
}


// The type's initialisation leaves the VAT operations allowed; a new
// invoice takes the first valid one, or has them recomputed when one is on
// collection ("Iz"/"Ix").  The lot filter it names holds while the
// document is open and the lots' own filter is back at the end.
TEST_F(FacFormTest, AnAddStartsFromTheTypesInitialisation) {
  struct Row {
    const char* name;
    const char* initialisation;  // the type's script ("" none)
    const char *optva, *lot_filters;
  };
  const std::vector<Row> rows = {
      {"no initialisation", "", "     ", "[!DELETED()]"},
      {"first valid allowed code", "#RIND\r\n    # XF_LOPTVA := {'Q9', '1Aa'}\r\n", "1Aa  ", "[!DELETED()]"},
      // Recomputed for a company not on VAT collection: the code on collection goes.
      {"a code on collection", "#RIND\r\n    # XF_LOPTVA := {'1AIz', '1Aa'}\r\n", "1Aa  ", "[!DELETED()]"},
      {"a lot filter", "#RIND\r\n    # XF_FILTLOT := \"GEST = 'D1'\"\r\n", "     ", "[!DELETED()][GEST = 'D1']"},
  };
  dbf::Table* lots = areas().table(areas().area_of("lotm"));
  ASSERT_TRUE(lots->set_filter("!DELETED()").ok());
  for (const Row& r : rows) {
    ASSERT_NO_FATAL_FAILURE(set_initialisation(r.initialisation));
    (void)fac_table()->go_top();
    add("", "MVF  ", "FACT ", {"Enter Enter Enter Enter \"1001\" Enter", "Esc"});
    EXPECT_EQ(stored_text("FACT 100010", "OPTVA"), r.optva) << r.name;
    EXPECT_EQ(lot_filters_, r.lot_filters) << r.name;
    EXPECT_EQ(lots->filter_text(), "!DELETED()") << r.name;
    ASSERT_TRUE(stand_on("FACT ", "100010")) << r.name;
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      (void)fac_table()->lock_record();
      (void)fac_table()->mark_deleted();
      (void)fac_table()->unlock();
    }
  }
}

// The partner classification of the declaration that fails (the client
// is not in the firms' table) warns when the header is saved, which is
// saved all the same.
TEST_F(FacFormTest, AFailedClientClassificationWarnsOnSave) {
  dbf::Table* firm = areas().table(areas().area_of("firm"));
  ASSERT_NE(firm, nullptr);
  for (dbf::Status st = firm->go_top(); st.ok() && !firm->eof(); st = firm->skip(1)) {
    Value cod;
    (void)firm->get("COD", &cod);
    if (cod.is_string() && cod.str().rfind("1001", 0) == 0) {
      {
        vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
        ASSERT_TRUE(firm->lock_record().ok() && firm->mark_deleted().ok() && firm->commit().ok());
        (void)firm->unlock();
      }
    }
  }
  run("", "FACT 100004", "FAC_EDIT()", {"Shift-Tab", "Ctrl-W", "Esc"});
  EXPECT_TRUE(saw("Firma 1001 negasita in Firme")) << seen_ << messages_;
  EXPECT_EQ(vdtest::logged_events(dir_, "fac", "E"), 1);
}

}  // namespace
}  // namespace vd::facformtest
