// Two stations running two updates of the receipts, the issues or the cash
// documents at the same moment, on tables both touch.  The first stops in
// the middle of its update, at its first lock of any table, and in another
// run at its first lock of the table both touch; the second is given its
// command and waits; then the first goes on.  Every update takes the
// journal before any lock, so the first stopped holding the journal too,
// and the second waits for the journal holding nothing: neither waits for
// the other for good.  An update that locked a table before its journal
// would stop holding that lock alone, the second would take the journal
// and wait for the lock, the first then for the journal.  Both finish, or one is refused
// by name, well within the seconds a refused lock takes; and what is
// stored is what both meant.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "tests/issues/fac/fac_valid_station_fixture.h"
#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"
#include "tests/support/station_pair.h"

namespace vd::incvalidtest {
namespace {

namespace fv = facvalidstation;

// A receipt not validated.
Record open_receipt(const char* number) {
  return {{"NRJUR", Value(tjur_key("MRF"))}, {"NRTRAN", Value(number)},
          {"TIPDCM", Value("NIRH ")},        {"MODEL", Value("A")},
          {"DATAINT", Value(march(10))},     {"GEST", Value("D1")},
          {"TIPFURN", Value("F")},           {"FURNIZOR", Value("1001")},
          {"NRDOC", Value("1FB 100")},       {"DATADOC", Value(march(10))},
          {"OPTVA", Value("1Aa")},           {"CODL", Value("F")},
          {"STARE", Value("   ")},           {"NB_UPD", Value::num(0)}};
}

Record receipt_type() {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", "C");
  (void)H_PUTSUBMEMO(memo, "VALIDARE", "#INCEPUT\r\n    # XR_1 := 0\r\n");
  return {{"NRJUR", Value(tjur_key("MR"))},
          {"COD", Value("NIRH ")},
          {"MODEL", Value("A")},
          {"DENUM", Value("NIRH")},
          {"DESCH", Value(true)},
          {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(tdoc_descriptor(memo, 'A', PageFormat{}).value_or(""))},
          {"NB_UPD", Value::num(0)}};
}

// Nor is the supplier's status asked when a receipt is validated.
bool no_status_query_on_receipts(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + schema::stat().file, {true, false}, &t).ok() || !t->go_top().ok()) return false;
  Value memo;
  (void)t->get("DESCR", &memo);
  std::string descr = memo.is_string() ? memo.str() : std::string();
  const std::string params = H_GETSUBMEMO(descr, kParamSubmemo) + "[INTRARI]\r\nVALID_ANAF = NU\r\n";
  const bool ok = H_PUTSUBMEMO(descr, kParamSubmemo, params) && t->put("DESCR", Value(descr)).ok();
  return t->close().ok() && ok;
}

// The cash fixture's database, with besides: the invoice STV 000011 to
// validate (6 of ALIM001 from the lot ST0001 of 10), STV 000012 with no
// line, the receipt 260011 to validate (its lot of 5 of ALIM001), 260013
// with no lot, and a collection type CNRI whose documents settle nothing.
bool build_family_database(const std::string& dir) {
  (void)dbf::WorkAreas::of(rt());
  gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  if (!build_inc_database(dir) || !fv::no_status_query(dir) || !no_status_query_on_receipts(dir)) return false;
  return vdinit::add_records(dir, schema::lotm(),
                             {fv::lot_record("ALIM001", 10), fv::lot_record("ALIM001", 5, "260011")})
             .ok() &&
         vdinit::add_records(
             dir, schema::tdoc(),
             {fv::type_record("STV", fv::script("", "", "")), receipt_type(), type_record("CNRI ", type_descr("I+"))})
             .ok() &&
         vdinit::add_records(dir, schema::fac(),
                             {fv::header_record("STV", "000011"), fv::header_record("STV", "000012")})
             .ok() &&
         vdinit::add_records(dir, schema::facr(), {fv::line_record("STV", "000011", "ALIM001", 6)}).ok() &&
         vdinit::add_records(dir, schema::tran(), {open_receipt("260011"), open_receipt("260013")}).ok();
}

// The live records of a table, read from its file.
int live_records(const std::string& path) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {false, true}, &t).ok()) return -1;
  int n = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) n += t->deleted() ? 0 : 1;
  (void)t->close();
  return n;
}

using Key = std::vector<std::pair<const char*, std::string>>;

// A field stored after the pair, of the first live record whose key fields
// hold the texts given: a text (trimmed), or a number when text is null.
struct Want {
  const char* file;
  Key key;
  const char* field;
  const char* text;
  double number = 0;
};

