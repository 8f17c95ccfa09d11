// The VAT declaration's partner classification, its correspondences and
// document numbers, over small reference tables and user files in a
// scratch directory.  Messages are collected in batch mode.
#include <map>

#include "framework/commands/gcmd.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "reference/partners/d394t.h"
#include "reference/partners/d394t_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/reference/part_fixture.h"
#include "ui/window/messages.h"

namespace vd::test {
namespace {

using xb::Value;

// Shorthand so the case tables below can write dates inline; the classification and numbering
// calls take them as they are.
xb::Date ymd(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// The VAT-on-receipt flags a fake status query answers, by partner.
std::map<std::string, std::string>& answered_flags() {
  // A function-local static shared by fake_status and the tests; SetUp clears it, so answers set
  // in one test never reach the next.
  static std::map<std::string, std::string> flags;
  return flags;
}

// Stands in for the status query: looks up argument 1 (the partner code) and, only when an answer
// is registered for it, writes that flag into reference argument 5. It returns true either way, so
// an unanswered partner simply keeps whatever flag it had. With {"F-2", "N"}, classifying F-2
// writes "N", which shows up as the middle character of "1NJ".
Value fake_status(xb::Args& a) {
  // A non-string partner argument is looked up under an empty key instead of failing.
  auto it = answered_flags().find(a[1].is_string() ? a[1].str() : "");
  if (it != answered_flags().end()) a.set_ref(5, Value(it->second));
  return Value(true);
}

// Builds the reference tables, optionally the user files p1 and x2, and the places and partners
// that every test case is traced against.
class D394tTest : public RefDataTest {
 protected:
  void SetUp() override {
    RefDataTest::SetUp();
    // The status query starts unregistered, so a partner is classified without it unless a test
    // registers fake_status itself.
    program().registry().add("GET_ANAFWSSTATUS", nullptr);
    answered_flags().clear();
    set_public("ApelBat", Value(true));
    H_SETBAT(true);
    // The base reference tables are always present; their rows come from add_places and
    // add_partners, after all tables exist.
    for (const schema::TableLayout* t : {&schema::firm(), &schema::per(), &schema::gest(), &schema::loc(),
                                         &schema::tari(), &schema::jud(), &schema::gcmd(), &schema::stat()})
      add_table(*t);
    // D394tWithoutUserFiles overrides this to leave out p1 and x2, so the open errors for those
    // files can be checked.
    if (with_user_files()) {
      add_table(schema::p1());
      add_table(schema::x2());
    }
    add_places();
    add_partners();
  }
  // Undoes the global state SetUp and the tests change: the query registration, batch mode and the
  // prepared gcmd state, so a hook prepared in one test is not seen by the next.
  void TearDown() override {
    program().registry().add("GET_ANAFWSSTATUS", nullptr);
    H_SETBAT(false);
    reset_gcmd_state();
    RefDataTest::TearDown();
  }
  virtual bool with_user_files() const { return true; }

  // Countries are keyed with a trailing blank ("RO ") to match how localities and results carry
  // them; MD has no CODEU and is classified as outside the EU (the F-5 case).
  void add_places() {
    add_rows("tari", {{{"COD", Value("RO ")}, {"DENUM", Value("Romania")}, {"CODEU", Value("RO")}},
                      {{"COD", Value("DE ")}, {"DENUM", Value("Germania")}, {"CODEU", Value("DE")}},
                      {{"COD", Value("MD ")}, {"DENUM", Value("Moldova")}}});
    add_rows("jud", {{{"COD", Value("CJ")}, {"DENUM", Value("Cluj")}, {"CODN_S", num(12)}},
                     {{"COD", Value("B ")}, {"DENUM", Value("Bucuresti")}, {"CODN_S", num(40)}}});
    auto loc = [](const char* name, const char* country, const char* county) {
      return FieldRow{{"DENUM", Value(name)}, {"TARA", Value(country)}, {"JUD", Value(county)}};
    };
    // The last four localities each break one rule: no county, a county ZZ absent from jud, a
    // country XX absent from tari, and no country at all; F-14 to F-17 point at them.
    add_rows("loc", {loc("Cluj-Napoca", "RO ", "CJ"), loc("Bucuresti", "RO ", "B "), loc("Berlin", "DE ", ""),
                     loc("Chisinau", "MD ", ""), loc("Fara judet", "RO ", ""), loc("Judet lipsa", "RO ", "ZZ"),
                     loc("Tara lipsa", "XX ", ""), loc("Fara tara", "", "")});
  }

  void add_partners() {
    // Each firm's name is "Firma " plus its code, which is why errors read "Firma 9 CIF
    // necompletat" and N4 becomes "Firma 1".
    auto firm = [](const char* code, const char* fiscal, const char* locality) {
      return FieldRow{{"COD", Value(code)},         {"INITIALE", Value(std::string("Firma ") + code)},
                      {"COD1", Value(fiscal)},      {"LOCALITATE", Value(locality)},
                      {"ADRS1", Value("Str. Lunga 1")}, {"ADRS2", Value("Ap. 3")}};
    };
    // One firm per case of FirmsAndPersonsByFiscalCodeAndPlace: F-2 and F-3 share digits with and
    // without the RO prefix, F-6 and F-7 differ in the last digit of a personal code, and F-12
    // names a locality absent from loc.
    add_rows("firm", {firm("1", "0", "Cluj-Napoca"),          firm("2", "RO12345674", ""),
                      firm("3", "12345674", "Cluj-Napoca"),   firm("4", "DE123456789", "Berlin"),
                      firm("5", "MD1003600", "Chisinau"),     firm("6", "1800101400016", "Bucuresti"),
                      firm("7", "1800101400017", "Cluj-Napoca"), firm("8", "1800101400017", "Berlin"),
                      firm("9", "", "Cluj-Napoca"),           firm("10", "12345675", "Cluj-Napoca"),
                      firm("11", "RO12345675", ""),           firm("12", "0", "Atlantis"),
                      firm("13", "0", ""),                    firm("14", "0", "Fara tara"),
                      firm("15", "0", "Tara lipsa"),          firm("16", "0", "Fara judet"),
                      firm("17", "0", "Judet lipsa"),         firm("18", "RO 12345674", "Fara judet")});
    // P0002 lives in a locality absent from loc and P0003 has none, giving the two person errors;
    // P0001's two address lines become N17.
    add_rows("per", {{{"MARCA", Value("P0001")}, {"NUME", Value("Pop Ion")}, {"LOCALITATE", Value("Cluj-Napoca")},
                      {"ADR1", Value("Str. Mica 2")}, {"ADR2", Value("Bl. 4")}},
                     {{"MARCA", Value("P0002")}, {"NUME", Value("Ion Pop")}, {"LOCALITATE", Value("Atlantis")}},
                     {{"MARCA", Value("P0003")}, {"NUME", Value("Nimeni")}}});
    add_rows("gest", {{{"COD", Value("D1")}, {"DENUM", Value("Depozit central")}}});
  }

  // Appends an open TXP394 row and does not touch earlier ones; close_commands must run first when
  // a test swaps one hook for another.
  void add_command(const std::string& script) {
    add_rows("gcmd", {{{"COD", Value("TXP394")}, {"NUME", Value("Parteneri D394")}, {"DESCH", Value(true)},
                       {"CMD", Value(script)}}});
  }

  // Earlier commands are closed, so the next one added is the one used.
  void close_commands() {
    // The guard lives until the function returns, covering every write in the loop.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("gcmd");
    ASSERT_NE(t, nullptr);
    // Each record is locked, changed, committed and unlocked in turn; the loop ends at eof or on
    // the first failed skip.
    for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
      ASSERT_TRUE(t->lock_record().ok());
      ASSERT_TRUE(t->put("DESCH", Value(false)).ok());
      ASSERT_TRUE(t->commit().ok());
      ASSERT_TRUE(t->unlock().ok());
    }
    H_CLOSEALIAS("gcmd");
  }

  // Writes one section into the parameter submemo of the first stat record, appending that record
  // when the table is empty.
  void set_parameters(const std::string& section) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("stat");
    ASSERT_NE(t, nullptr);
    if (t->eof()) {
      ASSERT_TRUE(t->append_blank().ok());
    }
    ASSERT_TRUE(t->lock_record().ok());
    // The memo is built from empty, so DESCR ends up holding only this submemo and any earlier
    // section is gone.
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, section));
    ASSERT_TRUE(t->put("DESCR", Value(memo)).ok());
    ASSERT_TRUE(t->commit().ok());
    H_CLOSEALIAS("stat");
  }

  // Each batch line gets its own newline, so an expected single message is written with a trailing
  // "\n".
  static std::string messages() {
    std::string all;
    for (const std::string& l : batch_lines()) all += l + "\n";
    return all;
  }
};

