// The cash document form: a collection added on an invoice and its
// number, the surplus spread over the client's next invoices (and its
// " Acceptare suma ", Ignora and Abandon), the numbering rule of
// cash-desk collections, edits and the refusals of a closed sheet.
#include "framework/data/hlog.h"
#include "framework/data/journal_gate.h"
#include "framework/session/batch.h"
#include "documents/tdoc/tdoc.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form_fields.h"
#include "payments/incf/inc_form_internal.h"
#include "receipts/tran/tran_schema.h"
#include "tests/payments/inc_form_fixture.h"
#include "tests/support/stored_records.h"
#include "ui/form/form.h"

namespace vd::incformtest {
namespace {

// The typed document: the type picker's INCN (it opens on the current
// document's type), the invoice and the amount.
std::vector<std::string> collection(const std::string& invoice, const std::string& amount) {
  return {"Enter", "Enter Enter Enter Enter Enter \"" + invoice + "\" Enter",
          "Enter Enter Enter Enter Enter \"" + amount + "\" Enter"};
}

const char* const kContinue = "Enter";
const char* const kIgnore = "Down Enter";
const char* const kAbandon = "Down Down Enter";

TEST_F(IncFormTest, ASurplusIsSpreadOverTheClientsNextInvoices) {
  struct Row {
    const char* name;
    const char* amount;
    std::vector<std::string> after;  // keys after the typed document
    std::vector<std::tuple<std::string, std::string, double>> expected;
    const char* warning;
  };
  const std::vector<Row> rows = {
      {"exact amount: no question", "1000", {}, {{"000003", "900001", 1000}}, nullptr},
      {"allocation to the end",
       "1500",
       {"Enter", "Ctrl-W", kContinue, "Ctrl-W", kContinue, "Ctrl-W", kContinue},
       {{"000003/01", "900001", 1000}, {"000003/02", "900003", 300}, {"000003/03", "", 200}},
       nullptr},
      {"amount accepted", "1500", {"Right Enter"}, {{"000003", "900001", 1500}}, nullptr},
      {"question abandoned", "1500", {"Esc"}, {}, nullptr},
      {"first invoice ignored: its suffix goes to the next",
       "1500",
       {"Enter", "Ctrl-W", kIgnore, "Ctrl-W", kContinue, "Ctrl-W", kContinue},
       {{"000003/01", "900003", 300}, {"000003/02", "", 1200}},
       nullptr},
      {"allocation abandoned on the second",
       "1500",
       {"Enter", "Ctrl-W", kContinue, "Ctrl-W", kAbandon, "Enter"},
       {{"000003/01", "900001", 1000}},
       "Suma de: 500.00 lei nu a fost repartizata !"},
      {"generated form left with Esc",
       "1500",
       {"Enter", "Ctrl-W", kContinue, "Esc", "Enter"},
       {{"000003/01", "900001", 1000}},
       "Suma de: 500.00 lei nu a fost repartizata !"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto before = stored("INCN ");
    ASSERT_TRUE(stand_on("INCN ", "000002"));
    std::vector<std::string> keys = collection("900001", r.amount);
    keys.insert(keys.end(), r.after.begin(), r.after.end());
    run("INC_ADD()", keys);
    auto now = stored("INCN ");
    ASSERT_EQ(now.size(), before.size() + r.expected.size());
    for (size_t i = 0; i < r.expected.size(); ++i) {
      const Stored& d = now[before.size() + i];
      EXPECT_EQ(d.nr, std::get<0>(r.expected[i]));
      EXPECT_EQ(d.invoice, std::get<1>(r.expected[i]));
      EXPECT_DOUBLE_EQ(d.lei, std::get<2>(r.expected[i]));
      EXPECT_EQ(d.sheet, "300002");
    }
    if (r.warning) {
      EXPECT_TRUE(saw(r.warning)) << seen_;
    }
    if (std::string(r.amount) == "1500") {
      EXPECT_TRUE(saw("Diferenta:             500.00"));
    }
    // Each row starts from the demo's documents again.
    for (size_t i = before.size(); i < now.size(); ++i) {
      ASSERT_TRUE(stand_on("INCN ", now[i].nr));
      {
        vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
        ASSERT_TRUE(inc()->lock_record().ok());
        ASSERT_TRUE(inc()->mark_deleted().ok());
        (void)inc()->unlock();
      }
    }
  }
}

// The text of a field of the first live record of a table whose key field
// holds key ("" when none).
std::string stored_field(const std::string& file, const char* key_field, const std::string& key, const char* f) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(file, {false, true}, &t).ok()) return "";
  std::string out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof() && out.empty(); s = t->skip(1)) {
    Value k, v;
    (void)t->get(key_field, &k);
    if (t->deleted() || !k.is_string() || xb::text::trim(k.str()) != key) continue;
    (void)t->get(f, &v);
    out = v.is_string() ? v.str() : "";
  }
  (void)t->close();
  return out;
}

