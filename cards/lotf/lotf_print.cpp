/*
 * Hands a ListingPlan to the print engine as precomputed lines. lay_out pads every cell, then a
 * shared Cursor walks the lines. Each column block returns cell i of the cursor's line, and each
 * group block returns its title lines and key. The engine's while and skip blocks advance the
 * cursor and move lotf to the line's record. add_grouped builds the plan's lines, inserting total
 * lines where group keys change.
 */
#include "cards/lotf/lotf_print.h"

#include <memory>

#include "cards/lotf/lotf_internal.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"

namespace vd::lotf {

using xb::Value;

// With blank_zero, a value rounding to 0 at dec decimals prints as blanks: 0.004 at 2 decimals
// gives width spaces.
std::string num_cell(double v, int width, int dec, bool blank_zero) {
  if (blank_zero && xb::round_decimal(v, dec) == 0) return std::string(static_cast<size_t>(width), ' ');
  return xb::str_number(v, width, dec);
}

std::string text_cell(const std::string& s, size_t width) { return pad(s, width); }

namespace {

// Past the end, line() returns an empty line, so a block called after the last line yields empty
// cells and keys.
struct Cursor {
  std::vector<PrintLine> lines;
  size_t at = 0;
  const PrintLine& line() const {
    static const PrintLine none;
    return at < lines.size() ? lines[at] : none;
  }
};

std::string cell(const PrintLine& l, size_t i) { return i < l.cells.size() ? l.cells[i] : std::string(); }
std::string key(const PrintLine& l, size_t i) { return i < l.keys.size() ? l.keys[i] : std::string(); }

// Headings get the same leading blank and padding as cells from lay_out, so they line up. Two-line
// listings pass two blocks, the second reading cells2.
Value column(const PrintColumn& c, size_t i, std::shared_ptr<Cursor> cur, bool two_lines) {
  xb::Array head;
  for (const std::string& h : c.heading) head.push_back(Value(" " + pad(h, c.width)));
  Value block = native_block([cur, i](xb::Runtime&, std::span<Value>) { return Value(cell(cur->line(), i)); });
  if (!two_lines) return H_NEWPCOLUMN(Value::array(std::move(head)), block);
  Value second = native_block([cur, i](xb::Runtime&, std::span<Value>) {
    const PrintLine& l = cur->line();
    return Value(i < l.cells2.size() ? l.cells2[i] : std::string());
  });
  return H_NEWPCOLUMN(Value::array(std::move(head)), Value::array({block, second}));
}

// The title lines of the group, " (continuare)" added to the first on a
// continuation page.
Value group(const PrintGroup& g, size_t i, std::shared_ptr<Cursor> cur) {
  Value title = native_block([cur, i](xb::Runtime&, std::span<Value> a) {
    const PrintLine& l = cur->line();
    std::string t = i < l.titles.size() ? l.titles[i] : std::string();
    if (t.empty()) return Value();
    const bool first = a.empty() || !a[0].is_logical() || a[0].logical();
    const size_t nl = t.find('\n');
    if (!first) t = (nl == std::string::npos ? t : t.substr(0, nl)) + " (continuare)";
    return Value(t);
  });
  xb::Array lines;
  // Block n returns the nth '\n'-separated line of the title. For "A\nB", n=0 gives "A", n=1 gives
  // "B", and n=2 gives NIL, which is at most six lines.
  for (int n = 0; n < 6; ++n)
    lines.push_back(native_block([cur, i, n, title](xb::Runtime& rt, std::span<Value> a) {
      Value t = title.block()->call(rt, a);
      if (!t.is_string()) return Value();
      std::string s = t.str();
      for (int k = 0; k < n; ++k) {
        const size_t nl = s.find('\n');
        if (nl == std::string::npos) return Value();
        s = s.substr(nl + 1);
      }
      return Value(s.substr(0, s.find('\n')));
    }));
  // The engine breaks the group when this key changes between lines.
  Value key_block = native_block([cur, i](xb::Runtime&, std::span<Value>) { return Value(key(cur->line(), i)); });
  return H_NEWGROUP(Value::array(std::move(lines)), Value(), key_block, g.new_page);
}

// Cells with their leading blank; a label spread over the leading empty
// cells.
void lay_out(std::vector<PrintLine>& lines, const std::vector<PrintColumn>& cols) {
  for (PrintLine& l : lines) {
    l.cells.resize(cols.size());
    std::string label = l.label;
    for (size_t i = 0; i < cols.size(); ++i) {
      const size_t w = cols[i].width + 1;
      const bool empty = trim(l.cells[i]).empty();
      if (!label.empty() && empty) {
        l.cells[i] = pad(label.substr(0, std::min(w, label.size())), w);
        label = label.size() > w ? label.substr(w) : std::string();
        continue;
      }
      label.clear();
      l.cells[i] = " " + pad(l.cells[i], cols[i].width);
    }
    if (l.cells2.empty()) continue;
    l.cells2.resize(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) l.cells2[i] = " " + pad(l.cells2[i], cols[i].width);
  }
}

}  // namespace

bool print_lines(ListingPlan plan) {
  dbf::Table* t = table("lotf");
  // Returns false when lotf is missing or cannot be selected; nothing is printed then.
  if (!t || !select("lotf")) return false;
  const uint32_t here = t->recno();
  auto cur = std::make_shared<Cursor>();
  cur->lines = std::move(plan.lines);
  lay_out(cur->lines, plan.columns);
  // The outermost group spans the report, so that the card groups repeat.
  xb::Array cols, groups{H_NEWGROUP(Value(), Value(), constant_block(Value(true)), false, Value(), Value::num(0))};
  for (size_t i = 0; i < plan.columns.size(); ++i) cols.push_back(column(plan.columns[i], i, cur, plan.two_lines));
  for (size_t i = 0; i < plan.groups.size(); ++i) groups.push_back(group(plan.groups[i], i, cur));
  NewPrintArgs a;
  a.columns = Value::array(std::move(cols));
  a.groups = Value::array(std::move(groups));
  a.left_odd = Value::num(plan.margin);
  a.left_even = Value::num(plan.margin);
  a.page_len = Value::num(0);
  xb::Array titles{Value("")};
  for (const std::string& s : plan.titles) titles.push_back(Value(s));
  a.titles = Value::array(std::move(titles));
  a.while_cond = native_block([cur](xb::Runtime&, std::span<Value>) { return Value(cur->at < cur->lines.size()); });
  // Lines with a recno move lotf to that row for expressions reading the table; total lines leave
  // it where it was.
  a.skip = native_block([cur, t](xb::Runtime&, std::span<Value>) {
    ++cur->at;
    if (cur->at < cur->lines.size() && cur->lines[cur->at].recno) (void)t->go_to(cur->lines[cur->at].recno);
    return Value(true);
  });
  Value job = H_NEWPRINT("", plan.code, plan.title, a);
  nl::make_private("X_OPRINT", job);
  // The first line's row is set before printing, because skip moves only on advancing.
  if (!cur->lines.empty() && cur->lines[0].recno) (void)t->go_to(cur->lines[0].recno);
  const bool printed = X_LIST(job, Value(), Value(), Value());
  (void)select("lotf");
  if (here) (void)t->go_to(here);
  return printed;
}

}  // namespace vd::lotf

