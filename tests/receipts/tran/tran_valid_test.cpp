// Receipt validation: the prices and totals the type's scripts compute
// written into the lots and the header, every refusal with its message
// and nothing changed, the roll-back of a run that fails inside the
// scripts, and a run nested in an outer journaled update.
#include <functional>

#include "framework/commands/prgexec.h"
#include "framework/data/submemo.h"
#include "payments/inc/inc_schema.h"
#include "platform/dbf/env/env.h"
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/damaged_files.h"
#include "tests/support/script_abandon.h"

namespace vd::tranvalidtest {
namespace {

// Returns -1 for a field that is not a number, so a wrong or absent field fails the comparison
// instead of reading as 0, which some cases expect (the import's PVIN).
double num(const Value& v) { return v.is_number() ? v.n() : -1; }
// A field that is not text reads as "<not text>", which matches no expected state or code.
std::string text(const Value& v) { return v.is_string() ? v.str() : "<not text>"; }

// The prices one lot must hold after the run, looked up by receipt and article code; nb_upd is the
// lot's counter afterwards.
struct LotExpect {
  const char* codmat;
  double pach, pinr, pvin, pcont;
  int nb_upd;
};

// One TRAN_VALID run on one receipt with the state asked for (state), and what the header and its
// lots must hold after it.
struct ValidCase {
  const char* name;
  const char* nrtran;
  const char* state;
  const char* stare;   // the header's state after
  double val;          // the header's total
  const char* et_tip;  // road-transport kind after
  bool upd_id;         // UPD_ID written
  int nb_upd;
  const char* log;  // the event log's text
  std::vector<LotExpect> lots;
};

// The event log's last entry: table, phase and text.
std::string last_log_entry(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  // Returns "(no log)" when the log cannot be opened and "(empty)" when it has no record;
  // otherwise every record is read and only the last is kept.
  if (!dbf::Table::open(dir + schema::hlog().file, {false, true}, &t).ok()) return "(no log)";
  std::string last = "(empty)";
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value alias, phase, what;
    (void)t->get("SC01", &alias);
    (void)t->get("SD02", &phase);
    (void)t->get("SD03", &what);
    // Alias and text are trimmed, the phase is taken as stored, so for a validation the expected
    // entry reads "tran > Validare finala".
    last = xb::text::trim(alias.str()) + " " + phase.str() + " " + xb::text::trim(what.str());
  }
  (void)t->close();
  return last;
}

TEST_F(TranValidTest, TheScriptsPricesAndTotalsAreWrittenWithTheNewState) {
  // For 250001 the domestic script gives 100 × 2.50 = 250.00 and 10 × 4.80 = 48.00, with VAT 22.50
  // at 9% and 9.12 at 19%: 298.00 + 31.62 = 329.62. TV09's recording price is 2.50 + 0.10 = 2.60
  // and its sale price ROUND(3.20 × 109 / 100, 2) = 3.49; TV19's is ROUND(6.20 × 1.19, 2) = 7.38.
  // For 250003, 5 × 1.00 plus 0.95 VAT gives 5.95. The import's 10.00 is 2.00 times 5, which
  // matches its VAL 2000 over VALDOL 400.
  const ValidCase cases[] = {
      {"final validation of a domestic receipt", "250001", "V  ", "V  ", 329.62, "T1", true, 5, "Validare finala",
       {{"TV09", 2.50, 2.60, 3.49, 2.60, 1}, {"TV19", 4.80, 4.80, 7.38, 4.80, 1}}},
      {"a calculation: no state, no update id, the transport kind kept", "250001", "C  ", "   ", 329.62, "T1",
       false, 5, "Calcul", {{"TV09", 2.50, 2.60, 3.49, 2.60, 1}, {"TV19", 4.80, 4.80, 7.38, 4.80, 1}}},
      {"an import: lei prices from the currency and the rate", "250002", "V  ", "V  ", 2000.00, "", true, 1, "Validare finala",
       {{"TV09", 10.00, 10.00, 0, 10.00, 1}}},
      {"a cancellation clears state and transport kind, stamps the receipt; counters of 999 wrap", "250003", "   ",
       "   ", 5.95, "", true, 0, "Anulare", {{"TV19", 1.00, 1.00, 2.38, 1.00, 0}}},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    const std::vector<std::string> lines = validate(c.nrtran, c.state);
    stop();
    // None of these runs may show a line beginning with "***".
    for (const std::string& l : lines) EXPECT_NE(l.rfind("***", 0), 0u) << l;
    // Everything below is read back from the files after stop(), so it is what was stored, not
    // what the buffer held.
    const std::map<std::string, std::string> key{{"NRTRAN", c.nrtran}};
    EXPECT_EQ(text(field(dir_, schema::tran(), key, "STARE")), c.stare);
    EXPECT_NEAR(num(field(dir_, schema::tran(), key, "VAL")), c.val, 1e-9);
    EXPECT_EQ(xb::text::trim(text(field(dir_, schema::tran(), key, "ET_TIP"))), c.et_tip);
    // NB_UPD goes from 4 to 5 for 250001, for the calculation as for the validation, and from 999
    // to 0 for 250003.
    EXPECT_EQ(num(field(dir_, schema::tran(), key, "NB_UPD")), c.nb_upd);
    EXPECT_EQ(last_log_entry(dir_), std::string("tran > ") + c.log);
    const std::string id = text(field(dir_, schema::tran(), key, "UPD_ID"));
    // A written update id must begin with "R     -"; when none is written the field must be blank.
    if (c.upd_id) EXPECT_EQ(id.rfind("R     -", 0), 0u) << id;
    else EXPECT_EQ(xb::text::trim(id), "");
    for (const LotExpect& l : c.lots) {
      const std::map<std::string, std::string> lk{{"NRTRAN", c.nrtran}, {"CODMAT", l.codmat}};
      SCOPED_TRACE(l.codmat);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PACH")), l.pach, 1e-9);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PINR")), l.pinr, 1e-9);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PVIN")), l.pvin, 1e-9);
      EXPECT_NEAR(num(field(dir_, schema::lotm(), lk, "PCONT")), l.pcont, 1e-9);
      EXPECT_EQ(num(field(dir_, schema::lotm(), lk, "NB_UPD")), l.nb_upd);
    }
    // The calculation case expects 250001's counter at 5 again, not 6, which holds only because
    // the database is rebuilt after every case.
    TearDown();
    build_database();
  }
}

