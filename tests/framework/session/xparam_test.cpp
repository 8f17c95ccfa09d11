// Parameter text: sections, key lines and comments; reads from the state
// record, a file and a text; the parameter editor's save step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/framework/test_support.h"
#include "tests/support/refusing_gate.h"

namespace vd {
namespace {

using test::program;
using test::show;
using xb::Value;

// Builds the pair-list shape that the parameter readers fill and search: an array of two-element
// {key, value} arrays.
xb::Array pairs_of(std::initializer_list<std::pair<const char*, Value>> l) {
  xb::Array out;
  for (const auto& [k, v] : l) out.push_back(Value::array({Value(k), v}));
  return out;
}

// Renders a pair list as script text so it can be compared with the literal expectations.
std::string show_pairs(const xb::Array& pairs) { return show(Value::array(pairs)); }

// One text, several sections: every row parses a section of it into the
// pairs given and expects what they become.
const char* const kText =
    "// parametri generali\r\n"
    "[TIPURI_DOCUMENTE]\r\n"
    "FRM_EXT = \"gedit\"   // editorul extern\r\n"
    "\r\n"
    "NR_COPII := 2 + 1\r\n"
    "[JURNAL_OPERATII]\r\n"
    "  JRN_VIEWPRINT=\"DA\"\r\n"
    "jrn_viewprint = \"NU\"\r\n"
    "[CALE]\r\n"
    "URL = \"http://site/a\" // a comment after the value\r\n"
    "URL2 = \"http://site/a\"\r\n"
    "GOL =\r\n"
    "RAU = 1 +* 2\r\n"
    "ERR = 1 / \"a\"\r\n"
    "nu e o linie cu cheie\r\n"
    "LISTA = {\"01.01\", \"past1\"}\r\n";

// Each case parses one section of kText into its own defaults. Keys found replace or join the
// defaults, so a missing section leaves them as given.
TEST(ParamText, SectionsKeysAndComments) {
  test::fresh_run();
  struct Case {
    const char* section;
    xb::Array pairs;
    const char* expected;
  };
  // In TIPURI_DOCUMENTE, "gedit" replaces the default "NOTEPAD.EXE" and the comment after it is
  // dropped. The ":=" line is evaluated, so 2 + 1 gives 3.
  const Case cases[] = {
      {"TIPURI_DOCUMENTE", pairs_of({{"FRM_EXT", Value("NOTEPAD.EXE")}}),
       R"({{"FRM_EXT","gedit"},{"NR_COPII",3}})"},
      // the later line wins, keys compare without regard to case
      {"JURNAL_OPERATII", pairs_of({{"JRN_VIEWPRINT", Value("NU")}}), R"({{"JRN_VIEWPRINT","NU"}})"},
      // a value holding "//" is cut at the last one (URL2: unterminated);
      // empty, invalid and failing expressions give ""
      {"CALE", {},
       R"({{"URL","http://site/a"},{"URL2",""},{"GOL",""},{"RAU",""},{"ERR",""},{"LISTA",{"01.01","past1"}}})"},
      // a missing section leaves the defaults alone
      {"LIPSA", pairs_of({{"A", Value::num(1)}}), R"({{"A",1}})"},
      // the whole text up to the first section line
      {"", pairs_of({{"A", Value::num(1)}}), R"({{"A",1}})"},
  };
  // Takes a copy because XPARAM_SSCT fills the array in place and the table is const.
  for (const Case& c : cases) {
    xb::Array pairs = c.pairs;
    // The call succeeds even for a section that is absent from the text.
    EXPECT_TRUE(XPARAM_SSCT("S_PARAM", c.section, pairs, kText));
    EXPECT_EQ(show_pairs(pairs), c.expected) << c.section;
  }
}

// Text after "[B]" on the marker line is not read, so there is no X, and the indented "[C]" still
// ends the section. The empty section name reads only the lines before the first bracket.
TEST(ParamText, SectionStartsAfterItsMarkerAndEndsAtTheNextBracket) {
  test::fresh_run();
  xb::Array pairs;
  XPARAM_SSCT("", "B", pairs, "A = 1\n[B] X = 9\nB1 = 2\n  [C]\nC1 = 3\n");
  EXPECT_EQ(show_pairs(pairs), R"({{"B1",2}})");
  pairs.clear();
  XPARAM_SSCT("", "", pairs, "A = 1\n[B]\nB1 = 2\n");
  EXPECT_EQ(show_pairs(pairs), R"({{"A",1}})");
}

// The first 5 characters, 240 x's and the closing quote make 246 characters, padded with spaces to
// 254. The 254-wide read therefore ends there, and "B = 7" starts a line of its own.
TEST(ParamText, LinesAreRead254Wide) {
  test::fresh_run();
  // A key line longer than 254 characters: its tail is read as a line of
  // its own, here a key line too.
  std::string line = "A = \"" + std::string(240, 'x') + "\"";
  line.resize(254, ' ');
  line += "B = 7";
  xb::Array pairs;
  XPARAM_SSCT("", "", pairs, line + "\n");
  Value a, b;
  ASSERT_TRUE(XPARAM_GV(pairs, "A", a));
  EXPECT_EQ(a.str().size(), 240u);
  // Keys match regardless of case, so "b" finds B.
  ASSERT_TRUE(XPARAM_GV(pairs, "b", b));
  EXPECT_EQ(show(b), "7");
  EXPECT_FALSE(XPARAM_GV(pairs, "AB", b)) << "the whole key, not a prefix";
}

// From a script, a wrong text argument ends the run naming the function. Pairs passed by reference
// (@AP, @VV) receive the parsed list and the found value.
TEST(ParamText, ScriptCallsCheckTheirArguments) {
  test::fresh_run();
  EXPECT_EQ(test::end_message([] { program().eval("XPARAM_SSCT('', 'X', {}, 12)"); }),
            "parametru in xparam_Ssct()");
  EXPECT_EQ(test::end_message([] { program().eval("XPARAM_ISCT('', 'X', {}, NIL)"); }),
            "parametru in xparam_Isct()");
  program().make_private("AP", Value());
  EXPECT_EQ(show(program().eval("XPARAM_SSCT('', '', @AP, 'K = 5')")), ".T.");
  EXPECT_EQ(show(program().eval("AP")), R"({{"K",5}})");
  program().make_private("VV", Value());
  EXPECT_EQ(show(program().eval("XPARAM_GV(AP, 'k', @VV)")), ".T.");
  EXPECT_EQ(show(program().eval("VV")), "5");
}

// ".INI" is appended to the name given, so D394 reads D394.INI. A missing file, or a name that
// already has another extension, returns false.
TEST(ParamText, FromAFileWithTheIniExtensionAdded) {
  test::fresh_run();
  test::ScratchDir dir;
  std::ofstream(dir.path() + "D394.INI") << "[SECT]\r\nK = 'din fisier'\r\n";
  xb::Array pairs;
  EXPECT_TRUE(XPARAM_ISCT("", "SECT", pairs, dir.path() + "D394"));
  EXPECT_EQ(show_pairs(pairs), R"({{"K","din fisier"}})");
  EXPECT_FALSE(XPARAM_ISCT("", "SECT", pairs, dir.path() + "LIPSA"));
  EXPECT_FALSE(XPARAM_ISCT("", "SECT", pairs, dir.path() + "D394.TXT"));
}

// --- The state record -------------------------------------------------------------

class StateParams : public test::DataDirTest {
 protected:
  // Creates the state, log and journal semaphore tables in the data directory. ApelBat is set true
  // here and reset to false in TearDown.
  void SetUp() override {
    DataDirTest::SetUp();
    add_table(schema::stat());
    add_table(schema::hlog());
    add_table(schema::journal_semaphore());  // a saved text is a journaled update
    test::set_public("X_OPER", Value("E"));
    test::set_public("ApelBat", Value(true));
  }
  void TearDown() override {
    program().assign("ApelBat", Value(false));
    DataDirTest::TearDown();
  }

  // Lays out one state record: a memo holding the description and parameter submemos, plus the
  // update counter NB_UPD that xparam_save compares. The writes run under an Unjournaled gate.
  void write_state(const std::string& params, int nb_upd = 0) {
    const gate::Unjournaled seeding("the case lays the state out before the program reads it");
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, "PgDescr", "descriere"));
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, params));
    dbf::Table* t = open("stat");
    ASSERT_TRUE(H_ADDREC(0));
    EXPECT_TRUE(t->put("DESCR", Value(memo)).ok());
    EXPECT_TRUE(t->put("NB_UPD", Value::num(nb_upd)).ok());
    H_UNLOCK();
    H_CLOSEALIAS("stat");
  }
};

