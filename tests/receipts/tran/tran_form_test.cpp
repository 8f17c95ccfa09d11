// The receipt header typed end to end in its layouts, the checks that
// refuse bad input, which fields each operation lets the user change, and
// what the dialog offers once it ends.
#include "documents/family/doc_form.h"
#include "framework/data/journal_gate.h"
#include "tests/receipts/tran/tran_form_fixture.h"
#include "tests/support/form_fields.h"
#include "tests/support/stored_records.h"

namespace vd::tranformtest {
namespace {

// The number proposed is the journal's next (300006).
TEST_F(TranFormTest, ADomesticHeaderIsTypedCheckedAndSaved) {
  run("C", "", "TRAN_ADD()", "Enter Enter Enter",  // number, model, date
      {"\"ZZ\" Enter", "Ctrl-Y \"D1\" Enter",      // an unknown stock location is refused
       "Enter \"9999\" Enter", "Ctrl-Y \"1001\" Enter",  // so is an unknown supplier
       "\"F\" \"FA77\" Enter Enter",               // document kind, number, date
       "Ctrl-Y \"100\" Enter", "Ctrl-Y \"150\" Enter",  // a total below its VAT is only a warning
       "Ctrl-W", "Esc"});
  EXPECT_TRUE(saw("Gestiune INEXISTENTA !")) << seen_;
  EXPECT_TRUE(saw("Partener INEXISTENT !")) << seen_;
  EXPECT_TRUE(saw("Total < T.V.A. !")) << messages_;
  EXPECT_EQ(stored_text("300006", "GEST"), "D1  ");
  EXPECT_EQ(stored_text("300006", "FURNIZOR"), "1001   ");
  EXPECT_EQ(stored_text("300006", "NRDOC").substr(0, 6), "FFA77 ");
  EXPECT_EQ(stored_number("300006", "VAL"), 100);
  EXPECT_EQ(stored_number("300006", "TVA"), 150);
}

// The number offered (300006), taken by another station before the clerk
// leaves its field, passes the field: the keys typed ahead for the model,
// the date, the location, the supplier and the amounts fill those fields,
// and the save moves the number on to the journal's next free one.
TEST_F(TranFormTest, TheOfferedNumberTakenMeanwhilePassesItsFieldAndMovesOnAtTheSave) {
  bool taken = false;
  at_wait_ = [&] {
    if (taken) return;
    taken = true;
    vdtest::append_as_another_station(dir_, schema::tran(),
                                      {{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value("300006")},
                                       {"TIPDCM", Value("NIR  ")}, {"MODEL", Value("A")},
                                       {"DATAINT", Value(day(2030, 1, 15))}, {"TIPFURN", Value("F")},
                                       {"FURNIZOR", Value("1002")}});
  };
  run("C", "", "TRAN_ADD()", "",
      {"Enter Enter Enter \"D1\" Enter Enter \"1001\" Enter \"F\" \"FA77\" Enter Enter Ctrl-Y \"100\" Enter "
       "Ctrl-Y \"19\" Enter Ctrl-W",
       "Esc"});
  at_wait_ = nullptr;
  EXPECT_FALSE(saw("Receptie EXISTENTA !")) << seen_;
  EXPECT_EQ(stored_text("300007", "GEST"), "D1  ");
  EXPECT_EQ(stored_text("300007", "FURNIZOR"), "1001   ");
  EXPECT_EQ(stored_text("300006", "FURNIZOR"), "1002   ");
  EXPECT_EQ(stored_text("D1    ", "NRJUR"), "<none>");
}

// A number typed by hand that another receipt holds (one of the file's, or
// one another station saved after this form opened) is refused in its
// field.  Ended by Enter the cursor stays on it; typed to the field's end
// the form moves on with the number marked wrong, and the save brings the
// cursor back to it.  Either way only the number typed next is saved, and
// the receipt that held the number is the only one with it.
TEST_F(TranFormTest, ATakenNumberTypedByHandIsRefusedInItsField) {
  struct Row {
    const char* name;
    std::string taken;  // held by another receipt
    bool other_station;  // saved by another station once the form is open
    bool by_enter;       // shorter than the field, ended by Enter
  };
  const std::vector<Row> rows = {
      {"a receipt of the file", "300003", false, false},
      {"saved by another station meanwhile", "300020", true, false},
      {"a short number saved by another station meanwhile", "4711", true, true},
  };
  // From the model on, the header typed ahead in one go.
  const std::string header = "Enter Enter \"D1\" Enter Enter \"1001\" Enter \"F\" \"FA77\" Enter Enter "
                             "Ctrl-Y \"250\" Enter Ctrl-Y \"40\" Enter Ctrl-W";
  auto holders = [&](const std::string& nr) {
    std::unique_ptr<dbf::Table> t;
    int n = 0;
    if (!dbf::Table::open(dir_ + "TRAN.DBF", {false, true}, &t).ok()) return -1;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value k;
      (void)t->get("NRTRAN", &k);
      if (!t->deleted() && xb::text::trim(k.str()) == nr) ++n;
    }
    (void)t->close();
    return n;
  };
  int n = 0;
  for (const Row& r : rows) {
    const std::string kept = "30003" + std::to_string(n++);
    bool taken = !r.other_station;
    struct Wait {
      int row, col;
      std::string bottom;
    };
    std::vector<Wait> at;  // where the cursor stood as each step was typed, and the bottom row
    at_wait_ = [&] {
      if (!taken) {
        taken = true;
        vdtest::append_as_another_station(dir_, schema::tran(),
                                          {{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value(r.taken)},
                                           {"TIPDCM", Value("NIR  ")}, {"MODEL", Value("A")},
                                           {"DATAINT", Value(day(2030, 1, 15))}, {"TIPFURN", Value("F")},
                                           {"FURNIZOR", Value("1002")}});
      }
      const con::Screen& scr = con::console().screen();
      const std::string bottom = scr.row_text(24);
      if (bottom.find(" ...") == std::string::npos) at.push_back({scr.cursor_row(), scr.cursor_col(), bottom});
    };
    std::vector<std::string> steps = {"Ctrl-Y \"" + r.taken + "\"" + (r.by_enter ? " Enter" : "")};
    if (r.by_enter) {
      steps.push_back("Ctrl-Y \"" + kept + "\" " + header);
    } else {
      steps.push_back(header);
      steps.push_back("Ctrl-Y \"" + kept + "\" Ctrl-W");
    }
    run("C", "", "TRAN_ADD()", "", steps);
    at_wait_ = nullptr;
    EXPECT_TRUE(saw("Receptie EXISTENTA !")) << r.name << seen_;
    ASSERT_GE(at.size(), r.by_enter ? 2u : 3u) << r.name;
    // at[0]: the number field as the form opened.
    auto on_number = [&](const Wait& w) { return w.row == at[0].row && w.col == at[0].col; };
    EXPECT_EQ(on_number(at[1]), r.by_enter) << r.name;
    // Back on the number, the refusal stays on the bottom row: at once when
    // ended by Enter, at the save otherwise.
    const Wait& back = r.by_enter ? at[1] : at[2];
    EXPECT_TRUE(on_number(back)) << r.name;
    EXPECT_NE(back.bottom.find("Receptie EXISTENTA !"), std::string::npos) << r.name << back.bottom;
    EXPECT_EQ(holders(r.taken), 1) << r.name;
    EXPECT_EQ(stored_text(kept, "GEST"), "D1  ") << r.name;
    EXPECT_EQ(stored_text(kept, "FURNIZOR"), "1001   ") << r.name;
    EXPECT_EQ(stored_number(kept, "VAL"), 250) << r.name;
  }
}

// The import layout: the currency value times the rate of the receipt
// date gives the lei value; the customs total must equal duty + excise +
// VAT, a check postponed until all four are typed and passed once the
// total or a part is corrected.
TEST_F(TranFormTest, AnImportHeaderKeepsTheCustomsTotalEqualToItsParts) {
  struct Row {
    const char* name;
    std::vector<std::string> customs;  // from the customs total on
    double total, vat;
  };
  const std::vector<Row> rows = {
      {"parts that add up", {"Ctrl-Y \"100\" Enter", "Ctrl-Y \"20\" Enter", "Enter", "Ctrl-Y \"80\" Enter"}, 100, 80},
      {"total corrected",
       {"Ctrl-Y \"100.01\" Enter", "Ctrl-Y \"20\" Enter", "Enter", "Ctrl-Y \"80\" Enter", "Up Up Up",
        "Ctrl-Y \"100\" Enter"},
       100, 80},
      {"VAT corrected",
       {"Ctrl-Y \"100.01\" Enter", "Ctrl-Y \"20\" Enter", "Enter", "Ctrl-Y \"80\" Enter",
        "Ctrl-Y \"80.01\" Enter"},
       100.01, 80.01},
  };
  int n = 0;
  for (const Row& r : rows) {
    const std::string nr = "30001" + std::to_string(n++);
    // A value as wide as its field moves on by itself.
    std::vector<std::string> steps = {"Ctrl-Y \"" + nr + "\" Enter Enter \"D1\" Enter",
                                      "Enter \"1001\" Enter Enter \"INV1\" Enter Enter",  // supplier, its document
                                      "Ctrl-Y \"20\" Enter \"EUR\" Enter Enter",    // 20 EUR at 5 lei
                                      "\"9999\" Enter", "Ctrl-Y \"1002\" Enter \"F\" \"DV1\" Enter Enter"};
    steps.insert(steps.end(), r.customs.begin(), r.customs.end());
    steps.push_back("Ctrl-W");
    run("I", "", "TRAN_ADD()", "", steps);
    EXPECT_TRUE(saw("Firma INEXISTENTA !")) << r.name;
    EXPECT_EQ(saw("Total vama # sume partiale !"), r.customs.size() > 4) << r.name << seen_;
    EXPECT_EQ(stored_number(nr, "VAL"), 100) << r.name;
    EXPECT_EQ(stored_text(nr, "MONEDA"), "EUR") << r.name;
    EXPECT_EQ(stored_number(nr, "VALVAMA"), r.total) << r.name;
    EXPECT_EQ(stored_number(nr, "TVAVAMA"), r.vat) << r.name;
    EXPECT_EQ(stored_text(nr, "FURVAMA"), "1002   ") << r.name;
  }
}

// Which fields an operation lets the user type into, by the receipt's
// state, its lines and the type's letters.
TEST_F(TranFormTest, TheOperationAndTheReceiptsStateDecideWhichFieldsAreEditable) {
  const std::string domestic =
      "MODEL DATAINT GEST TIPFURN FURNIZOR FDOC NRDOC DATADOC FDSCAD OPTVA VAL TVA "
      "FURCHEL FCHEL NRCHEL DATACHEL CDSCAD VALCHEL TVACHEL CENTDOC NRCMD DELEG";
  struct Row {
    const char *name, *op, *type, *nr;
    std::string editable;
  };
  const std::vector<Row> rows = {
      {"add", "A", "CHJs1Nd", "", "NRTRAN " + domestic},
      {"edit, not validated", "E", "CHJs1Nd", "300004", domestic},
      {"edit, not validated, with lines", "E", "CHJs1Nd", "300002",
       "MODEL DATAINT TIPFURN FURNIZOR FDOC NRDOC DATADOC FDSCAD OPTVA VAL TVA "
       "FURCHEL FCHEL NRCHEL DATACHEL CDSCAD VALCHEL TVACHEL CENTDOC NRCMD DELEG"},
      {"edit, validated", "E", "CHJs1Nd", "300003", "MODEL FDOC FDSCAD FCHEL CDSCAD CENTDOC NRCMD DELEG"},
      {"view", "V", "CHJs1Nd", "300004", ""},
      {"delete", "D", "CHJs1Nd", "300004", ""},
      {"add, computed due date, no VAT rules", "A", "C(s)", "",
       "NRTRAN MODEL DATAINT GEST TIPFURN FURNIZOR FDOC NRDOC DATADOC VAL TVA"},
      {"import edit with lines", "E", "I", "300002",
       "MODEL TIPFURN FURNIZOR FDOC NRDOC DATADOC VALDOL VAL FURVAMA FVAMA NRVAMA DATAVAMA "
       "VALVAMA TXVAMA ACC TVAVAMA"},
      {"import add", "A", "I", "",
       "NRTRAN MODEL DATAINT GEST TIPFURN FURNIZOR FDOC NRDOC DATADOC VALDOL MONEDA CURS VAL FURVAMA FVAMA "
       "NRVAMA DATAVAMA VALVAMA TXVAMA ACC TVAVAMA"},
  };
  for (const Row& r : rows) {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_OPER", Value(r.op));
    ASSERT_NO_FATAL_FAILURE(set_letters(r.type));
    if (std::string(r.op) == "A") {
      ASSERT_TRUE(stand_on("300004"));
      keys("Enter");  // the type picker's NIR/A
      rt().eval("TRAN_INIT()");
    } else {
      ASSERT_TRUE(stand_on(r.nr));
      rt().eval("TRAN_READ()");
    }
    Window form = TRAN_GETS();
    EXPECT_EQ(vdtest::editable_fields(form), r.editable) << r.name;
  }
}

// After an edit ended well the pop-up offers validation and calculation
// for an open receipt, and the cancelling of a validated one only when
// none of model, kinds, due dates or cost centre changed.  The choice is
// run: the calculation sums the lines into the total, the cancelling
// opens the receipt again.
TEST_F(TranFormTest, AnEditEndingWellOffersValidationOrCancelling) {
  struct Row {
    const char *name, *nr;
    std::vector<std::string> steps;
    const char* offered;  // a text of the pop-up, "" when none shows
    const char* stare;    // the receipt's state after
    double val;           // and its total: the calculation sums its lines (none)
  };
  const std::vector<Row> rows = {
      // An open receipt starts on its lines, which Enter leaves.
      {"open: calculation", "300004", {"Enter", "Down Enter"}, "Validare finala", "   ", 0},
      {"validated, due date changed", "300003", {"Enter Enter Ctrl-Y \"20022030\" Enter", "Ctrl-W"}, "", "V  ", 100},
      {"validated, model changed", "300003", {"\"B\" Enter", "Ctrl-W"}, "", "V  ", 100},
      {"left with Esc", "300004", {"Esc"}, "", "   ", 0},
      {"validated, nothing changed: cancelled", "300003", {"Ctrl-W", "Enter"}, "Anulare", "   ", 100},
  };
  for (const Row& r : rows) {
    run("Cs", r.nr, "TRAN_EDIT()", "", r.steps);
    EXPECT_EQ(saw("VALIDARE / ANULARE"), *r.offered != 0) << r.name << seen_;
    if (*r.offered) {
      EXPECT_TRUE(saw(r.offered)) << r.name;
    }
    EXPECT_EQ(stored_text(r.nr, "STARE"), r.stare) << r.name << messages_;
    EXPECT_EQ(stored_number(r.nr, "VAL"), r.val) << r.name;
  }
  // The changes that took the offer away were saved.
  EXPECT_EQ(stored("300003", "FDSCAD").date(), day(2030, 2, 20));
  EXPECT_EQ(stored_text("300003", "MODEL"), "B");
}

// A validated receipt shows its free text read-only; ended there with
// Ctrl W the edit ends as well as from the header, and the cancelling is
// offered and run.
TEST_F(TranFormTest, AValidatedReceiptEndedInItsReadOnlyTextOffersTheCancelling) {
  run("Csx", "300003", "TRAN_EDIT()", "", {"Tab", "Ctrl-W", "Enter"});
  EXPECT_TRUE(saw("VALIDARE / ANULARE")) << seen_;
  EXPECT_TRUE(saw("Anulare")) << seen_;
  EXPECT_EQ(stored_text("300003", "STARE"), "   ") << messages_;
}

TEST_F(TranFormTest, WithoutTheValidationInTheProgramTheChoiceSaysSo) {
  rt().registry().add("TRAN_VALID", nullptr);
  run("C", "300004", "TRAN_EDIT()", "", {"Enter", "Enter"});  // out of the lines, "Validare finala"
  EXPECT_TRUE(saw("Validarea receptiilor nu este disponibila !")) << seen_ << messages_;
}

// A character TXTLIBER takes no more text than its width: the editor
// says so and resumes; a text that fits is kept and saves the header.
TEST_F(TranFormTest, TheFreeTextOfACharacterFieldMustFitIt) {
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
    run("Cx", "300004", "TRAN_EDIT()", "", r.steps);
    EXPECT_TRUE(saw("Text liber prea lung. Reluati !")) << r.name << seen_;
    EXPECT_EQ(stored_text("300004", "TXTLIBER"), reftest::padr_text(r.stored, 20)) << r.name << seen_;
  }
}

