// A document add - a cash-desk collection, a bank payment, an invoice, a
// receipt, the last two with a free text in their memo files - in a
// station of its own killed at every change of the disk, and in a power
// cut at every sync that loses what was not synced.  After the next
// start's roll-back the document is wholly in its table and every index
// or wholly gone, each index agrees with its table and no memo pointer
// leads past its memo file (what the global check reads), and the next add takes
// a number no live document of the kind holds.  The add syncs each file
// it touches once, whatever the family.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/journal.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form_internal.h"
#include "receipts/tran/tran.h"
#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/add_crash.h"

namespace vd::incvalidtest {
namespace {

// A cash document the program numbers, in an open sheet of a journal.
bool add_cash_document(const char* journal, const char* currency, const char* type, const char* sheet) {
  set_buffer("X_JUR", Value(journal));
  set_buffer("X_MONEDA", Value(currency));
  if (!SR_TDOC(tjur_key("MI") + type + "A") || !INC_INIT()) return false;
  rt().assign("INC_NRFILA", Value(sheet));
  rt().assign("INC_DATA", Value(march(14)));
  rt().assign("INC_SUMA", Value::num(10, 2));
  rt().assign("X_OPER", Value("A"));
  bool refused = false;
  return incform::save_add(&refused);
}

// A cash-desk collection in the open sheet of the cash journal.
bool add_cash() { return add_cash_document("MIC  ", "   ", "CNRI ", "260002"); }

// A payment in the open statement of the euro bank account.
bool add_bank() { return add_cash_document("MIBEU", "EUR", "BNRP ", "260001"); }

// An invoice's and a receipt's header carry a free text in their memo
// file: a roll-back leaves no pointer into blocks the cut took away.
constexpr const char* kFreeText = "Marfa livrata conform comenzii 17 din 12.03";

bool add_invoice() {
  if (!factest::begin_document("MVF", "FACT")) return false;
  (void)rt().eval(fac_range_mode() ? "VAL_INTRSG()" : "VAL_INTRS()");
  // The series' first special-regime number is the clerk's to type.
  if (xb::text::trim(rt().eval("FAC_NRRS").str()).empty())
    rt().assign("FAC_NRRS", rt().eval("PADR(\"000001\", LEN(FAC_NRRS))"));
  rt().assign("FAC_CODBENEF", Value("1001   "));
  rt().assign("FAC_TXTLIB", Value(kFreeText));
  rt().assign("X_OPER", Value("A"));
  return FAC_RECOP();
}

bool add_receipt() {
  if (!tran_init_for("MRF", "NIRC", "A")) return false;
  rt().assign("X_OPER", Value("A"));
  rt().assign("TRAN_FURNIZOR", Value("1002   "));
  rt().assign("TRAN_VAL", Value::num(100, 2));
  rt().assign("TRAN_TXTLIBER", Value(kFreeText));
  return TRAN_RECOP();
}

struct Family {
  const char* name;
  const schema::TableLayout& (*layout)();
  const char* folder;                 // of the table in the database folder
  std::vector<const char*> key;       // the fields a document's number is unique in
  bool (*add)();
  const char* text = nullptr;         // the memo field of its free text
};

std::vector<Family> families() {
  return {{"ACashCollection", schema::inc, "USER/", {"TIPDOC", "NRDOC"}, add_cash},
          {"ABankPayment", schema::inc, "USER/", {"TIPDOC", "NRDOC"}, add_bank},
          {"AnInvoice", schema::fac, "", {"TIP", "NRFAC"}, add_invoice, "TXTLIB"},
          {"AReceipt", schema::tran, "", {"NRTRAN"}, add_receipt, "TXTLIBER"}};
}

class DocAddCrashTest : public vdtest::AddCrashTest<IncValidTest>, public ::testing::WithParamInterface<size_t> {
 protected:
  const Family& family() {
    static const std::vector<Family> all = families();
    return all[GetParam()];
  }
  std::string refused_;  // what the last add that did not complete said