// Validating an already validated receipt again must give the same total and mass; only the
// counters advance.
TEST_F(TranValidTest, TwoValidationsInARowGiveTheSameResult) {
  start();
  (void)validate("250001", "V  ");
  stop();
  // The first run's VAL and ETMASA are kept so the second run can be compared with them.
  const Value first = field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "VAL");
  const Value mass = field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "ETMASA");
  std::vector<std::string> lots1 = dump(dir_, schema::lotm());
  start();
  (void)validate("250001", "V  ");
  stop();
  EXPECT_NEAR(num(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "VAL")), num(first), 1e-9);
  EXPECT_NEAR(num(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "ETMASA")), num(mass), 1e-9);
  // The counter starts at 4 and each validation adds one: 4, 5, then 6.
  EXPECT_EQ(num(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "NB_UPD")), 6);
  // Only the lots' counters moved on.
  std::vector<std::string> lots2 = dump(dir_, schema::lotm());
  ASSERT_EQ(lots1.size(), lots2.size());
  for (size_t i = 0; i < lots1.size(); ++i) {
    // Each dump line is cut at its last '|', so the last column is left out and the rest must be
    // equal line by line.
    const std::string a = lots1[i].substr(0, lots1[i].rfind('|'));
    const std::string b = lots2[i].substr(0, lots2[i].rfind('|'));
    EXPECT_EQ(a, b);
  }
}

// A run that must be refused or end without writing, with its expected message and the changes
// that bring it about.
struct RefusalCase {
  const char* name;
  const char* nrtran;
  const char* state;
  const char* message;               // "" when the run ends without one
  std::function<void(const std::string&)> change_db = nullptr;  // made to the files before the run
  std::function<void()> change_vars = nullptr;  // made to the buffer or the month just before it
};

