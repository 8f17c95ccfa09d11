// The upper bounds of a numbering range: its last numbers when declared,
// else up to the range that follows it, and the check that keeps the
// ranges in a coherent order when one is typed.
#include <optional>

#include "documents/x2/x2_internal.h"
#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/data/netlib_util.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using namespace x2;

constexpr int kBySeries = 3;  // journal + series + first special-regime number
constexpr int kByNumber = 4;  // journal + first invoice number

// How the ranges following one in an order are matched to it.
struct Order {
  int number;
  const char* first_field;
};
constexpr Order kSpecialRegime{kBySeries, "SX2D1"};
constexpr Order kInvoice{kByNumber, "SX2E1"};

// Whether the record belongs to the same sequence as the current range:
// same journal, and in order 3 the same series.
struct Owner {
  std::string journal, series, first, mark;
};

Owner owner_of(dbf::Table* t, const Order& o) {
  return {padr(text(t, "SX2B1"), 4), padr(text(t, "SX2D0"), 3), text(t, o.first_field), text(t, "SX2EPI")};
}

bool same_sequence(dbf::Table* t, const Order& o, const Owner& w) {
  return padr(text(t, "SX2B1"), 4) == w.journal && (o.number != kBySeries || padr(text(t, "SX2D0"), 3) == w.series);
}

// The first number of the range that follows the current one in the
// order (none: nullopt).  In order 4 the ranges sharing the first invoice
// number and the distinguishing mark are one range.
std::optional<std::string> following_first(dbf::Table* t, const Order& o) {
  const Owner w = owner_of(t, o);
  return nl::keeping(t, [&]() -> std::optional<std::string> {
    const uint32_t at = t->recno();
    if (!t->set_order(o.number).ok() || !t->go_to(at).ok()) return std::nullopt;
    for (vd::nl::disk_ok(t->skip(1)); !t->eof() && same_sequence(t, o, w); vd::nl::disk_ok(t->skip(1))) {
      if (t->deleted()) continue;
      const std::string first = text(t, o.first_field);
      if (o.number == kByNumber && trim(first) == trim(w.first) && text(t, "SX2EPI") == w.mark) continue;
      return first;
    }
    return std::nullopt;
  });
}

// The open end: one less than the next range's first number, or the
// highest number of the first's form when that is lower.
std::string open_end(dbf::Table* t, const Order& o) {
  const std::string first = text(t, o.first_field);
  const std::string own_max = H_MAXNRDOC(first);
  const std::optional<std::string> next = following_first(t, o);
  if (!next) return own_max;
  if (compare_doc_numbers(*next, first) < 0) {
    H_MESERR(kIncoherent, 0);
    return "";
  }
  const std::string below = X_DECRNRDOC(*next);
  return compare_doc_numbers(below, own_max) < 0 ? below : own_max;
}

std::string highest(const Order& o, const char* last_field) {
  dbf::Table* t = x2::table();
  if (!t || t->eof()) return "";
  const std::string last = text(t, last_field);
  return trim(last).empty() ? open_end(t, o) : last;
}

// The neighbours of a typed first number in an order: a range before it
// must not start above it, a range after it not below it.
bool coherent_among(dbf::Table* t, const Order& o, const Typed& typed, const std::string& first) {
  if (trim(first).empty()) return true;
  const std::string prefix = padr(typed.journal, 4) + (o.number == kBySeries ? padr(typed.series, 3) : "");
  const int width = nl::field_len(t, o.first_field, 12);
  const std::string key = prefix + padr(first, static_cast<size_t>(width));
  return nl::keeping(t, [&] {
    if (!t->set_order(o.number).ok()) return true;
    (void)t->seek(xb::Value(prefix), true);
    for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
      const std::string own = padr(text(t, "SX2B1"), 4) + (o.number == kBySeries ? padr(text(t, "SX2D0"), 3) : "");
      if (own != prefix) break;
      if (t->deleted() || t->recno() == typed.self) continue;
      const std::string other = text(t, o.first_field);
      const bool before = own + padr(other, static_cast<size_t>(width)) < key;
      const int cmp = compare_doc_numbers(other, first);
      if ((before && cmp > 0) || (!before && cmp < 0)) return false;
    }
    return true;
  });
}

}  // namespace

std::string X2_MAXNRRS() { return highest(kSpecialRegime, "SX2D2"); }

std::string X2_MAXNRDOC() { return highest(kInvoice, "SX2E2"); }

std::string X_DECRNRDOC(std::string_view number) {
  std::string n(number);
  size_t end = n.size();
  while (end > 0 && !(n[end - 1] >= '0' && n[end - 1] <= '9')) --end;
  for (size_t i = end; i > 0 && n[i - 1] >= '0' && n[i - 1] <= '9'; --i) {
    if (n[i - 1] != '0') {
      --n[i - 1];
      break;
    }
    n[i - 1] = '9';  // borrow; a run of zeros wraps to nines
  }
  return n;
}

namespace x2 {

std::string save_refusal(const Typed& typed) {
  dbf::Table* t = table();
  if (!t) return "";
  if (!coherent_among(t, kSpecialRegime, typed, typed.rs_first) || !coherent_among(t, kInvoice, typed, typed.nr_first))
    return kIncoherent;
  return "";
}

}  // namespace x2

}  // namespace vd
