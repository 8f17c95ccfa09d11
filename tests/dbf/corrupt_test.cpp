// Damaged files: every header field broken in turn must give a clear error
// naming the file, never a crash and never a write over the damage.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/dbf/dbf_format.h"
#include "tests/dbf/tablefix.h"

namespace dbf {
namespace {

// A table with fields CODE C(6), QTY N(10,3), NOTE M and two records.
class CorruptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_OK(Table::create("/c/T", {{"CODE", 'C', 6, 0}, {"QTY", 'N', 10, 3}, {"NOTE", 'M', 10, 0}},
                            env_.get()));
    auto t = open_table("/c/T", env_.get(), {true, false});
    add_row(*t, "A", 1);
    ASSERT_OK(t->put("NOTE", xb::Value("first memo")));
    add_row(*t, "B", 2);
    ASSERT_OK(t->close());
  }

  std::string read_all(const std::string& path) { return file_bytes(*env_, path); }
  void write_all(const std::string& path, const std::string& bytes) { write_file_bytes(*env_, path, bytes); }

  std::unique_ptr<Env> env_ = new_mem_env();
};

struct Damage {
  const char* what;
  const char* file;  // "DBF" or "FPT"
  std::function<void(std::string&)> apply;
  const char* message;  // a fragment of the expected message
};

void set16(std::string& b, size_t off, uint16_t v) {
  b[off] = char(v & 0xFF);
  b[off + 1] = char(v >> 8);
}

TEST_F(CorruptTest, EachDamagedHeaderFieldGivesAClearError) {
  const size_t hlen = 32 * 4 + 1;
  Damage cases[] = {
      {"file cut inside the header", "DBF", [](std::string& b) { b.resize(20); }, "header truncated"},
      {"version byte", "DBF", [](std::string& b) { b[0] = 0x42; }, "version byte 0x42"},
      {"update month", "DBF", [](std::string& b) { b[2] = 13; }, "date of last update"},
      {"header length too small", "DBF", [](std::string& b) { set16(b, 8, 40); }, "header length 40"},
      {"header length past the file", "DBF", [](std::string& b) { set16(b, 8, 60000); }, "header length 60000"},
      {"record length too small", "DBF", [](std::string& b) { set16(b, 10, 1); }, "record length 1"},
      {"record length off by one", "DBF", [](std::string& b) { set16(b, 10, 28); }, "does not match the fields"},
      {"terminator missing", "DBF", [=](std::string& b) { b[hlen - 1] = ' '; }, "not terminated"},
      {"field type", "DBF", [](std::string& b) { b[32 + 11] = 'X'; }, "unknown type X"},
      {"field name", "DBF", [](std::string& b) { b[32] = '#'; }, "bad character in name"},
      {"empty field name", "DBF", [](std::string& b) { b[32] = 0; }, "name must have"},
      {"numeric width", "DBF", [](std::string& b) { b[64 + 16] = 0; }, "numeric width"},
      {"numeric decimals", "DBF", [](std::string& b) { b[64 + 17] = 9; }, "too many decimals"},
      {"memo width", "DBF", [](std::string& b) { b[96 + 16] = 7; }, "memo width"},
      {"duplicate field", "DBF", [](std::string& b) { b.replace(64, 4, "CODE"); }, "appears twice"},
      {"memo header cut", "FPT", [](std::string& b) { b.resize(100); }, "memo header truncated"},
      {"memo block size 0", "FPT", [](std::string& b) { b[6] = b[7] = 0; }, "block size is 0"},
      {"memo next free in the header", "FPT", [](std::string& b) { b[0] = b[1] = b[2] = b[3] = 0; },
       "inside the header"},
  };
  std::string dbf = read_all("/c/T.DBF"), fpt = read_all("/c/T.FPT");
  for (const auto& c : cases) {
    std::string path = std::string("/c/T.") + c.file;
    std::string bytes = c.file[0] == 'D' ? dbf : fpt;
    c.apply(bytes);
    write_all(path, bytes);
    std::unique_ptr<Table> t;
    Status s = Table::open("/c/T", TableMode{}, &t, env_.get());
    EXPECT_EQ(s.code(), Status::kCorrupt) << c.what << ": " << s.to_string();
    EXPECT_NE(s.message().find(path), std::string::npos) << c.what << ": " << s.message();
    EXPECT_NE(s.message().find(c.message), std::string::npos) << c.what << ": " << s.message();
    EXPECT_EQ(read_all(path), bytes) << c.what << ": the damaged file was written";
    write_all("/c/T.DBF", dbf);
    write_all("/c/T.FPT", fpt);
  }
}