// Changes records straight in the files (no index key changes).
void change_records(const std::string& dir, const schema::TableLayout& l, const std::string& nrtran, int nth,
                    std::vector<std::pair<const char*, Value>> fields) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + l.file, {true, false}, &t).ok());
  // seen counts matching records in file order; only the match at zero-based position nth is
  // changed, and if fewer match, nothing is written.
  int seen = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value k;
    (void)t->get("NRTRAN", &k);
    if (k.is_string() && k.str() == nrtran && seen++ == nth) {
      for (auto& [f, v] : fields) ASSERT_TRUE(t->put(f, v).ok());
    }
  }
  ASSERT_TRUE(t->close().ok());
}

// Refused before or inside the update: the message, and both tables as
// they were.
TEST_F(TranValidTest, ARefusalOrAFailureInsideTheScriptsLeavesTheTablesAsTheyWere) {
  // Builds a change that assigns a program variable; it runs after go_receipt(), so it overrides
  // the buffer that go_receipt() has just filled.
  auto set = [](const char* name, Value v) { return [name, v] { rt().assign(name, v); }; };
  // Receipt 250001 with VAT on payment and one more field changed.
  auto iz_with = [](std::pair<const char*, Value> more) {
    // Puts VAT on payment (1Iz) on the first record of 250001 together with the one extra field.
    return [more](const std::string& d) {
      change_records(d, schema::tran(), "250001", 0, {{"OPTVA", Value("1Iz")}, more});
    };
  };
  // The TRAN_NB_UPD case sets the buffer to 3 while the file holds 4, as a change by another
  // station would. The 250004 case fails on its second lot after the first was written, yet both
  // tables must come back unchanged.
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
       iz_with({"CODL", Value(" ")})},
      {"VAT on payment with a customs firm", "250001", "V  ", "Operatie TVA la plata, vama nu este permis  !",
       iz_with({"FURVAMA", Value("1002")})},
      {"VAT on payment with an expenses firm", "250001", "V  ",
       "Operatie Tva la plata, cheltuieli nu este permis !",
       iz_with({"FURCHEL", Value("1002")})},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // File changes come before the snapshots, so each run is judged against the changed files, not
    // the master copy.
    if (c.change_db) c.change_db(dir_);
    const std::vector<std::string> tran_before = dump(dir_, schema::tran());
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
    start();
    ASSERT_TRUE(go_receipt(c.nrtran));
    // Runs after go_receipt(), because that call fills TRAN_NB_UPD and the other buffer variables,
    // which these changes must override.
    if (c.change_vars) c.change_vars();
    // The same off-then-on toggle as the fixture's validate(), done before the run whose messages
    // batch_lines() then returns.
    H_SETBAT(false);
    H_SETBAT(true);
    // TRAN_VALID returns true for refused runs as well; the refusal shows only in the messages and
    // the unchanged files.
    EXPECT_TRUE(TRAN_VALID(c.state));
    const std::vector<std::string> lines = batch_lines();
    stop();
    // With an expected message one line must end with it; with none, no line may begin with "***".
    if (*c.message) EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    else
      for (const std::string& l : lines) EXPECT_NE(l.rfind("***", 0), 0u) << l;
    EXPECT_EQ(dump(dir_, schema::tran()), tran_before);
    EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
    // A refused or rolled-back run may leave no JURMARFA journal file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    // Rebuilt after each case because the change_db steps write into the files.
    TearDown();
    build_database();
  }
}

// The lots' index by receipt damaged in its body (the receipt's lots are
// read by it), or a lot whose quantity holds letters: the validation is
// refused naming the file and its remedy, instead of going on over no lots
// or a quantity of 0, and stores nothing.
TEST_F(TranValidTest, ADamagedLotsIndexOrLotRecordRefusesTheValidationByName) {
  // Each case damages one file before the run and lists the texts that must be told.
  const vdtest::DamageCase cases[] = {
      {"the lots' index by receipt overwritten from its middle",
       [](const std::string& d) { vdtest::overwrite(d + "LOTMT.NTX", std::string::npos); },
       {"Indexul LOTMT.NTX este deteriorat", "Refaceti indecsii (Reindexare baza de date)."}},
      {"letters in a lot's quantity",
       [](const std::string& d) { vdtest::overwrite(d + "LOTM.DBF", vdtest::field_offset(d + "LOTM.DBF", 1, "STOCI"), 3); },
       {"Fisierul LOTM.DBF este deteriorat", "campul STOCI contine"}},
  };
  for (const vdtest::DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The damage is done before the snapshots, so the damaged files are what must be left
    // unchanged.
    c.damage(dir_);
    const std::vector<std::string> tran_before = dump(dir_, schema::tran());
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
    start();
    ASSERT_TRUE(go_receipt("250001"));
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_TRUE(TRAN_VALID("V  "));
    const std::vector<std::string> lines = batch_lines();
    stop();
    EXPECT_TRUE(vdtest::told_in_one(lines, c.told)) << testing::PrintToString(lines);
    EXPECT_EQ(dump(dir_, schema::tran()), tran_before);
    EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    TearDown();
    build_database();
  }
}

