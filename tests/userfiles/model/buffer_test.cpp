// The record buffer: its variables scoped to the operation, emptied by
// SAL_INIT, filled by SAL_READ and written by SAL_WRITE with the update
// counter wrapping and memos left alone when unchanged.
#include <fcntl.h>
#include <sys/stat.h>

#include "framework/data/journal_gate.h"
#include "platform/xbase/text.h"
#include "tests/userfiles/model/sal_fixture.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;

// The result keeps nanoseconds, so a rewrite in the same second as the ageing still shows up as a
// different time.
timespec mtime_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}

// Both the seconds and the nanoseconds must match for two times to count as the same.
bool same_time(timespec a, timespec b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The file's modification time put well in the past.
void age(const std::string& path) {
  // The first element is the access time and the second the modification time. Both are set to one
  // fixed value, so any later write changes the modification time.
  const timespec old[2] = {{946684800, 0}, {946684800, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), old, 0);
}

// Once the private scope closes, the buffer's own variables (K1B and the counters) are gone. K1A
// was public before the scope, so it outlives the scope, but create_buffer has emptied it.
TEST_F(SalTest, BufferVariablesBelongToTheOperation) {
  use(1, "k1");
  set_var("K1A", V("public"));
  {
    // The scope must exist before create_buffer so that the new variables are created private to
    // the operation.
    xb::Runtime::PrivateScope operation(rt());
    create_buffer();
    EXPECT_TRUE(buffer_value("K1A").is_nil());  // the enclosing variable, emptied
    EXPECT_TRUE(buffer_value("K1B").is_nil());
    for (const char* name : {"SAL_NB_UPD", "SECT_NB_UPD", "SECT_DENUM", "GETN_SECT", "PER_NB_UPD", "GETN_PER"})
      EXPECT_NE(rt().var(name), nullptr) << name;
    set_buffer_value("K1B", V("x"));
  }
  EXPECT_EQ(rt().var("K1B"), nullptr);
  EXPECT_EQ(rt().var("SAL_NB_UPD"), nullptr);
  EXPECT_TRUE(buffer_value("K1A").is_nil());  // the public stays, emptied
}

TEST_F(SalTest, InitEmptiesEveryFieldByItsTypeAndThenRunsTheInitialisationFormulas) {
  use(1, "k1");
  xb::Runtime::PrivateScope operation(rt());
  create_buffer();
  // Every field first gets a non-empty value, so each check after SAL_INIT shows a real emptying.
  // The character field K1A becomes four spaces, the number 0, the date empty, the memo an empty
  // string.
  const std::pair<const char*, V> before[] = {{"K1A", V("ABCD")}, {"K1B", V("Vechi")}, {"K1N", V::num(7)},
                                              {"K1D", V(xb::Date::from_ymd(2024, 5, 6))}, {"K1M", V("nota")}};
  for (const auto& [code, v] : before) set_buffer_value(code, v);
  rt().eval("SAL_INIT()");
  EXPECT_EQ(text(buffer_value("K1A")), "    ");
  EXPECT_EQ(buffer_value("K1N").n(), 0);
  EXPECT_TRUE(buffer_value("K1D").date().empty());
  EXPECT_EQ(text(buffer_value("K1M")), "");
  EXPECT_EQ(buffer_value("SAL_NB_UPD").n(), 0);
  // K1B's initialisation formula ('Nou'), run by the record window's own
  // ART_INIT after the emptying.
  EXPECT_EQ(xb::text::rtrim(text(buffer_value("K1B"))), "Nou");
}

// K1B comes back padded to its stored width of 20. The closed K1X and the column-less K1Z stay
// nil, and K1Z is named in the messages.
TEST_F(SalTest, ReadCopiesTheRecordAndNamesMissingColumns) {
  use(1, "k1");
  ASSERT_TRUE(table("k1")->go_to(1).ok());
  H_SETBAT(true);
  xb::Runtime::PrivateScope operation(rt());
  create_buffer();
  ASSERT_TRUE(SAL_READ());
  EXPECT_EQ(text(buffer_value("K1B")), "Primul              ");
  EXPECT_EQ(buffer_value("K1N").n(), 12.5);
  EXPECT_EQ(buffer_value("K1D").date(), xb::Date::from_ymd(2026, 3, 1));
  EXPECT_EQ(text(buffer_value("K1M")), "nota veche");
  EXPECT_EQ(buffer_value("SAL_NB_UPD").n(), 999);
  EXPECT_TRUE(buffer_value("K1X").is_nil());  // a closed field is not read
  EXPECT_TRUE(buffer_value("K1Z").is_nil());
  EXPECT_NE(messages().find("Cimpul K1Z lipseste din fisier !"), std::string::npos) << messages();
}

TEST_F(SalTest, WriteRaisesTheCounterAndWrapsAt999) {
  use(1, "k1");
  dbf::Table* t = table("k1");
  H_SETBAT(true);
  xb::Runtime::PrivateScope operation(rt());
  create_buffer();
  // Order matters here. Record 1 is stored with a counter of 999, which wraps to 0. Record 2 goes
  // from 4 to 5. Record 1 then reads back the 0 just written and goes to 1.
  struct Case {
    uint32_t recno;
    int before, after;
  } cases[] = {{1, 999, 0}, {2, 4, 5}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recno);
    ASSERT_TRUE(t->go_to(c.recno).ok());
    ASSERT_TRUE(SAL_READ());
    EXPECT_EQ(buffer_value("SAL_NB_UPD").n(), c.before);
    set_buffer_value("K1B", V("Scris " + std::to_string(c.after)));
    // The record is locked before SAL_WRITE and unlocked after it. The Unjournaled gate lets the
    // write run outside an update.
    ASSERT_TRUE(t->lock_record().ok());
    {
      const vd::gate::Unjournaled alone("the buffer's write tried on its own: its callers write inside updates");
      ASSERT_TRUE(SAL_WRITE());
    }
    ASSERT_TRUE(t->unlock().ok());
    EXPECT_EQ(buffer_value("SAL_NB_UPD").n(), c.after);
    V stored_counter, stored_name;
    // Going to the record again reads the stored values, not only the buffer, to prove the write
    // reached the table.
    ASSERT_TRUE(t->go_to(c.recno).ok());
    ASSERT_TRUE(t->get("NB_UPD", &stored_counter).ok());
    ASSERT_TRUE(t->get("SK1B", &stored_name).ok());
    EXPECT_EQ(stored_counter.n(), c.after);
    EXPECT_EQ(xb::text::rtrim(stored_name.str()), "Scris " + std::to_string(c.after));
  }
  // The closed field kept its value; the missing column was named.
  V x;
  // K1X is closed, so SAL_WRITE left its stored "xx " untouched.
  ASSERT_TRUE(t->go_to(1).ok());
  ASSERT_TRUE(t->get("SK1X", &x).ok());
  EXPECT_EQ(x.str(), "xx ");
  EXPECT_NE(messages().find("Cimpul K1Z lipseste din fisier !"), std::string::npos);
}