std::string shown(const Value& v) {
  return v.is_string() ? "'" + xb::text::trim(v.str()) + "'" : v.is_number() ? std::to_string(v.n()) : "<none>";
}

void expect_stored(const std::string& dir, const Want& w) {
  const Value v = fv::stored_field(dir + w.file, w.key, w.field);
  if (w.text)
    EXPECT_TRUE(v.is_string() && xb::text::trim(v.str()) == w.text) << w.file << "." << w.field << " " << shown(v);
  else
    EXPECT_TRUE(v.is_number() && std::fabs(v.n() - w.number) < 0.005) << w.file << "." << w.field << " " << shown(v);
}

// The stations' commands.
struct Commands {
  const char* hold;  // the file of the table both touch ("FAC.DBF")
  const char* first;
  const char* second;
};

// How each answer begins, and the message the second's shows when it is
// refused.
struct Answers {
  const char* first;
  const char* second;
  const char* refusal;
};

struct Pair {
  const char* name;
  Commands run;
  Answers answers;
  std::vector<std::pair<const char*, int>> added;  // records each table gained
  std::vector<Want> stored;
};

const char* const kTables[] = {"TRAN", "FAC", "LOTM", "USER/INC"};

// What the cases look at.
const Key kOpenInvoice = {{"TIP", "STV"}, {"NRFAC", "000011"}};
const Key kEmptyInvoice = {{"TIP", "STV"}, {"NRFAC", "000012"}};
const Key kLot = {{"NRTRAN", fv::kLot}, {"CODMAT", "ALIM001"}};
const Key kCollected = {{"TIP", "FV"}, {"NRFAC", "000001"}};
const Key kOpenReceipt = {{"NRTRAN", "260011"}};
const Key kPaidReceipt = {{"NRTRAN", "260001"}};
Key cash_doc(const char* number) { return {{"NRDOC", number}}; }
// The balance record of the open sheet, which holds collections of 3735.00
// and payments of 1425.00.
constexpr double kSheetSum = 2310;
const Key kSheetBalance = {{"NRJUR", "MIC"}, {"NRFILA", "260002"}, {"TIPDOC", "SOLD"}};

// The figures each update leaves.
Want receipt_validated() { return {"TRAN", kOpenReceipt, "STARE", "V"}; }
Want invoice_validated() { return {"FAC", kOpenInvoice, "STARE", "V"}; }
Want lot_issued() { return {"LOTM", kLot, "IESIRI", nullptr, 6}; }
Want collection_validated() { return {"USER/INC", cash_doc("C1"), "STARE", "V"}; }
Want invoice_collected() { return {"FAC", kCollected, "VALPLA", nullptr, 595}; }
Want payment_validated() { return {"USER/INC", cash_doc("PF"), "STARE", "V"}; }
Want receipt_paid() { return {"TRAN", kPaidReceipt, "PLA", nullptr, 400}; }

// An edit or an add refused: the document or its sheet changed on another
// station since the form read it.
constexpr const char* kEditLost = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
constexpr const char* kCashEditLost = "Modificari de alt utilizator, MODIFICARE ABANDONATA !";
constexpr const char* kAddLost = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";

