// The reference-table pattern on the stock units: add, edit and delete
// through the forms of the virtual console, the refusals, the existence
// test and the registered names.
#include <gtest/gtest.h>

#include <functional>

#include "framework/data/journal_gate.h"
#include "platform/console/keys.h"
#include "ui/input/mouse.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {
namespace {

const codepage::Settings kPages{codepage::CodePage::CP852, codepage::CodePage::Utf8};

class RefPatternTest : public ConsoleDbTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdref-XXXXXX", build_db, kPages)); }
  void TearDown() override { close_program(); }

  xb::Value eval(const std::string& text) { return rt().eval(text); }

  // Leaves the stock units open on the record of key (as a browse would).
  void stand_on(const std::string& key) {
    ASSERT_TRUE(H_USEALIAS("gest"));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->set_order(1).ok());
    ASSERT_TRUE(t->seek(xb::Value(key), false).ok());
    ASSERT_TRUE(t->found()) << key;
  }

  void set_counter(const std::string& key, int n) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    stand_on(key);
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->lock_record().ok());
    ASSERT_TRUE(t->put("NB_UPD", xb::Value::num(n)).ok());
    ASSERT_TRUE(t->commit().ok());
    ASSERT_TRUE(t->unlock().ok());
  }

  std::string name_of(const std::string& key) {
    xb::Value v = stored(dir_, schema::gest(), key, "DENUM");
    return v.is_string() ? v.str() : std::string("<none>");
  }
  int counter_of(const std::string& key) {
    xb::Value v = stored(dir_, schema::gest(), key, "NB_UPD");
    return v.is_number() ? static_cast<int>(v.n()) : -1;
  }
  bool deleted(const std::string& key) {
    bool d = false;
    (void)stored(dir_, schema::gest(), key, "COD", &d);
    return d;
  }

  // Completed event-log entries of the table.
  int logged(const std::string& alias, const std::string& op) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "HLOG", {false, true}, &t).ok()) return -1;
    int n = 0;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value a, o, p;
      (void)t->get("SC01", &a);
      (void)t->get("SD01", &o);
      (void)t->get("SD02", &p);
      if (a.str().rfind(alias, 0) == 0 && o.str().rfind(op, 0) == 0 && p.str().rfind(">", 0) == 0) ++n;
    }
    (void)t->close();
    return n;
  }
};

TEST_F(RefPatternTest, EveryNameOfTheMembersIsRegistered) {
  for (const char* code : {"GEST", "SECT", "JUD", "TARI", "LOC", "PER", "FIRM"}) {
    std::string c = code;
    for (std::string name : {"OP_" + c, "VF_" + c, "HLP_" + c, c + "_ALL", c + "_PRINT", c + "_VIEW", c + "_EDIT",
                             c + "_ADD", c + "_DELETE", c + "_GETS", c + "_INIT", c + "_READ", c + "_WRITE",
                             c + "_RELLOCK", c + "_RELUPD", c + "_RELUNLOCK"})
      EXPECT_NE(rt().registry().find(name), nullptr) << name;
  }
}

TEST_F(RefPatternTest, AddThroughTheFormStoresAndLogsTheRecord) {
  stand_on("D1");
  keys("\"g7\" Enter \"Gestiune noua\" Enter \"Raft 3\" Enter Enter");
  EXPECT_TRUE(eval("OP_GEST(\"A\")").logical());
  EXPECT_EQ(name_of("G7"), padr_text("Gestiune noua", 30));
  EXPECT_EQ(counter_of("G7"), 0);
  EXPECT_EQ(logged("gest", "A"), 1);
  // The table open before stands on the new record.
  xb::Value code;
  ASSERT_TRUE(areas().table(areas().area_of("gest"))->get("COD", &code).ok());
  EXPECT_EQ(code.str(), "G7  ");
}

TEST_F(RefPatternTest, AddAnsweredNoOrAbandonedWritesNothing) {
  for (const char* script : {"\"G8\" Enter \"Nume\" Enter Enter \"N\" Enter", "\"G8\" Esc"}) {
    keys(script);
    EXPECT_TRUE(eval("OP_GEST(\"A\")").logical());
    EXPECT_EQ(name_of("G8"), "<none>") << script;
  }
  EXPECT_EQ(logged("gest", "A"), 0);
}

TEST_F(RefPatternTest, EditRaisesTheCounterAndWrapsAfter999) {
  struct Row { int before, after; };
  for (Row r : {Row{0, 1}, Row{998, 999}, Row{999, 0}}) {
    set_counter("D1", r.before);
    keys("Ctrl-Y \"Depozit " + std::to_string(r.before) + "\" Ctrl-W Enter");
    EXPECT_TRUE(eval("OP_GEST(\"E\")").logical());
    EXPECT_EQ(counter_of("D1"), r.after);
    EXPECT_EQ(name_of("D1"), padr_text("Depozit " + std::to_string(r.before), 30));
  }
  EXPECT_EQ(logged("gest", "E"), 3);
}

