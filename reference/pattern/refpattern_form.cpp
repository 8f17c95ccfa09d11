// <X>_GETS: the form of a reference table's record operation, built from
// the table's form items over the record buffer.
#include <algorithm>
#include <map>

#include "framework/data/recbuf.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::ref {

using namespace detail;

namespace {

// The field's width in the open table (0 when unknown).
int field_width(const RefTable& t, const std::string& field) {
  // Returns 0 when the table is not open or lacks the field; ref_gets drops optional fields in
  // that case.
  dbf::Table* tb = table_of(t.alias);
  int i = tb ? tb->field_index(field) : -1;
  return i < 0 ? 0 : tb->fields()[static_cast<size_t>(i)].len;
}

// The picture with a scrolling width when fewer columns are shown.
std::string picture_of(const RefTable& t, const FormItem& item) {
  // Unchanged when no shown width is set or it is not narrower than the field. An unknown width of
  // 0 also keeps the picture. For a shown width of 10: empty gives "@S10", "999" gives "@S10 999",
  // "@K 999" gives "@KS10 999", and "@!" gives "@!S10".
  if (item.shown <= 0 || item.shown >= field_width(t, item.field)) return item.picture;
  std::string scroll = "S" + std::to_string(item.shown);
  if (item.picture.empty()) return "@" + scroll;
  if (item.picture[0] != '@') return "@" + scroll + " " + item.picture;
  size_t end = item.picture.find(' ');
  if (end == std::string::npos) return item.picture + scroll;
  return item.picture.substr(0, end) + scroll + item.picture.substr(end);
}

// The key's checks when adding: not empty, not already in the table.
bool valid_key(const RefTable& t, const xb::Value& v) {
  // A non-string value counts as empty.
  std::string text = v.is_string() ? v.str() : std::string();
  if (rtrim(text).empty()) return H_VALID(false, t.empty_key_text);
  // The uniqueness check seeks the key held in the buffer through ref_vf; it does not use the
  // value passed in.
  return H_VALID(!t.unique_key || !ref_vf(t, buffer_key(t)), t.exists_text);
}

xb::Value post_block(const RefTable& t, const FormItem& item, bool check_key) {
  const RefTable* tp = &t;
  xb::Value extra = item.valid;
  bool required = item.required;
  // Checks run in this order: the key on add, then the required name, then the item's own valid
  // block. The first failure refuses.
  return native_block([tp, extra, required, check_key](xb::Runtime&, std::span<xb::Value> a) {
    xb::Value v = a.empty() ? xb::Value() : a[0];
    xb::Value changed = a.size() > 1 ? a[1] : xb::Value(false);
    if (check_key && !valid_key(*tp, v)) return xb::Value(false);
    if (required && !H_VALNAME()) return xb::Value(false);
    if (!extra.is_block()) return xb::Value(true);
    xb::Value r = eval_action(extra, {v, changed}).deref();
    // A valid block that returns no logical value accepts.
    return xb::Value(!r.is_logical() || r.logical());
  });
}

void set_status(const xb::Value& field, int status) {
  // G_CARGO and GC_STATUS are 1-based positions in the GET and in its cargo.
  field.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status);
}

int status_for(const FormItem& item, const std::string& op) {
  // Every operation other than add and edit locks every field.
  if (op != "A" && op != "E") return kLocked;
  if (item.editable == Editable::kNever) return kLocked;
  if (item.editable == Editable::kAddOnly) return op == "A" ? kNotValidated : kLocked;
  // On add, required or visited fields start unvalidated so they must be passed through. On edit
  // they start validated: a required field being edited is kValidated.
  return op == "A" && (item.required || item.visit) ? kNotValidated : kValidated;
}

// A fixed text at row, col, with a NIL fourth element.
xb::Value say(int row, int col, const std::string& text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

// The memo's question: "D" opens the memo window, the answer returns to "N".
xb::Value memo_post(const RefTable& t) {
  const RefTable* tp = &t;
  return native_block([tp](xb::Runtime& r, std::span<xb::Value> a) {
    std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    // Any answer other than D or N is refused with a message.
    if (v != "D" && v != "N") return xb::Value(H_VALID(false, "Eronat, tastati: D,N !"));
    if (v == "D") memo_window(tp->alias, tp->memo_field);
    // The answer variable is reset to "N" after either answer, so the question shows N again.
    r.assign(upper(tp->alias) + "_OBSL", xb::Value("N"));
    return xb::Value(true);
  });
}

void add_memo_items(const RefTable& t, const std::string& op, xb::Array& items) {
  // Tables without a memo field get no memo lines.
  if (t.memo_field.empty()) return;
  items.push_back(say(t.memo_row, 1, "Observatii:"));
  // View and delete show only the label.
  if (op != "A" && op != "E") return;
  items.push_back(say(t.memo_row, 14, "Modificati?"));
  xb::Value f = GETNEW(t.memo_row, 26, variable_block(upper(t.alias) + "_OBSL"), upper(t.alias) + "_OBSL", "!",
                       {}, memo_post(t));
  // The question starts validated, so the form can be left without visiting it.
  set_status(f, kValidated);
  items.push_back(f);
}

}  // namespace

