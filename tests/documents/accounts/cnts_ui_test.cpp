// Stock account functions on the virtual console: the form's refusals,
// add and edit through the entry, a warehouse saved by another station
// meanwhile, the browse's two layouts and the pick list's group rule.
#include <gtest/gtest.h>

#include "documents/accounts/account.h"
#include "documents/accounts/cnts.h"
#include "documents/functions.h"
#include "platform/console/keys.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::reftest {
namespace {

using V = xb::Value;
using Row = std::vector<std::pair<const char*, V>>;

// The article groups as the goods catalogue keeps them (code, name).
const schema::TableLayout& groups() {
  // A six-character code, a 30-character name and an update counter, indexed on COD.
  static const schema::TableLayout t{"grm", "GRM", "Grupe de articole",
                                     {{"COD", 'C', 6, 0}, {"DENUM", 'C', 30, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"GRM", "COD"}}, "COD"};
  return t;
}

Row stock(const char* gest, const char* group, const char* type, const char* stock, const char* out = "") {
  return {{"GEST", V(gest)}, {"GRUPA", V(group)}, {"TIP", V(type)}, {"CONT", V(stock)}, {"CONTV", V(out)}};
}

// Each append runs only while the previous step succeeded, so the first failing status is the one
// returned. Without groups no grm table exists, and the form then takes any group as typed.
dbf::Status build(const std::string& dir, bool with_groups) {
  std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(),  &schema::lst(),
                                                     &schema::hlog(), &schema::stat(), &schema::dict(),
                                                     &schema::gest(), &schema::cont(), &schema::cnts()};
  if (with_groups) layouts.push_back(&groups());
  dbf::Status s = build_layouts(dir, layouts);
  // Dictionary terms of length 2, in upper case, for the article type; ZZ is not among them, so
  // the form refuses it.
  auto term = [](const char* t, const char* name) {
    return Row{{"RUB", V("Tip articol ")}, {"TERM", V(t)}, {"LUNG", V::num(2)}, {"UPPER", V(true)},
               {"TIP", V("M")}, {"DEN", V(name)}};
  };
  auto account = [](const char* a, const char* title) { return Row{{"CONT", V(a)}, {"TITLU", V(title)}}; };
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
  if (s.ok()) s = append(dir, schema::stat(), {{{"STARE", V("")}}});
  if (s.ok()) s = append(dir, schema::gest(), {{{"COD", V("D1")}, {"DENUM", V("Depozit")}},
                                               {{"COD", V("M1")}, {"DENUM", V("Magazin")}}});
  if (s.ok()) s = append(dir, schema::dict(), {term("MF", "Marfuri"), term("PF", "Produse finite")});
  if (s.ok()) s = append(dir, schema::cont(), {account("345", "Produse finite"), account("371", "Marfuri"),
                                               account("607", "Cheltuieli privind marfurile"),
                                               account("707", "Venituri din vanzarea marfurilor")});
  if (s.ok()) s = append(dir, schema::cnts(), {stock("D1", "", "MF", "371"), stock("D1", "30", "PF", "345"),
                                               stock("D1", "301", "MF", "371", "707"), stock("D1", "40", "PF", "345"),
                                               stock("X9", "", "MF", "371")});
  if (s.ok() && with_groups)
    s = append(dir, groups(), {{{"COD", V("30")}}, {{"COD", V("301")}}, {{"COD", V("3012")}}, {{"COD", V("40")}}});
  return s;
}

class CntsUiTest : public ConsoleDbTest {
 protected:
  // Read in SetUp before the database is built, so a subclass can leave the groups table out.
  virtual bool with_groups() const { return true; }
  void SetUp() override {
    const bool g = with_groups();
    ASSERT_NO_FATAL_FAILURE(
        open_program("/tmp/vdcnts-XXXXXX", [g](const std::string& dir) { return build(dir, g); }));
    register_documents_functions(rt().registry());
    reset_account_state();
    H_MPRESENT(false);
  }
  void TearDown() override {
    reset_account_state();
    close_program();
  }

  // Keeps the screen each time the program waits with the script used up
  // and gives the next keys (Esc once they run out).
  void then(std::vector<std::string> more, std::function<void()> at_each = {}) {
    // Shared so that the hook, once copied into the backend, takes its keys from one list across
    // every wait.
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    vb_->set_idle_hook([this, pending, at_each](con::VirtualBackend& vb) {
      seen_ += screen();
      if (at_each) at_each();
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      // The count caps the scripts pushed at 19, after which no more keys are fed.
      if (++idles_ < 20) vb.push_script(next);
    });
  }
  void restart() {
    // Clearing the record, the counter and the hook lets each case of a loop start fresh.
    seen_.clear();
    idles_ = 0;
    vb_->set_idle_hook(nullptr);
  }