// type, flag and kind | country | county | numeric code | county name | error
std::string summary(const Part394& r) {
  // Type, flag and kind are joined without separators, so "2 F" reads type 2, a blank flag and
  // kind F; the blank padding of each field is kept.
  return r.type + r.flag + r.kind + "|" + r.country + "|" + r.county + "|" + r.county_num + "|" + r.county_name +
         "|" + r.err;
}

// Partner codes are prefixed F- for firms, P- for persons and G- for the gest table; each case
// checks both the return value and every classified field.
TEST_F(D394tTest, FirmsAndPersonsByFiscalCodeAndPlace) {
  struct Case {
    const char* partner;
    std::optional<double> n;
    bool with_query;
    bool ok;
    const char* expected;
  };
  // The key "F-3D" matches no partner code, so for F-3 the query writes no flag and the result
  // equals the case without the query.
  answered_flags() = {{"F-2", "N"}, {"F-4", "N"}, {"F-3D", "D"}};
  const Case cases[] = {
      {"F-1", {}, false, true, "2 F|RO |CJ|12|Cluj|"},            // no fiscal code
      {"F-2", {}, true, true, "1NJ|  |  |  ||"},                   // RO and digits: the query's flag
      {"F-2", {}, false, true, "1 J|  |  |  ||"},                  // no query: a blank flag
      {"F-3", {}, true, true, "2 J|RO |CJ|12|Cluj|"},              // digits only, not "D"
      {"F-3", {}, false, true, "2 J|RO |CJ|12|Cluj|"},
      {"F-4", {}, true, true, "3 J|DE |  |  ||"},                  // EU country
      {"F-4", 0.0, true, true, "   |DE |  |  ||"},
      {"F-4", 1.0, false, true, "3 J|DE |  |  ||"},
      {"F-5", {}, false, true, "4 J|MD |  |  ||"},                 // outside the EU
      {"F-6", {}, false, true, "2 F|RO |B |40|Bucuresti|"},        // a valid CNP
      {"F-7", {}, false, false, "   |  |  |  ||CNP incorect"},
      {"F-8", 0.0, false, true, "   |DE |  |  ||"},                // not a CNP, abroad
      {"F-9", {}, false, false, "   |  |  |  ||Firma 9 CIF necompletat"},
      {"F-10", {}, false, false, "   |  |  |  ||CIF incorect"},
      {"F-11", {}, false, false, "   |  |  |  ||CIF incorect"},
      {"F-12", {}, false, false, "   |  |  |  ||Localit. Atlantis abs. din Localitati"},
      {"F-13", {}, false, false, "   |  |  |  ||Localitate necompletata in firma 13"},
      {"F-14", {}, false, false, "   |  |  |  ||Tara vida la localitatea Fara tara"},
      {"F-15", {}, false, false, "   |  |  |  ||Tara XX absenta din Tari"},
      {"F-16", {}, false, false, "   |  |  |  ||Judet vid la localitatea Fara judet"},
      {"F-17", {}, false, false, "   |  |  |  ||Judet ZZ absent din Judete"},
      {"F-18", {}, false, true, "2 J|RO |  |  ||"},                // attribute RO: no county asked
      {"F-NOPE", {}, false, false, "   |  |  |  ||Firma NOPE negasita in Firme"},
      {"P-P0001", {}, false, true, "2 F|RO |CJ|12|Cluj|"},
      {"P-P0002", {}, false, false, "   |  |  |  ||Local.Atlantis abs. din Localitati"},
      {"P-P0003", {}, false, false, "   |  |  |  ||Localitate necompletata la persoana P0003"},
      {"P-P0009", {}, false, false, "   |  |  |  ||Marca P0009 negasita in Persoane"},
      {"G-D1", {}, false, true, "   |  |  |  ||"},
  };
  for (const Case& c : cases) {
    // Registering nullptr removes the query for cases that run without it.
    program().registry().add("GET_ANAFWSSTATUS", c.with_query ? fake_status : nullptr);
    Part394 r;
    // A fresh Part394 per case keeps fields from an earlier partner out of the summary.
    EXPECT_EQ(TIP_PART394(c.partner, c.n, ymd(2026, 3, 10), r), c.ok) << c.partner;
    EXPECT_EQ(summary(r), c.expected) << c.partner << (c.with_query ? " with the query" : "");
  }
}

