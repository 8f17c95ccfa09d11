// Table access by alias, save lists, retries and their questions, access
// modes, keys and run-time catalogue entries, in one process (another
// handle of this process refuses as another station would).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "framework/data/damage_text.h"
#include "framework/data/journal_gate.h"
#include "framework/session/batch.h"
#include "platform/xbase/text.h"
#include "tests/framework/data/catalog_fixture.h"
#include "tests/framework/test_support.h"

namespace vd::test {
namespace {

class NetlibTest : public FrameworkTest {
 protected:
  // Each test starts from a freshly built data directory holding the standard records, with the
  // framework begun on it, so the catalogue entries art, apl, comp and lst resolve to files there.
  void SetUp() override {
    FrameworkTest::SetUp();
    build_database(dir(), standard_records());
    H_BEGIN(dir());
  }

  const std::string& dir() const { return data_.dir(); }
  // Resolves the alias to its catalogue area and returns that area's table; callers use it only
  // after the alias has been opened.
  dbf::Table* table(const std::string& alias) { return areas().table(areas().area_of(alias)); }
  // Reads COD from the current area's table with trailing blanks cut. "A2   " gives "A2". An
  // all-blank value gives "" because find_last_not_of returns npos and npos + 1 wraps to 0. A
  // value that is not a string gives "?".
  std::string cod() {
    xb::Value v;
    EXPECT_TRUE(areas().table()->get("COD", &v).ok());
    return v.is_string() ? v.str().substr(0, v.str().find_last_not_of(' ') + 1) : "?";
  }
  // Holds ART.DBF open exclusively, as another station would.
  std::unique_ptr<dbf::Table> hold_exclusive() {
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir() + "ART", {true, false}, &t).ok());
    return t;
  }

  // Scratch directory for the test's files; dir() returns its path, and the tests append file
  // names straight onto it.
  TempDir data_;
};

TEST_F(NetlibTest, OpensInTheEntrysAreaWithItsIndexesOnTheFirstRecord) {
  xb::Value save = xb::Value::array();
  // With a save list the open records one entry per table it opened; the close below, given an
  // empty alias list and the same list, closes the table and empties the list again.
  ASSERT_TRUE(H_USEALIAS("art", save));
  int art = catalog_entry("art");
  EXPECT_EQ(areas().current(), art);
  dbf::Table* t = areas().table(art);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(areas().alias(art), "ART");
  // ART has two indexes; the open selects the first order and stands on record 1.
  EXPECT_EQ(t->order_count(), 2);
  EXPECT_EQ(t->order(), 1);
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_FALSE(t->exclusive());
  EXPECT_FALSE(t->read_only());
  EXPECT_EQ(save.arr().size(), 1u);
  H_CLOSEALIAS({}, save);
  EXPECT_FALSE(areas().used(art));
  EXPECT_TRUE(save.arr().empty());
}

TEST_F(NetlibTest, SaveListPutsBackWhatTheOperationFoundOpen) {
  ASSERT_TRUE(H_USEALIAS("art"));
  dbf::Table* t = table("art");
  ASSERT_TRUE(t->set_order(2).ok());
  ASSERT_TRUE(t->set_filter("COD <> \"A1\"").ok());
  ASSERT_TRUE(t->go_to(3).ok());
  // Area 7 is selected so the test can check that the guard also restores the selected area, not
  // only the table's state.
  areas().select(7);

  {
    // The guard opens apl and art for the operation. art was already open with order 2, a filter
    // and record 3, and all three come back when the guard leaves scope; apl, which was closed, is
    // closed again.
    AliasGuard op({"apl", "art"});
    ASSERT_TRUE(op.ok());
    EXPECT_EQ(op.save_list().arr().size(), 2u);
    EXPECT_EQ(t->order(), 1);  // order 1 for the operation
    // Clearing the filter and moving to the top inside the scope show the restore does not depend
    // on the operation leaving the table alone.
    EXPECT_TRUE(t->set_filter("").ok());
    EXPECT_TRUE(t->go_top().ok());
    EXPECT_TRUE(areas().used(catalog_entry("apl")));
  }

  EXPECT_FALSE(areas().used(catalog_entry("apl")));
  EXPECT_EQ(areas().current(), 7);
  EXPECT_EQ(t->order(), 2);
  EXPECT_EQ(t->filter_text(), "COD <> \"A1\"");
  EXPECT_EQ(t->recno(), 3u);
}