// XPARAM_V gives the stored value or the default. GDANU is false only where the value, or the
// default for an absent key, is NU in any case. EV joins base and station: 02 gives G2, unknown
// station 09 gives G1, and an unknown base gives the default.
TEST_F(StateParams, ValuesListsAndPerStationKeys) {
  write_state(
      "[JURNAL_OPERATII]\r\nJRN_VIEWPRINT = \"Da\"\r\n"
      "[GESTIUNI]\r\nGESTIUNI_01 = \"G1\"\r\nGESTIUNI_02 = \"G2\"\r\nALTA = 1\r\n"
      "[CALENDAR]\r\nZILE_NELUC = {6, 7}\r\nZILE_SARB = {\"01.01\", \"01.24\"}\r\n");
  EXPECT_EQ(show(XPARAM_V("JURNAL_OPERATII", "JRN_VIEWPRINT", Value("NU"))), R"("Da")");
  EXPECT_EQ(show(XPARAM_V("JURNAL_OPERATII", "LIPSA", Value::num(4))), "4");
  EXPECT_TRUE(XPARAM_GDANU("JURNAL_OPERATII", "JRN_VIEWPRINT", "NU"));
  EXPECT_FALSE(XPARAM_GDANU("JURNAL_OPERATII", "LIPSA", "nu"));
  EXPECT_TRUE(XPARAM_GDANU("JURNAL_OPERATII", "LIPSA", "poate")) << "anything but NU counts as DA";
  EXPECT_EQ(show(Value::array(XPARAM_LIST("GESTIUNI", "GESTIUNI_"))),
            R"({{"GESTIUNI_01","G1"},{"GESTIUNI_02","G2"}})");
  EXPECT_EQ(show(XPARAM_EV("GESTIUNI", "GESTIUNI", "02", Value("?"))), R"("G2")");
  EXPECT_EQ(show(XPARAM_EV("GESTIUNI", "GESTIUNI", "09", Value("?"))), R"("G1")");
  EXPECT_EQ(show(XPARAM_EV("GESTIUNI", "NIMIC", "01", Value("?"))), R"("?")");
  EXPECT_EQ(XPARAM_SGM("PgDescr"), "descriere");
  // After X_INIZISARB loads both lists, a date counts when its day and month are listed (01.24) or
  // its weekday is among the non-working days.
  EXPECT_TRUE(X_INIZISARB());
  EXPECT_TRUE(X_ZISARB(xb::Date::from_ymd(2024, 1, 24)));   // a holiday
  EXPECT_TRUE(X_ZISARB(xb::Date::from_ymd(2024, 1, 13)));   // a Saturday
  EXPECT_FALSE(X_ZISARB(xb::Date::from_ymd(2024, 1, 15)));  // a Monday
  // Sets empty lists afterwards, so these days do not stay set for later tests.
  X_SETZISARB(Value::array(), Value::array());
}