  // The stored rows as "GEST|GRUPA|TIP|CONT|CONTV|NB_UPD" lines (not deleted).
  std::string rows() {
    std::unique_ptr<dbf::Table> t;
    // The file is opened on its own, apart from the program's work areas. Fields come padded to
    // their widths, e.g. M1 as "M1  ", 30 as "30    " and 371 as "371        ".
    if (!dbf::Table::open(dir_ + schema::cnts().file, {false, true}, &t).ok()) return "<none>";
    std::string out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      for (const char* f : {"GEST", "GRUPA", "TIP", "CONT", "CONTV"}) {
        V v;
        (void)t->get(f, &v);
        out += v.str() + "|";
      }
      V n;
      (void)t->get("NB_UPD", &n);
      // NB_UPD is printed as an integer: 0 for a new row, 1 after one edit.
      out += std::to_string(static_cast<int>(n.n())) + "\n";
    }
    (void)t->close();
    return out;
  }
  bool has_row(const std::string& line) { return rows().find(line) != std::string::npos; }

  void stand_on(const std::string& key) {
    ASSERT_TRUE(H_USEALIAS("cnts"));
    dbf::Table* t = areas().table();
    // Order 1 seeks GEST and GRUPA padded to 4 and 6 characters, as in "D1  30    "; a key that is
    // not found fails the test.
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(V(key), false).ok() && t->found()) << key;
  }
};

class CntsWithoutGroupsTest : public CntsUiTest {
 protected:
  bool with_groups() const override { return false; }
};

TEST_F(CntsUiTest, AddStoresTheRowAndShowsTheAccountsTitles) {
  keys("\"m1\" Enter \"30\" Enter \"MF\" \"371\" Enter");
  then({"Enter \"707\" Enter \"607\" Enter Enter Enter Enter Enter Enter"});
  // The second script, pushed at the first wait, supplies CONTV 707; the stored row keeps NB_UPD
  // 0.
  EXPECT_TRUE(rt().eval("OP_CNTS(\"A\")").logical());
  EXPECT_NE(seen_.find("ADAUGARE FUNCTIE DE CONTURI"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("CONTURI in contabilitatea financiara:"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("--> Marfuri"), std::string::npos) << seen_;
  EXPECT_TRUE(has_row("M1  |30    |MF|371        |707        |0\n")) << rows();
}

TEST_F(CntsUiTest, TheFormRefusesWhatCannotBeSaved) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"Enter", "Gestiune vida !"},
      {"\"X9\" Enter", "Gestiune INEXISTENTA !"},
      {"\"D1\" Enter \"99\" Enter", "Grupa de articole INEXISTENTA !"},
      {"\"D1\" Enter \"30\" Enter", "Cont de stoc EXISTENT !"},
      {"\"D1\" Enter Enter", "Cont de stoc EXISTENT !"},
      {"\"D1\" Enter \"3012\" Enter \"ZZ\"", "Tip articol INEXISTENT in DICTIONAR !"},
      {"\"D1\" Enter \"3012\" Enter \"MF\" \"999\" Enter", "Cont inexistent !"},
  };
  // Every case is refused, so the file must end as it began.
  const std::string before = rows();
  for (const Case& c : cases) {
    restart();
    keys(c.script);
    // An empty list answers every wait with Esc, which leaves the form after its message.
    then({});
    EXPECT_TRUE(rt().eval("OP_CNTS(\"A\")").logical());
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.script << "\n" << seen_;
  }
  EXPECT_EQ(rows(), before);
}

TEST_F(CntsWithoutGroupsTest, AGroupIsTakenAsTypedWithoutTheGroupsTable) {
  // Group 99 exists nowhere, yet it is stored, because no grm table is there to check it against.
  keys("\"D1\" Enter \"99\" Enter \"PF\" \"345\" Enter Enter Enter Enter Enter Enter Enter Enter Enter");
  EXPECT_TRUE(rt().eval("OP_CNTS(\"A\")").logical());
  EXPECT_TRUE(has_row("D1  |99    |PF|345        |           |0\n")) << rows();
}

