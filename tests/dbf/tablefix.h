// A small fixture table for the engine's tests, and value shorthands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/env/env.h"
#include "platform/dbf/table.h"

namespace dbf {

#define ASSERT_OK(expr)                               \
  do {                                                \
    ::dbf::Status _s = (expr);                        \
    ASSERT_TRUE(_s.ok()) << #expr << ": " << _s.to_string(); \
  } while (0)
#define EXPECT_OK(expr)                               \
  do {                                                \
    ::dbf::Status _s = (expr);                        \
    EXPECT_TRUE(_s.ok()) << #expr << ": " << _s.to_string(); \
  } while (0)

// The whole content of a file of env ("" when it cannot be opened).
inline std::string file_bytes(Env& env, const std::string& path) {
  std::unique_ptr<File> f;
  Status s = env.open(path, OpenMode{}, &f);
  EXPECT_TRUE(s.ok()) << path << ": " << s.to_string();
  if (!s.ok()) return "";
  uint64_t n = 0;
  EXPECT_OK(f->size(&n));
  std::string bytes(n, '\0');
  size_t got = 0;
  EXPECT_OK(f->read_at(0, bytes.data(), n, &got));
  bytes.resize(got);
  return bytes;
}

// Writes bytes at the start of a file of env, creating it if need be.
inline void write_file_bytes(Env& env, const std::string& path, const std::string& bytes) {
  std::unique_ptr<File> f;
  ASSERT_OK(env.open(path, OpenMode{true, false, true}, &f));
  ASSERT_OK(f->write_at(0, bytes.data(), bytes.size()));
}

inline xb::Value num(double v) { return xb::Value::num(v, 0); }
inline xb::Value date(int y, int m, int d) { return xb::Value(xb::Date::from_ymd(y, m, d)); }

// CODE C(6), NAME C(20), QTY N(10,3), WHEN D, OK L, NOTE M
inline std::vector<Field> sample_fields() {
  return {{"CODE", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"QTY", 'N', 10, 3},
          {"WHEN", 'D', 8, 0}, {"OK", 'L', 1, 0},    {"NOTE", 'M', 10, 0}};
}

inline std::unique_ptr<Table> open_table(const std::string& path, Env* env, TableMode mode = {}) {
  std::unique_ptr<Table> t;
  Status s = Table::open(path, mode, &t, env);
  EXPECT_TRUE(s.ok()) << s.to_string();
  return t;
}

// Appends one record with CODE and QTY set (and the rest blank).
inline void add_row(Table& t, const std::string& code, double qty) {
  ASSERT_OK(t.append_blank());
  ASSERT_OK(t.put("CODE", xb::Value(code)));
  ASSERT_OK(t.put("QTY", num(qty)));
}

inline std::string get_str(Table& t, const char* field) {
  xb::Value v;
  Status s = t.get(field, &v);
  EXPECT_TRUE(s.ok()) << s.to_string();
  return v.is_string() ? v.str() : std::string();
}

inline double get_num(Table& t, const char* field) {
  xb::Value v;
  Status s = t.get(field, &v);
  EXPECT_TRUE(s.ok()) << s.to_string();
  return v.is_number() ? v.n() : -999999;
}

// A native key/filter over field `name` of table t.
inline ExprPtr field_expr(Table* t, const std::string& name) {
  return native_expr(name, [t, name] {
    xb::Value v;
    EXPECT_TRUE(t->get(name, &v).ok());
    return v;
  });
}

}  // namespace dbf
