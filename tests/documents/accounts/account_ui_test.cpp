// The account picker on the virtual console: choosing an account types it
// into the field, a formula's literal positions the picker, and the chart
// edits it offers pass the access test first.
#include <cstring>

#include "framework/data/journal_gate.h"
#include "tests/documents/accounts/account_ui_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

TEST_F(AccountUi, EnterTypesTheChosenAccountByReturnMode) {
  ASSERT_TRUE(VPLAXVER());
  // The picker starts on 411 (the field's value); Down moves to 4112.
  // A move stops the browse reading keys typed ahead until it is shown.
  keys("F1 Down");
  then([&] { keys("Enter Enter Enter"); });
  EXPECT_TRUE(read_field("411        ", ".F.").logical());
  EXPECT_EQ(rt.var("CTEXT")->str(), "4112       ");
  // Return mode true types the account and Enter, then in a chart with
  // units the unit and Enter, which leaves the form.
  keys("F1 Enter");
  EXPECT_TRUE(read_field("5          ", ".T.").logical());
  EXPECT_EQ(rt.var("CTEXT")->str(), "5121       ");
  // Esc leaves the field as it was.
  keys("F1 Esc Enter Enter");
  EXPECT_TRUE(read_field("371        ", ".F.").logical());
  EXPECT_EQ(rt.var("CTEXT")->str(), "371        ");
}

TEST_F(AccountUi, PickerStartsAtTheAccountQuotedInAFormula) {
  ASSERT_TRUE(VPLAXVER());
  keys("F1 Enter");
  then([&] { keys("Enter"); });
  rt.make_private("CTEXT", Value(std::string("SID('371')+SID('5121')")));
  Value r = rt.eval("H_READ(H_NEWGETWINDOW('', 2, 2, 6, 60, 'T', NIL, "
                    "{GETNEW(1, 2, {|x| IIF(x == NIL, cText, cText := x)}, 'cText', '', NIL, NIL, '', "
                    "{|| HLP_CONT(8, 2, 20)})}))");
  EXPECT_TRUE(r.logical());
  // No return mode: the account is typed without clearing the field.
  EXPECT_EQ(rt.var("CTEXT")->str().substr(0, 3), "371");
}

