// The shared helpers of the reference tables' extra screens.
#include "reference/pattern/refscreens.h"

#include <algorithm>

#include "framework/data/docnum.h"
#include "framework/data/recbuf.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "ui/window/window.h"
#include "ui/input/xtools_browse.h"

namespace vd::ref::screens {

using namespace detail;

// Returns the first form item for the field, or null when there is none.
FormItem* item_of(RefTable& t, const std::string& field) {
  auto it = std::find_if(t.form.begin(), t.form.end(), [&](const FormItem& f) { return f.field == field; });
  return it == t.form.end() ? nullptr : &*it;
}

xb::Value buffered(const std::string& alias, const std::string& field) {
  // A buffer variable that does not exist reads as nil.
  const xb::Value* v = rt().var(buffer_name(alias, field));
  return v ? v->deref() : xb::Value();
}

std::string buffered_text(const std::string& alias, const std::string& field) {
  xb::Value v = buffered(alias, field);
  return v.is_string() ? v.str() : std::string();
}

void set_buffered(const std::string& alias, const std::string& field, const xb::Value& v) {
  rt().assign(buffer_name(alias, field), v);
}

// Acts only when the active window is a form of kind 'g' with an item array, and redraws every
// item.
void refresh_form() {
  Window w = H_ACTWINDOW();
  if (!w || w.kind() != 'g') return;
  const xb::Value& items = w.slot(W_ITEMS).deref();
  if (!items.is_array()) return;
  std::vector<xb::Value> all(items.arr().begin(), items.arr().end());
  X_REFRESH(all);
}

// Returns a copy; an unknown code gives a default RefTable.
RefTable kept(const std::string& code) {
  const RefTable* t = find_reference_table(code);
  return t ? *t : RefTable{};
}

namespace {

bool digit_first(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// True when every character but the last is '9', as in "99" or "995". A one-character code never
// counts.
bool in_nines(const std::string& code) {
  return code.size() > 1 && code.rfind(std::string(code.size() - 1, '9'), 0) == 0;
}

// The last undeleted record's code at or before the current one ("" at the top).
std::string code_back(dbf::Table* tb, const std::string& key_field) {
  // Steps back over deleted records; a refused skip gives "".
  while (!tb->bof() && !tb->eof() && tb->deleted())
    if (!tb->skip(-1).ok()) return "";
  return tb->bof() || tb->eof() ? std::string() : xb::text::trim(text_of(tb, key_field));
}

}  // namespace

// Proposes a code only when the last undeleted code in order 1 starts with a digit. Codes in nines
// are skipped by stepping back, so if the codes run "120" then "998", "120" is the one passed to
// H_INCNRDOC. The proposal is dropped if that code already exists, and order and record are
// restored on every path.
std::string next_code(dbf::Table* tb, const std::string& key_field) {
  if (!tb) return "";
  const uint32_t at = tb->recno();
  const int order = tb->order();
  std::string proposal;
  if (tb->set_order(1).ok() && tb->go_bottom().ok()) {
    std::string code = code_back(tb, key_field);
    if (digit_first(code)) {
      while (!code.empty() && in_nines(code) && tb->skip(-1).ok()) code = code_back(tb, key_field);
      if (!code.empty() && !in_nines(code)) proposal = H_INCNRDOC(code);
      if (!proposal.empty() && tb->seek(xb::Value(proposal), false).ok() && tb->found()) proposal.clear();
    }
  }
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return proposal;
}

// Returns a picker_more_columns hook. An empty or missing HLP_COL list appends every named column.
// A non-empty list appends only the listed ones and, for tables with supplementary fields, their
// columns too.
std::function<void(const RefTable&, xb::Value&)> hlp_columns(std::string section, std::vector<NamedColumn> named) {
  return [section, named](const RefTable& t, xb::Value& fcolumns) {
    const xb::Value names = X_READ_HLPCOL(section, "HLP_COL");
    const bool all = !names.is_array() || names.arr().empty();
    auto listed = [&](const std::string& n) {
      return all || std::any_of(names.arr().begin(), names.arr().end(),
                                [&](const xb::Value& v) { return v.deref().is_string() && v.deref().str() == n; });
    };
    std::vector<Column> extra;
    for (const NamedColumn& c : named)
      if (listed(c.name)) extra.push_back(c.column);
    const xb::Value more = browse_columns(t, extra);
    for (const xb::Value& c : more.arr()) fcolumns.arr().push_back(c);
    // Reading the parameter may have selected the state table.
    if (!all && has_supplementary(t) && select_alias(t.alias)) H_CSHCOL(H_CSUPL(), names, fcolumns);
  };
}

}  // namespace vd::ref::screens