TEST_F(NetlibTest, RecordDeletedMeanwhileIsSteppedOver) {
  ASSERT_TRUE(H_USEALIAS("art"));
  dbf::Table* t = table("art");
  EXPECT_TRUE(t->set_order(0).ok());
  EXPECT_TRUE(t->go_to(2).ok());
  xb::Value save = xb::Value::array();
  // A second open of art with a save list records record 2, so the close can return to it.
  ASSERT_TRUE(H_USEALIAS("art", save));
  EXPECT_TRUE(t->go_to(2).ok());
  ASSERT_TRUE(H_RECLOCK());
  {
    // The deletion is made outside the journal gate, standing for a change another station wrote
    // straight into the file.
    const gate::Unjournaled other_station("another station's delete, made straight in the file");
    ASSERT_TRUE(t->mark_deleted().ok());
  }
  H_UNLOCK();
  // The close tries to return to record 2; as it is now deleted, the table ends on the next record
  // in natural order (order 0), record 3.
  H_CLOSEALIAS("art", save);
  EXPECT_EQ(t->recno(), 3u);
  EXPECT_EQ(t->order(), 0);
}

TEST_F(NetlibTest, CloseWithoutSaveListClosesTheAliasesOrTheCurrentArea) {
  ASSERT_TRUE(H_USEALIAS({"apl", "art"}));
  areas().select(catalog_entry("apl"));
  H_CLOSEALIAS("art");
  EXPECT_FALSE(areas().used(catalog_entry("art")));
  EXPECT_TRUE(areas().used(catalog_entry("apl")));
  // With no alias and no save list the close acts on the selected area, apl here.
  H_CLOSEALIAS();
  EXPECT_FALSE(areas().used(catalog_entry("apl")));
}

TEST_F(NetlibTest, UndefinedAliasEndsTheProgram) {
  // Batch mode lets end_message capture the program-ending message and its level instead of
  // showing it.
  batch(true);
  int level = -1;
  EXPECT_EQ(end_message([] { H_USEALIAS("nimic"); }, &level), "Fisierul: nimic nu este definit !");
  EXPECT_EQ(level, 1);
}

TEST_F(NetlibTest, MissingTableOrIndexEndsThroughTheErrorHandler) {
  batch(true);
  // Defines an entry whose table file does not exist in the data directory.
  H_NEWALIAS("lipsa", dir(), "LIPSA");
  int level = -1;
  EXPECT_EQ(end_message([] { H_USEALIAS("lipsa"); }, &level), "Fisierul " + dir() + "LIPSA.DBF NU exista !");
  EXPECT_EQ(level, 1);

  H_BEGIN(dir());  // the end gave the error handler back
  // Removing ART's second index makes the open fail on that index instead of on the table.
  std::filesystem::remove(dir() + "ART2.NTX");
  EXPECT_EQ(end_message([] { H_USEALIAS("art"); }, &level), "Fisierul " + dir() + "ART2.NTX NU exista !");
}

TEST_F(NetlibTest, OpenModes) {
  struct Case {
    const char* program;
    const char* entry;
    const char* asked;
    bool exclusive, read_only;
  };
  const Case cases[] = {
      {"W", "W", "", false, false},   {"W", "W", "E", true, false},  {"W", "W", "ER", true, true},
      {"W", "W", "SR", false, true},  {"R", "W", "W", false, false},  {"R", "W", "", false, true},
      {"W", "R", "W", false, true},   {"W", "R", "", false, true},   {"W", "W", "ES", false, false},
  };
  int art = catalog_entry("art");
  // The cases show that an entry mode R makes the open read-only even when W is asked, that asking
  // W lifts a program mode R, that E asks for exclusive use, ER and SR add read-only, and ES ends
  // shared and writable.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + c.entry + c.asked);
    H_SETACCESMODE(c.program);
    set_catalog_access_mode(art, c.entry);
    ASSERT_TRUE(H_USEALIAS("art", xb::Value(), c.asked));
    EXPECT_EQ(table("art")->exclusive(), c.exclusive);
    EXPECT_EQ(table("art")->read_only(), c.read_only);
    H_CLOSEALIAS("art");
  }
  EXPECT_EQ(H_SETACCESMODE("X"), "W");  // not a mode: unchanged
  EXPECT_EQ(H_SETACCESMODE(), "W");
}

TEST_F(NetlibTest, DefaultExclusiveApplies) {
  // With default_exclusive set, an open that asks for no mode is exclusive; asking S below
  // overrides it.
  areas().default_exclusive = true;
  ASSERT_TRUE(H_USEALIAS("art"));
  EXPECT_TRUE(table("art")->exclusive());
  H_CLOSEALIAS("art");
  ASSERT_TRUE(H_USEALIAS("art", xb::Value(), "S"));
  EXPECT_FALSE(table("art")->exclusive());
}