TEST_F(AccountUi, QuotedLiteralAroundTheCursor) {
  struct Case {
    const char* text;
    size_t cursor;
    std::optional<std::string> want;
  } cases[] = {
      {"SID('371')", 5, "371"},           {"SID('371')", 8, "371"},
      {"SID('371')", 3, std::nullopt},    {"SID(\"4111\")+SID('5121')", 18, "5121"},
      {"SID(\"4'1\")", 6, "4'1"},         {"SID('371", 6, std::nullopt},
      {"SID('371')+1", 11, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(account_in_quotes(c.text, c.cursor), c.want) << c.text << " @" << c.cursor;
}

TEST_F(AccountUi, TheAccessTestRefusesTheChartChangesFromThePicker) {
  // Without the applications table the access test refuses every change,
  // before the delete's question or the form.
  ASSERT_TRUE(VPLAXVER("O"));
  for (const char* key : {"Alt-S", "Alt-M", "Alt-C"}) {
    std::string seen;
    keys("F1 Down Down");
    then([&] { keys(key); });
    then([&] {
      seen = screen_text();
      keys("Esc Enter Enter");
    });
    EXPECT_TRUE(read_field("411        ", ".F.").logical()) << key;
    for (const char* never : {"Stergeti", "MODIFICARE CONT", "ADAUGARE CONT"})
      EXPECT_EQ(seen.find(never), std::string::npos) << key << "\n" << seen;
    EXPECT_TRUE(chart_has("4113"));
  }
}

TEST_F(AccountUi, AnAllowedDeleteFromThePickerRemovesTheAccount) {
  add_table(schema::apl());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    dbf::Table* t = open("apl");
    ASSERT_TRUE(t->append_blank().ok() && t->put("CODE", Value("M")).ok() && t->commit().ok());
    H_CLOSEALIAS("apl");
  }
  ASSERT_TRUE(VPLAXVER("O"));
  keys("F1 Down Down");
  then([&] { keys("Alt-S"); });
  then([&] { keys("\"D\" Enter"); });
  then([&] { keys("Esc Enter Enter"); });
  EXPECT_TRUE(read_field("411        ", ".F.").logical());
  EXPECT_FALSE(chart_has("4113"));
  EXPECT_TRUE(chart_has("4112"));
}

TEST_F(AccountUi, HierarchyRulesOfANewAccount) {
  ASSERT_TRUE(VPLAXVER());
  (void)open("cont");
  struct Case {
    const char* account;
    std::string refusal;
    std::string function;
  } cases[] = {
      {"4111", "", "B"},  // beside 4112, whose function it takes
      {"4131", "Contul 413 trebuie sa aiba cel putin un descendent !", ""},
      {"41", "Contul are descendenti !", ""},
      {"6021", "Contul 6021 nu are parinte !", ""},
      {"4112", "Cont EXISTENT 4112 !", ""},
      {"", "Simbol cont VID !", ""},
      {"41 2", "Simbol cont ERONAT !", ""},
  };
  for (const Case& c : cases) {
    std::string function;
    EXPECT_EQ(cont_new_refusal(c.account, &function), c.refusal) << c.account;
    EXPECT_EQ(function, c.function) << c.account;
  }
  H_CLOSEALIAS("cont");
}

TEST_F(AccountUi, DeleteKeepsTheHierarchyAndTheBalance) {
  ASSERT_TRUE(VPLAXVER());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    dbf::Table* b = open("cbal");
    ASSERT_TRUE(b->append_blank().ok() && b->put("CONT", Value("4113")).ok() && b->commit().ok());
    H_CLOSEALIAS("cbal");
  }
  (void)open("cbal");
  (void)open("cont");
  EXPECT_EQ(cont_delete("4113"), "Cont: 4113 existent in Balanta generala. STERGERE ABANDONATA !");
  EXPECT_EQ(cont_delete("411"), "Contul are descendenti !");
  EXPECT_EQ(cont_delete("4112"), "");
  // 4113 is now the last child of 411.
  EXPECT_TRUE(VF_CONT("4113"));
  EXPECT_FALSE(VF_CONT("4112"));
  H_CLOSEALIAS("cont");
  H_CLOSEALIAS("cbal");
  ASSERT_TRUE(chart_has("4113"));
  (void)open("cont");
  EXPECT_EQ(cont_delete("4113"), "Contul 411 trebuie sa aiba cel putin un descendent !");
  H_CLOSEALIAS("cont");
}

TEST_F(AccountUi, TheFunctionAndOpenColumnsFilterByAList) {
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    dbf::Table* t = open("cont");
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      Value v;
      ASSERT_TRUE(t->get("CONT", &v).ok());
      const std::string a = v.str().substr(0, v.str().find(' '));
      ASSERT_TRUE(t->lock_record().ok());
      if (a == "411") {
        ASSERT_TRUE(t->put("FUNCTIA", Value(" ")).ok());
      }
      if (a == "4113") {
        ASSERT_TRUE(t->put("DESCH", Value(true)).ok());
      }
      ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
    }
    H_CLOSEALIAS("cont");
  }
  ASSERT_TRUE(VPLAXVER());
  struct Case {
    const char* to_column;  // from the account column to the filtered one
    const char* title;      // of the list
    const char* choice;     // keys in the list
    const char* account;    // the one left, chosen with Enter
  } cases[] = {
      {"Ctrl-Right Ctrl-Right Ctrl-Right", "FUNCTIA CONTULUI", "Down Down Enter", "4112"},
      {"Ctrl-Right Ctrl-Right Ctrl-Right", "FUNCTIA CONTULUI", "Up Enter", "411"},
      {"Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right", "Cont deschis ?", "Enter", "4113"},
  };
  for (const Case& c : cases) {
    std::string seen;
    keys("F1");
    then([&] { keys(std::string(c.to_column) + " F1"); });
    then([&] {
      seen = screen_text();
      keys(c.choice);
    });
    then([&] { keys("Enter Enter Enter"); });
    EXPECT_TRUE(read_field("           ", ".F.").logical()) << c.account;
    EXPECT_EQ(rt.var("CTEXT")->str(), std::string(c.account) + std::string(11 - std::strlen(c.account), ' '));
    EXPECT_NE(seen.find(c.title), std::string::npos) << seen;
    if (std::string(c.title) == "FUNCTIA CONTULUI") {
      EXPECT_NE(seen.find("\" \" - cont nedefinit (grup)"), std::string::npos) << seen;
    }
  }
}

}  // namespace
}  // namespace vd::test
