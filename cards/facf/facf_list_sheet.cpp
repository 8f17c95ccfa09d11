// The printed page of the card listings: boxed column headings, lines of
// cells under them, group headings that repeat with " (continuare)" on a
// new page, and the run through the print dialog and the print engine.
#include <algorithm>

#include "cards/facf/facf_list.h"
#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::facfl {

namespace {

using xb::Value;

// Pads s with blanks or cuts it to exactly width characters, and a negative width counts as 0. For
// example, fit("Cont", 6) gives "Cont  " and fit("Partener", 4) gives "Part".
std::string fit(const std::string& s, int width) {
  const size_t w = static_cast<size_t>(std::max(width, 0));
  return s.size() >= w ? s.substr(0, w) : s + std::string(w - s.size(), ' ');
}

// Trims s, then centres it in width characters with the odd blank on the right. For example, "TVA"
// in 6 gets one blank on the left and two on the right. Text as wide as width or wider is cut to
// width.
std::string centred(const std::string& s, int width) {
  const std::string t = trim(s);
  const size_t w = static_cast<size_t>(std::max(width, 0));
  if (t.size() >= w) return t.substr(0, w);
  const size_t left = (w - t.size()) / 2;
  return std::string(left, ' ') + t + std::string(w - t.size() - left, ' ');
}

// Group headings begin with a blank and a label; a line marked so is
// repeated on the next page when the group goes on there.
constexpr char kHeadingMark = '\x01';

// Each call prints on the row after the current PROW(), at the job's page offset, so successive
// calls run down the page one line at a time.
void print_line(const Value& job, const std::string& line) {
  print_at(PROW() + 1, H_PGOFFSET(job));
  H_PDEVOUT(Value(line));
}

}  // namespace

// A plain line has an empty label, so its first cell starts at offset_of(0), just after the single
// leading position.
void Sheet::cells(const std::vector<std::string>& values) { label_and_cells("", 0, values); }

// Places a label to the left of the cells that begin at column from, so a total can sit under its
// amount columns. Values past the last column are dropped, and trailing blanks are cut from the
// finished line.
void Sheet::label_and_cells(const std::string& label, size_t from, const std::vector<std::string>& values) {
  // A label wider than the columns before the cells gets a line of its own.
  if (label.size() > offset_of(from)) {
    // After the label has its own line, the call repeats with an empty label, which always fits,
    // so the recursion goes only one level deep.
    lines_.push_back(label);
    return label_and_cells("", from, values);
  }
  // The label is padded to exactly the offset of column from. Each cell is then followed by one
  // blank, which matches the width+1 step that offset_of counts per column.
  std::string line = fit(label, static_cast<int>(offset_of(from)));
  for (size_t i = 0; i < values.size() && from + i < columns_.size(); ++i)
    line += fit(values[i], columns_[from + i].width) + " ";
  while (!line.empty() && line.back() == ' ') line.pop_back();
  lines_.push_back(line);
}

// At print time a marked line becomes the open group heading: print_sheet strips the mark, prints
// the text and remembers it so it can be repeated after a page break.
void Sheet::heading(const std::string& line) { lines_.push_back(std::string(1, kHeadingMark) + line); }

// A mark with nothing after it prints nothing; print_sheet only clears the remembered heading, so
// later page breaks no longer repeat it.
void Sheet::end_heading() { lines_.push_back(std::string(1, kHeadingMark)); }

// Adds 1 for the leading border position, then width+1 for each earlier column. For example,
// widths 5 and 8 give offset_of(2) = 1 + 6 + 9 = 16. Columns past the end are not counted, so any
// index beyond the last column gives the full width.
size_t Sheet::offset_of(size_t column) const {
  size_t at = 1;
  for (size_t i = 0; i < column && i < columns_.size(); ++i) at += static_cast<size_t>(columns_[i].width) + 1;
  return at;
}

// The offset just after the last column, so the count includes the closing border position.
size_t Sheet::width() const { return offset_of(columns_.size()); }