TEST_F(NetlibTest, WaitZeroIsOneAttemptWithoutAQuestion) {
  // held keeps ART.DBF open exclusively for the whole test, so every shared open attempt fails.
  auto held = hold_exclusive();
  std::string before = last_row();
  // The idle hook runs wherever the open would pause or wait for a key; failing inside it proves a
  // budget of 0 makes a single attempt.
  vb_->set_idle_hook([](con::VirtualBackend&) { ADD_FAILURE() << "waited"; });
  EXPECT_FALSE(H_USEALIAS("art", xb::Value(), "", 0));
  EXPECT_EQ(last_row(), before);  // the notice's row is put back
  EXPECT_FALSE(areas().used(catalog_entry("art")));
  // neterr records that the last open failed because the table was held.
  EXPECT_TRUE(areas().neterr);
}

TEST_F(NetlibTest, WhenTheBudgetIsSpentTheUserChoosesRetryOrAbandon) {
  auto held = hold_exclusive();
  int pauses = 0, questions = 0;
  // The hook tells a question, recognised by its " Reluare " button, from a pause between
  // attempts, whose notice sits on the last row naming the table's user name and the shared mode.
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    std::string row = last_row();
    if (screen_has(" Reluare ")) {
      EXPECT_TRUE(screen_has("Incerc sa deschid PARTAJAT fisierul Articole")) << b.dump();
      ++questions;
      if (questions == 1) b.push_key(13);   // " Reluare ": a fresh budget
      else b.push_key(27);                  // Esc: abandon
      return;
    }
    EXPECT_NE(row.find("Incerc sa deschid PARTAJAT fisierul Articole"), std::string::npos) << row;
    ++pauses;
  });
  EXPECT_FALSE(H_USEALIAS("art", xb::Value(), "", 3));
  EXPECT_EQ(questions, 2);
  // A budget of 3 gives 3 attempts with 2 pauses, then the question. Enter starts a second budget:
  // 3 more attempts and 2 more pauses, then a second question, answered with Esc. That is 4 pauses
  // and 2 questions in all, and the open fails.
  EXPECT_EQ(pauses, 4);  // 3 attempts, 2 pauses, per budget
}

// The question comes in the middle of keys the clerk typed ahead (an Esc
// among them): none of those answers it, whatever the answer they are all
// still there afterwards, first and in order, for the fields they were
// typed for; a retry that then gets the table goes on with them.
TEST_F(NetlibTest, KeysTypedBeforeTheQuestionDoNotAnswerItAndGoOnAfterIt) {
  struct Case {
    const char* name;
    int answer;  // pressed once the question is up
    bool opened;
  } cases[] = {{"retried once the other station let go", 13, true}, {"abandoned", 27, false}};
  // A budget of 1 is one attempt with no pause, so the very first hook call must already find the
  // question on screen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto held = hold_exclusive();
    int questions = 0;
    vb_->set_idle_hook([&](con::VirtualBackend& b) {
      ASSERT_TRUE(screen_has(" Reluare ")) << "the keys typed ahead were read before the question";
      ++questions;
      // The hold is released in both cases, so only the answer decides whether the retried open
      // succeeds.
      if (held) {
        EXPECT_TRUE(held->close().ok());
        held.reset();
      }
      b.push_key(c.answer);
      b.push_key('y');  // typed after the answer: behind those typed ahead
    });
    // '1' goes through the console's keyboard buffer and Esc, 'x' and Enter are pushed to the
    // backend, all before the open starts.
    con::console().keyboard("1");
    for (int key : {27, int{'x'}, 13}) vb_->push_key(key);
    EXPECT_EQ(H_USEALIAS("art", xb::Value(), "", 1), c.opened);
    EXPECT_EQ(questions, 1);
    vb_->set_idle_hook(nullptr);
    std::vector<int> after;
    while (int key = con::console().inkey(con::Wait::none())) after.push_back(key);
    EXPECT_EQ(after, (std::vector<int>{'1', 27, 'x', 13, 'y'}));
    // Closes art when the retry opened it, so the next case starts with it closed.
    if (areas().used(catalog_entry("art"))) H_CLOSEALIAS("art");
  }
}

// How many records the header of a table file counts.
uint32_t header_count(const std::string& file) {
  // Bytes 4 to 7 of the header hold the count as a little-endian 32-bit number. The top byte is
  // widened before its shift of 24, so a byte of 128 or more does not overflow int. Bytes a short
  // file cannot supply stay 0.
  std::ifstream in(file, std::ios::binary);
  unsigned char b[8] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  return b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24;
}