TEST_F(CorruptTest, MissingMemoFileAndBadMemoPointers) {
  std::string fpt = read_all("/c/T.FPT");
  ASSERT_OK(env_->remove("/c/T.FPT"));
  std::unique_ptr<Table> t;
  Status s = Table::open("/c/T", TableMode{}, &t, env_.get());
  EXPECT_EQ(s.code(), Status::kNotFound);
  EXPECT_NE(s.message().find("/c/T.FPT"), std::string::npos) << s.message();
  write_all("/c/T.FPT", fpt.substr(0, 520));  // the first memo is cut short
  t = open_table("/c/T", env_.get());
  xb::Value v;
  s = t->get("NOTE", &v);
  EXPECT_EQ(s.code(), Status::kCorrupt);
  EXPECT_NE(s.message().find("/c/T.FPT"), std::string::npos) << s.message();
  auto problems = check(*t);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("record 1 field NOTE"), std::string::npos) << problems[0];
}

// An index whose stored key is damaged into an empty part of a joined key
// ("CODE+", blanks) is refused with an error, not read as fields.
TEST_F(CorruptTest, AnIndexWithADamagedKeyIsRefused) {
  {
    auto t = open_table("/c/T", env_.get(), {true, false});
    ASSERT_OK(t->create_index(IndexSpec("/c/TK", "CODE")));
    ASSERT_OK(t->close());
  }
  const std::string ntx = read_all("/c/TK.NTX");
  for (const char* key : {"CODE+", "  ", "+CODE", "CODE++CODE"}) {
    std::string bytes = ntx;
    bytes.replace(22, 256, std::string(256, '\0'));
    bytes.replace(22, std::strlen(key), key);
    write_all("/c/TK.NTX", bytes);
    auto t = open_table("/c/T", env_.get());
    EXPECT_FALSE(t->attach_index("/c/TK.NTX").ok()) << key;
    EXPECT_EQ(t->order_count(), 0) << key;
  }
}

// A table shorter than its header's count is damaged: every open reads
// the records present and writes nothing, every write is refused naming
// the file, and only a reindex under exclusive use or the table lock
// writes the smaller count back.
TEST_F(CorruptTest, AShortTableIsReadButNeverWrittenUntilAReindexRepairsIt) {
  struct Case {
    const char* what;
    TableMode mode;
    std::function<Status(Table&)> write;
  } cases[] = {
      {"read-only", {false, true}, nullptr},
      {"probe", {false, false, true}, nullptr},
      {"shared: a field", {false, false}, [](Table& t) {
         Status s = t.lock_record(1);
         return s.ok() ? t.put("QTY", xb::Value::num(5)) : s;
       }},
      {"shared: an append", {false, false}, [](Table& t) { return t.append_blank(); }},
      {"exclusive: a deletion", {true, false}, [](Table& t) { return t.mark_deleted(); }},
      {"exclusive: a pack", {true, false}, [](Table& t) { return t.pack(); }},
  };
  const std::string whole = read_all("/c/T.DBF");
  std::string cut = whole;
  cut[4] = 7;  // the header claims 7 records, the file holds 2
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_all("/c/T.DBF", cut);
    auto t = open_table("/c/T", env_.get(), c.mode);
    ASSERT_TRUE(t->count_repair().has_value());
    EXPECT_EQ(t->count_repair()->counted, 7u);
    EXPECT_EQ(t->count_repair()->present, 2u);
    EXPECT_FALSE(t->count_repair()->written);
    uint32_t n = 0;
    ASSERT_OK(t->lastrec(&n));
    EXPECT_EQ(n, 2u) << "no record is read past the end";
    if (c.write) {
      Status s = c.write(*t);
      EXPECT_EQ(s.code(), Status::kCorrupt) << s.message();
      EXPECT_NE(s.message().find("T.DBF"), std::string::npos) << s.message();
      EXPECT_NE(s.message().find("2 of the 7 records"), std::string::npos) << s.message();
    }
    ASSERT_OK(t->close());
    EXPECT_EQ(read_all("/c/T.DBF"), cut) << "nothing written";
  }
  struct Repair {
    const char* what;
    TableMode mode;
    bool lock;
  } repairs[] = {{"exclusive", {true, false}, false}, {"shared, under the table lock", {false, false}, true}};
  for (const Repair& r : repairs) {
    SCOPED_TRACE(r.what);
    write_all("/c/T.DBF", cut);
    auto t = open_table("/c/T", env_.get(), r.mode);
    if (r.lock) ASSERT_OK(t->lock_table());
    ASSERT_OK(t->reindex());
    ASSERT_TRUE(t->count_repair().has_value());
    EXPECT_TRUE(t->count_repair()->written);
    ASSERT_OK(t->close());
    EXPECT_EQ(read_all("/c/T.DBF")[4], 2);
    auto again = open_table("/c/T", env_.get());
    EXPECT_FALSE(again->count_repair().has_value());
    EXPECT_TRUE(check(*again).empty());
    ASSERT_OK(again->close());
  }
  write_all("/c/T.DBF", whole);
  EXPECT_FALSE(open_table("/c/T", env_.get())->count_repair().has_value());
}

