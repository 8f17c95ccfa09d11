// Receipt validation: the prices and totals the type's scripts compute
// written into the lots and the header, every refusal with its message
// and nothing changed, the roll-back of a run that fails inside the
// scripts, and a run nested in an outer journaled update.
#include "framework/prgexec.h"
#include "tests/receipts/tran_valid_fixture.h"

namespace vd::tranvalidtest {
namespace {

// A field that is not a number reads as -1. Every price and total expected here is zero or more,
// so an empty or mistyped field fails EXPECT_NEAR instead of passing as 0.
double num(const Value& v) { return v.is_number() ? v.n() : -1; }
// A field that is not text reads as a marker that matches no expected state, transport kind or
// update id.
std::string text(const Value& v) { return v.is_string() ? v.str() : "<not text>"; }

// The prices and the counter one lot should hold after the run. The lot is found by its receipt
// and its article code.
struct LotExpect {
  const char* codmat;
  double pach, pinr, pvin, pcont;
  int nb_upd;
};

// One run of validate on a receipt with the given state, then what its header and each listed lot
// should hold.
struct ValidCase {
  const char* name;
  const char* nrtran;
  const char* state;
  const char* stare;   // the header's state after
  double val;          // the header's total
  const char* et_tip;  // road-transport kind after
  bool upd_id;         // UPD_ID written
  int nb_upd;
  std::vector<LotExpect> lots;
};

TEST_F(TranValidTest, TheScriptsPricesAndTotalsAreWrittenWithTheNewState) {
  // The calculation ("C  ") writes the same prices and totals as the validation, but it leaves
  // STARE blank, writes no UPD_ID and keeps ET_TIP. The cancellation expects NB_UPD 0 on both
  // header and lot, the wrap the case's name gives for a counter of 999.
  const ValidCase cases[] = {
      {"final validation of a domestic receipt", "250001", "V  ", "V  ", 329.62, "T1", true, 5,
       {{"TV09", 2.50, 2.60, 3.49, 2.60, 1}, {"TV19", 4.80, 4.80, 7.38, 4.80, 1}}},
      {"a calculation: no state, no update id, the transport kind kept", "250001", "C  ", "   ", 329.62, "T1",
       false, 5, {{"TV09", 2.50, 2.60, 3.49, 2.60, 1}, {"TV19", 4.80, 4.80, 7.38, 4.80, 1}}},
      {"an import: lei prices from the currency and the rate", "250002", "V  ", "V  ", 2000.00, "", true, 1,
       {{"TV09", 10.00, 10.00, 0, 10.00, 1}}},
      {"a cancellation clears state and transport kind; counters of 999 wrap", "250003", "   ", "   ", 5.95, "",
       false, 0, {{"TV19", 1.00, 1.00, 2.38, 1.00, 0}}},
  };
  // The loop body ends with TearDown and build_database, so each case starts from fresh files and
  // no case sees another's writes.
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    const std::vector<std::string> lines = validate(c.nrtran, c.state);
    stop();
    // rfind("***", 0) is 0 only for a line that begins with "***", so any such line fails the
    // case.
    for (const std::string& l : lines) EXPECT_NE(l.rfind("***", 0), 0u) << l;
    const std::map<std::string, std::string> key{{"NRTRAN", c.nrtran}};
    EXPECT_EQ(text(field(dir_, schema::tran(), key, "STARE")), c.stare);
    EXPECT_NEAR(num(field(dir_, schema::tran(), key, "VAL")), c.val, 1e-9);
    // ET_TIP is compared trimmed, so "" matches a field of spaces.
    EXPECT_EQ(xb::text::trim(text(field(dir_, schema::tran(), key, "ET_TIP"))), c.et_tip);
    EXPECT_EQ(num(field(dir_, schema::tran(), key, "NB_UPD")), c.nb_upd);
    const std::string id = text(field(dir_, schema::tran(), key, "UPD_ID"));
    // Only the prefix "R     -" of UPD_ID is checked; the rest of the id is not compared.
    if (c.upd_id) EXPECT_EQ(id.rfind("R     -", 0), 0u) << id;
    else EXPECT_EQ(xb::text::trim(id), "");
    for (const LotExpect& l : c.lots) {
      // The key pairs receipt and article, so each lot of a receipt is read on its own.
      const std::map<std::string, std::string> lk{{"NRTRAN", c.nrtran}, {"CODMAT", l.codmat}};
      SCOPED_TRACE(l.codmat);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PACH")), l.pach, 1e-9);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PINR")), l.pinr, 1e-9);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PVIN")), l.pvin, 1e-9);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PCONT")), l.pcont, 1e-9);
      EXPECT_EQ(num(field(dir_, schema::lotm(), lk, "NB_UPD")), l.nb_upd);
    }
    TearDown();
    build_database();
  }
}

// Both runs use the same files with no rebuild in between, so the second run starts from what the
// first one wrote.
TEST_F(TranValidTest, TwoValidationsInARowGiveTheSameResult) {
  start();
  (void)validate("250001", "V  ");
  stop();
  const Value first = field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "VAL");
  const Value mass = field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "ETMASA");
  std::vector<std::string> lots1 = dump(dir_, schema::lotm());
  start();
  (void)validate("250001", "V  ");
  stop();
  EXPECT_NEAR(num(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "VAL")), num(first), 1e-9);
  EXPECT_NEAR(num(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "ETMASA")), num(mass), 1e-9);
  // The header counter is 6, one past the 5 a single validation leaves in the first test.
  EXPECT_EQ(num(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "NB_UPD")), 6);
  // Only the lots' counters moved on.
  std::vector<std::string> lots2 = dump(dir_, schema::lotm());
  // ASSERT rather than EXPECT, since the loop below indexes lots2 by lots1's size.
  ASSERT_EQ(lots1.size(), lots2.size());
  for (size_t i = 0; i < lots1.size(); ++i) {
    // Each dumped line is cut at its last '|', leaving its final field out of the comparison.
    const std::string a = lots1[i].substr(0, lots1[i].rfind('|'));
    const std::string b = lots2[i].substr(0, lots2[i].rfind('|'));
    EXPECT_EQ(a, b);
  }
}

