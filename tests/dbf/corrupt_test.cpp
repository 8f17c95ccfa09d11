// Damaged files: every header field broken in turn must give a clear error
// naming the file, never a crash and never a write over the damage.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/dbf/change_hook.h"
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


// What the damage hook heard, for the cases below.
std::vector<std::string> g_told;
void record_damage(Table&, const Status& s) { g_told.push_back(s.message()); }

struct HookScope {
  HookScope() {
    g_told.clear();
    set_damage_hook(record_damage);
  }
  ~HookScope() { set_damage_hook(nullptr); }
};

uint16_t le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | (uint32_t(le16(b, at + 2)) << 16); }
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
// Item i of the page at `page`: its child pointer, then record, then key.
size_t item_at(const std::string& b, uint32_t page, uint16_t i) { return page + le16(b, page + 2 + 2 * i); }

struct BodyDamage {
  const char* what;
  void (*apply)(std::string& b, uint32_t root, uint32_t leaf);  // leaf: the root's first child
  const char* seek;     // a key whose seek reads the damaged page
  const char* message;  // a fragment of the expected message
};

// An index page overwritten in its body is Corrupt wherever a move reads
// it - a seek that goes through it, a walk that reaches it - naming the
// index; the move leaves the table at its end and the damage hook hears
// it.  Never a walk that ends early as if the keys were not there.
TEST_F(CorruptTest, AnIndexPageDamagedInItsBodyFailsTheMoveThatReadsIt) {
  {
    ASSERT_OK(Table::create("/c/P", {{"CODE", 'C', 6, 0}}, env_.get()));
    auto t = open_table("/c/P", env_.get(), {true, false});
    for (int i = 0; i < 300; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "C%05d", i);
      ASSERT_OK(t->append_blank());
      ASSERT_OK(t->put("CODE", xb::Value(std::string(code))));
    }
    ASSERT_OK(t->create_index(IndexSpec("/c/PK", "CODE")));
    ASSERT_OK(t->close());
  }
  const std::string good = read_all("/c/PK.NTX");
  const uint32_t root = le32(good, 4), leaf = le32(good, item_at(good, root, 0));
  ASSERT_NE(leaf, 0u) << "the root must be a branch page";
  const BodyDamage cases[] = {
      {"key count past a page", [](std::string& b, uint32_t, uint32_t lf) { b[lf] = char(0x31), b[lf + 1] = 0x0B; },
       "C00000", "more than a page can"},
      {"child outside the file",
       [](std::string& b, uint32_t r, uint32_t) { put32(b, item_at(b, r, le16(b, r)), 1u << 30); }, "C00299",
       "outside the file"},
      {"key without a record", [](std::string& b, uint32_t, uint32_t lf) { put32(b, item_at(b, lf, 3) + 4, 0); },
       "C00000", "record 0"},
      {"keys out of order", [](std::string& b, uint32_t, uint32_t lf) { b.replace(item_at(b, lf, 0) + 8, 6, "ZZZZZZ"); },
       "C00000", "out of order"},
      {"second half overwritten",
       [](std::string& b, uint32_t, uint32_t) {
         for (size_t i = b.size() / 2; i < b.size(); ++i) b[i] = char(i * 37 + 11);
       },
       "C00299", "/c/PK.NTX"},
  };
  for (const BodyDamage& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.apply(bytes, root, leaf);
    write_all("/c/PK.NTX", bytes);
    HookScope hook;
    auto t = open_table("/c/P", env_.get());
    ASSERT_OK(t->attach_index("/c/PK.NTX"));
    ASSERT_OK(t->set_order(1));
    const Status sought = t->seek(xb::Value(std::string(c.seek)), false);
    Status s = sought;
    EXPECT_EQ(s.code(), Status::kCorrupt) << "seek " << c.seek << ": " << s.to_string();
    EXPECT_NE(s.message().find("/c/PK.NTX"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    EXPECT_TRUE(t->eof());
    EXPECT_FALSE(t->found());

    auto w = open_table("/c/P", env_.get());
    ASSERT_OK(w->attach_index("/c/PK.NTX"));
    ASSERT_OK(w->set_order(1));
    int seen = 0;
    for (s = w->go_top(); s.ok() && !w->eof(); s = w->skip(1)) ++seen;
    EXPECT_EQ(s.code(), Status::kCorrupt) << "a walk that saw " << seen << " of 300 records ended well";
    EXPECT_TRUE(w->eof());
    EXPECT_EQ(g_told, (std::vector<std::string>{sought.message(), s.message()}));
  }
}

struct FieldBytes {
  const char* what;
  std::string qty;   // N(10,3)
  std::string when;  // D
  const char* refused;  // the field refused, nullptr when both read
};

// Bytes no xBase tool writes into a number or a date (letters, control
// bytes) make the record Corrupt naming the table and the field, not a 0
// or an empty date; blank fields, NULs included, stay 0 and empty.
TEST_F(CorruptTest, ANumberOrDateNoToolWroteIsRefusedNamingTheTable) {
  ASSERT_OK(Table::create("/c/V", {{"CODE", 'C', 6, 0}, {"QTY", 'N', 10, 3}, {"WHEN", 'D', 8, 0}}, env_.get()));
  {
    auto t = open_table("/c/V", env_.get(), {true, false});
    add_row(*t, "A", 1);
    ASSERT_OK(t->close());
  }
  const std::string good = read_all("/c/V.DBF");
  const size_t rec = 32 * 4 + 1;
  ASSERT_EQ(good[rec + 1], 'A');
  const FieldBytes cases[] = {
      {"written values", "    12.500", "20240115", nullptr},
      {"blank", std::string(10, ' '), std::string(8, ' '), nullptr},
      {"NULs", std::string(10, '\0'), std::string(8, '\0'), nullptr},
      {"negative, zero date", "    -1.250", "00000000", nullptr},
      {"letter in the number", "    1a.500", "20240115", "QTY"},
      {"control bytes in the number", std::string("\x01\x02\x03  1.500", 10), "20240115", "QTY"},
      {"letters in the date", "    12.500", "2024AB15", "WHEN"},
      {"control byte in the date", "    12.500", std::string("2024\x07" "115", 8), "WHEN"},
  };
  for (const FieldBytes& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes.replace(rec + 7, 10, c.qty);
    bytes.replace(rec + 17, 8, c.when);
    write_all("/c/V.DBF", bytes);
    HookScope hook;
    auto t = open_table("/c/V", env_.get(), {false, true});
    ASSERT_OK(t->go_top());
    xb::Value qty, when;
    Status sq = t->get("QTY", &qty), sw = t->get("WHEN", &when);
    Status bad = std::string(c.refused ? c.refused : "") == "QTY" ? sq : sw;
    Status fine = std::string(c.refused ? c.refused : "") == "QTY" ? sw : sq;
    EXPECT_OK(fine);
    if (!c.refused) {
      EXPECT_OK(bad);
      EXPECT_TRUE(g_told.empty());
      continue;
    }
    EXPECT_EQ(bad.code(), Status::kCorrupt) << bad.to_string();
    EXPECT_NE(bad.message().find("/c/V.DBF"), std::string::npos) << bad.message();
    EXPECT_NE(bad.message().find(std::string("field ") + c.refused), std::string::npos) << bad.message();
    EXPECT_EQ(g_told, std::vector<std::string>{bad.message()});
  }
}

}  // namespace
}  // namespace dbf