// The payments of receipts: the cash documents' table, emptied; order 3
// is the settled document's number and kind.
const schema::TableLayout& inc() { return schema::inc(); }

// GET_ANAFWSSTATUS stand-in: its answer comes from ANAF_ANSWER, an array
// {result, active, payer, on collection, error}.
Value fake_anaf(xb::Args& a) {
  // ANAF_ANSWER is dereferenced when it exists; an absent variable gives a NIL value.
  const Value* v = rt().var("ANAF_ANSWER");
  const Value ans = v ? v->deref() : Value();
  // Anything but an array of at least five elements answers false and leaves every by-reference
  // argument untouched.
  if (!ans.is_array() || ans.arr().size() < 5) return Value(false);
  // Arguments 3 to 6 get elements 1 to 4 and argument 7 the result's logical value: anaf(true,
  // "N", "D", "N") sets them to "N", "D", "N", "" and true, and returns true.
  a.set_ref(3, ans.arr()[1]);
  a.set_ref(4, ans.arr()[2]);
  a.set_ref(5, ans.arr()[3]);
  a.set_ref(6, ans.arr()[4]);
  a.set_ref(7, Value(ans.arr()[0].logical()));
  return ans.arr()[0];
}

// One run, judged by a message that must end a line, a text that must appear in no line, and the
// header's state after.
struct OutcomeCase {
  const char* name;
  const char* nrtran;
  const char* message;  // shown (ending the line), "" none looked for
  const char* absent;   // not shown, "" none
  const char* stare;    // the state after: refused runs keep the old one
  std::function<void(const std::string&)> change_db = nullptr;
  std::function<void()> change_vars = nullptr;
};

// Builds the answer array in the order fake_anaf reads it; err defaults to an empty text.
Value anaf(bool ok, const char* active, const char* payer, const char* collect, const char* err = "") {
  return Value::array({Value(ok), Value(active), Value(payer), Value(collect), Value(err)});
}

void add_payments(const std::string& dir, std::vector<Record> rows) {
  // Creates the payments table afresh before adding the rows, so these rows are the only payments.
  ASSERT_TRUE(schema::create_table(inc(), dir).ok());
  ASSERT_TRUE(vdinit::add_records(dir, inc(), rows).ok());
}

// Appends lines to the parameters (sub-memo S_PARAM of the state record).
void set_param(const std::string& dir, const std::string& lines) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + schema::stat().file, {true, false}, &t).ok());
  ASSERT_TRUE(t->go_top().ok());
  Value memo;
  (void)t->get("DESCR", &memo);
  // A DESCR that is not text counts as empty.
  std::string descr = memo.is_string() ? memo.str() : std::string();
  // The new lines follow the existing S_PARAM text after a CR LF, so earlier parameters are kept.
  ASSERT_TRUE(H_PUTSUBMEMO(descr, "S_PARAM", H_GETSUBMEMO(descr, "S_PARAM") + "\r\n" + lines));
  ASSERT_TRUE(t->put("DESCR", Value(descr)).ok());
  ASSERT_TRUE(t->close().ok());
}

// A payment settling receipt nrfac, of the given kind and state; TVAIP is its VAT-on-payment
// amount, 0 for a payment without it.
Record payment(const char* nrfac, const char* kind, const char* state, double tvaip) {
  return {{"NRJUR", Value("MIC")}, {"NRFILA", Value("260001")}, {"NRFAC", Value(nrfac)}, {"TIPFACT", Value(kind)},
          {"STARE", Value(state)}, {"TVAIP", Value::num(tvaip, 2)}};
}