namespace vd::lotf {

// Keeps one sum vector and count per level. Before each item after the first, it finds the
// outermost level whose key changed and closes every level from the innermost down to it. With
// levels 0, 1 and 2, a change of keys[1] closes only 2; a change of keys[0] closes 2 then 1. The
// report total closes after the last item.
void add_grouped(ListingPlan& plan, const std::vector<Item>& items, const std::vector<TotalLevel>& levels,
                 const ItemFormat& format) {
  const size_t n = levels.size();
  std::vector<std::vector<double>> sums(n);
  std::vector<long> counts(n, 0);
  const Item* last = nullptr;
  auto close = [&](size_t level) {
    const TotalLevel& l = levels[level];
    // An empty label prints nothing but still resets the level, and only_several hides a total of
    // a single item.
    const std::string label = l.label ? l.label(*last) : std::string();
    if (!label.empty() && (!l.only_several || counts[level] > 1)) {
      PrintLine line;
      line.label = label;
      line.keys = last->keys;
      line.titles = last->titles;
      // shown follows summed. Extra sums are shown only when summed is empty.
      std::vector<bool> shown = l.summed;
      shown.resize(sums[level].size(), l.summed.empty());
      format(nullptr, sums[level], shown, line);
      plan.lines.push_back(std::move(line));
    }
    sums[level].clear();
    counts[level] = 0;
  };
  for (const Item& it : items) {
    if (last) {
      size_t changed = n;
      for (size_t k = 1; k < n && changed == n; ++k)
        if (k - 1 < it.keys.size() && it.keys[k - 1] != last->keys[k - 1]) changed = k;
      for (size_t k = n; k-- > changed;) close(k);
    }
    for (size_t k = 0; k < n; ++k) {
      // Sums widen to the longest nums, so numbers missing from an item count as 0.
      sums[k].resize(std::max(sums[k].size(), it.nums.size()), 0);
      for (size_t j = 0; j < it.nums.size(); ++j) sums[k][j] += it.nums[j];
      ++counts[k];
    }
    PrintLine line;
    line.recno = it.recno;
    line.keys = it.keys;
    line.titles = it.titles;
    format(&it, it.nums, std::vector<bool>(it.nums.size(), true), line);
    plan.lines.push_back(std::move(line));
    last = &it;
  }
  if (!last) return;
  // Levels close innermost first, so the report total is always the last line.
  for (size_t k = n; k-- > 0;) close(k);
}

}  // namespace vd::lotf