// F3 on the header runs the company-status command for a firm supplier
// with its code, fiscal code and document date, then empties them; for
// another kind of supplier it only beeps.
TEST_F(TranFormTest, F3RunsTheCompanyStatusCommandForAFirmSupplier) {
  ASSERT_TRUE(reftest::append(dir_, schema::gcmd(),
                              {{{"COD", Value("HCIF")}, {"NUME", Value("Stare firma")}, {"DESCH", Value(true)},
                                {"CMD", Value("HCIF_SEEN := HCIF_COD + '|' + HCIF_CIF + '|' + DTOS(HCIF_DATA)\r\n")}}})
                  .ok());
  rt().make_public("HCIF_SEEN");
  struct Row {
    const char *nr, *seen;
  };
  for (Row r : {Row{"300005", ""}, Row{"300004", "1001   |RO12345674|20300115"}}) {
    rt().assign("HCIF_SEEN", Value(std::string()));
    run("C", r.nr, "TRAN_VIEW()", "", {"Shift-Tab", "F3", "Esc"});
    EXPECT_EQ(str_of("HCIF_SEEN"), r.seen) << r.nr;
  }
  for (const char* v : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA"}) EXPECT_EQ(str_of(v), "") << v;
}

// A receipt is deleted only when not validated, without lines and not
// paid, and only after the question is answered "D".
TEST_F(TranFormTest, DeleteRefusesValidatedReceiptsAndReceiptsWithLines) {
  struct Row {
    const char *nr, *answer, *message;
    bool kept;
  };
  const std::vector<Row> rows = {
      {"300003", "", "Receptie validata ! STERGERE INTERZISA !", true},
      {"300002", "", "Documentul are rinduri. STERGERE ABANDONATA !", true},
      {"300004", "\"D\"", "Receptie existenta in Incasari. STERGERE ABANDONATA !", true},
      {"300005", "\"N\"", "Stergeti ?", true},
      {"300005", "\"D\"", "Stergeti ?", false},
  };
  for (const Row& r : rows) {
    run("C", r.nr, "TRAN_DELETE()", "", {r.answer});
    EXPECT_TRUE(saw(r.message)) << r.nr << r.message << seen_;
    EXPECT_EQ(stored_text(r.nr, "NRTRAN") == r.nr, r.kept) << r.nr << r.answer;
  }
}

// The supplier firm 1001 as the declaration's classifier finds it: its
// fiscal code changed (one without "RO": not registered for VAT; none:
// the classification fails).
void supplier_firm(const char* fiscal) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  dbf::Table* firm = areas().table(areas().area_of("firm"));
  ASSERT_NE(firm, nullptr);
  for (dbf::Status st = firm->go_top(); st.ok() && !firm->eof(); st = firm->skip(1)) {
    Value cod;
    (void)firm->get("COD", &cod);
    if (!cod.is_string() || cod.str().rfind("1001", 0) != 0) continue;
    ASSERT_TRUE(firm->lock_record().ok());
    ASSERT_TRUE(firm->put("COD1", Value(fiscal)).ok());
    ASSERT_TRUE(firm->commit().ok());
    (void)firm->unlock();
  }
}