// A table shorter than its header's count (4 articles, the file cut in
// the middle of the third) is refused by name to a shared writer, on the
// screen or among an unattended run's messages, and nothing is written; a
// reader reads the two articles left.  The reindex under that exclusive open writes the
// count of the whole records back; its close tells the user and the event
// log.
TEST_F(NetlibTest, ShortTableIsRefusedUntilItsReindexRepairsIt) {
  // Turns the event log on, so the repair's entry can be read from HLOG at the end.
  H_LOGSTATE(true);
  const std::string art = dir() + "ART.DBF";
  std::string whole;
  {
    std::ifstream in(art, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  const char* refused =
      "Fisierul Articole este trunchiat: lipsesc 2 din 4 articole ! Refaceti indecsii (Reindexare baza de date) "
      "inainte de a-l folosi.";
  const char* told = "Articole trunchiat: 2 din 4 articole pierdute, antet corectat !";
  for (bool unattended : {false, true}) {
    SCOPED_TRACE(unattended ? "unattended" : "on the screen");
    // Each pass rewrites ART.DBF from the saved copy, so the unattended pass starts again from the
    // whole table.
    std::ofstream(art, std::ios::binary | std::ios::trunc) << whole;
    // 29 + 14 + 1 = 44 bytes are cut: the end mark, the whole fourth record and 14 of the third's
    // 29 bytes. That leaves two whole records while the header still counts 4.
    std::filesystem::resize_file(art, whole.size() - 29 - 29 / 2 - 1);  // records of 29 bytes, and the end mark
    ASSERT_EQ(header_count(art), 4u);
    H_GETACCESMODE({catalog_entry("art")});
    std::string screen;
    // The hook gathers every screen shown and dismisses each with Enter, so messages that wait for
    // a key do not block the test.
    vb_->set_idle_hook([&](con::VirtualBackend& b) {
      screen += b.dump();
      b.push_key(13);
    });
    batch(unattended);
    // A read-only open is let through and sees only the two whole records.
    ASSERT_TRUE(H_USEALIAS("art", xb::Value(), "R"));
    uint32_t n = 0;
    ASSERT_TRUE(table("art")->lastrec(&n).ok());
    EXPECT_EQ(n, 2u);
    H_CLOSEALIAS("art");
    // A default open and an explicit W open are both refused, and the header's count of 4 stays as
    // it was.
    for (const char* mode : {"", "W"}) {
      SCOPED_TRACE(std::string("mode \"") + mode + "\"");
      EXPECT_FALSE(H_USEALIAS("art", xb::Value(), mode));
      EXPECT_EQ(header_count(art), 4u);
      if (unattended) {
        EXPECT_EQ(batch_lines().back(), std::string("*** ") + refused);
      } else {
        // The bottom row holds the refusal whole, the remedy with it.
        EXPECT_NE(screen.find("Articole trunchiat ! Refaceti indecsii (Reindexare baza de date). ..."),
                  std::string::npos)
            << screen;
      }
    }
    ASSERT_TRUE(H_USEALIAS("art", xb::Value(), "E"));
    EXPECT_EQ(header_count(art), 4u) << "an exclusive open alone repairs nothing";
    // The reindex under the exclusive open is what writes the corrected count; it is checked after
    // the close, with batch mode off again.
    ASSERT_TRUE(table("art")->reindex().ok());
    H_CLOSEALIAS("art");
    batch(false);
    vb_->set_idle_hook(nullptr);
    EXPECT_EQ(header_count(art), 2u);
    if (unattended) {
      EXPECT_EQ(batch_lines().back(), std::string("*** ") + told);
    } else {
      EXPECT_NE(screen.find(told), std::string::npos) << screen;
    }
    // The event log's last record holds the repair; five of its fields, trimmed and joined with
    // '|', are compared as one row.
    std::unique_ptr<dbf::Table> log;
    ASSERT_TRUE(dbf::Table::open(dir() + "HLOG", {false, true}, &log).ok());
    ASSERT_TRUE(log->go_bottom().ok());
    std::string row;
    for (const char* f : {"SD01", "SD02", "SC01", "SC011", "SD03"}) {
      xb::Value v;
      ASSERT_TRUE(log->get(f, &v).ok());
      row += xb::text::trim(v.str()) + "|";
    }
    EXPECT_EQ(row, "O|>|art|Articole|Antet corectat la reindexare: 4 -> 2 articole (2 pierdute)|");
    // Once repaired, the table opens again with the default mode.
    ASSERT_TRUE(H_USEALIAS("art"));
    H_CLOSEALIAS("art");
  }
}

// A damaged index (garbage over its header, or emptied) refuses the open
// of its table naming the file, the damage in Romanian and the remedy; an
// unattended run, which meets it at every open of the table, says it once.
TEST_F(NetlibTest, ADamagedIndexIsRefusedInRomanianAndSaidOnceUnattended) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
    const char* said;
  };
  const Case cases[] = {
      {"garbage over the header",
       [](const std::string& path) {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         // 64 bytes of a fixed pattern are written over the start of the index, replacing its
         // header.
         for (int i = 0; i < 64; ++i) f.put(static_cast<char>((i * 37 + 11) & 0xFF));
       },
       "ART1.NTX este deteriorat (nu este un index NTX (semnatura "},
      {"an empty file", [](const std::string& path) { std::filesystem::resize_file(path, 0); },
       "ART1.NTX este deteriorat (nu este un index NTX (mai scurt decat antetul)) ! "},
  };
  const std::string ntx = dir() + "ART1.NTX";
  std::string whole;
  {
    std::ifstream in(ntx, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case first restores the saved index, so each damage is applied to a whole file.
    std::ofstream(ntx, std::ios::binary | std::ios::trunc) << whole;
    c.damage(ntx);
    batch(true);
    // Both opens fail, but batch_lines must grow by exactly one message.
    const size_t before = batch_lines().size();
    EXPECT_FALSE(H_USEALIAS("art"));
    EXPECT_FALSE(H_USEALIAS("art"));
    batch(false);
    ASSERT_EQ(batch_lines().size(), before + 1) << "said once";
    const std::string& line = batch_lines().back();
    EXPECT_EQ(line.rfind("*** Indexul ", 0), 0u) << line;
    EXPECT_NE(line.find(c.said), std::string::npos) << line;
    // Every refusal ends with " ! ", the shared remedy text and a period.
    EXPECT_NE(line.find(std::string(" ! ") + nl::kReindexRemedy + "."), std::string::npos) << line;
  }
  // With the index restored, art opens again.
  std::ofstream(ntx, std::ios::binary | std::ios::trunc) << whole;
  ASSERT_TRUE(H_USEALIAS("art"));
  H_CLOSEALIAS("art");
}

// The repair's message lives on the bottom row: a file whose name would
// push it past 80 columns is named there by its alias, whole in the row;
// the event log keeps the name and the whole text.
TEST_F(NetlibTest, TheRepairMessageFitsTheBottomRowWhateverTheFileIsCalled) {
  H_LOGSTATE(true);
  const std::string art = dir() + "ART.DBF";
  // The same 44-byte cut as above leaves two whole records of the four the header counts.
  std::filesystem::resize_file(art, std::filesystem::file_size(art) - 29 - 29 / 2 - 1);
  CatalogEntry e = catalog_get(catalog_entry("art"));
  // This long user name would push the repair message past 80 columns on the bottom row.
  e.user = "Nomenclatorul general de marfa";
  catalog_replace(catalog_entry("art"), e);
  H_GETACCESMODE({catalog_entry("art")});
  std::string row;
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    const std::string dump = b.dump();
    const size_t at = dump.find("trunchiat:");
    // Only the first screen showing "trunchiat:" is kept. The row runs from just after the
    // preceding newline up to the next one; on the first line rfind gives npos, and npos + 1 wraps
    // to 0, the dump's start.
    if (at != std::string::npos && row.empty()) {
      const size_t from = dump.rfind('\n', at) + 1;
      row = dump.substr(from, dump.find('\n', at) - from);
    }
    b.push_key(13);
  });
  ASSERT_TRUE(H_USEALIAS("art", xb::Value(), "E"));
  ASSERT_TRUE(table("art")->reindex().ok());
  H_CLOSEALIAS("art");
  vb_->set_idle_hook(nullptr);
  // The row names the file by its alias, ART, not by the long user name.
  EXPECT_NE(row.find("ART trunchiat: 2 din 4 articole pierdute, antet corectat !"), std::string::npos) << row;
  std::unique_ptr<dbf::Table> log;
  ASSERT_TRUE(dbf::Table::open(dir() + "HLOG", {false, true}, &log).ok());
  ASSERT_TRUE(log->go_bottom().ok());
  xb::Value shown, text;
  ASSERT_TRUE(log->get("SC011", &shown).ok() && log->get("SD03", &text).ok());
  // The log keeps the full user name in SC011 and the whole text in SD03.
  EXPECT_EQ(xb::text::trim(shown.str()), e.user);
  EXPECT_EQ(xb::text::trim(text.str()), "Antet corectat la reindexare: 4 -> 2 articole (2 pierdute)");
  EXPECT_TRUE(log->close().ok());
}

