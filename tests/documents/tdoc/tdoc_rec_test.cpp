// Document types: the record buffer and the edit protocol's save.
#include <functional>

#include "documents/tdoc/tdoc_rec.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/data/update.h"
#include "tests/documents/journals/tjur_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::test {

namespace {

class TdocRecTest : public JournalsTest {
 protected:
  // Returns the string held by the named program variable after following its reference, or ""
  // when the variable is absent or holds no string, so "" alone cannot tell an empty string from a
  // missing variable.
  std::string var(const char* name) {
    const xb::Value* v = program().var(name);
    return v && v->deref().is_string() ? v->deref().str() : std::string();
  }
  // A missing or non-numeric variable yields -1, which none of the counts checked here can take,
  // so such a variable shows up as a mismatch.
  double num(const char* name) {
    const xb::Value* v = program().var(name);
    return v && v->deref().is_number() ? v->deref().n() : -1;
  }
  void set(const char* name, xb::Value v) { program().assign(name, std::move(v)); }
  // Positions tdoc on the record number and reads it into the buffer.
  void read(uint32_t recno) {
    ASSERT_TRUE(open("tjur"));
    ASSERT_TRUE(open("tdoc")->go_to(recno).ok());
    TDOC_READ();
  }
  std::string descr() {
    xb::Value v;
    (void)open("tdoc")->get("DESCR", &v);
    return v.is_string() ? v.str() : std::string();
  }
  // Builds a descriptor by putting each named part through H_PUTSUBMEMO in the given order; a
  // refused part fails the test but the later parts are still added.
  static std::string memo(std::initializer_list<std::pair<const char*, const char*>> parts) {
    std::string m;
    for (const auto& [name, text] : parts) EXPECT_TRUE(H_PUTSUBMEMO(m, name, text));
    return m;
  }
};

// After TDOC_INIT the string fields are blanks of their widths (5 journal, 1 model, 30 name, 3,
// 10), the descriptor is empty, the page values are 62, 6 and 1, and no journal name is held.
TEST_F(TdocRecTest, InitGivesTheEmptyTypeAndTheDefaultPage) {
  TDOC_INIT();
  EXPECT_EQ(var("TDOC_NRJUR"), "     ");
  EXPECT_EQ(var("TDOC_MODEL"), " ");
  EXPECT_EQ(var("TDOC_DENUM"), std::string(30, ' '));
  EXPECT_EQ(var("TDOC_EMIT"), "   ");
  EXPECT_EQ(var("TDOC_OK"), std::string(10, ' '));
  EXPECT_EQ(var("TDOC_DESCH"), "D");
  EXPECT_EQ(var("TDOC_DESCR"), "");
  EXPECT_EQ(num("TDOC_LUPG"), 62);
  EXPECT_EQ(num("TDOC_MDRP"), 6);
  EXPECT_EQ(num("TDOC_NREX"), 1);
  EXPECT_EQ(var("TJUR_DENUM"), "");
}

// Type 1 carries a page text of ten three-character numbers; type 2 carries a one-character text,
// which the read decodes to the same page values as TDOC_INIT.
TEST_F(TdocRecTest, ReadDecodesThePageAndFindsTheJournal) {
  add_journals({{"MV"}});
  add_types({{"MV   ", "FACT ", "A", memo({{"PgDescr:", " 70 80 60 70  3  5 10 11  4  5"}, {"MODEL", "x"}})},
             {"MR   ", "NIR  ", "B", memo({{"PgDescr:", "1"}})}});
  read(1);
  EXPECT_EQ(var("TDOC_COD"), "FACT ");
  EXPECT_EQ(num("TDOC_LUPG"), 70);
  EXPECT_EQ(num("TDOC_MDRP"), 5);
  EXPECT_EQ(num("TDOC_NREX"), 1);  // 30 characters: one copy
  // The journal name is checked only on its first nine characters.
  EXPECT_EQ(var("TJUR_DENUM").substr(0, 9), "Jurnal MV");
  read(2);  // no journal MR; a page text of another length
  EXPECT_EQ(var("TJUR_DENUM"), "");
  EXPECT_EQ(num("TDOC_LUPG"), 62);
  EXPECT_EQ(num("TDOC_NREX"), 1);
}

// For each model, the buffer is written and its stored descriptor is checked section by section.
// Model A keeps all seven sections, B keeps MODEL, FORMULE and INITIALIZARE, and blank keeps only
// CONTARE and INITIALIZARE, with no page text.
TEST_F(TdocRecTest, WriteKeepsWhatTheModelUsesAndThePage) {
  add_journals({{"MV"}});
  const std::string all = memo({{"MACHETA", "P"}, {"TXTLIBER", "T"}, {"VALIDARE", "V"}, {"MODEL", "M"},
                                {"FORMULE", "F"}, {"CONTARE", "C"}, {"INITIALIZARE", "I"}});
  add_types({{"MV   ", "FACT ", "A", all}});
  struct Case {
    const char* model;
    std::vector<const char*> kept, emptied;
    bool page;
  } cases[] = {
      {"A", {"MACHETA", "TXTLIBER", "VALIDARE", "MODEL", "FORMULE", "CONTARE", "INITIALIZARE"}, {}, true},
      {"B", {"MODEL", "FORMULE", "INITIALIZARE"}, {"MACHETA", "TXTLIBER", "VALIDARE", "CONTARE"}, true},
      {" ", {"CONTARE", "INITIALIZARE"}, {"MACHETA", "TXTLIBER", "VALIDARE", "MODEL", "FORMULE", "PgDescr:"}, false},
  };
  for (const Case& c : cases) {
    read(1);
    set("TDOC_DESCR", xb::Value(all + memo({{"PgDescr:", "999"}})));
    set("TDOC_MODEL", xb::Value(c.model));
    set("TDOC_DENUM", xb::Value("Factura"));
    set("TDOC_DESCH", xb::Value("N"));
    set("TDOC_NREX", xb::Value::num(3));
    set("TDOC_MSUS", xb::Value::num(4));
    // The table is taken before the update block, so that the lock, the commit and the later
    // unlock act on the same table.
    dbf::Table* t = open("tdoc");
    {
      // The buffer's write inside the update its callers' saves open.
      Update update("MODIFICARE");
      ASSERT_TRUE(update.ok());
      // The record stays locked until after update.end(); it is released only once the update is
      // closed.
      ASSERT_TRUE(t->lock_record(1).ok());
      ASSERT_TRUE(TDOC_WRITE()) << c.model;
      ASSERT_TRUE(t->commit().ok());
      update.end();
    }
    ASSERT_TRUE(t->unlock_record(1).ok());
    const std::string d = descr();
    for (const char* s : c.kept) EXPECT_FALSE(H_GETSUBMEMO(d, s).empty()) << c.model << " " << s;
    for (const char* s : c.emptied) EXPECT_TRUE(H_GETSUBMEMO(d, s).empty()) << c.model << " " << s;
    // The "999" placed in the buffer is replaced by a text built from the page fields: the fifth
    // value follows TDOC_MSUS (4 here, against the default 2) and the last follows TDOC_NREX (3).
    EXPECT_EQ(H_GETSUBMEMO(d, "PgDescr:"), c.page ? " 62 96 56 78  4  4 12 12  6  6  3" : "") << c.model;
    TDOC_INIT();
    read(1);  // the round trip
    EXPECT_EQ(var("TDOC_MODEL"), c.model);
    // The name is read back padded to its 30-character width: 7 letters plus 23 blanks.
    EXPECT_EQ(var("TDOC_DENUM"), std::string("Factura") + std::string(23, ' '));
    EXPECT_EQ(var("TDOC_DESCH"), "N");
    // With no page text stored, the read falls back to the defaults, 1 and 2.
    EXPECT_EQ(num("TDOC_NREX"), c.page ? 3 : 1);
    EXPECT_EQ(num("TDOC_MSUS"), c.page ? 4 : 2);
    // The read puts the stored descriptor into the buffer as it stands, with no changes.
    EXPECT_EQ(var("TDOC_DESCR"), d);
  }
}

// A TXTLIBER of 99950 characters plus its header goes past the limit. Both the bare write and the
// save refuse it, leaving the descriptor and the name ("Tip ...") as the fixture stored them.
TEST_F(TdocRecTest, ADescriptorOverTheLimitIsNotWritten) {
  add_journals({{"MV"}});
  add_types({{"MV   ", "FACT ", "A", memo({{"CONTARE", "C"}})}});
  read(1);
  const std::string before = descr();
  set("TDOC_DESCR", xb::Value(memo({{"TXTLIBER", std::string(99950, 'x').c_str()}})));
  set("TDOC_DENUM", xb::Value("Alt nume"));
  ASSERT_TRUE(open("tdoc")->lock_record(1).ok());
  EXPECT_FALSE(TDOC_WRITE());
  ASSERT_TRUE(open("tdoc")->unlock_record(1).ok());
  EXPECT_FALSE(tdoc_save("Modificare"));
  EXPECT_EQ(descr(), before);
  EXPECT_EQ(field("tdoc", "DENUM").substr(0, 4), "Tip ");
  // The refusal leaves two batch lines; only the first one is checked here.
  ASSERT_EQ(batch_lines().size(), 2u);
  EXPECT_EQ(batch_lines()[0], "*** Depasire lungime sir descriptor");
}

// Between the read and the save, each case changes or deletes the type or its journal. The save
// goes through only when neither one's NB_UPD has moved since the read. Type 2 has a blank
// journal, so a change to MV's counter does not stop that save.
TEST_F(TdocRecTest, SaveChecksBothCountersAndWraps) {
  add_journals({{"MV"}, {"MR"}});
  add_types({{"MV   ", "FACT ", "A", ""}, {"     ", "GEN  ", " ", ""}});
  struct Case {
    const char* what;
    uint32_t recno;
    std::function<void()> meanwhile;
    bool saved;
  };
  // Builds the in-between action. It stands on type record 1 and changes field f to v; a null
  // field name is the deletion case, which the recall loop below undoes.
  auto on_type = [this](const char* f, xb::Value v) {
    return [this, f, v] {
      ASSERT_TRUE(open("tdoc")->go_to(1).ok());
      change("tdoc", f, v);
    };
  };
  // This is the same builder for journal MV's record.
  auto on_journal = [this](const char* f, xb::Value v) {
    return [this, f, v] {
      ASSERT_TRUE(go_journal("MV"));
      change("tjur", f, v);
    };
  };
  const Case cases[] = {
      {"nothing changed", 1, [] {}, true},
      {"type counter", 1, on_type("NB_UPD", xb::Value::num(7)), false},
      {"type deleted", 1, on_type(nullptr, {}), false},
      {"journal counter", 1, on_journal("NB_UPD", xb::Value::num(4)), false},
      {"journal deleted", 1, on_journal(nullptr, {}), false},
      {"blank journal", 2, on_journal("NB_UPD", xb::Value::num(5)), true},
  };
  for (const Case& c : cases) {
    read(c.recno);
    // This is the counter as the read saw it; a save that goes through must raise it by exactly
    // one.
    const double nb = num("TDOC_NB_UPD");
    set("TDOC_DENUM", xb::Value(c.what));
    c.meanwhile();
    EXPECT_EQ(tdoc_save("Modificare"), c.saved) << c.what;
    ASSERT_TRUE(open("tdoc")->go_to(c.recno).ok());
    // The stored name begins with the case's text only when the save went through.
    EXPECT_EQ(field("tdoc", "DENUM").substr(0, std::string(c.what).size()) == c.what, c.saved) << c.what;
    if (c.saved) {
      EXPECT_EQ(num("TDOC_NB_UPD"), nb + 1) << c.what;
    } else {
      EXPECT_EQ(batch_lines().back(), "*** Modificari de alt utilizator. MODIFICARE ABANDONATA !") << c.what;
    }
    // Back to a live type on a live journal.
    for (const char* alias : {"tdoc", "tjur"}) {
      // The repair runs outside the journal, so that bringing the records back leaves no trace in
      // the event log.
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(open(alias)->go_to(1).ok());
      dbf::Table* t = open(alias);
      ASSERT_TRUE(t->lock_record(1).ok());
      // Recall brings back a deleted record; on a record that is still live it changes nothing, so
      // each case starts from two live records.
      ASSERT_TRUE(t->recall().ok());
      ASSERT_TRUE(t->commit().ok());
      ASSERT_TRUE(t->unlock_record(1).ok());
    }
  }
  read(1);
  // The counter is set to 999 on disk before the read, so the buffer starts at 999; the save then
  // stores 0, not 1000.
  change("tdoc", "NB_UPD", xb::Value::num(999));
  read(1);
  EXPECT_TRUE(tdoc_save("Modificare"));
  xb::Value nb;
  (void)open("tdoc")->get("NB_UPD", &nb);
  EXPECT_EQ(nb.n(), 0);
}

}  // namespace

}  // namespace vd::test

