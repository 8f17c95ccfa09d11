// The card structure of a walk and the nested groups of the listings.
#include "cards/facf/facf_list.h"

namespace vd::facfl {

// A card is an opening row, then period rows, then a closing row, all with one card_key over every
// level. Any other order, a card repeating the previous card's key, or a card still open at the
// end sets broken and returns only the cards completed so far.
std::vector<Card> cards_of(const Walk& w, bool* broken) {
  std::vector<Card> out;
  *broken = false;
  const std::string& levels = w.criteria.levels;
  std::string previous;
  bool have_previous = false;
  Card c;
  bool open = false;
  for (const Row& r : w.rows) {
    const std::string key = card_key(r, levels);
    if (!open) {
      if (!r.opening() || (have_previous && key == previous)) {
        *broken = true;
        return out;
      }
      c = Card{&r, nullptr, {}, key};
      open = true;
      continue;
    }
    // A key change or a new opening before the closing row means the card never closed.
    if (key != c.key || r.opening()) {
      *broken = true;
      return out;
    }
    if (r.closing()) {
      c.closing = &r;
      out.push_back(c);
      previous = c.key;
      have_previous = true;
      open = false;
      continue;
    }
    if (!r.period()) {
      *broken = true;
      return out;
    }
    c.period.push_back(&r);
  }
  if (open) *broken = true;
  return out;
}

// close_from closes levels innermost first down to depth. Each prints its total from sums_[d + 1],
// since sums_[0] holds the grand total, then zeroes those sums for the next group.
void Groups::close_from(size_t depth) {
  while (keys_.size() > depth) {
    const size_t d = keys_.size() - 1;
    const GroupLevel& l = levels_[d];
    sheet_.label_and_cells(l.total(rows_[d]), from_, cells_(sums_[d + 1], static_cast<int>(d)));
    if (l.blank_after_total) sheet_.text("");
    sheet_.end_heading();
    std::fill(sums_[d + 1].begin(), sums_[d + 1].end(), 0.0);
    keys_.pop_back();
    rows_.pop_back();
  }
}

void Groups::enter(const Row& r) {
  std::string key;
  size_t first_change = levels_.size();
  std::vector<std::string> wanted;
  for (size_t d = 0; d < levels_.size(); ++d) {
    // Keys are cumulative, joined by 0x1F. A level therefore counts as changed whenever an outer
    // one changed, so the same partner under a new account reopens.
    key += levels_[d].key(r) + '\x1F';
    wanted.push_back(key);
    if (first_change == levels_.size() && (d >= keys_.size() || keys_[d] != key)) first_change = d;
  }
  // A row in the same groups as the last one prints nothing.
  if (first_change == levels_.size()) return;
  close_from(first_change);
  for (size_t d = first_change; d < levels_.size(); ++d) {
    keys_.push_back(wanted[d]);
    // The stored row is the one that opened the group, and its total line later takes its text
    // from it.
    rows_.push_back(r);
    const bool silent = silent_innermost && d + 1 == levels_.size();
    const std::string h = levels_[d].heading(r);
    if (silent || h.empty()) continue;
    sheet_.heading(h);
    if (levels_[d].blank_after_heading) sheet_.text("");
  }
}

// add sums into the grand total and every open level. The bounds skip levels and amounts with no
// slot.
void Groups::add(const std::vector<double>& amounts) {
  for (size_t d = 0; d <= keys_.size() && d < sums_.size(); ++d)
    for (size_t i = 0; i < amounts.size() && i < sums_[d].size(); ++i) sums_[d][i] += amounts[i];
}

void Groups::finish(const std::string& total_label) {
  close_from(0);
  // The grand total's cells get level -1.
  sheet_.label_and_cells(total_label, from_, cells_(sums_[0], -1));
}

}  // namespace vd::facfl
