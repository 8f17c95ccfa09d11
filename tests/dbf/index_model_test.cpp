// Index consistency: random appends, updates, deletions and packs against a
// sorted model, in exclusive mode (cached writes) and shared mode (record
// locks, every write to disk).  Every attached index must give the model's
// order at every checkpoint, and check() must find nothing.  Keys are native
// expressions and keys the engine compiles itself (a field, fields joined by
// "+"), and the updates change one field or all, so that writes that leave
// a key's fields alone are among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "tests/dbf/tablefix.h"

namespace dbf {
namespace {

struct Row {
  std::string code;  // padded to 6
  std::string name;  // padded to 20
  double qty = 0;
  bool deleted = false;
};

enum OrderKind { kByCode = 1, kByQty, kPositiveQty, kCodeDescending, kByCodeName };

class IndexModel : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_OK(Table::create("/m/T", sample_fields(), env_.get()));
    t_ = open_table("/m/T", env_.get(), {exclusive(), false});
    Table* t = t_.get();
    std::vector<IndexSpec> specs = {{"/m/BYCODE", "CODE"}, {"/m/BYQTY", "QTY"}, {"/m/POS", "QTY"},
                                    {"/m/DESC", "CODE"}, {"/m/CODENAME", "CODE+NAME"}};
    for (size_t i : {0, 2, 3}) specs[i].key_expr = field_expr(t, specs[i].key);
    specs[2].for_cond = "QTY > 0";
    specs[2].for_expr = native_expr("QTY > 0", [t] { return xb::Value(get_num(*t, "QTY") > 0); });
    specs[3].descending = true;
    for (auto& s : specs) {
      ASSERT_OK(t_->create_index(s));
    }
  }
  bool exclusive() const { return GetParam(); }

  std::string random_code() {
    std::string c(1 + rng_() % 3, 'A');
    for (char& ch : c) ch = char('A' + rng_() % 5);
    return c + std::string(6 - c.size(), ' ');
  }
  double random_qty() { return double(int(rng_() % 2001) - 1000) / 4; }
  std::string random_name() {
    std::string n(1 + rng_() % 2, 'a');
    for (char& ch : n) ch = char('a' + rng_() % 3);
    return n + std::string(20 - n.size(), ' ');
  }

  void write_row(uint32_t r) {
    if (!exclusive()) {
      ASSERT_OK(t_->lock_record(r));
    }
    ASSERT_OK(t_->put("CODE", xb::Value(model_[r].code)));
    ASSERT_OK(t_->put("NAME", xb::Value(model_[r].name)));
    ASSERT_OK(t_->put("QTY", num(model_[r].qty)));
  }

  void random_op() {
    uint32_t n = uint32_t(model_.size());
    int op = int(rng_() % 10);
    if (op < 4 || n == 0) {
      ASSERT_OK(t_->append_blank());
      model_[t_->recno()] = {random_code(), random_name(), random_qty(), false};
      write_row(t_->recno());
    } else if (op < 8) {
      uint32_t r = 1 + rng_() % n;
      ASSERT_OK(t_->go_to(r));
      if (op == 4 || op == 7) model_[r].code = random_code();
      if (op == 5 || op == 7) model_[r].name = random_name();
      if (op == 6 || op == 7) model_[r].qty = random_qty();
      write_row(r);
    } else {
      uint32_t r = 1 + rng_() % n;
      ASSERT_OK(t_->go_to(r));
      if (!exclusive()) {
        ASSERT_OK(t_->lock_record(r));
      }
      model_[r].deleted = !model_[r].deleted;
      ASSERT_OK(model_[r].deleted ? t_->mark_deleted() : t_->recall());
    }
  }

  std::vector<uint32_t> expected(OrderKind k) {
    std::vector<uint32_t> recs;
    for (auto& [r, row] : model_)
      if (k != kPositiveQty || row.qty > 0) recs.push_back(r);
    auto key = [&](uint32_t r) { return model_[r]; };
    std::stable_sort(recs.begin(), recs.end(), [&](uint32_t a, uint32_t b) {
      const Row &x = key(a), &y = key(b);
      if (k == kByCode) return x.code < y.code;
      if (k == kByCodeName) return x.code + x.name < y.code + y.name;
      if (k == kCodeDescending) return x.code > y.code;
      return x.qty < y.qty;
    });
    return recs;
  }

  std::vector<uint32_t> walk(int order) {
    std::vector<uint32_t> recs;
    EXPECT_OK(t_->set_order(order));
    for (Status s = t_->go_top(); s.ok() && !t_->eof(); s = t_->skip(1)) recs.push_back(t_->recno());
    return recs;
  }

  void verify(const std::string& when) {
    if (!exclusive()) {
      ASSERT_OK(t_->unlock());
    }
    for (OrderKind k : {kByCode, kByQty, kPositiveQty, kCodeDescending, kByCodeName})
      ASSERT_EQ(walk(k), expected(k)) << when << ", order " << k;
    ASSERT_EQ(check(*t_), std::vector<std::string>{}) << when;
  }

  void pack() {
    if (!exclusive()) {
      ASSERT_OK(t_->lock_table());
    }
    ASSERT_OK(t_->pack());
    std::map<uint32_t, Row> kept;
    uint32_t n = 0;
    for (auto& [r, row] : model_)
      if (!row.deleted) kept[++n] = row;
    model_ = kept;
  }

  std::unique_ptr<Env> env_ = new_mem_env();
  std::unique_ptr<Table> t_;
  std::map<uint32_t, Row> model_;
  std::mt19937 rng_{20240611};
};

TEST_P(IndexModel, RandomChangesKeepEveryIndexInTheModelsOrder) {
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 400; ++i) {
      ASSERT_NO_FATAL_FAILURE(random_op());
    }
    ASSERT_NO_FATAL_FAILURE(verify("round " + std::to_string(round)));
    if (round % 2 == 1) {
      ASSERT_NO_FATAL_FAILURE(pack());
    }
  }
  ASSERT_OK(t_->close());
  // The FOR condition stored in the index header is compiled again on
  // attach, through the installed compiler.
  ExprCompiler old = set_expr_compiler([](Table& t, const std::string& text, ExprPtr* out) {
    if (text != "QTY > 0") return Status::Invalid("cannot compile " + text);
    *out = native_expr(text, [&t] { return xb::Value(get_num(t, "QTY") > 0); });
    return Status::Ok();
  });
  t_ = open_table("/m/T", env_.get(), {exclusive(), false});
  for (const char* p : {"/m/BYCODE", "/m/BYQTY", "/m/POS", "/m/DESC", "/m/CODENAME"}) {
    ASSERT_OK(t_->attach_index(p));
  }
  ASSERT_NO_FATAL_FAILURE(verify("reopened"));
  // Reopened, every key is one the engine compiles itself.
  for (int i = 0; i < 400; ++i) {
    ASSERT_NO_FATAL_FAILURE(random_op());
  }
  ASSERT_NO_FATAL_FAILURE(verify("changed after reopening"));
  set_expr_compiler(old);
}

INSTANTIATE_TEST_SUITE_P(Modes, IndexModel, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

}  // namespace
}  // namespace dbf