// Warnings never stop a validation; the payments' refusals do.
TEST_F(TranValidTest, PartnerStatusPaymentsAndDifferencesWarnOrRefuseAsTheyShould) {
  // Registers fake_anaf as GET_ANAFWSSTATUS and stores the answer it will give; this runs after
  // go_receipt().
  auto with_anaf = [](Value answer) {
    return [answer] {
      rt().registry().add("GET_ANAFWSSTATUS", fake_anaf);
      if (!rt().var("ANAF_ANSWER")) rt().make_public("ANAF_ANSWER");
      rt().assign("ANAF_ANSWER", answer);
    };
  };
  // Changes only the receipt's type, for example to DIF1, whose script adds 0.90 to the supplier's
  // total.
  auto type_of = [](const char* nr, const char* type) {
    return [nr, type](const std::string& d) { change_records(d, schema::tran(), nr, 0, {{"TIPDCM", Value(type)}}); };
  };
  // Refused runs expect 250001's state "   " to stay as it was, and warned ones end as "V  ". DIF1
  // turns 250001's 329.62 into 330.52, a difference of 0.90 that is reported only once
  // DIF_NESEMN_CMP is 0.90, while DIF2's 1.10 is reported without it.
  const OutcomeCase cases[] = {
      {"no partner query available", "250001", "Interogarea starii TVA a partenerului nu este disponibila !", "",
       "V  ", nullptr, [] { rt().registry().add("GET_ANAFWSSTATUS", nullptr); }},
      {"an inactive partner", "250001", "Partener inactiv !", "Interogarea", "V  ", nullptr,
       with_anaf(anaf(true, "N", "D", "N"))},
      {"the document's mark differs from the partner's", "250001", "RTVAI document ( ) # RTVAI ANAF (D) !", "",
       "V  ", nullptr, with_anaf(anaf(true, "D", "D", "D"))},
      {"a failed query shows its text", "250001", "Serviciu indisponibil", "", "V  ", nullptr,
       with_anaf(anaf(false, " ", " ", " ", "Serviciu indisponibil"))},
      {"the program's own query, the site's command answering no state", "250001", "Serviciul ANAF nu raspunde", "",
       "V  ",
       [](const std::string& d) {
         // The site's command writes a text into element 4 of H_QANAF, and GET_ANAFWSSTATUS must
         // still be registered for this case.
         vdtest::add_general_command(d, "Q_ANAF", "Interogare ANAF", "H_QANAF[4] := 'Serviciul ANAF nu raspunde'\r\n");
       },
       [] { ASSERT_NE(rt().registry().find("GET_ANAFWSSTATUS"), nullptr); }},
      {"a failed query without a text says the status was not found", "250001",
       "Starea TVA a partenerului nu a putut fi aflata !", "", "V  ", nullptr, with_anaf(anaf(false, " ", " ", " "))},
      {"a calculation does not query", "250001", "", "Interogarea", "   ", nullptr,
       [] { rt().assign("XSTATE", Value("C  ")); }},
      {"a difference of 0.90 under the smallest one reported", "250001", "", "Diferenta valoare cumparare", "V  ",
       type_of("250001", "DIF1 ")},
      {"a difference of 1.10 is reported", "250001", "Diferenta valoare cumparare document-rinduri =       1.10",
       "", "V  ", type_of("250001", "DIF2 ")},
      {"a difference of 0.90 with the smallest one reported set to 0.90", "250001",
       "Diferenta valoare cumparare document-rinduri =       0.90", "", "V  ",
       [type_of](const std::string& d) {
         // type_of is captured by copy; the type is set first, then the smallest reported
         // difference.
         type_of("250001", "DIF1 ")(d);
         set_param(d, "[INTRARI]\r\nDIF_NESEMN_CMP = 0.90\r\n");
       }},
      {"validated payments warn", "250001", "Exista plati validate", "", "V  ",
       [](const std::string& d) { add_payments(d, {payment("250001", "F", "V  ", 0)}); }},
      {"a currency receipt with a validated supplier payment", "250002",
       "Exista plati in valuta. Validare/anulare interzisa", "", "   ",
       [](const std::string& d) { add_payments(d, {payment("250002", "F", "V  ", 0)}); }},
      {"payments with VAT on payment on a receipt without it", "250001",
       "Factura a fost cu TVA la plata, anulati platile aferente !", "", "   ",
       [](const std::string& d) { add_payments(d, {payment("250001", "F", "V  ", 19)}); }},
      {"payments without VAT on payment on a receipt with it", "250001",
       "Factura a fost fara TVA la plata, anulati platile aferente !", "", "   ",
       [](const std::string& d) {
         // One validated payment without VAT on payment and one unvalidated payment with 5 of it,
         // on a receipt switched to 1Iz.
         add_payments(d, {payment("250001", "F", "V  ", 0), payment("250001", "C", "   ", 5)});
         change_records(d, schema::tran(), "250001", 0, {{"OPTVA", Value("1Iz")}});
       }},
      {"an unfinished update of another run", "250001",
       "Tranzactie JURMARFA neterminata ! ABANDONARE Validare/Anulare", "", "   ",
       [](const std::string& d) {
         // An existing JURMARFA journal file makes the run find an unfinished update and abandon.
         ASSERT_TRUE(jrn::create_file(dbf::Env::posix(), d + "JURNAL/JURMARFA.JUR", {"01", "M", "01/03/25", "10:30"})
                         .ok());
       }},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.change_db) c.change_db(dir_);
    // The payments table is catalogued only when a case has created its file.
    if (std::filesystem::exists(dir_ + inc().file + ".DBF")) catalogue(inc());
    start();
    // XSTATE carries the state asked for: "V  " unless a case's change_vars sets another, as the
    // calculation case does with "C  ".
    if (!rt().var("XSTATE")) rt().make_public("XSTATE");
    rt().assign("XSTATE", Value("V  "));
    ASSERT_TRUE(go_receipt(c.nrtran));
    if (c.change_vars) c.change_vars();
    H_SETBAT(false);
    H_SETBAT(true);
    // The state is read from XSTATE only after change_vars has run.
    EXPECT_TRUE(TRAN_VALID(rt().var("XSTATE")->deref().str()));
    const std::vector<std::string> lines = batch_lines();
    stop();
    if (*c.message) {
      EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    }
    // When absent is empty every line passes; otherwise no line may contain it.
    for (const std::string& l : lines) EXPECT_TRUE(!*c.absent || l.find(c.absent) == std::string::npos) << l;
    // Refused runs keep the state the file held, which is "   " for both 250001 and 250002.
    EXPECT_EQ(text(field(dir_, schema::tran(), {{"NRTRAN", c.nrtran}}, "STARE")), c.stare);
    TearDown();
    build_database();
  }
}

