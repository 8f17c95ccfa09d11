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
#include <filesystem>
#include <map>

#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/journal.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form_internal.h"
#include "receipts/tran/tran.h"
#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/add_crash.h"
#include "tests/support/scratch_db.h"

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

// The live document the last add stored, the table's area on it.
bool on_last_added(const char* alias) {
  auto& areas = trantest::areas();
  dbf::Table* t = areas.table(areas.area_of(alias));
  if (!t || !areas.select(areas.area_of(alias)).ok() || !t->set_order(0).ok()) return false;
  dbf::Status s = t->go_bottom();
  while (s.ok() && !t->bof() && t->deleted()) s = t->skip(-1);
  return s.ok() && !t->bof() && !t->eof() && !t->deleted();
}

// The partner of a document changed to the other of the two.
Value other_partner(const char* buffer) {
  return Value(xb::text::trim(rt().eval(buffer).str()) == "1001" ? "1002   " : "1001   ");
}

// The last invoice added saved again for the other client.
bool edit_invoice() {
  if (!on_last_added("fac")) return false;
  FAC_READ();
  rt().assign("FAC_CODBENEF", other_partner("FAC_CODBENEF"));
  rt().assign("X_OPER", Value("E"));
  return FAC_RECOP();
}

// The last receipt added saved again for the other supplier.
bool edit_receipt() {
  if (!on_last_added("tran")) return false;
  TRAN_READ();
  rt().assign("TRAN_FURNIZOR", other_partner("TRAN_FURNIZOR"));
  rt().assign("X_OPER", Value("E"));
  return TRAN_RECOP();
}

// The last cash document added saved again for the other partner.
bool edit_cash() {
  if (!on_last_added("inc")) return false;
  INC_READ();
  // A partner is a kind and a code; the collection added names neither.
  rt().assign("INC_TIPPART", Value("F"));
  rt().assign("INC_PARTENER", other_partner("INC_PARTENER"));
  rt().assign("X_OPER", Value("E"));
  return incform::save_edit(trantest::areas().table()->recno(), false);
}

// The last invoice added, and not deleted yet, deleted.
bool delete_invoice() {
  if (!on_last_added("fac")) return false;
  FAC_READ();
  rt().assign("X_OPER", Value("D"));
  return FAC_RECOP();
}

bool delete_receipt() {
  if (!on_last_added("tran")) return false;
  TRAN_READ();
  rt().assign("X_OPER", Value("D"));
  return TRAN_RECOP();
}

struct Family {
  const char* name;
  const schema::TableLayout& (*layout)();
  const char* folder;                 // of the table in the database folder
  std::vector<const char*> key;       // the fields a document's number is unique in
  bool (*add)();
  const char* text = nullptr;         // the memo field of its free text
  bool (*edit)() = nullptr;           // the last added saved for another partner
  const char* partner = nullptr;      // the field the edit changes
  bool (*remove)() = nullptr;         // the last added deleted
};

std::vector<Family> families() {
  return {{"ACashCollection", schema::inc, "USER/", {"TIPDOC", "NRDOC"}, add_cash, nullptr, edit_cash, "PARTENER"},
          {"ABankPayment", schema::inc, "USER/", {"TIPDOC", "NRDOC"}, add_bank},
          {"AnInvoice", schema::fac, "", {"TIP", "NRFAC"}, add_invoice, "TXTLIB", edit_invoice, "CODBENEF",
           delete_invoice},
          {"AReceipt", schema::tran, "", {"NRTRAN"}, add_receipt, "TXTLIBER", edit_receipt, "FURNIZOR",
           delete_receipt}};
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
      Value partner;
      if (family().partner && t->get(family().partner, &partner).ok()) key += " @" + xb::text::rtrim(partner.str());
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
  expect_every_kill(20, "add");
}

TEST_P(DocAddCrashTest, APowerCutAtAnySyncLeavesTheDocumentWholeOrAbsent) {
  expect_every_power_cut(10, "add");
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

// A header saved again for another partner, on the document an add just
// stored: killed or cut, after the roll-back the record holds the old
// partner or the new, and the partner's index agrees with it.
class DocEditCrashTest : public DocAddCrashTest {
 protected:
  int grows() const override { return 0; }
  // The documents the runs work on: added once.
  virtual int documents() const { return 1; }
  virtual bool save() { return family().edit(); }

  // The database with the documents added, made once and copied for every
  // run: the add is the other test's.
  void fresh_database() override {
    if (added_) {
      vdtest::remove_scratch(root_);
      ASSERT_TRUE(vdtest::copy_scratch(added_->dir, "/tmp/docedit-XXXXXX", &root_, &dir_));
      return;
    }
    DocAddCrashTest::fresh_database();
    for (int i = 0; i < documents(); ++i)
      ASSERT_TRUE(DocAddCrashTest::station()) << "the document to save is not added" << refusal();
    added_ = std::make_unique<vdtest::Scratch>("/tmp/docedit-XXXXXX");
    ASSERT_TRUE(added_->ok());
    std::filesystem::remove_all(added_->dir);
    std::filesystem::copy(dir_, added_->dir, std::filesystem::copy_options::recursive);
  }
  std::unique_ptr<vdtest::Scratch> added_;

  bool station(const std::function<void()>& arm = [] {}) override {
    start();
    arm();
    bool done = false;
    {
      xb::Runtime::PrivateScope scope(rt());
      done = vdtest::until_its_end([this] { return save(); });
    }
    refused_ = done ? "" : ::testing::PrintToString(batch_lines());
    stop();
    return done;
  }
};

TEST_P(DocEditCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheOldPartnerOrTheNew) {
  expect_every_kill(10, "edit");
}

TEST_P(DocEditCrashTest, APowerCutAtAnySyncLeavesTheOldPartnerOrTheNew) {
  expect_every_power_cut(3, "edit");
}

TEST_P(DocEditCrashTest, ADiskThatRefusesAnyCallLeavesTheOldPartnerOrTheNew) {
  expect_every_refusal("edit");
}

std::vector<size_t> families_with(bool (*Family::*save)()) {
  std::vector<size_t> out;
  for (size_t i = 0; i < families().size(); ++i)
    if (families()[i].*save) out.push_back(i);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Families, DocEditCrashTest, ::testing::ValuesIn(families_with(&Family::edit)),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(families()[i.param].name); });

// A header deleted, of the later of two documents just added (the next
// run's delete takes the earlier): killed or cut, after the roll-back the
// document is wholly there, in its table and every index, or wholly gone.
class DocDeleteCrashTest : public DocEditCrashTest {
 protected:
  int grows() const override { return -1; }
  int documents() const override { return 2; }
  bool save() override { return family().remove(); }
};

TEST_P(DocDeleteCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheDocumentOrTakesItWhole) {
  expect_every_kill(5, "delete");
}

TEST_P(DocDeleteCrashTest, APowerCutAtAnySyncLeavesTheDocumentOrTakesItWhole) {
  expect_every_power_cut(3, "delete");
}

TEST_P(DocDeleteCrashTest, ADiskThatRefusesAnyCallLeavesTheDocumentOrTakesItWhole) {
  expect_every_refusal("delete");
}

INSTANTIATE_TEST_SUITE_P(Families, DocDeleteCrashTest, ::testing::ValuesIn(families_with(&Family::remove)),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(families()[i.param].name); });

INSTANTIATE_TEST_SUITE_P(Families, DocAddCrashTest, ::testing::Range(size_t(0), families().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(families()[i.param].name); });

}  // namespace
}  // namespace vd::incvalidtest
