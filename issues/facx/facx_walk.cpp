// The lot walk of an issue import (see facx.h).
#include <algorithm>
#include <cmath>
#include <optional>

#include "issues/facx/facx.h"

namespace vd::facx {

namespace {

// Quantities are kept to three decimals.
double q3(double v) { return std::round(v * 1000) / 1000; }

// These tests ignore their second argument; it exists only so they match the test signature
// last_where takes.
bool has_stock(const WalkLot& l, double) { return l.stock() > 0; }
bool over_issued(const WalkLot& l, double) { return l.stock() < 0; }
bool got_nothing(const WalkLot& l, double) { return l.received == 0; }
bool at_zero(const WalkLot& l, double) { return l.stock() == 0; }

}  // namespace

void LotWalk::clear() {
  key_.clear();
  lots_.clear();
  taken_.clear();
  start_ = fallback_ = 0;
}

// Walks from the last lot down to the first, so the result is the highest index that passes test;
// the bool parameter is not used.
std::optional<size_t> LotWalk::last_where(bool (*test)(const WalkLot&, double), bool) const {
  for (size_t i = lots_.size(); i-- > 0;)
    if (test(lots_[i], 0)) return i;
  return std::nullopt;
}

// With a positive sign, own lots are those with stock above zero; with a negative sign, own lots
// are those below zero. If any own lot exists, the last one becomes the fallback and the walk
// starts at lot 0. Otherwise the fallback, which is also where the walk starts, is chosen in this
// order: the last lot that received nothing, the last lot on the other side, the last lot at zero,
// then the last lot. Example: positive, stocks [5,0,3] give fallback 2 and start 0.
void LotWalk::scan(const std::string& key, std::vector<WalkLot> lots, bool positive) {
  key_ = key;
  lots_ = std::move(lots);
  start_ = 0;
  const auto own = positive ? has_stock : over_issued;
  const auto other = positive ? over_issued : has_stock;
  if (std::optional<size_t> f = last_where(own, positive)) {
    fallback_ = *f;
    return;
  }
  std::optional<size_t> f = last_where(got_nothing, positive);
  if (!f) f = last_where(other, positive);
  if (!f) f = last_where(at_zero, positive);
  fallback_ = f.value_or(lots_.empty() ? 0 : lots_.size() - 1);
  start_ = fallback_;
}

// Each lot offers its stock minus what earlier takes booked against its recno. Example: stocks
// [2,3], start 0, fallback 1, take(4): lot 0 gives 2 and leaves 2; lot 1 offers 3, which covers
// the 2, so the result is [(0,2),(1,2)].
std::vector<Take> LotWalk::take(double quantity) {
  std::vector<Take> out;
  if (lots_.empty() || quantity == 0) return out;
  const double sign = quantity > 0 ? 1 : -1;
  double rest = q3(std::fabs(quantity));
  size_t i = start_, fallback = fallback_;
  std::vector<size_t> fallbacks_met;
  auto give = [&](size_t lot, double amount) {
    out.push_back({lot, q3(sign * amount)});
    taken_[lots_[lot].recno] += q3(sign * amount);
    rest = q3(rest - amount);
  };
  while (rest > 0) {
    // Running past the last lot wraps back to the current fallback.
    if (i >= lots_.size()) i = fallback;
    const WalkLot& l = lots_[i];
    const double available = q3(sign * (l.stock() - taken_[l.recno]));
    if (i != fallback && available <= 0) {
      ++i;
      continue;
    }
    if (available >= rest) {
      give(i, rest);
      break;
    }
    if (i != fallback) {
      give(i, available);
      ++i;
      continue;
    }
    // The fallback cannot cover what is left.
    const bool again = std::find(fallbacks_met.begin(), fallbacks_met.end(), i) != fallbacks_met.end();
    fallbacks_met.push_back(i);
    std::optional<size_t> next = last_where(got_nothing, sign > 0);
    if (!next) next = last_where(sign > 0 ? over_issued : has_stock, sign > 0);
    // The remainder goes to the fallback even when this drives its stock past zero.
    if (again || !next || *next == i) {
      give(i, rest);
      break;
    }
    if (available > 0) give(i, available);
    fallback = *next;
    i = fallback;
  }
  return out;
}

}  // namespace vd::facx