// An answer of "D" gives type 1 with flag D even for a digits-only code and for a foreign code,
// where otherwise F-3 is type 2 and F-4 type 3.
TEST_F(D394tTest, TheQueryAnsweringDMakesAVatPayerOfAnyCode) {
  answered_flags() = {{"F-3", "D"}, {"F-4", "D"}};
  program().registry().add("GET_ANAFWSSTATUS", fake_status);
  Part394 r;
  ASSERT_TRUE(TIP_PART394("F-3", {}, ymd(2026, 3, 10), r));
  EXPECT_EQ(summary(r), "1DJ|  |  |  ||");
  EXPECT_EQ(r.digits, "12345674");
  ASSERT_TRUE(TIP_PART394("F-4", {}, ymd(2026, 3, 10), r));
  EXPECT_EQ(summary(r), "1DJ|  |  |  ||");
  // The fiscal code is split into its letter prefix and digits: "DE123456789" becomes DE and
  // 123456789.
  EXPECT_EQ(r.attribute + "/" + r.digits, "DE/123456789");
}

TEST_F(D394tTest, NamesAddressesAndTheScriptForm) {
  // The script form writes its results through fifteen references, so each variable must exist
  // before the @ references can bind.
  for (const char* v : {"N4", "N5", "N6", "N7", "N8", "N9", "N10", "N11", "N12", "N13", "N14", "N15", "N16", "N17",
                        "N18"})
    program().make_private(v, Value());
  const std::string refs = "@N4,@N5,@N6,@N7,@N8,@N9,@N10,@N11,@N12,@N13,@N14,@N15,@N16,@N17,@N18";
  // "F1" without the dash still finds firm 1; N8 holds its fiscal code "0" and N17 joins both
  // address lines with one blank.
  EXPECT_TRUE(program().eval("TIP_PART394('F1', NIL, STOD('20260310')," + refs + ")").logical());
  EXPECT_EQ(var_text("N4"), "Firma 1");
  EXPECT_EQ(var_text("N8"), "0");
  EXPECT_EQ(var_text("N16"), "Cluj-Napoca");
  EXPECT_EQ(var_text("N17"), "Str. Lunga 1 Ap. 3");
  EXPECT_TRUE(program().eval("TIP_PART394('P-P0001', 5, STOD('20260310')," + refs + ")").logical());
  EXPECT_EQ(var_text("N4"), "Pop Ion");
  EXPECT_EQ(var_text("N17"), "Str. Mica 2 Bl. 4");
  // A gest partner only fills the name; its classification stays blank, as in the G-D1 case above.
  EXPECT_TRUE(program().eval("TIP_PART394('G-D1', 0, STOD('20260310')," + refs + ")").logical());
  EXPECT_EQ(var_text("N4"), "Depozit central");
  // An empty partner, a text n, an empty date and a numeric partner are each refused with false,
  // the message in N18 and a single blank in N5.
  const char* wrong[] = {"'', 1, STOD('20260310')", "'F-1', 'x', STOD('20260310')", "'F-1', 1, CTOD('')",
                         "1, 1, STOD('20260310')"};
  for (const char* args : wrong) {
    EXPECT_FALSE(program().eval(std::string("TIP_PART394(") + args + "," + refs + ")").logical()) << args;
    EXPECT_EQ(var_text("N18"), "Functia tip_part394() parametri incorecti") << args;
    EXPECT_EQ(var_text("N5"), " ") << args;
  }
  EXPECT_NE(messages().find("*** Functia tip_part394() parametri incorecti!"), std::string::npos);
}

