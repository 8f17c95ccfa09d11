// Tables: create and reopen, field values of every type, memos, record
// images, and the rules that guard writes.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/dbf/dbf_format.h"
#include "tests/dbf/tablefix.h"
#include "tests/dbf/testdir.h"

namespace dbf {
namespace {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_OK(Table::create("/db/stoc", sample_fields(), env_.get())); }
  std::unique_ptr<Env> env_ = new_mem_env();
};

TEST_F(TableTest, FileNamesAreUpperCasedAndCompleted) {
  EXPECT_TRUE(env_->exists("/db/STOC.DBF"));
  EXPECT_TRUE(env_->exists("/db/STOC.FPT"));
  EXPECT_EQ(table_file_name("/data/lower/stoc.dbf", ".DBF"), "/data/lower/STOC.DBF");
  EXPECT_EQ(table_file_name("rel/dir.x/idx", ".NTX"), "rel/dir.x/IDX.NTX");
  auto t = open_table("/db/Stoc.dbf", env_.get());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->path(), "/db/STOC.DBF");
}

TEST_F(TableTest, EveryFieldTypeRoundTripsThroughTheFile) {
  std::string memo(120000, 'x');
  memo.replace(0, 6, "a\r\nb\x8a\xff");  // CR LF and code-page 852 bytes untouched
  {
    auto t = open_table("/db/stoc", env_.get(), {true, false});
    ASSERT_OK(t->append_blank());
    ASSERT_OK(t->put("CODE", xb::Value("A1")));
    ASSERT_OK(t->put("NAME", xb::Value("Sur\x9f\xa0 de mere")));
    ASSERT_OK(t->put("QTY", num(-12.3456)));
    ASSERT_OK(t->put("WHEN", date(2024, 2, 29)));
    ASSERT_OK(t->put("OK", xb::Value(true)));
    ASSERT_OK(t->put("NOTE", xb::Value(memo)));
    ASSERT_OK(t->close());
  }
  auto t = open_table("/db/stoc", env_.get());
  uint32_t n = 0;
  ASSERT_OK(t->lastrec(&n));
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(get_str(*t, "CODE"), "A1    ");
  std::string name = "Sur\x9f\xa0 de mere";
  EXPECT_EQ(get_str(*t, "NAME"), name + std::string(20 - name.size(), ' '));
  EXPECT_DOUBLE_EQ(get_num(*t, "QTY"), -12.346);  // rounded to the field's 3 decimals
  xb::Value v;
  ASSERT_OK(t->get("WHEN", &v));
  EXPECT_EQ(v.date().dtos(), "20240229");
  ASSERT_OK(t->get("OK", &v));
  EXPECT_TRUE(v.logical());
  EXPECT_EQ(get_str(*t, "NOTE"), memo);
}

