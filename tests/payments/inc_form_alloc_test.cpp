// The allocation of a payment's surplus over the supplier's goods receipts:
// the supplier's, customs and expenses parts in order, the rest without
// reference, what an ignored or abandoned document gives back, the limit
// of 99 generated documents, fac / tran left where they stood, the browse
// following the saved documents; and an edit that moves a document to
// another journal.
#include "framework/data/journal_gate.h"
#include "issues/fac/fac_schema.h"
#include "payments/incf/inc_form_alloc.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/payments/inc_browse_fixture.h"
#include "tests/payments/inc_form_fixture.h"

namespace vd::incformtest {
namespace {

// The supplier 7777's goods receipts (all for the cash desk's payments).
struct Receipt {
  const char* nr;
  int day;
  const char* supplier;
  double owed;                        // supplier's part
  const char* customs;                // customs firm and what it is owed
  double customs_owed;
  const char* expenses;               // expenses firm and what it is owed
  double expenses_owed;
  const char* state;
};
const std::vector<Receipt>& receipts() {
  static const std::vector<Receipt> v = {
      {"800005", 9, "7777", 100, "", 0, "", 0, "V  "},         // before the named one: never taken
      {"800001", 10, "7777", 1000, "7777", 80, "", 0, "V  "},  // the one the payment names
      {"800002", 11, "7777", 0, "", 0, "7777", 50, "V  "},     // paid; its expenses are not
      {"800003", 12, "7777", 300, "", 0, "", 0, "   "},        // not validated
      {"800004", 13, "1002", 500, "7777", 70, "", 0, "V  "},   // another supplier's, our customs
      // In euro, for the supplier 7778: its customs are paid in lei.
      {"800007", 15, "7778", 30, "7778", 5, "", 0, "V  "},
      {"800008", 16, "7778", 20, "7778", 10, "", 0, "V  "},
  };
  return v;
}

vdinit::Record receipt_row(const std::string& nr, int d, const std::string& supplier, double owed) {
  return {{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value(nr)}, {"TIPDCM", Value("NIRC ")},
          {"DATAINT", Value(day(2030, 1, d))}, {"TIPFURN", Value("F")}, {"FURNIZOR", Value(supplier)},
          {"NRDOC", Value("FF " + nr)}, {"DATADOC", Value(day(2030, 1, d))}, {"CODL", Value("F")},
          {"VAL", Value::num(owed + 10, 2)}, {"PLA", Value::num(10, 2)}, {"NB_UPD", Value::num(0)}};
}

dbf::Status build_with_receipts(const std::string& dir) {
  dbf::Status s = build(dir);
  std::vector<vdinit::Record> rows;
  for (const Receipt& r : receipts()) {
    vdinit::Record row = receipt_row(r.nr, r.day, r.supplier, r.owed);
    row.push_back({"STARE", Value(r.state)});
    if (std::string(r.supplier) == "7778") row.push_back({"MONEDA", Value("EUR")});
    row.push_back({"FURVAMA", Value(r.customs)});
    row.push_back({"NRVAMA", Value(std::string("DV ") + r.nr)});
    row.push_back({"DATAVAMA", Value(day(2030, 1, r.day))});
    row.push_back({"VALVAMA", Value::num(r.customs_owed, 2)});
    row.push_back({"FURCHEL", Value(r.expenses)});
    row.push_back({"NRCHEL", Value(std::string("DC ") + r.nr)});
    row.push_back({"DATACHEL", Value(day(2030, 1, r.day))});
    row.push_back({"VALCHEL", Value::num(r.expenses_owed, 2)});
    rows.push_back(row);
  }
  // A long run of small receipts for the limit of generated documents.
  for (int i = 0; i < 100; ++i) {
    vdinit::Record row = receipt_row(std::to_string(810000 + i), 20, "7779", 1);
    row.push_back({"STARE", Value("V  ")});
    rows.push_back(row);
  }
  if (s.ok()) s = vdinit::add_records(dir, schema::tran(), rows);
  if (s.ok())
    s = vdinit::add_records(dir, schema::firm(),
                            {{{"COD", Value("7778")}, {"INITIALE", Value("EPSILON GMBH")}, {"TIP", Value("F")}},
                             {{"COD", Value("7779")}, {"INITIALE", Value("DELTA SRL")}, {"TIP", Value("F")}}});
  return s;
}

class IncAllocTest : public IncFormTest {
 protected:
  void SetUp() override {
    start_on("/tmp/vdincalloc-XXXXXX", build_with_receipts, {"fac", "tran", "tdoc", "tjur", "dict", "cf", "inc"});
  }

  dbf::Table* tran() { return areas().table(areas().area_of("tran")); }