// Puts loc on record 4 before classifying; the pointer must still be there afterwards, so the
// lookups leave an already open alias where it was.
TEST_F(D394tTest, OpenTablesKeepTheirRecords) {
  dbf::Table* loc = open("loc");
  ASSERT_NE(loc, nullptr);
  ASSERT_TRUE(loc->go_to(4).ok());
  Part394 r;
  EXPECT_TRUE(TIP_PART394("F-1", {}, ymd(2026, 3, 10), r));
  EXPECT_EQ(loc->recno(), 4u);
  H_CLOSEALIAS("loc");
}

// --- The TXP394 hook ----------------------------------------------------------------------

const char* const kHook =
    "#IF LEN(T_PART394) == 0\n"
    "T_PART394 := {{'F-4', 'P-P0009', 'F-5'}}\n"
    "#ELSEIF T_PART394[1] == 'P-P0009'\n"
    "T_PART394[4] := 'Din comanda'; T_PART394[5] := '2'; T_PART394[7] := 'F'; T_PART394[11] := 'RO'; "
    "T_PART394[13] := 'CJ'\n"
    "#ELSEIF T_PART394[1] == 'F-5'\n"
    "T_PART394[11] := 'QQ'\n"
    "#ELSE\n"
    "T_PART394[4] := 'Germana'; T_PART394[5] := '3'; T_PART394[11] := 'DE'; T_PART394[12] := 'Deutschland'\n"
    "#ENDIF\n";

// Called with no arguments, TIP_PART394 runs the hook with an empty list, and the hook's first
// branch names the partners it will answer for.
TEST_F(D394tTest, TheHookClassifiesThePartnersItNames) {
  add_command(kHook);
  ASSERT_TRUE(TIP_PART394());
  struct Case {
    const char* partner;
    bool ok;
    const char* name;
    const char* expected;
  };
  // In the hook, positions 4, 5, 7, 11, 12 and 13 set name, type, kind, country, country name and
  // county; the expected results show that for P-P0009, absent from per, the county number and
  // name still come from jud.
  const Case cases[] = {
      {"F4", true, "Germana", "3  |DE |  |  ||"},               // named F-4: the same partner
      {"P-P0009", true, "Din comanda", "2 F|RO |CJ|12|Cluj|"},  // the county's data from the table
      {"F-5", false, "", "   |QQ |  |  ||Tara QQ absenta din Tari"},
      {"F-1", true, "Firma 1", "2 F|RO |CJ|12|Cluj|"},          // not named: the usual rules
  };
  for (const Case& c : cases) {
    Part394 r;
    EXPECT_EQ(TIP_PART394(c.partner, {}, ymd(2026, 3, 10), r), c.ok) << c.partner;
    EXPECT_EQ(r.name, c.name) << c.partner;
    EXPECT_EQ(summary(r), c.expected) << c.partner;
  }
  Part394 r;
  // The hook's "Deutschland" stays as the country name rather than being replaced by "Germania"
  // from tari.
  ASSERT_TRUE(TIP_PART394("F-4", {}, ymd(2026, 3, 10), r));
  EXPECT_EQ(r.country_name, "Deutschland");  // a name given is kept
}