// A confirming key shows its warnings and saves all the same.
TEST_F(TranFormTest, AConfirmingKeyWarnsAboutTheDocumentAndItsMonth) {
  struct Row {
    const char* name;
    bool classified;
    const char* fiscal;  // firm 1001's
    std::vector<std::string> shown, not_shown;
  };
  const std::vector<Row> rows = {
      {"no classification in the program", false, "RO12345674",
       {"Luna receptiei (01.2030) # Luna document furnizor (12.2029)"},
       {"nerecomandat", "neinregistrat"}},
      {"not registered for VAT", true, "12345674",
       {"Tip document furnizor nerecomandat!", "Tip partener neinregistrat TVA si TVA # 0 !"}, {}},
      {"classification failed", true, "", {"Firma 1001 CIF necompletat"}, {"nerecomandat!"}},
  };
  // The supplier's document a notice (kind A), which a firm not registered
  // for VAT should not give.
  dbf::Table* tran = areas().table(areas().area_of("tran"));
  ASSERT_TRUE(tran && tran->set_order(1).ok() && tran->seek(Value("300004"), false).ok() && tran->found());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(tran->lock_record().ok() && tran->put("NRDOC", Value("AFA100")).ok() && tran->commit().ok());
    (void)tran->unlock();
  }
  xb::Registry& reg = rt().registry();
  const xb::NativeFn classify = reg.find("TIP_PART394"), allowed = reg.find("D394T_VDOCA");
  for (const Row& r : rows) {
    // As where the program lacks the declaration's classification.
    reg.add("TIP_PART394", r.classified ? classify : nullptr);
    reg.add("D394T_VDOCA", r.classified ? allowed : nullptr);
    ASSERT_NO_FATAL_FAILURE(supplier_firm(r.fiscal));
    const double saves = stored_number("300004", "NB_UPD");
    // From the lines to the header, on to the document date.
    run("C", "300004", "TRAN_EDIT()", "",
        {"Shift-Tab", "Enter Enter Enter Enter Enter Enter Enter Ctrl-Y \"20122029\" Enter", "Ctrl-W", "Esc"});
    for (const std::string& t : r.shown) EXPECT_NE(messages_.find(t), std::string::npos) << r.name << t << messages_;
    for (const std::string& t : r.not_shown) EXPECT_EQ(messages_.find(t), std::string::npos) << r.name << t;
    EXPECT_EQ(stored_number("300004", "NB_UPD"), saves + 1) << r.name;  // saved once
  }
  EXPECT_EQ(stored("300004", "DATADOC").date(), day(2029, 12, 20));
}

