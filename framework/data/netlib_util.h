// Small helpers shared by the catalogue, the start and the table access
// modules: trimming, ASCII case, the program's runtime and work areas.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/xbase/text.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"

namespace vd::nl {

inline xb::Runtime& rt() { return xb::Runtime::current(); }
inline dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

using xb::text::rtrim;
using xb::text::trim;

inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

inline bool iequals(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

// A text field of the current record of t, trimmed ("" when t lacks it).
inline std::string text_field(dbf::Table& t, std::string_view name) {
  if (t.field_index(name) < 0) return "";
  xb::Value v;
  if (!t.get(name, &v).ok() || !v.is_string()) return "";
  return trim(v.str());
}

// The value of a runtime variable, or nullptr.
inline const xb::Value* var(std::string_view name) {
  const xb::Value* v = rt().var(name);
  return v ? &v->deref() : nullptr;
}

// The visible variable's value; NIL when it does not exist.
inline xb::Value var_value(std::string_view name) {
  const xb::Value* v = var(name);
  return v ? *v : xb::Value();
}

inline std::string var_text(std::string_view name) {
  const xb::Value* v = var(name);
  return v && v->is_string() ? v->str() : std::string();
}

// Whether a script function of that name is in the program.
inline bool registered(std::string_view name) { return rt().registry().find(name) != nullptr; }

inline double var_number(std::string_view name) {
  const xb::Value* v = var(name);
  return v && v->is_number() ? v->n() : 0;
}

inline xb::Date var_date(std::string_view name) {
  const xb::Value* v = var(name);
  return v && v->is_date() ? v->date() : xb::Date{};
}

// The width of a field of the open table, or fallback when the table is
// closed or has no such field.
inline int field_len(dbf::Table* tb, std::string_view field, int fallback) {
  const int i = tb ? tb->field_index(std::string(field)) : -1;
  return i < 0 ? fallback : tb->fields()[static_cast<size_t>(i)].len;
}

// Creates name program-wide (when no variable of that name is visible) and
// gives the visible one the value.
inline void set_public(std::string_view name, xb::Value v) {
  if (!rt().var(name)) rt().make_public(name);
  rt().assign(name, std::move(v));
}

// Runs fn on an open table with its record and order put back afterwards:
// a lookup must not move the table a browse or an operation stands on.
template <class Fn>
auto keeping(dbf::Table* tb, Fn fn) {
  const uint32_t at = tb->recno();
  const int order = tb->order();
  auto r = fn();
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return r;
}

// The table's order and record come back when the scope ends; a save
// moves them to find its record, and stay_on names the record it saved.
class KeepOrder {
 public:
  explicit KeepOrder(dbf::Table* tb) : tb_(tb), order_(tb->order()), recno_(tb->recno()) {}
  ~KeepOrder() {
    (void)tb_->set_order(order_);
    (void)tb_->go_to(recno_);
  }
  KeepOrder(const KeepOrder&) = delete;
  KeepOrder& operator=(const KeepOrder&) = delete;
  void stay_on(uint32_t recno) { recno_ = recno; }

 private:
  dbf::Table* tb_;
  int order_;
  uint32_t recno_;
};

// A table's filter lifted for the scope (an operation that must see every
// record under a browse's filter) and put back at its end.
class FilterLifted {
 public:
  explicit FilterLifted(dbf::Table* t) : t_(t), filter_(t ? t->filter_text() : "") {
    if (t_ && !filter_.empty()) (void)t_->set_filter(std::string());
  }
  ~FilterLifted() {
    if (t_ && !filter_.empty()) (void)t_->set_filter(filter_);
  }
  FilterLifted(const FilterLifted&) = delete;
  FilterLifted& operator=(const FilterLifted&) = delete;

 private:
  dbf::Table* t_;
  std::string filter_;
};

// Runs a record buffer's write on the current record; when it fails the
// record is put back as it was, so no half-written record stays.
template <class Write>
bool write_or_restore(dbf::Table* tb, Write write) {
  std::string image;
  const bool imaged = tb->get_image(&image).ok();
  if (write()) return true;
  if (imaged) (void)tb->put_image(image);
  return false;
}

// Selects the work area that was current again when the scope ends:
// opening a table by alias selects the table's own area, and closing it
// does not go back.
class AreaRestore {
 public:
  AreaRestore() : area_(areas().current()) {}
  ~AreaRestore() { (void)areas().select(area_); }
  AreaRestore(const AreaRestore&) = delete;
  AreaRestore& operator=(const AreaRestore&) = delete;
  int area() const { return area_; }

 private:
  int area_;
};

}  // namespace vd::nl