// On the screen, the clerk having typed ahead: the partner query missing
// or failing is a notice that waits for no key; what the query says of the
// partner is a warning that waits for a key pressed after it appeared (or
// its seconds).  Either way the keys typed ahead are all left, in order.
TEST_F(TranValidTest, PartnerStatusNoticesAndWarningsTakeNoKeyTypedAhead) {
  // One partner answer, and whether its text must have been on screen while the run waited for a
  // key.
  struct Case {
    const char* name;
    Value answer;      // NIL: the query is not in the program; "own": the program's own query
    const char* text;  // told
    bool waits;        // for a key: a warning, not a notice
  } cases[] = {
      {"no partner query available", Value(), "Interogarea starii TVA a partenerului nu este disponibila !", false},
      {"the program's own query, the service's command answering no state", Value("own"),
       "Serviciul ANAF nu raspunde", false},
      {"a failed query without a text", anaf(false, " ", " ", " "), "Starea TVA a partenerului nu a putut fi aflata !",
       false},
      {"an inactive partner", anaf(true, "N", "D", "N"), "Partener inactiv !", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "own" marks the case answered through the site's command instead of fake_anaf.
    const bool own = c.answer.is_string() && c.answer.str() == "own";
    // The site's command that asks the service: it answers no state.
    if (own) vdtest::add_general_command(dir_, "Q_ANAF", "Interogare ANAF", "H_QANAF[4] := 'Serviciul ANAF nu raspunde'\r\n");
    start();
    // Batch mode is turned off so the messages reach the screen and can wait for keys.
    H_SETBAT(false);
    if (own) {
      ASSERT_NE(rt().registry().find("GET_ANAFWSSTATUS"), nullptr);
    } else if (c.answer.is_nil()) {
      // Registering nullptr leaves the run without the query.
      rt().registry().add("GET_ANAFWSSTATUS", nullptr);
    } else {
      rt().registry().add("GET_ANAFWSSTATUS", fake_anaf);
      if (!rt().var("ANAF_ANSWER")) rt().make_public("ANAF_ANSWER");
      rt().assign("ANAF_ANSWER", c.answer);
    }
    if (!rt().var("XSTATE")) rt().make_public("XSTATE");
    rt().assign("XSTATE", Value("V  "));
    ASSERT_TRUE(go_receipt("250001"));
    std::string waited;
    // Each time the hook runs, the bottom row as shown is appended; finding the text there means
    // it was on screen while the console waited.
    vb_->set_idle_hook([&](con::VirtualBackend& b) { waited += b.shown_row(24) + "\n"; });
    // Three keys typed ahead, a, b and Esc, which must all remain after the run.
    ASSERT_TRUE(vb_->push_script("\"a\" \"b\" Esc"));
    // The tone count before the run, so a beep made by the message shows as growth.
    const size_t beeps = vb_->tones().size();
    EXPECT_TRUE(TRAN_VALID("V  "));
    vb_->set_idle_hook(nullptr);
    EXPECT_EQ(waited.find(c.text) != std::string::npos, c.waits) << waited;
    EXPECT_GT(vb_->tones().size(), beeps);  // told, with its beep
    std::vector<int> after;
    while (int key = con::console().inkey(con::Wait::none())) after.push_back(key);
    EXPECT_EQ(after, (std::vector<int>{'a', 'b', 27}));
    stop();
    TearDown();
    build_database();
  }
}

// Inside an outer journaled update (an import) the failure is left to the
// outer run: the running script is abandoned and its roll-back restores
// what the validation wrote.
TEST_F(TranValidTest, ANestedValidationLeavesTheRollBackToTheOuterUpdate) {
  // Snapshots taken before the outer update, against which the outer roll-back is judged.
  const std::vector<std::string> tran_before = dump(dir_, schema::tran());
  const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
  start();
  // The outer update is opened here, so both TRAN_VALID calls run nested inside it.
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), std::optional<bool>(true));
  ASSERT_TRUE(go_receipt("250001"));
  EXPECT_TRUE(TRAN_VALID("V  "));  // written, the outer update still open
  // The nested validation does not end the outer update; JURMARFA is still the current one.
  EXPECT_EQ(current_transaction(), "JURMARFA");
  ASSERT_TRUE(go_receipt("250004"));
  // 250004's second article X999 does not exist; inside an outer update the running script is
  // abandoned, which abandon_code reports as "A".
  EXPECT_EQ(vdtest::abandon_code([&] { TRAN_VALID("V  "); }), "A") << "the script was not abandoned";
  EXPECT_TRUE(shown(batch_lines(), "Articolul X999 nu exista !"));
  // Rolling back the outer update undoes the first validation's writes as well as what the second
  // wrote before X999.
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), std::optional<bool>(true));
  stop();
  EXPECT_EQ(dump(dir_, schema::tran()), tran_before);
  EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
}