TEST_F(RefPatternTest, AKeyEmptyOrAlreadyThereIsRefusedInTheForm) {
  struct Row { const char* script; const char* message; };
  for (Row r : {Row{"\"D1\" Enter", "Gestiune EXISTENTA !"}, Row{"Enter", "Cod vid !"}}) {
    seen_.clear();
    idles_ = 0;
    keys(r.script);
    then({"Esc"});
    EXPECT_TRUE(eval("OP_GEST(\"A\")").logical());
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.script << "\n" << seen_;
  }
  EXPECT_EQ(logged("gest", "A"), 0);
}

TEST_F(RefPatternTest, DeleteRemovesAnUnreferencedUnit) {
  stand_on("M1");
  keys("\"D\"");
  then({});
  EXPECT_TRUE(eval("OP_GEST(\"D\")").logical());
  EXPECT_TRUE(deleted("M1"));
  EXPECT_EQ(logged("gest", "S"), 1);
}

// Receipts, issues and the other documents are not catalogued here: their
// checks are skipped, and the stock lots still name D1.
TEST_F(RefPatternTest, DeleteRefusedWhileAStockLotNamesTheUnit) {
  stand_on("D1");
  keys("\"D\"");
  then({});
  EXPECT_TRUE(eval("OP_GEST(\"D\")").logical());
  EXPECT_NE(seen_.find("Gestiune existenta in Loturi de intrare/stoc. STERGERE ABANDONATA !"), std::string::npos)
      << seen_;
  EXPECT_FALSE(deleted("D1"));
  EXPECT_EQ(logged("gest", "S"), 0);
}

TEST_F(RefPatternTest, ExistenceTestReturnsNameAndCounter) {
  set_counter("M1", 7);
  rt().make_private("cName", xb::Value());
  rt().make_private("nUpd", xb::Value());
  struct Row { const char* key; bool soft, found; const char* name; int upd; };
  const Row rows[] = {
      {"D1", false, true, "Depozit", 0},
      {"M1", false, true, "Magazin", 7},
      {"X", false, false, "", 0},
      {"E", true, false, "Magazin", 7},  // soft seek: the next key's record
  };
  for (const Row& r : rows) {
    rt().settings().softseek = r.soft;
    xb::Value found = eval(std::string("VF_GEST(\"") + r.key + "\", @cName, @nUpd)");
    rt().settings().softseek = false;
    EXPECT_EQ(found.logical(), r.found) << r.key;
    EXPECT_EQ(rt().var("cName")->deref().str(), padr_text(r.name, 30)) << r.key;
    EXPECT_EQ(static_cast<int>(rt().var("nUpd")->deref().n()), r.upd) << r.key;
  }
}

// Opened from elsewhere (not the table's own browse) the view asks for any
// key, or with a mouse offers only Fx and Esc, and PgDn just ends it.
TEST_F(RefPatternTest, ViewFromAnotherModuleWaitsForAnyKey) {
  stand_on("M1");
  struct Row { bool mouse; const char* bottom; };
  for (Row r : {Row{false, "Tastati orice pentru continuare"}, Row{true, "Fx   Esc"}}) {
    H_MPRESENT(r.mouse);
    seen_.clear();
    idles_ = 0;
    then({"PgDn"});
    EXPECT_TRUE(eval("OP_GEST(\"V\")").logical());
    EXPECT_NE(seen_.find("VIZUALIZARE GESTIUNE"), std::string::npos) << seen_;
    EXPECT_NE(seen_.find("Magazin"), std::string::npos) << seen_;
    EXPECT_NE(seen_.find(r.bottom), std::string::npos) << seen_;
    EXPECT_EQ(idles_, 1);
  }
}

TEST_F(RefPatternTest, PersonsSaveWithAndWithoutRelatedRecords) {
  for (const char* key : {"P1", "P2"}) {
    ASSERT_TRUE(H_USEALIAS("per"));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->seek(xb::Value(key), false).ok() && t->found());
    keys("Ctrl-Y \"Nume nou\" Ctrl-W Enter");
    EXPECT_TRUE(eval("OP_PER(\"E\")").logical());
    EXPECT_EQ(stored(dir_, schema::per(), key, "NUME").str(), padr_text("Nume nou", 30)) << key;
    EXPECT_EQ(static_cast<int>(stored(dir_, schema::per(), key, "NB_UPD").n()), 1) << key;
  }
}