// The event log's entries of the cash documents: operation letter and phase.
std::vector<std::string> cash_log(const std::string& dir) {
  H_LOGCLOSE();
  std::vector<std::string> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "HLOG.DBF", {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value alias, op, phase;
    (void)t->get("SC01", &alias), (void)t->get("SD01", &op), (void)t->get("SD02", &phase);
    if (alias.is_string() && xb::text::trim(alias.str()) == "inc") out.push_back(op.str() + phase.str());
  }
  (void)t->close();
  return out;
}

// A collection typed on an invoice takes the invoice's series and
// special-regime number with its date as first explanation; validated
// right after its add, the validation is logged as an edit.
TEST_F(IncFormTest, ACollectionNamesItsInvoiceBySpecialNumberAndItsValidationIsAnEdit) {
  const std::string special = xb::text::trim(stored_field(dir_ + "FAC.DBF", "NRFAC", "900001", "NRRS"));
  ASSERT_FALSE(special.empty());
  // The invoice's account gives the collection its credit account: only
  // then is "Validare" offered when it is saved.
  dbf::Table* fac = areas().table(areas().area_of("fac"));
  ASSERT_TRUE(fac && fac->go_top().ok());
  for (Value nr; (void)fac->get("NRFAC", &nr), !fac->eof() && nr.str() != "900001";) ASSERT_TRUE(fac->skip(1).ok());
  ASSERT_FALSE(fac->eof());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(fac->lock_record().ok());
    ASSERT_TRUE(fac->put("CONT", Value("4111")).ok());
    (void)fac->unlock();
  }
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  std::vector<std::string> keys = collection("900001", "1000");
  keys.push_back("Enter");  // "Validare"
  run("INC_ADD()", keys);
  const std::string explanation = stored_field(dir_ + "INC.DBF", "NRDOC", "000003", "OBS1FAC");
  EXPECT_EQ(explanation.rfind(special + "-", 0), 0u) << explanation;
  EXPECT_EQ(stored_field(dir_ + "INC.DBF", "NRDOC", "000003", "STARE"), "V  ") << seen_ << messages_;
  const std::vector<std::string> log = cash_log(dir_);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "A>");
  EXPECT_EQ(log.back(), "E>");
}

// A number that cannot take a suffix ends the run before anything is saved.
TEST_F(IncFormTest, ANumberWithoutRoomForASuffixCannotBeSplit) {
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  const auto before = stored("INCN ");
  run("INC_ADD()", {"Enter", "Enter Enter Enter \"ABCDEFGHIJKLMNOPQR\" Enter Enter \"900001\" Enter",
                    "Enter Enter Enter Enter Enter \"1500\" Enter", "Enter"});
  EXPECT_TRUE(saw("Numar document prea lung. Modificati numar document si reluati")) << seen_ << messages_;
  EXPECT_EQ(stored("INCN ").size(), before.size());
}