// An edit that changed the supplier to one another station deleted before
// the clerk ended the form: the save looks it up again under the record's
// lock and refuses with the field's message, the receipt unchanged and the
// form open, back on the supplier.  A supplier the receipt already names
// is not judged again, deleted or not: the edit is saved.
TEST_F(TranFormTest, ASupplierAnEditChoseDeletedMeanwhileKeepsTheFormOpenOnIt) {
  struct Row {
    const char* name;
    std::vector<std::string> steps;
    const char* typed;    // the supplier in the buffer when the other station deletes
    const char* deleted;  // "" none
    bool refused;
  };
  // In turn: each row's delete stays for the rows after it.
  const std::vector<Row> rows = {
      {"supplier kept", {"Shift-Tab", "Ctrl-W", "Esc"}, "1001   ", "", false},
      // From the lines to the header's model, on to the supplier's code.
      {"supplier changed", {"Shift-Tab", "Enter Enter Enter Enter Ctrl-Y \"1002\" Enter", "Ctrl-W", "Esc"}, "1002   ",
       "1002", true},
      {"supplier kept but deleted", {"Shift-Tab", "Ctrl-W", "Esc"}, "1001   ", "1001", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const double saves = stored_number("300004", "NB_UPD");
    bool deleted = false, back_on_supplier = false;
    at_wait_ = [&] {
      if (deleted) {
        const Value active = GETACTIVE(), supplier = docform::form_field("FURNIZOR");
        if (saw("Partener INEXISTENT !") && active.is_array() && supplier.is_array())
          back_on_supplier = back_on_supplier || &active.arr() == &supplier.arr();
        return;
      }
      const Value supplier = rt().eval("TRAN_FURNIZOR");
      if (!supplier.is_string() || supplier.str() != r.typed) return;
      deleted = true;
      if (*r.deleted) vdtest::delete_as_another_station(dir_, schema::firm(), {{"COD", r.deleted}});
    };
    run("C", "300004", "TRAN_EDIT()", "", r.steps);
    at_wait_ = nullptr;
    ASSERT_TRUE(deleted);
    EXPECT_EQ(saw("Partener INEXISTENT !"), r.refused) << messages_;
    EXPECT_EQ(back_on_supplier, r.refused) << seen_ << messages_;
    EXPECT_EQ(stored_text("300004", "FURNIZOR"), "1001   ");
    EXPECT_EQ(stored_number("300004", "NB_UPD"), saves + (r.refused ? 0 : 1));
  }
}

// A new receipt date must keep the VAT rate of the receipt's goods lots.
TEST_F(TranFormTest, ANewReceiptDateMustKeepTheVatOfTheLots) {
  run("C", "300002", "TRAN_EDIT()", "",
      // A full date moves on by itself; the refused one stays to correct.
      {"Shift-Tab", "Enter Ctrl-Y \"25012030\"", "Up Ctrl-Y \"16012030\"", "Ctrl-W"});
  EXPECT_TRUE(saw("Modificare data receptie implica cote TVA diferite !")) << seen_;
  EXPECT_EQ(stored("300002", "DATAINT").date(), day(2030, 1, 16));
}

// Due dates: with "s" the supplier's due date is its document date plus
// the legal term (SCADENTA-F, 30 days in the demo) and may be typed over,
// not before the document date; with "(s)" it is computed and locked.
TEST_F(TranFormTest, DueDatesFollowTheDocumentDate) {
  struct Row {
    const char *type, *nr;
    std::vector<std::string> steps;  // from the document date on
    xb::Date due;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"Cs", "300011", {"Ctrl-Y \"10012030\"", "Enter Ctrl-Y \"0\" Enter Ctrl-Y \"0\" Enter"}, day(2030, 2, 9), ""},
      {"Cs", "300012", {"Ctrl-Y \"10012030\"", "Ctrl-Y \"05012030\"", "Up Ctrl-Y \"05032030\"", "Enter Enter"},
       day(2030, 3, 5), "Data scadenta < data document !"},
      {"C(s)", "300013", {"Ctrl-Y \"10012030\"", "Enter Enter"}, day(2030, 2, 9), ""},
  };
  for (const Row& r : rows) {
    std::vector<std::string> steps = {"Ctrl-Y \"" + std::string(r.nr) + "\" Enter Enter \"D1\" Enter",
                                      "Enter \"1001\" Enter Enter \"F1\" Enter"};
    steps.insert(steps.end(), r.steps.begin(), r.steps.end());
    steps.push_back("Ctrl-W");
    run(r.type, "", "TRAN_ADD()", "", steps);
    const Value due = stored(r.nr, "FDSCAD");
    EXPECT_TRUE(due.is_date() && due.date() == r.due) << r.type << r.nr << seen_;
    if (*r.message) {
      EXPECT_TRUE(saw(r.message)) << r.nr;
    }
  }
}

