// The form builder and lookups the units, groups and relations share.
#include <algorithm>

#include "framework/data/recbuf.h"
#include "goods/catalog/umgrm_internal.h"
#include "platform/console/console.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::umgrm {

using namespace ref::detail;

// resize pads with blanks or cuts: pad("AB", 4) gives "AB  ", pad("ABCDE", 3) gives "ABC".
std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The variable prefix is the upper-cased alias, so "grm" sets GRM_NB_UPD, GRM_RECNO and GRM_RKEY.
bool note_related(const std::string& alias, const std::string& key, const std::string& name_field,
                  std::string* name) {
  const std::string prefix = upper(alias) + "_";
  dbf::Table* t = table_of(alias);
  uint32_t recno = 0;
  int counter = 0;
  if (name) name->clear();
  // A closed table or a blank key skips the seek, leaving counter and record number at 0.
  if (t && !trim(key).empty()) {
    const uint32_t at = t->recno();
    const int order = t->order();
    (void)t->set_order(1);
    // A deleted record counts as missing. The table's order and position are put back whatever the
    // seek found.
    if (t->seek(xb::Value(key), false).ok() && t->found() && !t->deleted()) {
      recno = t->recno();
      counter = nb_upd_of(t);
      if (name && !name_field.empty()) *name = text_of(t, name_field);
    }
    (void)t->set_order(order);
    (void)t->go_to(at);
  }
  // Assigned on every call, hit or miss, so an earlier lookup's values never remain.
  xb::Runtime& r = rt();
  r.assign(prefix + "NB_UPD", xb::Value::num(counter));
  r.assign(prefix + "RECNO", xb::Value::num(recno));
  r.assign(prefix + "RKEY", xb::Value(key));
  return recno != 0;
}

// An empty refusal yields true without calling H_VALID; otherwise H_VALID gets the refusal text
// and decides the result.
xb::Value rule_check(std::function<std::string(const std::string&)> rule) {
  return native_block([rule](xb::Runtime&, std::span<xb::Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    const std::string refusal = rule(v);
    return xb::Value(refusal.empty() || H_VALID(false, refusal));
  });
}

// A table that is not open accepts any non-blank key. ref_vf moves the record pointer, so the
// position is restored afterwards.
std::string new_key_refusal(const ref::RefTable& t, const std::string& key) {
  if (trim(key).empty()) return t.empty_key_text;
  dbf::Table* tb = table_of(t.alias);
  if (!tb) return "";
  const uint32_t at = tb->recno();
  const bool there = ref::ref_vf(t, xb::Value(key));
  (void)tb->go_to(at);
  return there ? t.exists_text : "";
}

// The block's own arguments are ignored; row 5, width 20 and .F. are fixed.
xb::Value picker_at(const std::string& name, int left) {
  return native_block([name, left](xb::Runtime&, std::span<xb::Value>) {
    return call_named(name, {xb::Value::num(5), xb::Value::num(left), xb::Value::num(20), xb::Value(false)});
  });
}

void FormBuilder::say(int row, int col, const std::string& text) {
  items.push_back(xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)),
                                    xb::Value()}));
}

// The item is returned so callers can pass it to X_REFRESH, which evaluates the block again.
xb::Value FormBuilder::shown(int row, int col, std::function<std::string()> text) {
  xb::Value block = native_block([text](xb::Runtime&, std::span<xb::Value>) { return xb::Value(text()); });
  xb::Value item = xb::Value::array({xb::Value::num(row), xb::Value::num(col), block, xb::Value()});
  items.push_back(item);
  return item;
}

// Status: adding gives kNotValidated when visit is set, else kValidated; editing a non-key field
// gives kValidated; every other case, such as a key while editing, gives kLocked.
xb::Value FormBuilder::field(int row, int col, const std::string& name, const std::string& picture, xb::Value post,
                             xb::Value f1, bool key, bool visit) {
  xb::Value f = GETNEW(row, col, variable_block(buffer_name(t.alias, name)), get_field_name(name), picture, {},
                       std::move(post), "", std::move(f1));
  int status = kLocked;
  if (op == "A") status = visit ? kNotValidated : kValidated;
  else if (op == "E" && !key) status = kValidated;
  // G_CARGO and GC_STATUS are 1-based positions.
  f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status);
  // Made private under the field's name so other blocks can find it through rt().var.
  make_private(get_field_name(name), f);
  items.push_back(f);
  return f;
}

// Centres the form, capped at one row less than the screen. On a 25x80 screen with 12 rows (no
// supplementary rows) and 66 columns: top 6, left 7.
Window FormBuilder::window() const {
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  const int h = std::min(t.form_rows + ref::supl_rows(t), rows - 1), w = std::min(t.form_cols, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  return H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, xb::Value(form_operation_word(op) + t.entity), {},
                        xb::Value::array(items));
}

}  // namespace vd::umgrm

namespace vd::umgrm {

// Same seek and restore as note_related, but sets no variables.
std::string name_in(const std::string& alias, const std::string& key, const std::string& field) {
  dbf::Table* t = table_of(alias);
  if (!t || trim(key).empty()) return "";
  const uint32_t at = t->recno();
  const int order = t->order();
  std::string out;
  (void)t->set_order(1);
  if (t->seek(xb::Value(key), false).ok() && t->found() && !t->deleted()) out = text_of(t, field);
  (void)t->set_order(order);
  (void)t->go_to(at);
  return out;
}

}  // namespace vd::umgrm