TEST_F(IncFormTest, TheNumberingRuleOfCashDeskCollections) {
  put_document("INCN ", "100/01", "300002", 5);
  put_document("INCN ", "200", "300002", 5);
  put_document("INCN ", "300/01", "300003", 5);
  put_document("INCN ", "400/01", "300002", 6);
  struct Row {
    const char* number;
    bool add, free;
  };
  const std::vector<Row> rows = {
      {"100", true, false},    // its split documents exist
      {"100/02", true, true},  // same sheet, kind, type and days
      {"100/01", true, false}, {"100/01", false, true},  // taken, unless only the base is asked
      {"200/01", false, false},  // the base exists
      {"300/02", true, false},   // the other split lies in another sheet
      {"400/02", true, false},   // ... or on another day
      {"500", true, true},
  };
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", Value("A"));
  for (const auto& [f, v] : std::vector<std::pair<const char*, Value>>{
           {"INC_NRFILA", Value("300002")}, {"INC_TIPIP", Value("I")}, {"INC_TIPDOC", Value("INCN ")},
           {"INC_DATA", Value(day(2030, 1, 5))}, {"INC_DATADOC", Value(day(2030, 1, 5))}})
    rt().make_private(f, v);
  for (const Row& r : rows) {
    const std::string call = std::string("INC_UNRDOC(") + (r.add ? ".T." : ".F.") + ", \"INCN " +
                             xb::text::padr(r.number, 20) + "\")";
    const Value v = rt().eval(call);
    EXPECT_EQ(v.is_logical() && v.logical(), r.free) << r.number << " add " << r.add;
  }
}

// Another station stores a document under the number this form proposed
// while its user types: the save takes the journal's next free number
// and says so.
TEST_F(IncFormTest, AProposedNumberTakenMeanwhileGivesTheNextFreeOne) {
  const auto before = stored("INCN ");
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  run("INC_ADD()", collection("900001", "1000"), [this] { put_document("INCN ", "000003", "300002", 5); }, 2);
  const auto now = stored("INCN ");
  ASSERT_EQ(now.size(), before.size() + 2) << seen_ << messages_;
  EXPECT_EQ(now.back().nr, "000004");
  EXPECT_EQ(now.back().invoice, "900001");
  EXPECT_DOUBLE_EQ(now.back().lei, 1000);
  EXPECT_TRUE(saw("Nr.document 000003 ocupat de alt utilizator -> 000004")) << seen_ << messages_;
}

// One station adds a dozen collections in a row on the demo's cash desk:
// each form proposes the number after the last one, in six digits, on
// past the ninth and the tenth document.
TEST_F(IncFormTest, TheCashDeskProposesItsNumbersOneAfterAnotherZeroPadded) {
  for (int i = 3; i <= 14; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(stand_on("INCN ", "000002"));
    run("INC_ADD()", collection("900001", "1"));
    const auto now = stored("INCN ");
    ASSERT_FALSE(now.empty());
    const std::string want = std::string(i < 10 ? "00000" : "0000") + std::to_string(i);
    ASSERT_EQ(now.back().nr, want) << seen_ << messages_;
    EXPECT_NE(seen_.find(want), std::string::npos) << "on the form";
    EXPECT_DOUBLE_EQ(now.back().lei, 1);
  }
}

// A typed number another station takes before the form is accepted is
// refused; the form stays open with what was typed, and saves under the
// number typed instead.
TEST_F(IncFormTest, ATypedNumberTakenMeanwhileIsRefusedAndTheFormStaysOpen) {
  const auto before = stored("INCN ");
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  run("INC_ADD()",
      {"Enter", "Enter Enter Enter Ctrl-Y \"77\" Enter Enter \"900001\" Enter",
       "Enter Enter Enter Enter Enter \"1000\" Enter",  // refused: the form stays on the number
       "Ctrl-Y \"78\" Ctrl-W"},
      [this] { put_document("INCN ", "77", "300002", 5); }, 2);
  const auto now = stored("INCN ");
  ASSERT_EQ(now.size(), before.size() + 2) << seen_ << messages_;
  EXPECT_EQ(now.back().nr, "78");
  EXPECT_EQ(now.back().invoice, "900001");
  EXPECT_DOUBLE_EQ(now.back().lei, 1000);
}