// The customs firm of a receipt whose customs document was already paid
// to another firm cannot be set.
TEST_F(TranFormTest, TheCustomsFirmMustBeTheOnePaid) {
  run("I", "300004", "TRAN_EDIT()", "",
      {"Shift-Tab", "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter \"1001\" Enter",
       "Ctrl-Y \"1002\" Enter \"F\"", "Ctrl-W"});
  EXPECT_TRUE(saw("Exista incasari inscrise pentru partenerul: F-1002 !")) << seen_;
  EXPECT_EQ(stored_text("300004", "FURVAMA"), "1002   ");
}

// Supplementary fields ("p") take one line each above the lines window;
// those that do not fit are counted, and with no room at all the user is
// told to enlarge the window.
TEST_F(TranFormTest, SupplementaryFieldsTakeTheRowsLeftAboveTheLines) {
  struct Row {
    int fields;
    const char* type;
    std::vector<std::string> shown, hidden;
  };
  const std::vector<Row> rows = {
      {2, "CHp", {"Supl1     :", "Supl2     :"}, {"Campuri neafisate"}},
      {12, "CHp", {"Supl7     :", "Campuri neafisate: 05"}, {"Supl8"}},
      {2, "IHx1Ndp", {"Mariti fereastra, campurile suplimentare nu pot fi afisate!"}, {"Supl1"}},
  };
  for (const Row& r : rows) {
    reopen(false, r.fields);
    run(r.type, "300004", "TRAN_VIEW()", "", {"Esc"});
    for (const std::string& t : r.shown) EXPECT_TRUE(saw(t)) << r.fields << r.type << t << seen_;
    for (const std::string& t : r.hidden) EXPECT_FALSE(saw(t)) << r.fields << r.type << t;
  }
}