TEST_F(SalTest, AnUnchangedMemoIsNotWrittenAgain) {
  use(1, "k1");
  dbf::Table* t = table("k1");
  const std::string memo_file = dir_ + "K1.FPT";
  H_SETBAT(true);
  xb::Runtime::PrivateScope operation(rt());
  create_buffer();
  ASSERT_TRUE(t->go_to(1).ok());
  ASSERT_TRUE(SAL_READ());
  struct Case {
    const char* memo;
    bool rewritten;
  } cases[] = {{"nota veche", false}, {"nota noua", true}, {"nota noua", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memo);
    set_buffer_value("K1M", V(c.memo));
    // Ageing the memo file before each write means any rewrite is seen as a changed modification
    // time.
    age(memo_file);
    const timespec before = mtime_of(memo_file);
    ASSERT_TRUE(t->lock_record().ok());
    {
      const vd::gate::Unjournaled alone("the buffer's write tried on its own: its callers write inside updates");
      ASSERT_TRUE(SAL_WRITE());
    }
    ASSERT_TRUE(t->unlock().ok());
    // The commit comes before the time is compared, so a write actually made reaches the memo
    // file.
    ASSERT_TRUE(t->commit().ok());
    EXPECT_EQ(!same_time(before, mtime_of(memo_file)), c.rewritten);
    EXPECT_EQ(text(reftest::stored(dir_, k1(), "0001", "SK1M")), c.memo);
  }
}

}  // namespace
}  // namespace vd::saltest
