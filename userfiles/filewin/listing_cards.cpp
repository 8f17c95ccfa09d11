// The card list ("E"): one framed card per record, NFLUT cards side by
// side across the page; a change of the first or second group value (when
// asked) starts a new row of cards.
#include <algorithm>

#include "framework/data/disk_status.h"
#include "output/print/print.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "userfiles/filewin/listing.h"

namespace vd::filewin {

namespace {

using xb::Value;

using Card = std::vector<std::string>;

// A wide-carriage page width, which print_cards sets on the job before the cards are laid out.
constexpr int kPageWidth = 132;

// Builds left, then inner copies of fill, then right, so the line is inner + 2 wide. For example,
// inner 3 gives left, fill, fill, fill, right.
std::string line_of(const char* left, const char* fill, const char* right, size_t inner) {
  std::string s = left;
  for (size_t i = 0; i < inner; ++i) s += fill;
  return s + right;
}

// The text is cut or padded to exactly inner, so every framed line matches the width of the rules.
std::string framed(const std::string& text, size_t inner) {
  return "\xB3" + xb::text::padr(text.substr(0, inner), inner) + "\xB3";
}

std::string entry(const sal::Field& f, size_t room) {
  // Pads the label to 20, adds ": " and the trimmed value, then cuts the whole entry to room.
  return (xb::text::padr(f.label, 20) + ": " + xb::text::trim(formatted(f))).substr(0, room);
}

// The narrower entry of the two columns: the label as it is.
std::string half_entry(const sal::Field& f, size_t room) {
  return (f.label + ": " + xb::text::trim(formatted(f))).substr(0, room);
}

// What every card of a list shows, found once for the listing: its head
// (frame, company, period) and the fields of its whole-width and two-column
// parts.
struct CardShape {
  // The width inside the frame.
  size_t inner = 0;
  Card head;
  std::vector<sal::Field> whole, left, right;
};

// A company value that is not a string leaves that line blank. Open fields are sorted by their
// list flag for this definition's number: 'X' spans the whole width, '1' goes to the left half,
// '2' to the right half. Other flags and closed fields are skipped, and the field order is kept.
CardShape card_shape(const sal::Definition& d, size_t inner) {
  const Value soc = call_named("X_SOCDATA", {});
  const std::string company = soc.is_string() ? xb::text::rtrim(soc.str()) : std::string();
  CardShape s{inner,
              {line_of("\xDA", "\xC4", "\xBF", inner), framed(company, inner), framed(period_name(), inner),
               line_of("\xC3", "\xC4", "\xB4", inner)},
              {}, {}, {}};
  for (const sal::Field& f : sal::fields()) {
    if (!f.open) continue;
    const char flag = f.list_flag(d.num());
    if (flag == 'X') s.whole.push_back(f);
    else if (flag == '1') s.left.push_back(f);
    else if (flag == '2') s.right.push_back(f);
  }
  return s;
}

// The head is copied into each card. The entries are read from the current record, so a card must
// be built while its record is current.
Card card(const CardShape& s) {
  const size_t inner = s.inner, half = inner / 2;
  Card c = s.head;
  for (const sal::Field& f : s.whole) c.push_back(framed(entry(f, inner), inner));
  // The separator and the two-column part appear only when a field is flagged for either half.
  if (!s.left.empty() || !s.right.empty()) {
    c.push_back(line_of("\xC3", "\xC4", "\xB4", inner));
    for (size_t i = 0; i < std::max(s.left.size(), s.right.size()); ++i) {
      // The left entry gets half - 1 so at least one blank separates it from the right entry. With
      // inner 40, half is 20: the left entry is cut to 19 and padded to 20, the right takes up to
      // 20, and together they fill 40.
      const std::string l = i < s.left.size() ? half_entry(s.left[i], half - 1) : "";
      const std::string r = i < s.right.size() ? half_entry(s.right[i], inner - half) : "";
      c.push_back(framed(xb::text::padr(l, half) + r, inner));
    }
  }
  c.push_back(line_of("\xC0", "\xC4", "\xD9", inner));
  return c;
}

// The cards of one row printed side by side, spread evenly.
void print_row(const Value& job, std::vector<Card>& row, size_t slot) {
  // An empty row prints nothing, so the final flush after the loop is harmless when the last row
  // has just been printed.
  if (row.empty()) return;
  size_t lines = 0;
  for (const Card& c : row) lines = std::max(lines, c.size());
  // Asks for room for the tallest card plus the blank line printed before the row.
  H_NEWPG(job, static_cast<int>(lines + 1), true);
  print_at(PROW() + 1, H_PGOFFSET(job));
  for (size_t l = 0; l < lines; ++l) {
    print_at(PROW() + 1, H_PGOFFSET(job));
    std::string text;
    // Each card fills a slot-wide cell; a shorter card contributes blank cells once its lines run
    // out.
    for (const Card& c : row) text += xb::text::padr(l < c.size() ? c[l] : "", slot);
    H_PDEVOUT(Value(xb::text::rtrim(text)));
  }
  // Cleared so print_all can keep filling the same row.
  row.clear();
}

std::string group_value(const sal::Definition& d, size_t level) {
  // An empty group entry or an unknown field gives "".
  const sal::Field* f = d.group[level].empty() ? nullptr : sal::field(d.group[level]);
  return f ? formatted(*f) : std::string();
}

// A break is asked for when the entry is set and is not "N".
bool breaks(const sal::Definition& d, size_t level) { return !d.page_break[level].empty() && d.page_break[level] != "N"; }

void print_all(const sal::Definition& d, const Value& job) {
  const size_t across = static_cast<size_t>(d.nflut);
  // Splits the width evenly. For example, width 132 with NFLUT 4 gives slot 33 and inner 30,
  // leaving 3 columns per slot for the two frame bars and a gap. A slot of 3 or less gives inner
  // 1. across is positive because print_cards returns when NFLUT <= 0.
  const size_t slot = static_cast<size_t>(std::max(job_int(job, PJ_WIDTH), 20)) / across;
  const size_t inner = slot > 3 ? slot - 3 : 1;
  dbf::Table* t = sal::current_table();
  if (!t) return;
  const CardShape shape = card_shape(d, inner);
  std::vector<Card> row;
  std::string g1, g2;
  bool first = true;
  (void)t->go_top();
  // Each skip's status goes through nl::disk_ok.
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    const std::string v1 = group_value(d, 0), v2 = group_value(d, 1);
    // A change in a group with a break flushes the partial row before the new group's first card.
    // The first record never flushes, because no previous values exist yet.
    if (!first && ((breaks(d, 0) && v1 != g1) || (breaks(d, 1) && v2 != g2))) print_row(job, row, slot);
    first = false;
    g1 = v1, g2 = v2;
    row.push_back(card(shape));
    // A row is printed as soon as it holds across cards.
    if (row.size() == across) print_row(job, row, slot);
  }
  // Prints the last, partly filled row.
  print_row(job, row, slot);
}

}  // namespace

void print_cards(const sal::Definition& d) {
  // Prints nothing for NFLUT <= 0, which also keeps print_all from dividing by zero.
  if (d.nflut <= 0) return;
  NewPrintArgs a;
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(""), Value(d.name + " - " + period_name()), Value(), Value("")});
  const Value job = H_NEWPRINT("", list_code(d), d.name, a);
  // The cards share a wide page.
  job_slot(job, PJ_WIDTH) = Value::num(kPageWidth);
  set_density(job, d);
  // The block captures its own copy of the definition.
  const sal::Definition def = d;
  (void)run_job(job, native_block([def](xb::Runtime&, std::span<Value> args) {
                  // The job arrives as the block's first argument; without arguments nothing is
                  // printed.
                  if (!args.empty()) print_all(def, args[0]);
                  return Value(true);
                }));
}

}  // namespace vd::filewin