TEST_F(TableTest, FieldsAreFoundByTheirNameInAnyCaseAndOnlyByIt) {
  const std::vector<Field> fields = {{"CODE", 'C', 6, 0}, {"NAME_2", 'C', 4, 0}, {"ABCDEFGHIJ", 'C', 1, 0},
                                     {"Z9", 'N', 3, 0}};
  ASSERT_OK(Table::create("/db/names", fields, env_.get()));
  auto t = open_table("/db/names", env_.get());
  ASSERT_TRUE(t);
  const struct {
    std::string name;
    int index;
  } cases[] = {{"CODE", 0},         {"code", 0},         {"cOdE", 0},        {"name_2", 1},
               {"abcdefghij", 2},   {"ABCDEFGHIj", 2},   {"z9", 3},          {"COD", -1},
               {"CODEX", -1},       {"CODE ", -1},       {" CODE", -1},      {"`ODE", -1},
               {"{ODE", -1},        {"@ODE", -1},        {"[ODE", -1},       {"\xc3ODE", -1},
               {"\xe3ODE", -1},     {"NAME_", -1},       {"", -1},           {"ABCDEFGHIJK", -1},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", -1},      {std::string("CODE\0", 5), -1}};
  for (const auto& c : cases) EXPECT_EQ(t->field_index(c.name), c.index) << "\"" << c.name << "\"";
}

TEST_F(TableTest, RewrittenMemoReusesItsBlocksWhenItFits) {
  auto t = open_table("/db/stoc", env_.get());
  ASSERT_OK(t->append_blank());
  ASSERT_OK(t->put("NOTE", xb::Value(std::string(1000, 'a'))));
  std::unique_ptr<File> f;
  uint64_t size1 = 0, size2 = 0, size3 = 0;
  ASSERT_OK(env_->open("/db/STOC.FPT", OpenMode{}, &f));
  ASSERT_OK(f->size(&size1));
  ASSERT_OK(t->put("NOTE", xb::Value(std::string(900, 'b'))));
  ASSERT_OK(f->size(&size2));
  EXPECT_EQ(size1, size2) << "a shorter memo must stay in place";
  ASSERT_OK(t->put("NOTE", xb::Value(std::string(5000, 'c'))));
  ASSERT_OK(f->size(&size3));
  EXPECT_GT(size3, size2);
  EXPECT_EQ(get_str(*t, "NOTE"), std::string(5000, 'c'));
  ASSERT_OK(t->put("NOTE", xb::Value("")));
  EXPECT_EQ(get_str(*t, "NOTE"), "");
}

TEST_F(TableTest, WideCharacterFieldsUseTheDecimalsByte) {
  ASSERT_OK(Table::create("/db/wide", {{"TEXT", 'C', 300, 0}}, env_.get()));
  std::unique_ptr<File> f;
  ASSERT_OK(env_->open("/db/WIDE.DBF", OpenMode{}, &f));
  uint8_t d[32];
  size_t got = 0;
  ASSERT_OK(f->read_at(32, d, 32, &got));
  EXPECT_EQ(d[16], 300 & 0xFF);
  EXPECT_EQ(d[17], 300 >> 8);
  f.reset();
  auto t = open_table("/db/wide", env_.get(), {true, false});
  ASSERT_EQ(t->fields()[0].len, 300);
  ASSERT_OK(t->append_blank());
  ASSERT_OK(t->put("TEXT", xb::Value(std::string(299, 'z') + "!")));
  ASSERT_OK(t->go_top());
  EXPECT_EQ(get_str(*t, "TEXT"), std::string(299, 'z') + "!");
}

TEST_F(TableTest, WrongWritesAreRefused) {
  auto t = open_table("/db/stoc", env_.get(), {true, false});
  ASSERT_OK(t->append_blank());
  struct Case {
    const char* field;
    xb::Value value;
  } cases[] = {
      {"CODE", num(1)},                  // type mismatch
      {"QTY", xb::Value("1")},           // type mismatch
      {"QTY", num(12345678.5)},          // too wide for N(10,3)
      {"WHEN", xb::Value(true)},         // type mismatch
      {"NOTE", num(3)},                  // type mismatch
  };
  for (const auto& c : cases) {
    Status s = t->put(c.field, c.value);
    EXPECT_EQ(s.code(), Status::kInvalid) << c.field;
  }
  EXPECT_DOUBLE_EQ(get_num(*t, "QTY"), 0);
  EXPECT_EQ(t->put("NOPE", num(1)).code(), Status::kNotFound);
}

TEST_F(TableTest, SharedWritesNeedALockAndReadOnlyNone) {
  {
    auto t = open_table("/db/stoc", env_.get());
    ASSERT_OK(t->append_blank());  // leaves the new record locked
    ASSERT_OK(t->put("CODE", xb::Value("X")));
    ASSERT_OK(t->unlock());
    EXPECT_EQ(t->put("CODE", xb::Value("Y")).code(), Status::kInvalid);
    ASSERT_OK(t->lock_record());
    ASSERT_OK(t->put("CODE", xb::Value("Y")));
  }
  auto r = open_table("/db/stoc", env_.get(), {false, true});
  EXPECT_EQ(get_str(*r, "CODE"), "Y     ");
  EXPECT_EQ(r->append_blank().code(), Status::kReadOnly);
  EXPECT_EQ(r->put("CODE", xb::Value("Z")).code(), Status::kReadOnly);
}

TEST_F(TableTest, RecordImagesRestoreEverythingButMemos) {
  auto t = open_table("/db/stoc", env_.get(), {true, false});
  add_row(*t, "K1", 5);
  ASSERT_OK(t->put("NOTE", xb::Value("memo text")));
  std::string image;
  ASSERT_OK(t->get_image(&image));
  EXPECT_EQ(image.substr(1, 6), "K1    ");
  EXPECT_EQ(image.substr(image.size() - 10), std::string(10, ' '));
  ASSERT_OK(t->put("CODE", xb::Value("K2")));
  ASSERT_OK(t->mark_deleted());
  image[0] = ' ';
  ASSERT_OK(t->put_image(image));
  EXPECT_EQ(get_str(*t, "CODE"), "K1    ");
  EXPECT_FALSE(t->deleted());
  EXPECT_EQ(get_str(*t, "NOTE"), "memo text");
  EXPECT_EQ(t->put_image("short").code(), Status::kInvalid);
}

// A station that died after writing an appended record but before its
// count leaves the record's bytes past the count: no record to us, but one
// to readers that go up to the end marker.
TEST_F(TableTest, CuttingToTheCountDropsWhatLiesPastIt) {
  {
    auto t = open_table("/db/stoc", env_.get(), {true, false});
    add_row(*t, "K1", 5);
    ASSERT_OK(t->close());
  }
  std::unique_ptr<File> f;
  ASSERT_OK(env_->open("/db/STOC.DBF", OpenMode{true, false, false}, &f));
  uint64_t size = 0;
  ASSERT_OK(f->size(&size));
  uint8_t len[2];
  size_t got = 0;
  ASSERT_OK(f->read_at(10, len, 2, &got));
  const std::string phantom = std::string(len[0] | len[1] << 8, ' ') + "\x1a";
  ASSERT_OK(f->write_at(size - 1, phantom.data(), phantom.size()));
  auto shared = open_table("/db/stoc", env_.get());
  EXPECT_EQ(shared->cut_to_count().code(), Status::kInvalid) << "needs the table to itself";
  ASSERT_OK(shared->lock_table());
  uint32_t count = 0;
  ASSERT_OK(shared->lastrec(&count));
  EXPECT_EQ(count, 1u);
  ASSERT_OK(shared->cut_to_count());
  uint64_t cut = 0;
  ASSERT_OK(f->size(&cut));
  EXPECT_EQ(cut, size);
  char last = 0;
  ASSERT_OK(f->read_at(size - 1, &last, 1, &got));
  EXPECT_EQ(last, '\x1a');
  ASSERT_OK(shared->cut_to_count());
  ASSERT_OK(f->size(&cut));
  EXPECT_EQ(cut, size) << "a table that ends right is left alone";
}

TEST_F(TableTest, CreateRejectsBadStructures) {
  std::vector<std::vector<Field>> bad = {
      {},
      {{"A", 'C', 0, 0}},
      {{"TOOLONGNAME", 'C', 1, 0}},
      {{"A", 'N', 5, 4}},
      {{"A", 'D', 6, 0}},
      {{"A", 'X', 1, 0}},
      {{"A", 'C', 1, 0}, {"A", 'N', 3, 0}},
  };
  for (size_t i = 0; i < bad.size(); ++i)
    EXPECT_EQ(Table::create("/db/bad", bad[i], env_.get()).code(), Status::kInvalid) << i;
}

// Another xBase tool on Linux writes its files in lower case: the table,
// its memo and its index are found whatever case they are asked for in,
// they are written where they are, and no upper-case copy appears beside.
TEST(FileNameCase, FilesWrittenInLowerCaseAreFoundAndUsed) {
  TestDir dir;
  std::unique_ptr<Env> mem = new_mem_env();
  struct Case {
    Env* env;
    std::string folder;
  } cases[] = {{Env::posix(), dir.dir() + "/"}, {mem.get(), "/db/"}};
  const std::vector<std::string> files = {"B.DBF", "B.FPT", "B_CODE.NTX"};
  for (const Case& c : cases) {
    const std::string& f = c.folder;
    ASSERT_OK(Table::create(f + "b", sample_fields(), c.env));
    {
      auto t = open_table(f + "b", c.env, {true, false});
      add_row(*t, "X0", 0);
      ASSERT_OK(t->put("NOTE", xb::Value("memo 0")));
      ASSERT_OK(t->create_index(IndexSpec(f + "b_code", "CODE")));
      ASSERT_OK(t->close());
    }
    for (const auto& n : files) {
      std::string lower = n;
      for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      ASSERT_OK(c.env->rename(f + n, f + lower));
    }
    int i = 0;
    for (const char* asked : {"B", "b.dbf", "b"}) {
      SCOPED_TRACE(f + asked);
      ++i;
      auto t = open_table(f + asked, c.env);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->path(), f + "b.dbf");
      ASSERT_OK(t->attach_index(f + "B_CODE"));
      ASSERT_OK(t->lock_table());
      add_row(*t, "X" + std::to_string(i), i);
      ASSERT_OK(t->put("NOTE", xb::Value("memo " + std::to_string(i))));
      ASSERT_OK(t->unlock());
      for (int k = 0; k <= i; ++k) {
        ASSERT_OK(t->seek(xb::Value("X" + std::to_string(k)), false));
        EXPECT_TRUE(t->found()) << k;
        EXPECT_EQ(get_str(*t, "NOTE"), "memo " + std::to_string(k));
      }
      EXPECT_EQ(check(*t), std::vector<std::string>{});
    }
    for (const auto& n : files) EXPECT_FALSE(c.env->exists(f + n)) << n << " appeared beside the lower-case files";
  }
}

}  // namespace
}  // namespace dbf