  // The payments of the cash desk as read from the file: number, kind and
  // receipt, lei amount.
  using Payment = std::tuple<std::string, std::string, std::string, double>;
  std::vector<Payment> payments() {
    std::vector<Payment> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "INC.DBF", {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value tip, nr, kind, rec, suma;
      (void)t->get("TIPDOC", &tip);
      if (t->deleted() || !tip.is_string() || tip.str() != "PLN  ") continue;
      for (auto [f, v] : {std::pair{"NRDOC", &nr}, {"TIPFACT", &kind}, {"NRFAC", &rec}, {"SUMA", &suma}})
        (void)t->get(f, v);
      out.emplace_back(xb::text::trim(nr.str()), xb::text::trim(kind.str()), xb::text::trim(rec.str()), suma.n());
    }
    (void)t->close();
    return out;
  }

  void forget_new_payments(size_t from) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    const auto now = payments();
    for (size_t i = from; i < now.size(); ++i) {
      ASSERT_TRUE(stand_on("PLN  ", std::get<0>(now[i])));
      ASSERT_TRUE(inc()->lock_record().ok());
      ASSERT_TRUE(inc()->mark_deleted().ok());
      (void)inc()->unlock();
    }
  }
};

// The typed payment: the type picker's PLN, the receipt (kind "F") and the
// amount.
std::vector<std::string> payment(const std::string& receipt, const std::string& amount) {
  return {"Down Down Down", "Enter", "Enter Enter Enter \"000005\" Enter \"15012030\" Enter \"F\" Enter \"" + receipt + "\" Enter",
          "Enter Enter Enter Enter Enter \"" + amount + "\" Enter"};
}

const char* const kSave = "Ctrl-W";
const char* const kContinue = "Enter";
const char* const kIgnore = "Down Enter";
const char* const kAbandon = "Down Down Enter";

TEST_F(IncAllocTest, APaymentsSurplusGoesOverTheSuppliersReceiptsPartByPart) {
  struct Row {
    const char* name;
    std::vector<std::string> after;  // keys after the typed payment
    std::vector<Payment> expected;
    const char* warning;
  };
  const std::vector<Row> rows = {
      {"to the end: supplier, customs, expenses, another supplier's customs, the rest",
       {"Enter", kSave, kContinue, kSave, kContinue, kSave, kContinue, kSave, kContinue, kSave, kContinue},
       {{"000005/01", "F", "800001", 1000}, {"000005/02", "V", "800001", 80}, {"000005/03", "C", "800002", 50},
        {"000005/04", "V", "800004", 70}, {"000005/05", "", "", 400}},
       nullptr},
      // An ignored document gives back what it took, even an amount typed
      // into it; its suffix goes to the next one.
      {"ignored and abandoned",
       {"Enter", kSave, kContinue, "\"30\" Enter", kIgnore, kSave, kContinue, kSave, kAbandon, "Enter"},
       {{"000005/01", "F", "800001", 1000}, {"000005/02", "C", "800002", 50}},
       "Suma de: 550.00 lei nu a fost repartizata !"},
      {"generated form left with Esc",
       {"Enter", kSave, kContinue, "Esc", "Enter"},
       {{"000005/01", "F", "800001", 1000}},
       "Suma de: 600.00 lei nu a fost repartizata !"},
      {"amount accepted", {"Right Enter"}, {{"000005", "F", "800001", 1600}}, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const size_t before = payments().size();
    ASSERT_TRUE(stand_on("PLN  ", "000001"));
    std::vector<std::string> keys = payment("800001", "1600");
    keys.insert(keys.end(), r.after.begin(), r.after.end());
    run("INC_ADD()", keys);
    EXPECT_TRUE(saw("Diferenta:             600.00")) << seen_;
    EXPECT_TRUE(saw("Repartizati diferenta pe facturile neplatite ale furnizorului:")) << seen_;
    const auto now = payments();
    ASSERT_EQ(now.size(), before + r.expected.size()) << seen_;
    for (size_t i = 0; i < r.expected.size(); ++i) EXPECT_EQ(now[before + i], r.expected[i]) << i;
    if (r.warning) {
      EXPECT_TRUE(saw(r.warning)) << seen_;
    }
    ASSERT_NO_FATAL_FAILURE(forget_new_payments(before));
  }
}

// Which receipt parts follow the named one: its later parts, then the
// later receipts' parts owed to the partner; a currency journal pays only
// suppliers' parts in its currency.
TEST_F(IncAllocTest, TheCandidatesOfAPayment) {
  struct Row {
    const char *currency, *receipt, *kind, *partner;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const std::vector<Row> rows = {
      {"   ", "800001", "F", "7777", {{"800001", "V"}, {"800002", "C"}, {"800004", "V"}}},
      {"   ", "800001", "V", "7777", {{"800002", "C"}, {"800004", "V"}}},
      {"   ", "800001", " ", "7777", {{"800001", "V"}, {"800002", "C"}, {"800004", "V"}}},
      {"   ", "800007", "F", "7778", {{"800007", "V"}, {"800008", "V"}}},
      {"EUR", "800007", "F", "7778", {{"800008", "F"}}},
      {"   ", "899999", "F", "7777", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.currency) + r.receipt + r.kind);
    xb::Runtime::PrivateScope scope(rt());
    for (const auto& [f, v] : std::vector<std::pair<const char*, Value>>{
             {"INC_MONEDA", Value(r.currency)}, {"INC_NRFAC", Value(r.receipt)}, {"INC_TIPFACT", Value(r.kind)},
             {"INC_TIPPART", Value("F")}, {"INC_PARTENER", Value(xb::text::padr(r.partner, 7))},
             {"INC_FL", Value("+")}})
      rt().make_private(f, v);
    std::vector<std::pair<std::string, std::string>> got;
    for (const incform::Candidate& c : incform::receipt_candidates()) got.emplace_back(c.nr, c.kind);
    EXPECT_EQ(got, r.expected);
  }
}

// Explanation and account of a generated payment come from the part it
// settles; what is left is shown beneath the amounts.
TEST_F(IncAllocTest, AGeneratedPaymentShowsThePartItSettlesAndWhatIsLeft) {
  ASSERT_TRUE(stand_on("PLN  ", "000001"));
  std::vector<std::string> keys = payment("800001", "1600");
  for (const char* k : {"Enter", kSave, kContinue, kSave, kAbandon, "Enter"}) keys.push_back(k);
  run("INC_ADD()", keys);
  EXPECT_TRUE(saw("DV 800001-")) << seen_;
  EXPECT_TRUE(saw("SUMA RAMASA: ")) << seen_;
  EXPECT_TRUE(saw("520.00")) << seen_;  // 1600 - 1000 - 80
}

// fac and tran stand where they stood, tran with its filter, which hides
// none of the receipts meanwhile.
TEST_F(IncAllocTest, TheReceiptsAndInvoicesStayWhereTheyStood) {
  dbf::Table* t = tran();
  dbf::Table* f = areas().table(areas().area_of("fac"));
  ASSERT_TRUE(t->set_order(3).ok());
  ASSERT_TRUE(t->go_top().ok());
  ASSERT_TRUE(t->set_filter("NRJUR == \"MRI  \"").ok());
  ASSERT_TRUE(f->set_order(2).ok());
  ASSERT_TRUE(f->go_bottom().ok());
  const uint32_t tran_at = t->recno(), fac_at = f->recno();
  ASSERT_TRUE(stand_on("PLN  ", "000001"));
  std::vector<std::string> keys = payment("800001", "1600");
  for (const char* k : {"Enter", kSave, kContinue, kSave, kAbandon, "Enter"}) keys.push_back(k);
  run("INC_ADD()", keys);
  ASSERT_EQ(payments().size(), 1u + 1u) << seen_;  // the demo's payment and 5/01
  EXPECT_EQ(payments()[1], Payment("000005/01", "F", "800001", 1000));
  EXPECT_TRUE(saw("DV 800001-")) << seen_;
  EXPECT_EQ(t->order(), 3);
  EXPECT_EQ(t->recno(), tran_at);
  EXPECT_EQ(t->filter_text(), "NRJUR == \"MRI  \"");
  EXPECT_EQ(f->order(), 2);
  EXPECT_EQ(f->recno(), fac_at);
}

// After 99 generated documents another one is refused and the rest is
// reported.
TEST_F(IncAllocTest, NoMoreThanNinetyNineGeneratedDocuments) {
  ASSERT_TRUE(stand_on("PLN  ", "000001"));
  std::vector<std::string> keys = payment("810000", "1000");
  std::string all;
  for (int i = 0; i < 99; ++i) all += "Ctrl-W Enter ";
  keys.push_back("Enter");
  keys.push_back(all);
  run("INC_ADD()", keys);
  EXPECT_TRUE(saw("Numar ordine document generat > 99 !")) << seen_ << messages_;
  EXPECT_TRUE(saw("Suma de: 901.00 lei nu a fost repartizata !")) << seen_;
  const auto now = payments();
  ASSERT_EQ(now.size(), 1u + 99u);  // the demo's payment and ours
  EXPECT_EQ(now[1], Payment("000005/01", "F", "810000", 1));
  EXPECT_EQ(now.back(), Payment("000005/99", "F", "810098", 1));
}

// A document saved into another journal leaves the table on its old
// sheet's first document.
TEST_F(IncFormTest, AnEditMovingTheDocumentLeavesTheTableOnItsOldSheet) {
  put_document("INCN ", "77", "300002", 5);
  ASSERT_TRUE(stand_on("INCN ", "77"));
  const uint32_t left_behind = inc()->recno();
  ASSERT_TRUE(stand_on("INCN ", "000002"));
  const uint32_t edited = inc()->recno();
  // Once the form is up the journal changes, as on a sheet that allows it.
  bool moved = false;
  vb_->set_idle_hook([&](con::VirtualBackend& vb) {
    if (moved || screen().find("MODIFICARE INCASARE") == std::string::npos) return;
    moved = true;
    rt().assign("INC_NRJUR", Value(tjur_key("MIBRO")));
    vb.push_script("Ctrl-W");
  });
  vb_->set_exhausted_handler([](con::VirtualBackend& vb) { vb.push_script("Esc"); });
  rt().eval("INC_EDIT()");
  vb_->set_exhausted_handler(nullptr);
  ASSERT_TRUE(moved);
  EXPECT_EQ(inc()->recno(), left_behind);
  Value journal;
  ASSERT_TRUE(inc()->go_to(edited).ok());
  ASSERT_TRUE(inc()->get("NRJUR", &journal).ok());
  EXPECT_EQ(journal.str(), tjur_key("MIBRO"));
}

}  // namespace
}  // namespace vd::incformtest