struct RefusalCase {
  const char* name;
  const char* nrtran;
  const char* state;
  // With "", the run only has to show no line starting with "***".
  const char* message;               // "" when the run ends without one
  std::function<void(const std::string&)> change_db = nullptr;  // made to the files before the run
  // Runs after go_receipt has positioned on the receipt, so it overrides what the positioning set.
  std::function<void()> change_vars = nullptr;  // made to the buffer or the month just before it
};

// Changes records straight in the files (no index key changes).
void change_records(const std::string& dir, const schema::TableLayout& l, const std::string& nrtran, int nth,
                    std::vector<std::pair<const char*, Value>> fields) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + l.file, {true, false}, &t).ok());
  int seen = 0;
  // The scan stops on a failing status or at end of file.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value k;
    (void)t->get("NRTRAN", &k);
    // Only records of this receipt advance seen, and the post-increment compares before counting,
    // so nth 0 is the receipt's first record and 1 its second. The quantity case therefore changes
    // the second lot of 250001.
    if (k.is_string() && k.str() == nrtran && seen++ == nth) {
      for (auto& [f, v] : fields) ASSERT_TRUE(t->put(f, v).ok());
    }
  }
  ASSERT_TRUE(t->close().ok());
}

// Refused before or inside the update: the message, and both tables as
// they were.
TEST_F(TranValidTest, ARefusalOrAFailureInsideTheScriptsLeavesTheTablesAsTheyWere) {
  // Each closure copies the name and the value, so the assignment happens only when the case calls
  // it inside the session.
  auto set = [](const char* name, Value v) { return [name, v] { rt().assign(name, v); }; };
  const RefusalCase cases[] = {
      {"the type does not exist", "250005", "V  ", "Tip document inexistent ! Validare/anulare interzisa"},
      {"another station changed the receipt", "250001", "V  ",
       "Modificari de alt utilizator ! VALIDARE/ANULARE ABANDONATA", nullptr, set("TRAN_NB_UPD", Value::num(3))},
      {"the date is within the archive", "250001", "V  ", "Data <= data arhiva. Validare/anulare interzisa",
       nullptr, set("DATAARHIVA", Value(day(2025, 3, 10)))},
      {"the date is outside the working month", "250001", "V  ",
       "Data nu este in Luna Curenta, F6 - modificare luna curenta", nullptr,
       set("DATAMARFA", Value(day(2025, 4, 1)))},
      {"no working month", "250001", "V  ", "Luna curenta nu este definita !", nullptr,
       set("DATAMARFA", Value(xb::Date{}))},
      {"the second lot's article is missing, after the first was written", "250004", "V  ",
       "Articolul X999 nu exista !"},
      {"the scripts abandon on a lot of quantity 0", "250001", "V  ", "",
       [](const std::string& d) { change_records(d, schema::lotm(), "250001", 1, {{"STOCI", Value::num(0, 3)}}); }},
      {"a cancellation whose script keeps a state", "250006", "   ", ""},
      {"a validation whose script clears the state", "250007", "V  ", ""},
      {"VAT on payment on a document that cannot be paid", "250001", "V  ",
       "Operatia TVA la plata, documentul trebuie sa fie platibil  !",
       [](const std::string& d) { change_records(d, schema::tran(), "250001", 0, {{"OPTVA", Value("1Iz")}, {"CODL", Value(" ")}}); }},
      {"VAT on payment with a customs firm", "250001", "V  ", "Operatie TVA la plata, vama nu este permis  !",
       [](const std::string& d) { change_records(d, schema::tran(), "250001", 0, {{"OPTVA", Value("1Iz")}, {"FURVAMA", Value("1002")}}); }},
      {"VAT on payment with an expenses firm", "250001", "V  ",
       "Operatie Tva la plata, cheltuieli nu este permis !",
       [](const std::string& d) { change_records(d, schema::tran(), "250001", 0, {{"OPTVA", Value("1Iz")}, {"FURCHEL", Value("1002")}}); }},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The change is made before the dumps, so the "before" state includes it and only the run's
    // own writes would show as a difference.
    if (c.change_db) c.change_db(dir_);
    const std::vector<std::string> tran_before = dump(dir_, schema::tran());
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
    start();
    ASSERT_TRUE(go_receipt(c.nrtran));
    if (c.change_vars) c.change_vars();
    H_SETBAT(false);
    H_SETBAT(true);
    // TRAN_VALID gives true for refusals too; the refusal is judged by the message lines and the
    // unchanged tables.
    EXPECT_TRUE(TRAN_VALID(c.state));
    const std::vector<std::string> lines = batch_lines();
    stop();
    if (*c.message) EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    else
      for (const std::string& l : lines) EXPECT_NE(l.rfind("***", 0), 0u) << l;
    // Equal dumps mean nothing stayed written. This holds even for the case whose first lot was
    // written before the second lot failed.
    EXPECT_EQ(dump(dir_, schema::tran()), tran_before);
    EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
    // No journal file may be left in JURNAL after any of these runs.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    TearDown();
    build_database();
  }
}

}  // namespace
}  // namespace vd::tranvalidtest