// Each case closes the earlier commands so only its script is open; each expects messages() to
// hold only its own line, after the off/on batch toggle.
TEST_F(D394tTest, AMalformedHookIsRefused) {
  struct Case {
    const char* script;
    bool prepared;
    const char* message;
  };
  const Case cases[] = {
      {"T_PART394 := {1}", false, "*** Eroare intializare procedura TXP394!"},
      {"T_PART394 := {'F-1', 'F-2'}", false, "*** Eroare intializare procedura TXP394!"},
      {"T_PART394 := {{'F-1', ''}}", false, "*** Eroare intializare procedura TXP394!"},
      {"T_PART394 := {'F-1'}", true, ""},
  };
  for (const Case& c : cases) {
    close_commands();
    add_command(c.script);
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_EQ(TIP_PART394(), c.prepared) << c.script;
    EXPECT_EQ(messages(), c.message[0] ? std::string(c.message) + "\n" : "") << c.script;
  }
  // The command named F-1 but its run leaves a list of the wrong shape.
  Part394 r;
  // The last accepted script reassigns T_PART394 to a flat list on every run instead of filling
  // positions, so classifying F-1 is reported as an incorrect run.
  EXPECT_FALSE(TIP_PART394("F-1", {}, ymd(2026, 3, 10), r));
  EXPECT_EQ(r.err, "Script TXP394 rulare incorecta!");
}

// With no TXP394 row nothing is prepared and no message is written, and the script form still
// returns a logical.
TEST_F(D394tTest, WithoutTheHookNothingIsPrepared) {
  EXPECT_FALSE(TIP_PART394());
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(program().eval("TIP_PART394()").is_logical());
}

// --- Correspondences ------------------------------------------------------------------------

using NamedRow = std::vector<std::pair<std::string, Value>>;

// A second letter V selects the sales columns (SP102A, SP1CT), anything else the purchase ones, so
// "JC" writes a purchase row and "JV" a sales row.
NamedRow operation_row(const char* kind, const char* code, const char* key) {
  const bool sales = kind[1] == 'V';
  return {{"SP1020", Value(kind)}, {sales ? "SP102A" : "SP102B", Value(code)}, {sales ? "SP1CT" : "SP1DT", Value(key)}};
}

// A correspondence row: key, partner type and document type patterns,
// then the first two codes (the others "B" and "1").
NamedRow correspondence_row(const char* kind, const char* key, const char* p, const char* doc, const char* b1,
                            const char* b3) {
  // Kind "A" uses the SP1FA/SP1FB columns and any other kind the SP1EA/SP1EB ones; the two "~~"
  // patterns match any two characters.
  const std::string a = kind[0] == 'A' ? "SP1FA" : "SP1EA", b = kind[0] == 'A' ? "SP1FB" : "SP1EB";
  return {{"SP1020", Value(kind)}, {a + "1", Value(key)},  {a + "2", Value(p)},   {a + "21", Value("~~")},
          {a + "22", Value("~~")}, {a + "6", Value(doc)},  {b + "1", Value(b1)},  {b + "3", Value(b3)},
          {b + "4", Value("B")},   {b + "5", Value("1")}};
}

// Every allowed row is marked "DA" in SP1020; type, kind and document code are the keys
// D394T_VDOCA and D394T_HDOCA search on.
NamedRow allowed_row(const char* type, const char* kind, const char* doc, const char* name, const char* series,
                     const char* sort) {
  return {{"SP1020", Value("DA")}, {"SP1H2", Value(type)},   {"SP1H21", Value(kind)}, {"SP1H6", Value(doc)},
          {"SP1H61", Value(name)}, {"SP1H62", Value(series)}, {"SP1H63", Value(sort)}};
}

class D394tCorrespondences : public D394tTest {
 protected:
  void SetUp() override {
    D394tTest::SetUp();
    // Row order matters: the exact AIB row comes before the AI~ pattern row, and the test expects
    // the AIB row to apply when its patterns match and the AI~ row otherwise.
    const std::vector<NamedRow> rows = {
        operation_row("JC", "1Aa", "AIB"),
        operation_row("JC", "2Aa", ""),
        operation_row("JV", "1Aa", "LIB"),
        correspondence_row("A", "AIB", "1", "F ", "A", "21"),
        correspondence_row("A", "AI~", "~", "~~", "N", "0"),
        correspondence_row("L", "LIB", "~", "~~", "L", "11"),
        allowed_row("1", "J", "F", "Factura", "", "01"),
        allowed_row("2", "F", "B", "Bon fiscal", "BF", "02"),
        allowed_row("2", "F", "C", "Chitanta", "CH", "03"),
        allowed_row("2", "F", "C", "Chitanta", "CHS", "03"),
        allowed_row("2", "F", "A", "Aviz", "", "00"),
    };
    // The guard covers every append and put until SetUp returns.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("p1");
    ASSERT_NE(t, nullptr);
    for (const NamedRow& row : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      for (const auto& [f, v] : row) ASSERT_TRUE(t->put(f, v).ok()) << f;
    }
    ASSERT_TRUE(t->commit().ok());
    H_CLOSEALIAS("p1");
  }
};