// A number typed by hand that another station saves between its field and
// the form's end, the rest of the form and the save menu's Esc typed
// ahead: the form goes back to the number with the field's own message
// and waits for a key, the keys typed for the screens after the form
// dropped rather than typed into the number (the Esc would abandon the
// form).  The clerk types another number and the document is saved.
TEST_F(IncFormTest, ATypedNumberTakenBeforeTheFormEndsStopsTheKeysTypedAheadSayingWhy) {
  const auto before = stored("INCN ");
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  run("INC_ADD()",
      {"Enter", "Enter Enter Enter Ctrl-Y \"77\" Enter Enter \"900001\" Enter",
       "Enter Enter Enter Enter Enter \"1000\" Enter Esc", "Ctrl-Y \"78\" Ctrl-W", "Esc"},
      [this] { put_document("INCN ", "77", "300002", 5); }, 2);
  EXPECT_NE(messages_.find("Numar document existent ! ..."), std::string::npos) << messages_;
  // Back in the number, the field's message stays on the bottom row.
  EXPECT_NE(seen_.find(std::string(27, ' ') + "Numar document existent !" + std::string(28, ' ')), std::string::npos)
      << seen_;
  const auto now = stored("INCN ");
  ASSERT_EQ(now.size(), before.size() + 2) << seen_ << messages_;
  EXPECT_EQ(now.back().nr, "78");
  EXPECT_EQ(now.back().invoice, "900001");
  EXPECT_DOUBLE_EQ(now.back().lei, 1000);
}

// A payment records the number of the document it pays out on (a
// supplier's receipt, a bank order), which the company does not choose: a
// number typed by hand that another payment has is stored as typed.  Only
// cash-desk collections are numbered by the company alone.
TEST_F(IncFormTest, APaymentNumberTypedByHandMayRepeatAnotherPayments) {
  ASSERT_TRUE(stand_on("PLN  ", "000001"));
  const size_t before = stored("PLN  ").size();
  run("INC_ADD()", {"Enter", "Enter Enter Enter Ctrl-Y \"000001\" Enter Enter Ctrl-W", "Enter"});
  EXPECT_FALSE(saw("Numar document existent")) << seen_ << messages_;
  size_t repeated = 0;
  for (const Stored& d : stored("PLN  ")) repeated += d.nr == "000001";
  EXPECT_EQ(stored("PLN  ").size(), before + 1) << seen_ << messages_;
  EXPECT_EQ(repeated, 2u);
}

// Under the table lock a typed cash-desk collection number that is taken
// is refused naming it, for the form to come back; nothing is appended.
TEST_F(IncFormTest, TheSaveRefusesATypedNumberThatIsTakenNamingIt) {
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  put_document("INCN ", "77", "300002", 5);
  const auto before = stored("INCN ");
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", Value("A"));
  ASSERT_TRUE(SR_TDOC("MIC  INCN A"));
  ASSERT_TRUE(INC_INIT());
  rt().assign("INC_NRDOC", Value(xb::text::padr("77", 20)));
  // Unattended, the refusal goes to the batch report instead of waiting.
  rt().make_private("ApelBat", Value(false));
  ASSERT_FALSE(H_SETBAT(true));
  bool number_refused = false;
  EXPECT_FALSE(incform::save_add(&number_refused));
  const std::vector<std::string> report = batch_lines();
  (void)H_SETBAT(false);
  EXPECT_TRUE(number_refused);
  EXPECT_EQ(report, std::vector<std::string>{"*** Numar document 77 existent !"});
  EXPECT_EQ(stored("INCN ").size(), before.size());
}

// F2 adds up the split documents of one base in the sheet and day.
TEST_F(IncFormTest, TheSumOfASplitDocument) {
  put_document("INCN ", "700/01", "300002", 5);
  put_document("INCN ", "700/02", "300002", 5);
  put_document("INCN ", "700/03", "300002", 6);  // another day
  put_document("INCN ", "7000/01", "300002", 5);  // another base
  ASSERT_TRUE(stand_on("INCN ", "700/02"));
  run("INC_SUM()", {"Enter"});
  EXPECT_TRUE(saw("Suma totala   : 20.00 lei")) << seen_;
  EXPECT_TRUE(saw("in documentele: 700/..")) << seen_;
}

TEST_F(IncFormTest, AClosedSheetRefusesAddAndEdit) {
  const auto before = stored("INCN ");
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  run("INC_ADD()", {"Down", "Down", "Enter", "\"300001\"", "Esc"});
  EXPECT_TRUE(saw("Fila este inchisa !")) << seen_ << messages_;
  ASSERT_TRUE(stand_on("INCN ", "000001"));
  run("INC_EDIT()", {"Ctrl-W"});
  EXPECT_TRUE(saw("Fila este inchisa, MODIFICARE INTERZISA !")) << seen_ << messages_;
  EXPECT_EQ(stored("INCN ").size(), before.size());
  ASSERT_TRUE(stand_on("SOLD ", "--------------------"));
  run("INC_EDIT()", {"Ctrl-W"});
  EXPECT_TRUE(saw("Modificare sold INTERZISA !")) << seen_ << messages_;
}