// Receipts and their lots: the receipt's own updates, its payment's
// validation, an invoice validation issuing from a lot.
const std::vector<Pair>& receipts_and_lots() {
  static const std::vector<Pair> pairs = {
      {"receipt validation, then receipt add",
       {"LOTM.DBF", "receipt validate 260011", "receipt add MRF NIRC"},
       {"OK V", "OK 260014", nullptr},
       {{"TRAN", 1}},
       {receipt_validated(), {"TRAN", {{"NRTRAN", "260014"}}, "TIPDCM", "NIRC"}}},
      {"receipt add, then receipt validation",
       {"TRAN.DBF", "receipt add MRF NIRC", "receipt validate 260011"},
       {"OK 260014", "OK V", nullptr},
       {{"TRAN", 1}},
       {receipt_validated(), {"TRAN", {{"NRTRAN", "260014"}}, "TIPDCM", "NIRC"}}},
      {"receipt validation, then payment validation",
       {"TRAN.DBF", "receipt validate 260011", "cash validate PF"},
       {"OK V", "OK V", nullptr},
       {},
       {receipt_validated(), payment_validated(), receipt_paid()}},
      {"payment validation, then receipt validation",
       {"TRAN.DBF", "cash validate PF", "receipt validate 260011"},
       {"OK V", "OK V", nullptr},
       {},
       {receipt_validated(), payment_validated(), receipt_paid()}},
      {"receipt add, then payment validation",
       {"TRAN.DBF", "receipt add MRF NIRC", "cash validate PF"},
       {"OK 260014", "OK V", nullptr},
       {{"TRAN", 1}},
       {payment_validated(), receipt_paid()}},
      // The edit read the receipt before the payment was written: saved, it
      // would put back what the receipt had been paid before.
      {"payment validation, then an edit of its receipt",
       {"TRAN.DBF", "cash validate PF", "receipt edit 260001"},
       {"OK V", "ERR", kEditLost},
       {},
       {payment_validated(), receipt_paid(), {"TRAN", kPaidReceipt, "NRCMD", ""}}},
      {"a receipt's edit, then a validation of its payment",
       {"TRAN.DBF", "receipt edit 260001", "cash validate PF"},
       {"OK", "OK V", nullptr},
       {},
       {payment_validated(), receipt_paid(), {"TRAN", kPaidReceipt, "NRCMD", "EDITAT"}}},
      {"receipt delete, then payment validation",
       {"TRAN.DBF", "receipt delete 260013", "cash validate PF"},
       {"OK", "OK V", nullptr},
       {{"TRAN", -1}},
       {payment_validated(), receipt_paid()}},
      {"payment validation, then receipt delete",
       {"TRAN.DBF", "cash validate PF", "receipt delete 260013"},
       {"OK V", "OK", nullptr},
       {{"TRAN", -1}},
       {payment_validated(), receipt_paid()}},
      {"receipt validation, then invoice validation",
       {"LOTM.DBF", "receipt validate 260011", "invoice validate STV 000011"},
       {"OK V", "OK V", nullptr},
       {},
       {receipt_validated(), invoice_validated(), lot_issued()}},
      {"invoice validation, then receipt validation",
       {"LOTM.DBF", "invoice validate STV 000011", "receipt validate 260011"},
       {"OK V", "OK V", nullptr},
       {},
       {receipt_validated(), invoice_validated(), lot_issued()}},
      {"receipt validation, then an edit of it",
       {"TRAN.DBF", "receipt validate 260011", "receipt edit 260011"},
       {"OK V", "ERR", kEditLost},
       {},
       {receipt_validated(), {"TRAN", kOpenReceipt, "NRCMD", ""}}},
      {"receipt delete, then receipt validation",
       {"TRAN.DBF", "receipt delete 260013", "receipt validate 260011"},
       {"OK", "OK V", nullptr},
       {{"TRAN", -1}},
       {receipt_validated()}},
  };
  return pairs;
}