TEST_F(NetlibTest, RetryThatSucceedsOnceReleased) {
  auto held = hold_exclusive();
  // The hook frees the table at the first pause, so a later attempt within the default budget
  // opens it and neterr stays clear.
  vb_->set_idle_hook([&](con::VirtualBackend&) {
    if (held) {
      EXPECT_TRUE(held->close().ok());
      held.reset();
    }
  });
  ASSERT_TRUE(H_USEALIAS("art"));
  EXPECT_FALSE(areas().neterr);
}

TEST_F(NetlibTest, ExclusiveOpenNamesItsMode) {
  ASSERT_TRUE(H_USEALIAS("art"));  // this station holds it shared: an exclusive open is refused
  int seen = 0;
  vb_->set_idle_hook([&](con::VirtualBackend&) {
    EXPECT_NE(last_row().find("Incerc sa deschid EXCLUSIV fisierul ZZ"), std::string::npos) << last_row();
    ++seen;
  });
  areas().select(0);
  // The raw open asks for exclusive use; its notice names the table by the "ZZ" passed here, and
  // the hook must run once before it gives up.
  EXPECT_FALSE(H_NETUSE(dir() + "ART", "E", -2, "ZZ", "ARTX"));
  EXPECT_EQ(seen, 1);
}

TEST_F(NetlibTest, BatchModeAndQuietScopesNeverAsk) {
  auto held = hold_exclusive();
  // In batch mode, and inside a QuietRetries scope, the open must fail after its budget of 2
  // without the retry question ever appearing.
  vb_->set_idle_hook([this](con::VirtualBackend&) { EXPECT_FALSE(screen_has("Reluare")) << "a question was asked"; });
  batch(true);
  EXPECT_FALSE(H_USEALIAS("art", xb::Value(), "", 2));
  batch(false);
  {
    QuietRetries quiet;
    EXPECT_FALSE(H_USEALIAS("art", xb::Value(), "", 2));
  }
}