TEST_F(IncFormTest, AnEditIsSavedUnlessAnotherStationChangedTheDocument) {
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  const uint32_t recno = inc()->recno();
  // The document carries its type's model, which the form checks.
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(inc()->lock_record().ok());
    ASSERT_TRUE(inc()->put("MODEL", Value("A")).ok());
    (void)inc()->commit();
    (void)inc()->unlock();
  }
  // The sheet, the date and the model, then the invoice: the explanation,
  // partner and account it brings are shown only, so the second
  // explanation line leads to the amount.
  run("INC_EDIT()", {"Enter Enter Enter \"900001\" Enter Enter \"120\" Enter"});
  auto docs = stored("INCN ");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[1].invoice, "900001");
  EXPECT_DOUBLE_EQ(docs[1].lei, 120);
  EXPECT_EQ(docs[1].nb_upd, 1);
  // Another station saves the document while the form is open.
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  run("INC_EDIT()", {"Ctrl-W"}, [&] {
    vd::gate::Unjournaled seeding("another station's change, made straight in the files");
    dbf::Table* tb = inc();
    const uint32_t at = tb->recno();
    (void)tb->go_to(recno);
    (void)tb->lock_record();
    (void)tb->put("NB_UPD", Value::num(7));
    (void)tb->commit();
    (void)tb->unlock();
    (void)tb->go_to(at);
  });
  EXPECT_TRUE(saw("Modificari de alt utilizator, MODIFICARE ABANDONATA !")) << seen_ << messages_;
  EXPECT_EQ(stored("INCN ")[1].nb_upd, 7);
}