// Two stations on one data directory editing one type: the save of the
// station whose read the other's save overtook is refused by the counter.
namespace vd::test {

namespace {

#ifdef TDOC_STATION
// The other station saves first and takes the counter from 0 to 1, so this station's buffer, still
// at 0, is refused. After a fresh read this station saves at 2, and the other's buffer at 1 is now
// the stale one.
TEST_F(TdocRecTest, SecondStationEditingATypeIsRefusedByItsCounter) {
  add_journals({{"MV"}});
  add_types({{"MV   ", "FACT ", "A", ""}});
  read(1);
  {
    vdtest::CommandStation other(TDOC_STATION);
    ASSERT_EQ(other("begin " + dir_.path()), "OK");
    // Underscores stand for blanks, so this key reaches the station as "MV   FACT A".
    ASSERT_EQ(other("read MV___FACT_A"), "OK");
    EXPECT_EQ(other("save Facturi"), "OK");
    set("TDOC_DENUM", xb::Value("Altceva"));
    EXPECT_FALSE(tdoc_save("Modificare"));
    EXPECT_EQ(batch_lines().back(), "*** Modificari de alt utilizator. MODIFICARE ABANDONATA !");
    read(1);  // read anew: this station's save goes through, the other's stale buffer is refused
    EXPECT_EQ(num("TDOC_NB_UPD"), 1);
    set("TDOC_DENUM", xb::Value("Vanzari"));
    EXPECT_TRUE(tdoc_save("Modificare"));
    EXPECT_EQ(other("save Inca"), "ERR *** Modificari de alt utilizator. MODIFICARE ABANDONATA !");
  }
  read(1);
  EXPECT_EQ(var("TDOC_DENUM").substr(0, 7), "Vanzari");
  EXPECT_EQ(num("TDOC_NB_UPD"), 2);
}
#endif

}  // namespace

}  // namespace vd::test