// Invoices: the invoice's own updates, its collection's validation, a cash
// add while an invoice is validated.
const std::vector<Pair>& invoices() {
  static const std::vector<Pair> pairs = {
      {"invoice validation, then cash add",
       {"LOTM.DBF", "invoice validate STV 000011", "cash add MIC 260002 CNRI"},
       {"OK V", "OK", nullptr},
       {{"USER/INC", 1}},
       {invoice_validated(), lot_issued()}},
      {"cash add, then invoice validation",
       {"INC.DBF", "cash add MIC 260002 CNRI", "invoice validate STV 000011"},
       {"OK", "OK V", nullptr},
       {{"USER/INC", 1}},
       {invoice_validated(), lot_issued()}},
      {"collection validation, then invoice add",
       {"FAC.DBF", "cash validate C1", "invoice add MVF STV"},
       {"OK V", "OK 000013", nullptr},
       {{"FAC", 1}},
       {collection_validated(), invoice_collected()}},
      {"invoice add, then collection validation",
       {"FAC.DBF", "invoice add MVF STV", "cash validate C1"},
       {"OK 000013", "OK V", nullptr},
       {{"FAC", 1}},
       {collection_validated(), invoice_collected()}},
      {"invoice add, then invoice validation",
       {"FAC.DBF", "invoice add MVF STV", "invoice validate STV 000011"},
       {"OK 000013", "OK V", nullptr},
       {{"FAC", 1}},
       {invoice_validated(), lot_issued()}},
      // The edit read the invoice before the collection was written: saved,
      // it would put back what the invoice had collected before.
      {"collection validation, then an edit of its invoice",
       {"FAC.DBF", "cash validate C1", "invoice edit FV 000001"},
       {"OK V", "ERR", kEditLost},
       {},
       {collection_validated(), invoice_collected(), {"FAC", kCollected, "NRCMD", ""}}},
      {"an invoice's edit, then a validation of its collection",
       {"FAC.DBF", "invoice edit FV 000001", "cash validate C1"},
       {"OK", "OK V", nullptr},
       {},
       {collection_validated(), invoice_collected(), {"FAC", kCollected, "NRCMD", "EDITAT"}}},
      {"invoice delete, then collection validation",
       {"FAC.DBF", "invoice delete STV 000012", "cash validate C1"},
       {"OK", "OK V", nullptr},
       {{"FAC", -1}},
       {collection_validated(), invoice_collected()}},
      {"collection validation, then invoice delete",
       {"FAC.DBF", "cash validate C1", "invoice delete STV 000012"},
       {"OK V", "OK", nullptr},
       {{"FAC", -1}},
       {collection_validated(), invoice_collected()}},
      {"invoice validation, then collection validation",
       {"FAC.DBF", "invoice validate STV 000011", "cash validate C1"},
       {"OK V", "OK V", nullptr},
       {},
       {invoice_validated(), lot_issued(), collection_validated(), invoice_collected()}},
      {"collection validation, then invoice validation",
       {"FAC.DBF", "cash validate C1", "invoice validate STV 000011"},
       {"OK V", "OK V", nullptr},
       {},
       {invoice_validated(), lot_issued(), collection_validated(), invoice_collected()}},
      {"invoice validation, then an edit of it",
       {"FAC.DBF", "invoice validate STV 000011", "invoice edit STV 000011"},
       {"OK V", "ERR", kEditLost},
       {},
       {invoice_validated(), lot_issued(), {"FAC", kOpenInvoice, "NRCMD", ""}}},
      // A collection is stored only for an invoice that is there: the
      // delete refuses an invoice collected already, the add one deleted.
      {"collection add, then a delete of its invoice",
       {"INC.DBF", "cash add MIC 260002 CNRI 000012", "invoice delete STV 000012"},
       {"OK", "ERR", "Factura existenta in Incasari. STERGERE ABANDONATA !"},
       {{"USER/INC", 1}},
       {{"USER/INC", {{"NRFAC", "000012"}}, "TIPDOC", "CNRI"}, {"FAC", kEmptyInvoice, "NRFAC", "000012"}}},
      {"invoice delete, then a collection add for it",
       {"FAC.DBF", "invoice delete STV 000012", "cash add MIC 260002 CNRI 000012"},
       {"OK", "ERR", "Factura INEXISTENTA !"},
       {{"FAC", -1}},
       {}},
      {"invoice delete, then invoice validation",
       {"FAC.DBF", "invoice delete STV 000012", "invoice validate STV 000011"},
       {"OK", "OK V", nullptr},
       {{"FAC", -1}},
       {invoice_validated(), lot_issued()}},
  };
  return pairs;
}