// An edit that changed the payer to one another station deleted before
// the save: the save looks it up again under the record's lock and refuses
// with the field's message, the document unchanged, and the form is typed
// again from the payer.  A payer the document already names is not judged
// again: the edit is saved.
TEST_F(IncFormTest, APayerAnEditChoseDeletedMeanwhileSendsTheFormBackToIt) {
  struct Row {
    const char* name;
    const char* payer;    // typed over the document's 1001
    const char* deleted;  // "" none
    bool refused;
  };
  const std::vector<Row> rows = {
      {"payer kept", "1001", "", false},
      {"payer changed", "7777", "7777", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(stand_on("INCN ", "000002"));
    const int saves = stored("INCN ")[1].nb_upd;
    bool deleted = false, back_on_payer = false;
    at_wait_ = [&] {
      if (deleted) {
        const Value active = GETACTIVE(), payer = incform::form_field("PARTENER");
        if (saw("Platitor INEXISTENT !") && active.is_array() && payer.is_array())
          back_on_payer = back_on_payer || &active.arr() == &payer.arr();
        return;
      }
      if (xb::text::trim(rt().eval("INC_PARTENER").str()) != r.payer) return;
      deleted = true;
      if (*r.deleted) vdtest::delete_as_another_station(dir_, schema::firm(), {{"COD", r.deleted}});
    };
    // The sheet, the date, the model, the invoice (none), the explanation's
    // two lines and the payer's kind, then the payer; the form ended.
    run("INC_EDIT()", {"Enter Enter Enter Enter Enter Enter Enter Ctrl-Y \"" + std::string(r.payer) + "\" Enter",
                       "Ctrl-W", "Esc", "Esc"});
    at_wait_ = nullptr;
    ASSERT_TRUE(deleted) << seen_;
    EXPECT_EQ(saw("Platitor INEXISTENT !"), r.refused) << messages_;
    EXPECT_EQ(back_on_payer, r.refused) << seen_;
    EXPECT_EQ(stored("INCN ")[1].nb_upd, saves + (r.refused ? 0 : 1));
  }
}

// The invoice a collection names, or the receipt a payment names, that
// another station deletes once its field accepted it, before the save: the
// save looks it up again under its lock and refuses with the field's
// message, nothing written, and the form is typed again from the
// reference.  A reference an edit keeps is not judged again: the edit is
// saved.
TEST_F(IncFormTest, AnInvoiceOrReceiptDeletedMeanwhileSendsTheFormBackToIt) {
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    // A receipt of the client's, owing 1000.00, for the payment.
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tran(),
                                    {{{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value("800001")},
                                      {"TIPDCM", Value("NIRC ")}, {"DATAINT", Value(day(2030, 1, 10))},
                                      {"TIPFURN", Value("F")}, {"FURNIZOR", Value("7777")},
                                      {"NRDOC", Value("FF 800001")}, {"DATADOC", Value(day(2030, 1, 10))},
                                      {"CODL", Value("F")}, {"STARE", Value("V  ")}, {"VAL", Value::num(1010, 2)},
                                      {"PLA", Value::num(10, 2)}, {"NB_UPD", Value::num(0)}}})
                    .ok());
    // The collection the edits open names the invoice 900003, under its
    // type's model, which the form checks.
    ASSERT_TRUE(stand_on("INCN ", "000002"));
    ASSERT_TRUE(inc()->lock_record().ok());
    ASSERT_TRUE(inc()->put("MODEL", Value("A")).ok());
    ASSERT_TRUE(inc()->put("NRFAC", Value("900003")).ok());
    ASSERT_TRUE(inc()->commit().ok());
    ASSERT_TRUE(inc()->unlock().ok());
  }
  struct Row {
    const char* name;
    const char* call;
    const char* type;  // of the document stood on: the add's picker opens on it
    const char* nr;
    std::vector<std::string> keys;
    const char* reference;  // deleted as soon as the form holds it accepted
    bool receipt;
    const char* refusal;  // nullptr: saved
  };
  const std::vector<Row> rows = {
      {"collection add", "INC_ADD()", "INCN ", "000002", collection("900001", "1000"), "900001", false,
       "Factura INEXISTENTA !"},
      {"payment add", "INC_ADD()", "PLN  ", "000001",
       {"Down Down Down", "Enter", "Enter Enter Enter \"000005\" Enter \"15012030\" Enter \"F\" Enter \"800001\" Enter",
        "Enter Enter Enter Enter Enter \"1000\" Enter"},
       "800001", true, "Receptie INEXISTENTA !"},
      {"edit keeping its invoice", "INC_EDIT()", "INCN ", "000002", {"Ctrl-W"}, "900003", false, nullptr},
      {"edit naming another invoice", "INC_EDIT()", "INCN ", "000002",
       {"Enter Enter Enter Ctrl-Y \"900004\" Enter", "Ctrl-W", "Esc", "Esc"}, "900004", false,
       "Factura INEXISTENTA !"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool add = std::string(r.call) == "INC_ADD()";
    const auto writes = [&] {
      const auto docs = stored(r.type);
      if (add) return static_cast<int>(docs.size());
      for (const Stored& d : docs)
        if (d.nr == r.nr) return d.nb_upd;
      return -1;
    };
    const int before = writes();
    ASSERT_TRUE(stand_on(r.type, r.nr));
    bool deleted = false, back_on_reference = false;
    at_wait_ = [&] {
      if (deleted) {
        const Value active = GETACTIVE(), reference = incform::form_field("NRFAC");
        if (r.refusal && saw(r.refusal) && active.is_array() && reference.is_array())
          back_on_reference = back_on_reference || &active.arr() == &reference.arr();
        return;
      }
      const Value* seen = rt().var("INC_REFSEEN");
      if (!seen || !seen->deref().is_string() || xb::text::trim(seen->deref().str()) != r.reference) return;
      deleted = true;
      if (r.receipt) vdtest::delete_as_another_station(dir_, schema::tran(), {{"NRTRAN", r.reference}});
      else vdtest::delete_as_another_station(dir_, schema::fac(), {{"NRFAC", r.reference}});
    };
    run(r.call, r.keys);
    at_wait_ = nullptr;
    ASSERT_TRUE(deleted) << seen_ << messages_;
    if (r.refusal) {
      EXPECT_TRUE(saw(r.refusal)) << seen_ << messages_;
    }
    EXPECT_EQ(back_on_reference, r.refusal != nullptr) << seen_;
    EXPECT_EQ(writes(), before + (r.refusal ? 0 : 1)) << seen_ << messages_;
  }
}

}  // namespace
}  // namespace vd::incformtest