// A run-time error of a script leaves the validation by an exception; the
// update is rolled back and the tables unlocked on the way out.
TEST_F(TranValidTest, AScriptErrorRollsTheUpdateBack) {
  // A type whose script, after the domestic totals in the closing section, calls a function that
  // does not exist.
  ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(),
                                  {type_record("ERR  ", type_descr("C", std::string(kDomestic) +
                                                                            "    # NO_SUCH_FUNCTION()\r\n"))})
                  .ok());
  // Only the type changes, so the error comes after every line's section has run.
  change_records_of("250001", {{"TIPDCM", Value("ERR  ")}});
  const std::vector<std::string> tran_before = dump(dir_, schema::tran());
  const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
  start();
  ASSERT_TRUE(go_receipt("250001"));
  // The error leaves TRAN_VALID as an exception, not as a false result.
  EXPECT_ANY_THROW(TRAN_VALID("V  "));
  // No update may remain open after the exception.
  EXPECT_EQ(current_transaction(), "");
  dbf::Table* lots = areas().table(areas().area_of("lotm"));
  ASSERT_NE(lots, nullptr);
  // The lots' table must not stay locked after the failed run.
  EXPECT_FALSE(lots->table_locked());
  stop();
  EXPECT_EQ(dump(dir_, schema::tran()), tran_before);
  EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
}

}  // namespace
}  // namespace vd::tranvalidtest