// F10 in the free text lists the receipt's partners and shows the one
// chosen in its own record form.
TEST_F(TranFormTest, TheFreeTextShowsTheReceiptsPartners) {
  run("Cx", "300004", "TRAN_VIEW()", "", {"Shift-Tab", "F10", "Enter"});
  EXPECT_TRUE(saw("Vizualizare")) << seen_;
  EXPECT_TRUE(saw("Furnizor            F-1001")) << seen_;
  EXPECT_TRUE(saw("ALFA COM SRL")) << seen_;
}

// F1 on the model lists the models of the receipt's type.
TEST_F(TranFormTest, TheModelHelpListsTheTypesModels) {
  run("C", "300003", "TRAN_EDIT()", "", {"F1"});
  EXPECT_TRUE(saw("Nota de receptie B")) << seen_;
}

// A header just added goes on to its first line, unless its stock
// location is an "X" one.
TEST_F(TranFormTest, AnAddedHeaderStartsItsFirstLine) {
  struct Row {
    const char *nr, *gest;
    bool line_started;  // the lot form opened for an add
  };
  for (Row r : {Row{"300021", "D1", true}, Row{"300022", "X001", false}}) {
    // A location as wide as its field moves on by itself.
    const std::string gest = "Ctrl-Y \"" + std::string(r.gest) + "\"" + (std::string(r.gest).size() < 4 ? " Enter" : "");
    run("C", "", "TRAN_ADD()", "",
        {"Ctrl-Y \"" + std::string(r.nr) + "\" Enter Enter " + gest, "Enter \"1001\" Enter Enter Enter Enter",
         "Ctrl-Y \"10\" Enter Ctrl-Y \"1\" Enter"});
    EXPECT_EQ(stored_text(r.nr, "GEST"), reftest::padr_text(r.gest, 4)) << r.nr;
    EXPECT_EQ(saw("ADAUGARE LOT DE INTRARE/STOC"), r.line_started) << r.nr << seen_;
  }
}

}  // namespace
}  // namespace vd::tranformtest