// Enter in the pick list types the code back: after the clear-field key,
// with the kind before it, or followed by Enter when asked to.
TEST_F(RefPatternTest, PickListTypesTheChosenCode) {
  struct Row { const char* call; std::vector<int> typed; bool chosen; };
  const Row rows[] = {
      {"HLP_GEST(5, 10, 20, .F., 'G')", {con::K_CTRL_Y, 'G', '-', 'D', '1'}, true},
      {"HLP_GEST(5, 10, 20, .T.)", {con::K_CTRL_Y, 'D', '1', con::K_ENTER}, true},
      {"HLP_GEST(5, 10, 20, .F., 'G', .F.)", {'G', '-', 'D', '1'}, true},
  };
  for (const Row& r : rows) {
    keys("Enter");
    EXPECT_EQ(eval(r.call).logical(), r.chosen) << r.call;
    std::vector<int> typed;
    for (int k; (k = H_INKEY(std::nullopt)) != 0;) typed.push_back(k);
    EXPECT_EQ(typed, r.typed) << r.call;
  }
  keys("Esc");
  EXPECT_FALSE(eval("HLP_GEST(5, 10, 20, .T.)").logical());
}

// The browse with its menu bar: "Modificare " edits the highlighted row,
// Esc leaves.
TEST_F(RefPatternTest, TheBrowseEditsTheHighlightedRow) {
  H_MPRESENT(false);
  keys("Right Enter Ctrl-Y \"Depozit B\" Ctrl-W Enter");
  then({"Esc"});
  EXPECT_TRUE(eval("OP_GEST(\"\")").logical());
  EXPECT_NE(seen_.find("Gestiuni"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Modificare"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Depozit B"), std::string::npos) << seen_;
  EXPECT_EQ(name_of("D1"), padr_text("Depozit B", 30));
}

// From its own browse the view pages with PgDn/PgUp through the rows and
// ends on any other key, back on the bar.
TEST_F(RefPatternTest, ViewFromTheBrowsePagesThroughTheRows) {
  H_MPRESENT(false);
  keys("Enter");
  std::vector<std::string> views;
  int idle = 0;
  vb_->set_idle_hook([&](con::VirtualBackend& vb) {
    std::string now = screen();
    const char* next[] = {"PgDn", "PgDn", "PgUp", "Esc", "Esc"};
    if (now.find("VIZUALIZARE GESTIUNE") != std::string::npos &&
        now.find("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire") != std::string::npos)
      views.push_back(now.find("Magazin ") != std::string::npos && now.find("Cod: M1") != std::string::npos ? "M1" : "D1");
    if (idle < 5) vb.push_script(next[idle++]);
  });
  EXPECT_TRUE(eval("OP_GEST(\"\")").logical());
  // PgDn to M1; PgDn past the last row ends the view; back on the bar.
  EXPECT_EQ(views, (std::vector<std::string>{"D1", "M1"}));
}

// A field after NB_UPD is the users' own: read, shown and written with the
// record.
TEST_F(RefPatternTest, SupplementaryFieldsAreEditedWithTheRecord) {
  (void)areas().close_all();
  schema::TableLayout sect = schema::sect();
  sect.fields.push_back({"ZONA", 'C', 10, 0});
  ASSERT_TRUE(schema::create_table(sect, dir_).ok());
  ASSERT_TRUE(append(dir_, sect, {{{"COD", xb::Value("S1")}, {"DENUM", xb::Value("Vanzari")}}}).ok());
  ASSERT_TRUE(H_USEALIAS("sect"));
  keys("Down Down Down Down Ctrl-Y \"Nord\" Ctrl-W");
  then({"Enter"});
  EXPECT_TRUE(eval("OP_SECT(\"E\")").logical());
  EXPECT_NE(seen_.find("Zona"), std::string::npos) << seen_;
  EXPECT_EQ(stored(dir_, sect, "S1", "ZONA").str(), padr_text("Nord", 10));
  EXPECT_EQ(static_cast<int>(stored(dir_, sect, "S1", "NB_UPD").n()), 1);
}

// "D" to the memo question opens the observations window; Ctrl W keeps
// the text, and the answer goes back to "N".
TEST_F(RefPatternTest, ObservationsAreWrittenThroughTheMemoWindow) {
  H_MPRESENT(false);
  ASSERT_TRUE(H_USEALIAS("tari"));
  keys("\"FR\" Enter \"Franta\" Enter \"0033\" Enter \"1\" Enter \"D\"");
  then({"\"Vin bun\" Ctrl-W", "Ctrl-W", "Enter"});
  EXPECT_TRUE(eval("OP_TARI(\"A\")").logical());
  EXPECT_NE(seen_.find("Observatii"), std::string::npos) << seen_;
  xb::Value obs = stored(dir_, schema::tari(), "FR", "OBS");
  ASSERT_TRUE(obs.is_string());
  EXPECT_NE(obs.str().find("Vin bun"), std::string::npos) << obs.str();
  EXPECT_EQ(stored(dir_, schema::tari(), "FR", "DENUM").str(), padr_text("Franta", 20));
}

}  // namespace
}  // namespace vd::reftest