TEST_F(StateParams, CalendarNeedsBothKeys) {
  write_state("[CALENDAR]\r\nZILE_NELUC = {6, 7}\r\n");
  // Non-working days alone do not load the calendar, because ZILE_SARB is missing.
  EXPECT_FALSE(X_INIZISARB());
}

// An exclusive hold by another handle makes the state unreadable. The section and memo readers
// return false, GDANU answers true and LIST is empty, but XPARAM_V ends the run at level 1 naming
// the section and key.
TEST_F(StateParams, AnUnreadableStateTable) {
  test::VirtualClock clock;
  // Another station holds the state table exclusively.
  std::unique_ptr<dbf::Table> holder;
  ASSERT_TRUE(dbf::Table::open(dir_.path() + "STAT", {true, false}, &holder).ok());
  xb::Array pairs;
  EXPECT_FALSE(XPARAM_SCT(kParamSubmemo, "X", pairs));
  EXPECT_FALSE(XPARAM_SGM(kParamSubmemo));
  EXPECT_TRUE(XPARAM_GDANU("X", "Y", "NU")) << "an unreadable state counts as DA";
  EXPECT_TRUE(XPARAM_LIST("X", "").empty());
  int level = 0;
  EXPECT_EQ(test::end_message([] { XPARAM_V("CALENDAR", "ZILE_SARB", Value()); }, &level),
            "parametru CALENDAR/ZILE_SARB");
  EXPECT_EQ(level, 1);
  EXPECT_FALSE(X_INIZISARB());
  // Removing the catalogue entry gives the same false return as the held table.
  catalog_remove(catalog_entry("stat"));
  EXPECT_FALSE(XPARAM_SCT(kParamSubmemo, "X", pairs)) << "an uncatalogued state table";
}