// H_CMPCHEI compares position by position: '~' matches any character, trailing blanks on either
// side are ignored, and case counts.
TEST(D394tKeys, PatternsMatchPositionByPosition) {
  struct Case {
    const char* value;
    const char* pattern;
    bool match;
  };
  // "123" fails "1~" because the value is longer, while "AB" matches "~B~" because the extra '~'
  // is satisfied by nothing; "~BC" fails because 'C' is not.
  const Case cases[] = {
      {"12", "1~", true},  {"12", "1~ ", true}, {"123", "1~", false}, {"22", "1~", false},
      {"", "~~", true},    {"", "", true},      {"A", "a", false},    {"1 ", "1~", true},
      {"AB", "~B~", true}, {"AB", "~BC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(H_CMPCHEI(c.value, c.pattern), c.match) << c.value << " ~ " << c.pattern;
}

TEST_F(D394tCorrespondences, OperationsMapToTheirCodes) {
  struct Case {
    bool sales;
    const char* op, *p, *c3, *doc;
    bool ok;
    const char* expected;  // c6|c7|c8|c9|err
  };
  // c7 comes back padded to four places ("21  ") and c6, c8 and c9 to one; purchase 2Aa, whose key
  // is empty, succeeds with everything blank.
  const Case cases[] = {
      {false, "1Aa", "1", "", "F", true, "A|21  |B|1|"},
      {false, "1Aa", "2", "12", "F", true, "N|0   |B|1|"},                // the pattern row after
      {false, "1Aa", "1", "123", "F", false, " |    | | |OpTVA:1Aa,P1,TipDoc:F corespondenta eronata"},
      {false, "2Aa", "1", "", "F", true, " |    | | |"},                  // no key: not declared
      {false, "9Zz", "1", "", "F", false, " |    | | |OpTVA:9Zz,P1,TipDoc:F corespondenta eronata"},
      {false, "", "1", "", "F", false, " |    | | |Functia d394t_opA() parametri incorecti!"},
      {true, "1Aa", "3", "", "B", true, "L|11  |B|1|"},
      {true, "2Aa", "1", "", "F", false, " |    | | |OpTVA:2Aa,P1,TipDoc:F corespondenta eronata"},
      {true, " ", "1", "", "F", false, " |    | | |Functia d394t_opL() parametri incorecti!"},
  };
  for (const Case& c : cases) {
    Op394 out;
    // Both calls take the same arguments; the fourth is always empty here.
    const bool ok = c.sales ? D394T_OPL(c.op, c.p, c.c3, "", c.doc, out) : D394T_OPA(c.op, c.p, c.c3, "", c.doc, out);
    EXPECT_EQ(ok, c.ok) << c.op << " " << c.p << " " << c.c3;
    EXPECT_EQ(out.c6 + "|" + out.c7 + "|" + out.c8 + "|" + out.c9 + "|" + out.err, c.expected) << c.op << " " << c.c3;
  }
}

// In the script form a numeric partner type is refused, and C7 is reset to four blanks; the text
// '1' in the second call is accepted.
TEST_F(D394tCorrespondences, ScriptFormAndAnOpenTableKeepsItsRecord) {
  for (const char* v : {"C6", "C7", "C8", "C9", "E"}) program().make_private(v, Value());
  EXPECT_FALSE(program().eval("D394T_OPA('1Aa', 1, '', '', 'F', @C6, @C7, @C8, @C9, @E)").logical());
  EXPECT_EQ(var_text("E"), "Functia d394t_opA() parametri incorecti!");
  EXPECT_EQ(var_text("C7"), "    ");
  dbf::Table* p1 = open("p1");
  ASSERT_NE(p1, nullptr);
  // p1 is put on record 5 before the lookup and must still be there afterwards.
  ASSERT_TRUE(p1->go_to(5).ok());
  EXPECT_TRUE(program().eval("D394T_OPL('1Aa', '1', '', '', 'F', @C6, @C7, @C8, @C9, @E)").logical());
  EXPECT_EQ(var_text("C6") + var_text("C7"), "L11  ");
  EXPECT_EQ(p1->recno(), 5u);
  H_CLOSEALIAS("p1");
}

TEST_F(D394tCorrespondences, AllowedDocumentTypes) {
  struct Check {
    const char* type, *kind, *doc;
    bool allowed;
  };
  // A document is allowed only when type, kind and code all match one allowed row: C is allowed
  // for type 2 kind F but not for type 1.
  const Check checks[] = {{"2", "F", "C", true}, {"1", "F", "C", false}, {"2", "F", "X", false}, {"1", "J", "F", true}};
  for (const Check& c : checks) EXPECT_EQ(D394T_VDOCA(c.type, c.kind, c.doc), c.allowed) << c.type << c.kind << c.doc;

  auto listed = [](const std::vector<DocType394>& list) {
    std::string out;
    for (const DocType394& d : list) out += "[" + d.type + "|" + d.series + "|" + d.sort + "]";
    return out;
  };
  // Listed entries carry the document code padded to two places, the series to ten and the sort
  // code to three.
  const std::string blank(10, ' ');
  EXPECT_EQ(listed(D394T_HDOCA(std::string("2"), std::string("F"))),
            "[A |" + blank + "|00 ][B |BF        |02 ][C |" + blank + "|03 ]");
  // With no filter all four codes come back in sort order 00 to 03; the two C rows with series CH
  // and CHS give one entry with a blank series, while B keeps BF.
  EXPECT_EQ(listed(D394T_HDOCA(std::nullopt, std::nullopt)),
            "[A |" + blank + "|00 ][F |" + blank + "|01 ][B |BF        |02 ][C |" + blank + "|03 ]");
  EXPECT_EQ(listed(D394T_HDOCA(std::string("1"), std::nullopt)), "[F |" + blank + "|01 ]");

  // Script-form entries have four items; numeric arguments are refused, each with one batch
  // message.
  EXPECT_EQ(program().eval("LEN(D394T_HDOCA('2', 'F')[3])").n(), 4);
  EXPECT_FALSE(program().eval("D394T_VDOCA('2', 'F', 3)").logical());
  EXPECT_EQ(program().eval("LEN(D394T_HDOCA(2))").n(), 0);
  EXPECT_EQ(messages(),
            "*** Functia d394t_vDocA() paramarametri incorecti!\n*** Functia d394t_hDocA() paramarametri incorecti!\n");
}

// Leaves p1 and x2 out, so every lookup on them meets a missing file.
class D394tWithoutUserFiles : public D394tTest {
 protected:
  bool with_user_files() const override { return false; }
};

TEST_F(D394tWithoutUserFiles, MissingFilesAreNamed) {
  Op394 op;
  EXPECT_FALSE(D394T_OPA("1Aa", "1", "", "", "F", op));
  EXPECT_EQ(op.err, "Eroare deschidere fisier Corespondente TVA!");
  // D394T_OPA and D394T_VDOCA each add the same open-error line; D394T_HDOCA just returns an empty
  // list and adds none.
  EXPECT_FALSE(D394T_VDOCA("1", "J", "F"));
  EXPECT_TRUE(D394T_HDOCA(std::nullopt, std::nullopt).empty());
  EXPECT_EQ(messages(), "*** Eroare deschidere fisier Corespondente TVA!\n"
                        "*** Eroare deschidere fisier Corespondente TVA!\n");
  // The numbering file missing is reported in nr.err as its own open error.
  NrFac394 nr;
  EXPECT_FALSE(H_TRSFNRFAC("MVF", ymd(2026, 3, 1), "ALF", "1", nr));
  EXPECT_EQ(nr.err, "Eroare deschidere fisier Numerotare documente!");
}

// --- Document numbers -----------------------------------------------------------------------

TEST_F(D394tTest, NumbersThroughTheirRange) {
  // Row 1 numbers MVF/ALF from 1 to 500 in the first half of 2026, with a series formula; row 2
  // starts at 501 with no end and a number formula; rows 3 and 4 have a formula that gives a
  // number and one that does not parse.
  add_rows("x2", {
      {{"SX2A1", Value(ymd(2026, 1, 1))}, {"SX2A2", Value(ymd(2026, 6, 30))}, {"SX2B1", Value("MVF")},
       {"SX2D0", Value("ALF")}, {"SX2E1", Value("1")}, {"SX2E2", Value("500")},
       {"SX2F1", Value("'S' + LEFT(xF_NrRegSp, 3)")}},
      {{"SX2A1", Value(ymd(2026, 1, 1))}, {"SX2B1", Value("MVF")}, {"SX2D0", Value("ALF")},
       {"SX2E1", Value("501")}, {"SX2F2", Value("ALLTRIM(xF_NrFac) + 'X'")}},
      {{"SX2A1", Value(ymd(2026, 1, 1))}, {"SX2B1", Value("MVI")}, {"SX2D0", Value("BAD")}, {"SX2E1", Value("1")},
       {"SX2F1", Value("1 + 1")}},
      {{"SX2A1", Value(ymd(2026, 1, 1))}, {"SX2B1", Value("MVI")}, {"SX2D0", Value("SYN")}, {"SX2E1", Value("1")},
       {"SX2F2", Value("LEFT(")}},
  });
  struct Case {
    const char* journal;
    xb::Date date;
    const char* reg_sp;
    const char* nr_fac;
    bool ok;
    std::string expected;  // series|number|err
  };
  // The same message is expected for every refused argument.
  const std::string refused = kTrsfNrFacRefused;
  // 99 is compared as a number, so it lies inside row 1 although "99" sorts after "500" as text;
  // 600 falls in row 2 and becomes "600X". In 2027 row 1 is out of date and 100 lies below row 2's
  // 501, so 100 passes through padded to six places.
  const Case cases[] = {
      {"MV", ymd(2026, 3, 1), "ALF000123", "99", true, "SALF|99    |"},   // 99 is below 500 as a number
      {"MVF", ymd(2026, 3, 1), "ALF", "600", true, "|600X|"},            // the open range
      {"MVF", ymd(2027, 3, 1), "ALF", "100", true, "|100   |"},          // no range on that day
      {"MVX", ymd(2026, 3, 1), "ALF", "100", true, "|100   |"},
      {"MVI", ymd(2026, 3, 1), "BAD", "5", false, "||Eroare formule in Numerotare documente!"},
      {"MVI", ymd(2026, 3, 1), "SYN", "5", false, "||Eroare formule in Numerotare documente!"},
      {"MVF", ymd(2026, 3, 1), "ALF", "", false, "||" + refused},
      {"MVF", ymd(2026, 3, 1), "ALF", "1234567", false, "||" + refused},
      {"MVF", {}, "ALF", "1", false, "||" + refused},
      {"MVF", ymd(2026, 3, 1), "ALF0000000000001", "1", false, "||" + refused},
  };
  for (const Case& c : cases) {
    NrFac394 out;
    EXPECT_EQ(H_TRSFNRFAC(c.journal, c.date, c.reg_sp, c.nr_fac, out), c.ok) << c.journal << " " << c.nr_fac;
    EXPECT_EQ(out.series + "|" + out.number + "|" + out.err, c.expected) << c.journal << " " << c.nr_fac;
  }
  for (const char* v : {"S", "N", "E"}) program().make_private(v, Value());
  // The script form takes journal, date, an unused NIL, register, number and three references; a
  // numeric journal is refused.
  EXPECT_FALSE(program().eval("H_TRSFNRFAC(1, STOD('20260301'), NIL, 'ALF', '1', @S, @N, @E)").logical());
  EXPECT_EQ(var_text("E"), refused);
  EXPECT_TRUE(program().eval("H_TRSFNRFAC('MVF', STOD('20260301'), NIL, 'ALF', '7', @S, @N, @E)").logical());
  // 'S' plus the first three characters of ALF gives SALF, and 7 is padded to six places.
  EXPECT_EQ(var_text("S") + "/" + var_text("N"), "SALF/7     ");
}

TEST_F(D394tTest, NumbersSplitBySeriesModels) {
  // Each SERIE line pairs a key pattern with a model; SERIE_02 is malformed and is reported by
  // name.
  set_parameters("[D394T]\n"
                 "SERIE_01 = {\"AL~\", \"##_-##\"}\n"
                 "SERIE_02 = {\"BAD\", \"#-\"}\n"
                 "SERIE_03 = {\"K~~\", \"###-\"}\n"
                 "SERIE_04 = {\"~~~\", \"___-\"}\n"
                 "SERIE_05 = {\"ZZZ\", \"###-\"}\n");
  struct Case {
    const char* key;
    const char* number;
    const char* series;
    const char* nr;
  };
  // Models are tried in order and the scan stops at the "~~~" line, so ZZZ takes the "___-" model
  // rather than its own SERIE_05.
  const Case cases[] = {
      {"ALF", "XY1234", "AL-XY", "  1234"},  // key letters, then two of the number
      {"ALF", "XY    ", "AL-XY", "     0"},
      {"KAB", "123456", "KAB", "123456"},
      {"XYZ", "XY123456", "XY", "  123456"},  // the default model
      {"XYZ", "123456", "", "123456"},
      {"XYZ", "AB12C ", "AB12C", "     0"},
      {"ZZZ", "Q-0042", "Q-", "  0042"},  // after "~~~" nothing more is read
  };
  for (const Case& c : cases) {
    std::string series = "?", nr = "?";
    EXPECT_TRUE(H_SPLITNRFAC(c.key, c.number, &series, &nr)) << c.key << " " << c.number;
    EXPECT_EQ(series, c.series) << c.key << " " << c.number;
    EXPECT_EQ(nr, c.nr) << c.key << " " << c.number;
  }
  EXPECT_NE(messages().find("*** Functia h_SplitNrFac(),Tabela SERIE, eroare in linia: SERIE_02\n"),
            std::string::npos);
}

// The parsed models are kept in the public D394_SERIIMODEL; once it is filled, later splits use it
// even after the parameters are emptied.
TEST_F(D394tTest, SeriesModelsAreKeptOnceReadAndWrongArgumentsRefused) {
  set_parameters("[D394T]\nSERIE_01 = {\"AL~\", \"#__-#\"}\n");
  set_public("D394_SERIIMODEL", Value::array());
  std::string series, nr;
  ASSERT_TRUE(H_SPLITNRFAC("ALF", "X00012", &series, &nr));
  EXPECT_EQ(series + "/" + nr, "A-X/ 00012");
  // After the first split the kept list has two entries.
  EXPECT_EQ(program().eval("LEN(D394_SERIIMODEL)").n(), 2);
  set_parameters("[D394T]\n");
  ASSERT_TRUE(H_SPLITNRFAC("ALF", "X00012", &series, &nr));
  // Releasing the public afterwards keeps the kept list out of the next test.
  EXPECT_EQ(series, "A-X");  // from the kept list
  program().release("D394_SERIIMODEL");

  // A two-character key, a five-character number and a numeric number in the script form are each
  // refused with one message line.
  EXPECT_FALSE(H_SPLITNRFAC("AL", "XY123456", &series, &nr));
  EXPECT_FALSE(H_SPLITNRFAC("ALF", "12345", &series, &nr));
  EXPECT_FALSE(program().eval("H_SPLITNRFAC('ALF', 123456)").logical());
  EXPECT_EQ(messages(), "*** Functia h_SplitNrFac parametri incorecti!\n"
                            "*** Functia h_SplitNrFac parametri incorecti!\n"
                            "*** Functia h_SplitNrFac parametri incorecti!\n");
}

}  // namespace
}  // namespace vd::test