TEST_F(NetlibTest, SafeErase) {
  std::string file = dir() + "LUCRU.TMP";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(H_SAFEERASE(dir() + "lucru.tmp"));  // the engine's upper-case spelling
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(H_SAFEERASE(file));  // absent: nothing to do
}

TEST_F(NetlibTest, AccessModesOfEntries) {
  int art = catalog_entry("art"), comp = catalog_entry("comp"), lst = catalog_entry("lst");
  std::filesystem::remove(dir() + "LST.DBF");
  auto held = hold_exclusive();
  // art, held by another handle, gets R; comp, free, gets W; lst, whose table is gone, gets A.
  // Entry 999 lies outside the catalogue, and the call must still complete.
  H_GETACCESMODE({art, comp, lst, 999});
  EXPECT_EQ(catalog_access_mode(art), "R");
  EXPECT_EQ(catalog_access_mode(comp), "W");
  EXPECT_EQ(catalog_access_mode(lst), "A");
}

TEST_F(NetlibTest, NewSelectStartsAboveTheCatalogue) {
  // The first free area is 201; a table opened there moves the next one to 202. Once the catalogue
  // has 230 entries, the next is 231, above the catalogue.
  EXPECT_EQ(H_NEWSELECT(), 201);
  EXPECT_EQ(areas().current(), 201);
  ASSERT_TRUE(H_NETUSE(dir() + "ART"));
  EXPECT_EQ(H_NEWSELECT(), 202);
  while (catalog_size() < 230) catalog_append({});
  EXPECT_EQ(H_NEWSELECT(), 231);
}