  void SetUp() override {
    IncValidTest::SetUp();
    numbered_collections();
  }
  // The cash-desk collections and the bank payments numbered by the
  // journal, on every copy.
  void numbered_collections() {
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(),
                                    {type_record("CNRI ", type_descr("I+")), type_record("BNRP ", type_descr("+"))})
                    .ok());
  }
  void fresh_database() override {
    (void)fresh();
    numbered_collections();
  }

  std::string table_path() { return dir_ + family().folder + family().layout().file; }

  // The add in a program started on the database; arm() once it stands
  // ready.  false when it died or was refused.
  bool station(const std::function<void()>& arm = [] {}) override {
    start();
    arm();
    bool done = false;
    {
      xb::Runtime::PrivateScope scope(rt());
      done = vdtest::until_its_end(family().add);
    }
    refused_ = done ? "" : ::testing::PrintToString(batch_lines());
    stop();
    return done;
  }

  // The numbers of the live documents, by the fields that make them
  // unique, each with its free text when the kind has one.
  Keys live_keys() override {
    Keys out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(table_path(), {false, true}, &t).ok()) {
      ADD_FAILURE() << "the table does not open";
      return out;
    }
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      std::string key;
      for (const char* f : family().key) {
        Value v;
        (void)t->get(f, &v);
        key += v.str();
      }
      Value text;
      if (family().text && t->get(family().text, &text).ok()) key += " / " + xb::text::rtrim(text.str());
      out.insert(key);
    }
    return out;
  }

  std::vector<std::string> index_problems() override {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(table_path(), {false, true}, &t);
    for (const auto& i : family().layout().indexes)
      if (s.ok()) s = t->attach_index(dir_ + family().folder + i.file);
    if (!s.ok()) return {s.to_string()};
    return dbf::check(*t);
  }

  std::string journal_folder() const override { return "JURNAL/"; }
  std::string refusal() const override { return ": " + refused_; }
};

TEST_P(DocAddCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheDocumentWholeOrAbsent) {
  EXPECT_GT(at_every([&](int k) { return killed_at(k); }), 20) << "the add changes the disk at every step";
}

TEST_P(DocAddCrashTest, APowerCutAtAnySyncLeavesTheDocumentWholeOrAbsent) {
  using Loss = dbf::FaultEnv::Loss;
  for (Loss loss : {Loss::kAll, Loss::kNewerHalf}) {
    SCOPED_TRACE(loss == Loss::kAll ? "every unsynced write lost" : "the newer half lost");
    EXPECT_GT(at_every([&](int k) { return cut_at(k, loss); }), 10) << "the add syncs the disk at every step";
  }
  if (family().text) {
    const Keys now = live_keys();
    EXPECT_TRUE(std::any_of(now.begin(), now.end(),
                            [](const std::string& k) { return k.find(kFreeText) != std::string::npos; }))
        << "the text is not stored";
  }
}

// The journal's floor: its images go to disk once (the entry block and
// its head, after the journal's own creation), then every file the add
// touched is synced once before the journal goes - the table twice, its
// new record before the count that covers it.
TEST_P(DocAddCrashTest, AnAddSyncsEachFileItTouchesOnce) {
  vdtest::SyncCount disk(dbf::Env::posix());
  {
    dbf::WorkAreas areas(xb::Runtime::current(), &disk);
    areas.install();
    EXPECT_TRUE(station());
  }
  const std::string table = family().layout().file + ".DBF";
  EXPECT_EQ(disk.by_file["JURMARFA.JU$"], 1);
  EXPECT_EQ(disk.by_file["JURMARFA.JUR"], 2);
  EXPECT_EQ(disk.by_file[table], 2);
  for (const auto& i : family().layout().indexes) EXPECT_EQ(disk.by_file[i.file + ".NTX"], 1) << i.file;
  for (const auto& [file, n] : disk.by_file) {
    if (file != table && file.rfind("JURMARFA.", 0) != 0) {
      EXPECT_EQ(n, file == "HLOG.DBF" ? 3 : 1) << file;  // the event log keeps its own three
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, DocAddCrashTest, ::testing::Range(size_t(0), families().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(families()[i.param].name); });

}  // namespace
}  // namespace vd::incvalidtest