// Cash documents: their own updates and the sheet's close.
const std::vector<Pair>& cash_documents() {
  static const std::vector<Pair> pairs = {
      {"cash add, then collection validation",
       {"INC.DBF", "cash add MIC 260002 CNRI", "cash validate C1"},
       {"OK", "OK V", nullptr},
       {{"USER/INC", 1}},
       {collection_validated(), invoice_collected()}},
      {"collection validation, then cash edit",
       {"INC.DBF", "cash validate C1", "cash edit E1"},
       {"OK V", "OK", nullptr},
       {},
       {collection_validated(), invoice_collected(), {"USER/INC", cash_doc("E1"), "NRCMD", "EDITAT"}}},
      // The edit read the collection before it was validated.
      {"collection validation, then an edit of it",
       {"INC.DBF", "cash validate C1", "cash edit C1"},
       {"OK V", "ERR", kCashEditLost},
       {},
       {collection_validated(), invoice_collected(), {"USER/INC", cash_doc("C1"), "NRCMD", ""}}},
      {"cash edit, then collection validation",
       {"INC.DBF", "cash edit E1", "cash validate C1"},
       {"OK", "OK V", nullptr},
       {},
       {collection_validated(), invoice_collected(), {"USER/INC", cash_doc("E1"), "NRCMD", "EDITAT"}}},
      {"collection validation, then cash delete",
       {"INC.DBF", "cash validate C1", "cash delete FREE"},
       {"OK V", "OK", nullptr},
       {{"USER/INC", -1}},
       {collection_validated(), invoice_collected()}},
      {"cash delete, then collection validation",
       {"INC.DBF", "cash delete FREE", "cash validate C1"},
       {"OK", "OK V", nullptr},
       {{"USER/INC", -1}},
       {collection_validated(), invoice_collected()}},
      // The sheet closed meanwhile takes no more documents, keeps those it
      // has as they are, and has its balance.
      {"sheet close, then cash add",
       {"INC.DBF", "cash close E1", "cash add MIC 260002 CNRI"},
       {"OK", "ERR", kAddLost},
       {{"USER/INC", 1}},
       {{"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum}}},
      {"cash add, then sheet close",
       {"INC.DBF", "cash add MIC 260002 CNRI", "cash close E1"},
       {"OK", "OK", nullptr},
       {{"USER/INC", 2}},
       {{"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum + 10}}},
      {"collection validation, then sheet close",
       {"INC.DBF", "cash validate C1", "cash close E1"},
       {"OK V", "OK", nullptr},
       {{"USER/INC", 1}},
       {collection_validated(), invoice_collected(), {"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum}}},
      {"sheet close, then collection validation",
       {"INC.DBF", "cash close E1", "cash validate C1"},
       {"OK", "OK", "Fila este inchisa, Validare/invalidare interzisa !"},
       {{"USER/INC", 1}},
       {{"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum}, {"USER/INC", cash_doc("C1"), "STARE", ""}}},
      {"sheet close, then cash delete",
       {"INC.DBF", "cash close E1", "cash delete FREE"},
       {"OK", "ERR", "Fila este inchisa, STERGERE INTERZISA !"},
       {{"USER/INC", 1}},
       {{"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum}}},
      {"cash delete, then sheet close",
       {"INC.DBF", "cash delete FREE", "cash close E1"},
       {"OK", "OK", nullptr},
       {{"USER/INC", 0}},
       {{"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum - 50}}},
      {"sheet close, then cash edit",
       {"INC.DBF", "cash close E1", "cash edit E1"},
       {"OK", "ERR", kCashEditLost},
       {{"USER/INC", 1}},
       {{"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum}, {"USER/INC", cash_doc("E1"), "NRCMD", ""}}},
      {"cash edit, then sheet close",
       {"INC.DBF", "cash edit E1", "cash close E1"},
       {"OK", "OK", nullptr},
       {{"USER/INC", 1}},
       {{"USER/INC", kSheetBalance, "SUMA", nullptr, kSheetSum}, {"USER/INC", cash_doc("E1"), "NRCMD", "EDITAT"}}},
      {"cash delete, then cash add",
       {"INC.DBF", "cash delete FREE", "cash add MIC 260002 CNRI"},
       {"OK", "OK", nullptr},
       {},
       {}},
  };
  return pairs;
}

class FamilyPairsTest : public vdtest::MasterCopyTest {
 protected:
  FamilyPairsTest() : MasterCopyTest("family-pairs", build_family_database) {}

  void run(const std::vector<Pair>& pairs) {
    std::map<std::string, int> before;
    for (const char* table : kTables) before[table] = live_records(master_dir() + table);
    for (const Pair& p : pairs) {
      // At the first lock of any table, whose road must hold the journal
      // already; at the first lock of the table both touch, which the
      // second then meets.
      for (const char* hold : {"*", p.run.hold}) {
        SCOPED_TRACE(std::string(p.name) + ", the first stopped at its first lock of " + hold);
        run_pair(p, hold, before);
      }
    }
  }

  void run_pair(const Pair& p, const std::string& hold, const std::map<std::string, int>& before) {
    const std::string& dir = fresh();
    vdtest::MeetingAnswers a;
    ASSERT_NO_FATAL_FAILURE(vdtest::hold_then_meet(FAMILY_STATION, FAMILY_STATION,
                                                   {"begin " + dir, "hold " + hold, p.run.first},
                                                   {"begin " + dir, p.run.second}, &a));
    EXPECT_EQ(a.first.rfind(p.answers.first, 0), 0u) << a.first;
    EXPECT_EQ(a.second.rfind(p.answers.second, 0), 0u) << a.second;
    if (p.answers.refusal) {
      EXPECT_NE(a.second.find(p.answers.refusal), std::string::npos) << a.second;
    }
    // The second met the first's journal and waited for it, no longer.
    EXPECT_TRUE(a.second_waited);
    EXPECT_FALSE(a.first_waited);
    EXPECT_LT(a.seconds, 6) << "a station waited for the other's retries to run out";
    for (const char* table : kTables) {
      int added = 0;
      for (const auto& [t, n] : p.added) added += std::string(t) == table ? n : 0;
      EXPECT_EQ(live_records(dir + table), before.at(table) + added) << table;
    }
    for (const Want& w : p.stored) expect_stored(dir, w);
    EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
  }
};

TEST_F(FamilyPairsTest, UpdatesMeetingOnTheReceiptsOrTheLotsBothEnd) { run(receipts_and_lots()); }
TEST_F(FamilyPairsTest, UpdatesMeetingOnTheInvoicesBothEnd) { run(invoices()); }
TEST_F(FamilyPairsTest, UpdatesMeetingOnTheCashDocumentsBothEnd) { run(cash_documents()); }

}  // namespace
}  // namespace vd::incvalidtest