TEST_F(NetlibTest, StationCode) {
  struct Case {
    const char* value;
    const char* want;
  };
  // The cases show the value losing its trailing blanks and keeping its last two characters, with
  // a single character padded by a blank. "ST01  " gives "01", "7" gives "7 ", and an unset or
  // blank value gives "".
  const Case cases[] = {{nullptr, ""}, {"", ""}, {"   ", ""}, {"7", "7 "},
                        {"A  ", "A "}, {"12", "12"}, {"ST01", "01"}, {"ST01  ", "01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) ::setenv("STATION", c.value, 1);
    else ::unsetenv("STATION");
    EXPECT_EQ(H_STATID(), c.want);
  }
}

TEST_F(NetlibTest, OperatingSystemNames) {
  EXPECT_EQ(H_OS(), "LINUX") << "a Linux station that names no system";
  EXPECT_EQ(H_OS("l"), "linux");
  ::setenv("OS", " Linux ", 1);
  EXPECT_EQ(H_OS("u"), "LINUX");
  ::setenv("H_OS", "Win", 1);
  EXPECT_EQ(H_OS("l"), "win");
  EXPECT_EQ(H_OS(), "Win");
  // H_STOS does not fall back to OS or H_OS: it stays empty until H_STOS itself is set.
  EXPECT_EQ(H_STOS(), "");
  ::setenv("H_STOS", " Lin ", 1);
  EXPECT_EQ(H_STOS("U"), "LIN");
  EXPECT_EQ(H_DBEXT(), ".DBF");
}

TEST_F(NetlibTest, IndexOrderByTheStartOfItsKey) {
  std::vector<dbf::Field> fields{{"COD", 'C', 5, 0}, {"DATA", 'D', 8, 0}, {"NR", 'N', 5, 0}};
  ASSERT_TRUE(dbf::Table::create(dir() + "DOC", fields).ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir() + "DOC", {true, false}, &t).ok());
  for (auto [file, key] : std::vector<std::pair<std::string, std::string>>{
           {"D1", "COD + STR(NR,5)"}, {"D2", "DESCEND(DTOS(DATA))"}, {"D3", "COD"}, {"D4", "STR(NR, 5)"}})
    ASSERT_TRUE(t->create_index({dir() + file, key}).ok());
  EXPECT_TRUE(t->close().ok());
  H_NEWALIAS("doc", dir(), "DOC", "Documente", std::vector<std::string>{"D1", "D2", "D3", "D4"}, "COD");
  ASSERT_TRUE(H_USEALIAS("doc"));
  // Spaces are ignored in the match: "COD+STR(" matches D1's "COD + STR(NR,5)".
  EXPECT_EQ(H_GETINDORD("COD+STR("), 1);
  EXPECT_EQ(H_GETINDORD("COD"), 3);  // the last that matches
  // Case is ignored, and the DESCEND( wrapper around D2's key is skipped.
  EXPECT_EQ(H_GETINDORD("dtos(data)"), 2);
  EXPECT_EQ(H_GETINDORD("STR(NR,5)"), 4);
  // No key starts with NR, so the result is 0, even though two keys contain it.
  EXPECT_EQ(H_GETINDORD("NR"), 0);
}

TEST_F(NetlibTest, KeyExistence) {
  ASSERT_TRUE(H_USEALIAS("art"));
  dbf::Table* t = table("art");
  EXPECT_TRUE(t->set_order(2).ok());
  EXPECT_TRUE(t->go_to(3).ok());
  // With a key and order 1, the call seeks in that order. On a hit the table stays on the found
  // record, while its own order 2 is put back.
  EXPECT_TRUE(H_VFCODE(xb::Value("A2"), xb::Value(), 1));
  EXPECT_EQ(cod(), "A2");
  EXPECT_EQ(t->order(), 2);  // the order comes back
  EXPECT_TRUE(t->go_to(3).ok());
  // On a miss the record it stood on is put back as well.
  EXPECT_FALSE(H_VFCODE(xb::Value("ZZ"), xb::Value(), 1));
  EXPECT_EQ(t->recno(), 3u);  // so does the record
  // With no key and order 0, the block picks the record, here the one whose COD is A4.
  EXPECT_TRUE(H_VFCODE(xb::Value(), rt().eval("{|| COD = \"A4\"}"), 0));
  EXPECT_EQ(cod(), "A4");
  EXPECT_TRUE(t->go_to(1).ok());
  EXPECT_FALSE(H_VFCODE(xb::Value(), rt().eval("{|| COD = \"Q\"}"), 0));
  EXPECT_EQ(t->recno(), 1u);
  batch(true);
  int level = -1;
  // A key and a block that disagree (the key finds A3, the block wants A1) end the program with
  // the message about damaged indexes.
  EXPECT_EQ(end_message([&] { H_VFCODE(xb::Value("A3"), rt().eval("{|| COD = \"A1\"}"), 1); }, &level),
            "Indecsii fisierului Articole distrusi !");
  EXPECT_EQ(level, 1);
}