namespace vd::incbrowsetest {
namespace {

// More documents than the browse has lines, and a client owing on two
// invoices.
void more_documents(const std::string& dir) {
  std::vector<vdinit::Record> docs;
  for (int i = 0; i < 30; ++i)
    docs.push_back({{"NRJUR", Value(tjur_key("MIC"))}, {"NRFILA", Value("250002")}, {"DATA", Value(day(2025, 3, 6))},
                    {"TIPIP", Value("I")}, {"TIPDOC", Value("CHIT ")}, {"MODEL", Value("A")},
                    {"NRDOC", Value("CH-" + std::to_string(100 + i))}, {"DATADOC", Value(day(2025, 3, 6))},
                    {"SUMA", Value::num(1, 2)}, {"NB_UPD", Value::num(0)}});
  ASSERT_TRUE(vdinit::add_records(dir, schema::inc(), docs).ok());
  std::vector<vdinit::Record> invoices;
  for (const auto& [nr, d] : {std::pair{"900001", 2}, {"900002", 3}})
    invoices.push_back({{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(nr)},
                        {"DATAFAC", Value(day(2025, 3, d))}, {"TIPBENEF", Value("F")}, {"CODBENEF", Value("7777")},
                        {"STARE", Value("V  ")}, {"CODL", Value("F")}, {"MODEL", Value("A")},
                        {"VALINC", Value::num(100, 2)}, {"NB_UPD", Value::num(0)}});
  ASSERT_TRUE(vdinit::add_records(dir, schema::fac(), invoices).ok());
  ASSERT_TRUE(vdinit::add_records(dir, schema::firm(), {{{"COD", Value("7777")}, {"INITIALE", Value("GAMA SRL")}}}).ok());
}

// The row of the screen a text is on (-1: not there).
int row_of(const std::string& screen, const std::string& text) {
  const size_t at = screen.find(text);
  return at == std::string::npos ? -1 : static_cast<int>(std::count(screen.begin(), screen.begin() + at, '\n'));
}

// Each document the allocation saves shows on the browse's last line,
// wherever the cursor stood when the add began.
TEST_F(IncBrowseTest, EachAllocatedDocumentShowsOnTheBrowsesLastLine) {
  ASSERT_NO_FATAL_FAILURE(more_documents(dir_));
  start();
  for (const char* v : {"DATAMARFA", "DATACURENTA"}) rt().make_public(v);
  rt().assign("DATAMARFA", Value(day(2025, 3, 1)));
  rt().assign("DATACURENTA", Value(day(2025, 3, 6)));
  run({"Enter", "Up", "Up", "Up", "Right Right Right Enter", "Down", "Down", "Enter",
       "Enter Enter Enter \"AL-1\" Enter Enter \"900001\" Enter", "Enter Enter Enter Enter Enter \"250\" Enter",
       "Enter", "Ctrl-W", "Enter", "Ctrl-W", "Enter", "Ctrl-W", "Enter", "Esc"});
  // The browse opens on its last document, on its last line.
  auto opened_at = std::find_if(screens_.begin(), screens_.end(),
                                [](const std::string& s) { return s.find("CH-129") != std::string::npos; });
  ASSERT_NE(opened_at, screens_.end());
  const std::string& opened = *opened_at;
  const std::string& last = screens_.back();
  ASSERT_GT(row_of(opened, "CH-129"), 0) << opened;
  EXPECT_EQ(row_of(last, "/03 "), row_of(opened, "CH-129")) << last;
  EXPECT_EQ(row_of(last, "/02 "), row_of(opened, "CH-128")) << last;
}

}  // namespace
}  // namespace vd::incbrowsetest