void memo_window(const std::string& alias, const std::string& field) {
  const std::string var = buffer_name(alias, field);
  const xb::Value* held = rt().var(var);
  xb::Value text = held ? held->deref() : xb::Value();
  if (!text.is_string()) text = xb::Value(std::string());
  // The 15 by 54 window is centred, with its top kept at row 1 or lower and its left at column 0
  // or more.
  const int top = std::max(1, con::console().screen().rows() / 2 - 8);
  const int left = std::max(0, con::console().screen().cols() / 2 - 27);
  xb::Value items = xb::Value::array({text});
  xb::Value params = xb::Value::array({xb::Value("E"), xb::Value::num(4), xb::Value(true), xb::Value(true),
                                       xb::Value::num(50), xb::Value::num(66)});
  Window w = H_NEWMEMO("", top, left, top + 14, left + 53, xb::Value("Observatii"), {}, items, params);
  xb::Value r = H_POPUPWINDOW(w).deref();
  const xb::Value& edited = w.slot(W_ITEMS).deref();
  // The text is written back only when the popup returns true and the edited item is still a
  // string.
  if (r.is_logical() && r.logical() && edited.is_array() && !edited.arr().empty() && edited.arr()[0].deref().is_string())
    rt().assign(var, edited.arr()[0].deref());
}

Window ref_gets(Operation& op) {
  const RefTable& t = *op.table;
  // A table's own form hook replaces everything below.
  if (t.gets) return t.gets(op);
  xb::Array items;
  // The rows optional fields the table lacks leave empty; each row under
  // them moves up by as many.
  std::vector<int> dropped;
  // Collects each distinct row that holds an optional field the table lacks.
  for (const FormItem& item : t.form)
    if (item.optional && field_width(t, item.field) == 0 &&
        std::find(dropped.begin(), dropped.end(), item.row) == dropped.end())
      dropped.push_back(item.row);
  std::vector<FormItem> placed;
  for (FormItem item : t.form) {
    if (item.optional && field_width(t, item.field) == 0) continue;
    // Each item moves up by the number of dropped rows above it. With rows 4 and 7 dropped, an
    // item on row 9 goes to row 7.
    item.row -= static_cast<int>(std::count_if(dropped.begin(), dropped.end(), [&](int r) { return r < item.row; }));
    placed.push_back(std::move(item));
  }
  // A shown text that follows a field is drawn again when that field changes.
  std::vector<xb::Value> shown(placed.size());
  std::map<std::string, xb::Array> followers;
  for (size_t i = 0; i < placed.size(); ++i) {
    const FormItem& item = placed[i];
    if (!item.shows.is_block()) continue;
    // A shown text sits one column after its label, or at the item's column when there is no
    // label.
    const int at = item.col + static_cast<int>(item.label.size()) + (item.label.empty() ? 0 : 1);
    shown[i] = xb::Value::array({xb::Value::num(item.row), xb::Value::num(at), item.shows, xb::Value()});
    // Followers are keyed by the field they follow and attached to that field's GET as dependents.
    if (!item.follows.empty()) followers[item.follows].push_back(constant_block(shown[i]));
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    const FormItem& item = placed[i];
    if (!item.label.empty()) items.push_back(say(item.row, item.col, item.label));
    if (!shown[i].is_nil()) items.push_back(shown[i]);
    if (item.field.empty()) continue;
    int col = item.col + static_cast<int>(item.label.size()) + (item.label.empty() ? 0 : 1);
    // The key check runs only when adding, and only on the key field.
    bool check_key = op.op == "A" && item.field == t.key_field;
    std::string var = buffer_name(t.alias, item.field);
    xb::Value f = GETNEW(item.row, col, item.data.is_block() ? item.data : variable_block(var),
                         get_field_name(item.field), picture_of(t, item), item.when,
                         post_block(t, item, check_key), "", item.f1);
    set_status(f, status_for(item, op.op));
    if (const auto it = followers.find(item.field); it != followers.end())
      f.arr()[G_CARGO - 1].arr()[GC_DEPENDENTS - 1] = xb::Value::array(it->second);
    // The GET is also kept as a private variable under the field's name.
    make_private(get_field_name(item.field), f);
    items.push_back(f);
  }
  add_memo_items(t, op.op, items);
  // The supplementary fields go under the last row of the table's own, and
  // the window grows to hold them inside its frame.
  int last = -1;
  // The lowest row used so far sets where the supplementary fields start.
  for (const xb::Value& item : items)
    if (item.is_array() && !item.arr().empty() && item.arr()[0].is_number())
      last = std::max(last, static_cast<int>(item.arr()[0].n()));
  const int first = last + 1, supl = supl_rows(t, first);
  supl_items(t, op.op, items, first);
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  const int own = t.form_rows - static_cast<int>(dropped.size());
  // The height is the own form rows less the dropped ones. With supplementary rows it grows to
  // hold them and the chrome, capped at one less than the screen. Example: 12 form rows, 1
  // dropped, last row 9, 3 supplementary rows gives max(11, 10+3+4) = 17.
  const int h = std::min(supl > 0 ? std::max(own, first + supl + kTitledFormChrome) : own, rows - 1),
            w = std::min(t.form_cols, cols);
  // The window is centred, never starting above row 0 or left of column 0.
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  return H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, xb::Value(form_operation_word(op.op) + t.entity), {},
                        xb::Value::array(std::move(items)));
}

}  // namespace vd::ref