TEST_F(NetlibTest, NewAliasAddsAndRedefinesEntries) {
  int size = catalog_size();
  H_NEWALIAS("lucru", dir() + "tmp", "LUCRU");
  int n = catalog_entry("lucru");
  EXPECT_EQ(n, size + 1);
  EXPECT_EQ(catalog_file_name(n), dir() + "tmp/LUCRU");
  EXPECT_EQ(catalog_user_name(n), "");
  EXPECT_EQ(catalog_access_mode(n), "W");
  EXPECT_TRUE(catalog_index_files(n).empty());
  // The script-side list of index files for the new entry has 8 slots even when no index is given.
  EXPECT_EQ(rt().eval("LEN(H_INDEXFILES[FIL_LUCRU])").n(), 8);

  xb::Value block = rt().eval("{|| COD}");
  H_NEWALIAS("lucru", "alt", "L2", "Lucru", std::vector<std::string>{"L2A", "L2B"}, "COD", "R", block);
  // Redefining an alias keeps its catalogue number and replaces its file, indexes, key, mode and
  // log key.
  EXPECT_EQ(catalog_entry("lucru"), n);
  EXPECT_EQ(catalog_file_name(n), dir() + "alt/L2");  // relative to the data directory
  EXPECT_EQ(catalog_index_files(n), (std::vector<std::string>{dir() + "alt/L2A", dir() + "alt/L2B"}));
  EXPECT_EQ(catalog_key(n), "COD");
  EXPECT_EQ(catalog_access_mode(n), "R");
  EXPECT_TRUE(catalog_log_key(n).is_block());
  // A redefinition with fewer arguments keeps the user name and key set before.
  H_NEWALIAS("lucru", dir(), "L3");
  EXPECT_EQ(catalog_user_name(n), "Lucru");  // kept
  EXPECT_EQ(catalog_key(n), "COD");

  batch(true);
  // art is opened first for the third error case, which redefines an entry whose table is open.
  ASSERT_TRUE(H_USEALIAS("art"));
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { H_NEWALIAS("x", "", "X"); }, "h_NewAlias(...) cu parametrii eronati"},
      {[&] { H_NEWALIAS("x", dir(), "X", "", std::vector<std::string>{"X1"}); }, "h_NewAlias(...) fara cheia primara !"},
      {[&] { H_NEWALIAS("art", dir(), "ART"); }, "h_NewAlias(...) apelat peste un fisier deschis !"},
      {[&] {
         // Appending to H_FILEKEY alone before the next definition leads to the incoherence
         // message.
         rt().eval("AADD(H_FILEKEY, \"\")");
         H_NEWALIAS("x", dir(), "X");
       },
       "Incoerenta in tabela sistem descriptoare de fisiere !"},
  };
  for (const Case& c : cases) {
    int level = -1;
    EXPECT_EQ(end_message(c.call, &level), c.message);
    EXPECT_EQ(level, 1);
  }
}

TEST_F(NetlibTest, RecordImagesCopyRecords) {
  // The primitives tried on their own: their callers write inside updates.
  const gate::Unjournaled alone("the case tries the primitives on their own");
  EXPECT_TRUE(H_GETREC().is_nil());  // nothing open here
  ASSERT_TRUE(H_USEALIAS("art"));
  dbf::Table* t = table("art");
  EXPECT_TRUE(t->go_to(2).ok());
  xb::Value image = H_GETREC();
  ASSERT_TRUE(image.is_hash());
  EXPECT_EQ(image.hash_ptr()->get(xb::Value("COD"))->str(), "A2   ");
  // The clone appends a copy of record 2 after the four records and stands on it, record 5.
  ASSERT_TRUE(H_CLONEREC());
  EXPECT_EQ(t->recno(), 5u);
  EXPECT_EQ(cod(), "A2");
  xb::Value other = xb::Value::hash();
  // Hash keys are matched to fields without regard to case: "cod" sets COD.
  other.hash_ptr()->set(xb::Value("cod"), xb::Value("B9"));
  other.hash_ptr()->set(xb::Value("NB_UPD"), xb::Value("not a number"));  // skipped
  // NOPE names no field and does not stop the write.
  other.hash_ptr()->set(xb::Value("NOPE"), xb::Value(1.0 == 1.0));
  ASSERT_TRUE(H_PUTREC(other));
  EXPECT_EQ(cod(), "B9");
  // An empty hash writes nothing and the call returns false.
  EXPECT_FALSE(H_PUTREC(xb::Value::hash()));
  H_UNLOCK();
  EXPECT_TRUE(t->go_bottom().ok());
  // Skipping past the last record leaves no current record.
  EXPECT_TRUE(t->skip(1).ok());
  EXPECT_TRUE(H_GETREC().is_nil());  // no current record
}

TEST_F(NetlibTest, ScriptsUseTheSameFunctions) {
  EXPECT_TRUE(rt().eval("H_USEALIAS({\"apl\", \"art\"}, NIL, \"R\")").logical());
  EXPECT_TRUE(table("art")->read_only());
  rt().make_public("ASAVE");
  rt().assign("ASAVE", xb::Value::array());
  EXPECT_TRUE(rt().eval("H_USEALIAS(\"art\", ASAVE)").logical());
  // Each save-list entry holds four elements.
  EXPECT_EQ(rt().eval("LEN(ASAVE[1])").n(), 4);
  rt().eval("H_CLOSEALIAS(NIL, ASAVE)");
  EXPECT_EQ(rt().eval("LEN(ASAVE)").n(), 0);
  // Called from a script, the lookup finds art's DEN index as order 2.
  EXPECT_EQ(rt().eval("H_GETINDORD(\"DEN\")").n(), 2);
  EXPECT_EQ(rt().eval("H_NEWSELECT()").n(), 201);
  EXPECT_EQ(rt().eval("H_DBEXT()").str(), ".DBF");
}

}  // namespace
}  // namespace vd::test