// A state memo that cannot be read is no empty text: every reader of the
// parameters ends the run naming the memo file, rather than answer as if
// no parameter were set (GDANU's "DA" for a station kept at "NU").
TEST_F(StateParams, AnUnreadableMemoEndsTheRunInsteadOfReadingEmpty) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  // Two damages of the memo file: its first 8 bytes overwritten with 0x7F, or the file cut to 512
  // bytes.
  const Case cases[] = {
      {"header garbled",
       [](const std::string& path) {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         for (int i = 0; i < 8; ++i) f.put(static_cast<char>(0x7F));
       }},
      {"cut after its header", [](const std::string& path) { std::filesystem::resize_file(path, 512); }},
  };
  const std::vector<std::function<void()>> readers = {
      [] { (void)XPARAM_GDANU("VDREMO", "SIMPLIFICAT_02", "DA"); },
      [] { (void)XPARAM_SGM("PgDescr"); },
      [] { (void)XPARAM_V("VDREMO", "SIMPLIFICAT_02", Value("DA")); },
  };
  write_state("[VDREMO]\r\nSIMPLIFICAT_02 = \"NU\"\r\n");
  // The intact memo is copied aside and restored before each case, since each damage changes the
  // file in place.
  const std::string memo = dir_.path() + "STAT.FPT", whole = dir_.path() + "STAT.FPT.whole";
  std::filesystem::copy_file(memo, whole);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::copy_file(whole, memo, std::filesystem::copy_options::overwrite_existing);
    // Before damage the stored "NU" is read and GDANU returns false, showing the restored copy is
    // whole.
    EXPECT_FALSE(XPARAM_GDANU("VDREMO", "SIMPLIFICAT_02", "DA")) << "read whole";
    c.damage(memo);
    for (const auto& read : readers) {
      int level = 0;
      const std::string said = test::end_message(read, &level);
      // rfind from position 0 matches only at the start, so this checks that the message begins
      // with the prefix.
      EXPECT_EQ(said.rfind("Parametrii nu pot fi cititi: ", 0), 0u) << said;
      EXPECT_NE(said.find("STAT.FPT: "), std::string::npos) << said;
      EXPECT_EQ(level, 1);
    }
  }
}

// The record is written with NB_UPD 999. A save carrying 998 is refused as another user's change.
// A save carrying 999 succeeds, keeps the other submemos, wraps the counter to 0 and writes one
// HLOG row.
TEST_F(StateParams, SavingFollowsTheUpdateProtocol) {
  write_state("[A]\r\nK = 1\r\n", 999);
  H_LOGSTATE(true);
  const vdtest::RefusingGate gate;
  EXPECT_EQ(xparam_save(kParamSubmemo, "[A]\r\nK = 2\r\n", 998),
            "Modificari de alt utilizator. MODIFICARE ABANDONATA !");
  EXPECT_EQ(xparam_save(kParamSubmemo, "[A]\r\nK = 2\r\n", 999), "");
  EXPECT_EQ(show(XPARAM_V("A", "K", Value())), "2");
  EXPECT_EQ(XPARAM_SGM("PgDescr"), "descriere") << "the other parts stay";
  auto st = rows("STAT");
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(show(st[0][schema::stat().field_index("NB_UPD")]), "0") << "999 wraps to 0";
  auto log = rows("HLOG");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][schema::hlog().field_index("SD03")].str().substr(0, 10), "Parametri ");
  EXPECT_EQ(log[0][schema::hlog().field_index("SD02")].str(), ">");
  // After the wrap the counter is 0, so this save passes the counter check and is refused on
  // length instead.
  EXPECT_EQ(xparam_save(kParamSubmemo, std::string(kSubmemoMax, 'x'), 0),
            "Depasire lungime sir descriptor");
}

}  // namespace
}  // namespace vd