// A file cut short under its header's count (or an index pointing past the
// table's end) ends every walk over it with an error naming the file, and
// leaves the table at its end: a loop that stops at EOF() stops, where it
// would otherwise ask for the same broken step for ever.
TEST_F(CorruptTest, EveryWalkOverAShortTableEndsWithAnError) {
  {
    auto t = open_table("/c/T", env_.get(), {true, false});
    add_row(*t, "C", 3);
    add_row(*t, "D", 4);
    IndexSpec spec("/c/TC", "CODE");
    ASSERT_OK(t->create_index(spec));
    ASSERT_OK(t->close());
  }
  const std::string whole = read_all("/c/T.DBF");
  const size_t hlen = 32 * 4 + 1, rlen = 27;
  const std::string cut = whole.substr(0, hlen + 2 * rlen);  // records C and D lost
  using Move = std::function<Status(Table&)>;
  const struct {
    const char* what;
    bool indexed;
    Move move;
  } moves[] = {
      {"skip to the end in record order", false, [](Table& t) {
         Status s = t.go_top();
         while (s.ok() && !t.eof()) s = t.skip(1);
         return s;
       }},
      {"go bottom in record order", false, [](Table& t) { return t.go_bottom(); }},
      {"skip to the end in index order", true, [](Table& t) {
         Status s = t.go_top();
         while (s.ok() && !t.eof()) s = t.skip(1);
         return s;
       }},
      {"seek a lost record", true, [](Table& t) { return t.seek(xb::Value("D"), false); }},
      {"go bottom in index order", true, [](Table& t) { return t.go_bottom(); }},
  };
  const struct {
    const char* what;
    TableMode mode;
  } opens[] = {{"read-only", {false, true}}, {"shared writer", {false, false}}};
  for (const auto& o : opens) {
    for (const auto& m : moves) {
      SCOPED_TRACE(std::string(o.what) + ", " + m.what);
      ASSERT_OK(env_->remove("/c/T.DBF"));
      write_all("/c/T.DBF", cut);
      auto t = open_table("/c/T", env_.get(), o.mode);
      if (m.indexed) ASSERT_OK(t->attach_index("/c/TC"));
      const Status s = m.move(*t);
      EXPECT_EQ(s.code(), Status::kCorrupt) << s.to_string();
      EXPECT_NE(s.message().find("/c/T"), std::string::npos) << s.message();
      EXPECT_TRUE(t->eof());
      ASSERT_OK(t->close());
    }
  }
}

// Bytes past the counted records - what a crash left of an append, or
// what another program added - are no records: the header's count stands,
// shared and exclusive, and the next append goes right after it.
TEST_F(CorruptTest, BytesPastTheCountedRecordsAreNoRecords) {
  const size_t hlen = 32 * 4 + 1, rlen = 27;
  const std::string dbf = read_all("/c/T.DBF");
  ASSERT_EQ(dbf.size(), hlen + 2 * rlen + 1);
  std::string grown = dbf;
  grown.append(74 * rlen, ' ');  // 74 blank "records" and a bit
  grown.append(2, 'x');
  for (bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    write_all("/c/T.DBF", grown);
    {
      auto t = open_table("/c/T", env_.get(), {exclusive, false});
      uint32_t n = 0;
      ASSERT_OK(t->lastrec(&n));
      EXPECT_EQ(n, 2u);
      EXPECT_TRUE(t->open_notes().empty());
      EXPECT_EQ(check(*t), std::vector<std::string>{});
      add_row(*t, "NEXT", 3);
      EXPECT_EQ(t->recno(), 3u);
      ASSERT_OK(t->commit());
      ASSERT_OK(t->close());
    }
    std::string now = read_all("/c/T.DBF");
    EXPECT_EQ(now[4], 3) << "the count";
    EXPECT_EQ(now.substr(hlen + 2 * rlen, 7), " NEXT  ") << "the new record follows the counted ones";
    EXPECT_EQ(now[hlen + 3 * rlen], 0x1A) << "and the end marker follows it";
    auto r = open_table("/c/T", env_.get(), {false, true});
    uint32_t n = 0;
    ASSERT_OK(r->lastrec(&n));
    EXPECT_EQ(n, 3u);
    ASSERT_OK(r->go_to(3));
    EXPECT_EQ(get_str(*r, "CODE"), "NEXT  ");
    EXPECT_EQ(check(*r), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace dbf