// Builds the box one column at a time: a top rule, the two heading texts of each column and a
// bottom rule. When span_text_ is set and span_from_ names a real column, two more lines follow
// the top rule. These are the span text over the columns from span_from_ onward and a rule beneath
// it, while earlier columns stay open on both lines.
std::vector<std::string> Sheet::heading_box() const {
  const bool spanned = !span_text_.empty() && span_from_ < columns_.size();
  const auto in_span = [&](size_t i) { return spanned && i >= span_from_; };
  std::string top = "\xDA", span = "\xB3", under = span_from_ == 0 ? "\xC3" : "\xB3";
  std::string first = "\xB3", second = "\xB3", bottom = "\xC0";
  for (size_t i = 0; i < columns_.size(); ++i) {
    const bool last = i + 1 == columns_.size();
    const size_t w = static_cast<size_t>(columns_[i].width);
    // The byte after each column depends on whether the column is the last one or lies inside the
    // span, so that the top rule runs unbroken across spanned columns.
    top += std::string(w, '\xC4') + (last ? "\xBF" : in_span(i) ? "\xC4" : "\xC2");
    if (!in_span(i)) span += std::string(w, ' ') + "\xB3";
    under += in_span(i) ? std::string(w, '\xC4') + (last ? "\xB4" : "\xC2")
                        : std::string(w, ' ') + (i + 1 == span_from_ ? "\xC3" : "\xB3");
    first += centred(columns_[i].first, static_cast<int>(w)) + "\xB3";
    second += centred(columns_[i].second, static_cast<int>(w)) + "\xB3";
    bottom += std::string(w, '\xC4') + (last ? "\xD9" : "\xC1");
  }
  if (!spanned) return {top, first, second, bottom};
  // The span text is centred over everything from the offset of span_from_ to the line's end, less
  // one position for the closing border; the separators between spanned columns are included in
  // that width.
  span += centred(span_text_, static_cast<int>(width() - offset_of(span_from_) - 1)) + "\xB3";
  return {top, span, under, first, second, bottom};
}

// Makes X_OPER private with the value "P" only for as long as scope lives. If X_ACCESTEST("P")
// refuses, the function returns false and fn is never called.
bool with_print_access(const std::function<bool()>& fn) {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  xb::Runtime::current().make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return false;
  return fn();
}

// Collects what every listing needs before fn runs: the walked rows and the narrow-layout flag
// read from the side's parameters. If either step yields nothing, the whole call returns false.
bool with_cards(const Side& side, bool invoices_last, const std::function<bool(const Walk&, bool)>& fn) {
  return with_print_access([&] {
    const std::optional<Walk> w = walk_cards(side);
    if (!w) return false;
    // A listing that needs invoices as the innermost level shows an error message and stops when
    // the extraction's last level is not 'F'.
    if (invoices_last && w->criteria.last() != 'F') {
      H_MESERR(kLastLevelF, 0);
      return false;
    }
    const std::optional<bool> narrow = narrow_layout(side);
    if (!narrow) return false;
    return fn(*w, *narrow);
  });
}

void structure_error() { H_MESERR(kStructureError, 0); }

// Passes the boxed heading to H_NEWPRINT as one column, and the sheet's lines as a native block
// that the print engine calls with the job. The titles are a blank, the listing heading, the
// selection text, any extra titles and a closing blank. The odd and even left margins both take
// spec.margin.
bool print_sheet(const Side& side, const ListingSpec& spec, const Sheet& sheet) {
  xb::Array box;
  for (const std::string& l : sheet.heading_box()) box.push_back(Value(l));
  NewPrintArgs a;
  a.columns = Value::array({H_NEWPCOLUMN(Value::array(std::move(box)), Value())});
  xb::Array titles{Value(""), Value(spec.heading), Value(selection_text(side))};
  for (const std::string& t : spec.extra_titles) titles.push_back(Value(t));
  titles.push_back(Value(""));
  a.titles = Value::array(std::move(titles));
  a.left_odd = Value::num(spec.margin);
  a.left_even = Value::num(spec.margin);
  // The block owns its own vector of the lines through the shared pointer, so it does not depend
  // on sheet still existing when the engine calls it.
  auto lines = std::make_shared<std::vector<std::string>>(sheet.lines());
  Value body = native_block([lines](xb::Runtime&, std::span<Value> args) {
    if (args.empty()) return Value(false);
    const Value job = args[0];
    std::string heading;
    // This first call starts the page before any line is printed.
    H_NEWPG(job, std::nullopt, true);
    for (const std::string& raw : *lines) {
      const bool is_heading = !raw.empty() && raw[0] == kHeadingMark;
      const std::string line = is_heading ? raw.substr(1) : raw;
      if (is_heading && line.empty()) {
        heading.clear();
        continue;
      }
      // Each line first asks H_NEWPG for room for one more line. When that call returns true, and
      // the line is not itself a heading, and a group heading is open, the heading is printed
      // again with " (continuare)" above the line.
      if (H_NEWPG(job, 1, true) && !is_heading && !heading.empty()) print_line(job, heading + " (continuare)");
      // A heading line is printed and also becomes the heading to repeat; a new heading never has
      // the old one repeated above it.
      if (is_heading) heading = line;
      print_line(job, line);
    }
    return Value(true);
  });
  Value job = H_NEWPRINT("", spec.code, spec.title, a);
  // X_OPRINT is made private with the job before X_HFLIST runs. The current X_WFILE value is
  // passed on when it exists, and an empty value otherwise.
  xb::Runtime::current().make_private("X_OPRINT", job);
  const Value* w = xb::Runtime::current().var("X_WFILE");
  return X_HFLIST(job, Value(), body, w ? w->deref() : Value());
}

}  // namespace vd::facfl