TEST_F(CntsUiTest, EditRaisesTheCounter) {
  stand_on("D1  30    ");
  // The save raises NB_UPD from 0 to 1 and stores 707 as CONTV.
  keys("Down Down Down Ctrl-Y \"707\" Ctrl-W Enter");
  EXPECT_TRUE(rt().eval("OP_CNTS(\"E\")").logical());
  EXPECT_TRUE(has_row("D1  |30    |PF|345        |707        |1\n")) << rows();
}

// Another station saves the warehouse between this one's reading and its
// save: the save is abandoned and the row stays as it was.
TEST_F(CntsUiTest, AWarehouseSavedByAnotherStationAbandonsTheSave) {
  vdtest::CommandStation other(REF_STATION);
  ASSERT_EQ(other("begin " + dir_), "OK");
  stand_on("D1  30    ");
  keys("Down Down Down Ctrl-Y \"707\" Ctrl-W");
  std::string answer;
  // The other station edits D1 only at the first wait, and its reply of OK 1 shows that its save
  // landed before this one's Enter.
  then({"Enter"}, [&] {
    if (answer.empty()) answer = other("edit gest D1 Depozit2");
  });
  EXPECT_TRUE(rt().eval("OP_CNTS(\"E\")").logical());
  EXPECT_EQ(answer, "OK 1");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
  // The row keeps an empty CONTV and NB_UPD 0.
  EXPECT_TRUE(has_row("D1  |30    |PF|345        |           |0\n")) << rows();
}

TEST_F(CntsUiTest, CopyStartsFromTheCurrentRow) {
  stand_on("D1  301   ");
  keys("Ctrl-Y \"M1\" Enter Ctrl-Y \"301\" Enter Enter Ctrl-W Enter");
  // The o option fills the form from the D1 301 row, so MF, 371 and 707 carry over while GEST
  // becomes M1.
  EXPECT_TRUE(rt().eval("OP_CNTS(\"A\", \"o\")").logical());
  EXPECT_TRUE(has_row("M1  |301   |MF|371        |707        |0\n")) << rows();
}

TEST_F(CntsUiTest, DeleteRemovesTheRowAfterTheQuestion) {
  stand_on("D1  40    ");
  // D answers the deletion question.
  keys("\"D\" Enter");
  EXPECT_TRUE(rt().eval("OP_CNTS(\"D\")").logical());
  EXPECT_FALSE(has_row("D1  |40    |")) << rows();
  EXPECT_TRUE(has_row("D1  |30    |")) << rows();
}

// The group rule of the pick list: the rows of a blank group and of the
// groups that begin goods group 3012; "???" names an unknown warehouse.
TEST_F(CntsUiTest, ThePickListShowsTheRowsThatApplyToTheGroup) {
  then({"Enter"});
  // 3012 begins with 30 and 301, so those rows show alongside the blank-group ones, while 40 stays
  // out.
  EXPECT_TRUE(rt().eval("HLP_CNTS(3, 5, 20, .F., '', '3012')").logical());
  for (const char* part : {"Gest", "Denumire gestiune", "Grupa", "Tip", "Depozit", "30 ", "301", "???"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  EXPECT_EQ(seen_.find("40 "), std::string::npos) << seen_;
  std::vector<int> typed;
  // H_INKEY returns 0 once the buffer is empty; the keys drained here are Ctrl-Y and the warehouse
  // of the row picked.
  for (int k; (k = H_INKEY(std::nullopt)) != 0;) typed.push_back(k);
  EXPECT_EQ(typed, (std::vector<int>{con::K_CTRL_Y, 'D', '1'}));
  // Started on the warehouse given; true types Enter after it.
  restart();
  keys("Enter");
  // The list starts on X9, and with .T. an Enter follows the stuffed code.
  EXPECT_TRUE(rt().eval("HLP_CNTS(3, 5, 20, .T., 'X9')").logical());
  typed.clear();
  for (int k; (k = H_INKEY(std::nullopt)) != 0;) typed.push_back(k);
  EXPECT_EQ(typed, (std::vector<int>{con::K_CTRL_Y, 'X', '9', con::K_ENTER}));
}

TEST_F(CntsUiTest, TheBrowseSwitchesBetweenItsTwoLayouts) {
  // Enter Down Enter switches to the other layout, and Esc at the next wait leaves the browse.
  then({"Enter Down Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_CNTS(\"\")").logical());
  for (const char* part : {"Functii de conturi [Contab.financiara]", "Cont diferente",
                           "Functii de conturi [Contab.de gestiune]", "Cont decontare", "Listare sel."})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
}

}  // namespace
}  // namespace vd::reftest
