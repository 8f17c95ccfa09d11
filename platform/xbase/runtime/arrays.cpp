// Array functions: ARRAY, AADD, ASIZE, ASCAN, AEVAL, ASORT, ADEL, AINS,
// ACLONE, ACOPY, AFILL, ATAIL.
//
// Arrays have reference semantics, and the blocks that ASCAN, AEVAL and ASORT
// call may grow or shrink the very array being walked.  So nothing here keeps
// an iterator or reference into an array across a block call: elements are
// copied out, positions re-checked against the current size, and ASORT sorts
// a copy with a merge sort that stays in bounds whatever the block answers.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/xbase/stdlib.h"

namespace xb {

namespace {

// More elements than this in one ARRAY() or ASIZE() is a bound error rather
// than an attempt to allocate gigabytes for a script's mistake.
constexpr size_t kMaxElements = size_t(1) << 22;

// The half-open range [begin, end) that 1-based start and count arguments
// select, clipped to the array: start below 1 counts as 1, a missing count
// runs to the end.
struct Range {
  size_t begin = 0, end = 0;
};

Range range_of(Args& a, size_t size, size_t start_arg, size_t count_arg) {
  long long start = std::max(a.integer(start_arg, 1), 1LL);
  if (static_cast<unsigned long long>(start) > size) return Range{size, size};
  long long avail = static_cast<long long>(size) - (start - 1);
  long long count = std::clamp(a.integer(count_arg, avail), 0LL, avail);
  auto b = static_cast<size_t>(start - 1);
  return Range{b, b + static_cast<size_t>(count)};
}

// Two arguments on the C++ stack: the array functions call a block per
// element, and a heap-allocated argument list each time would cost more
// than a short block itself.
Value call_block(Args& a, const Value& block, Value first, Value second) {
  Value args[2] = {std::move(first), std::move(second)};
  return a.rt().call(block, args);
}

bool is_true(const Value& v) { return v.is_logical() && v.logical(); }

// --- ARRAY ---------------------------------------------------------------

// A large array's storage is a fresh mapping of its own; asking the kernel
// for huge pages there turns some thousands of page faults into a few (an
// ARRAY(200000) costs a third of the time).  Only the whole 2 MB pages
// inside the buffer are marked, before anything touches them.
Value new_array(size_t n) {
  constexpr size_t kHuge = size_t(2) << 20;
  if (n * sizeof(Value) < 2 * kHuge) return Value::array(n);
  auto arr = std::make_shared<Array>();
  arr->reserve(n);
  auto begin = reinterpret_cast<uintptr_t>(arr->data());
  uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
  uintptr_t to = (begin + n * sizeof(Value)) & ~(kHuge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  arr->resize(n);
  return Value(std::move(arr));
}

Value make_array(const std::vector<size_t>& dims, size_t level) {
  Value v = new_array(dims[level]);
  if (level + 1 < dims.size())
    for (auto& e : v.arr()) e = make_array(dims, level + 1);
  return v;
}

// ARRAY(n1, n2, ...): n1 elements, each an array of n2, and so on down to
// NIL elements.
Value fn_array(Args& a) {
  if (a.count() == 0) return Value();
  std::vector<size_t> dims;
  size_t total = 1;
  for (size_t i = 1; i <= a.count(); ++i) {
    if (!a[i].is_number()) return Value();  // not a size: no array, and no error
    long long n = a.integer(i);
    if (n < 0 || static_cast<size_t>(n) > kMaxElements) a.fail(EG_BOUND);
    dims.push_back(static_cast<size_t>(n));
    total *= std::max<size_t>(dims.back(), 1);
    if (total > kMaxElements) a.fail(EG_BOUND);
  }
  return make_array(dims, 0);
}

// --- Growing and shrinking -------------------------------------------------

Value fn_aadd(Args& a) {
  a.array(1)->push_back(a[2]);
  return a[2];
}

Value fn_asize(Args& a) {
  const ArrayPtr& arr = a.array(1);
  long long n = std::max(a.integer(2), 0LL);
  if (static_cast<size_t>(n) > kMaxElements) a.fail(EG_BOUND);
  arr->resize(static_cast<size_t>(n));
  return a[1];
}

// ADEL and AINS keep the length: the element falling off an end is lost and
// the one coming in is NIL.  Given no array, they (like ATAIL, ACOPY,
// ACLONE and ASORT) answer NIL and ASCAN answers 0, without an error.
Value fn_adel(Args& a) {
  if (!a[1].is_array()) return Value();
  Array& arr = a[1].arr();
  long long pos = a.integer(2, 0);
  if (pos >= 1 && static_cast<size_t>(pos) <= arr.size()) {
    arr.erase(arr.begin() + (pos - 1));
    arr.emplace_back();
  }
  return a[1];
}

Value fn_ains(Args& a) {
  if (!a[1].is_array()) return Value();
  Array& arr = a[1].arr();
  long long pos = a.integer(2, 0);
  if (pos >= 1 && static_cast<size_t>(pos) <= arr.size()) {
    arr.pop_back();
    arr.emplace(arr.begin() + (pos - 1));
  }
  return a[1];
}

Value fn_atail(Args& a) {
  if (!a[1].is_array()) return Value();
  const Array& arr = a[1].arr();
  return arr.empty() ? Value() : arr.back();
}

// --- Filling and copying ---------------------------------------------------

Value fn_afill(Args& a) {
  Array& arr = *a.array(1);
  Range r = range_of(a, arr.size(), 3, 4);
  for (size_t i = r.begin; i < r.end; ++i) arr[i] = a[2];
  return a[1];
}

// ACOPY(source, target, start, count, targetPos): never grows the target.
Value fn_acopy(Args& a) {
  if (!a[1].is_array() || !a[2].is_array()) return Value();
  const Array& src = a[1].arr();
  Array& dst = a[2].arr();
  Range r = range_of(a, src.size(), 3, 4);
  long long to = std::max(a.integer(5, 1), 1LL);
  for (size_t i = r.begin, j = static_cast<size_t>(to - 1); i < r.end && j < dst.size(); ++i, ++j)
    dst[j] = src[i];
  return a[2];
}

// A deep copy of nested arrays, walked with a work list rather than
// recursion (a script can nest arrays a million deep), and keeping shared
// and cyclic sub-arrays shared and cyclic in the copy.
Value fn_aclone(Args& a) {
  if (!a[1].is_array()) return Value();
  const ArrayPtr& root = a[1].array_ptr();
  std::unordered_map<const Array*, ArrayPtr> copies;
  std::vector<std::pair<const Array*, Array*>> work;
  auto clone_of = [&](const ArrayPtr& src) {
    auto [it, fresh] = copies.try_emplace(src.get());
    if (fresh) {
      it->second = std::make_shared<Array>(*src);
      work.emplace_back(src.get(), it->second.get());
    }
    return it->second;
  };
  ArrayPtr out = clone_of(root);
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    for (size_t i = 0; i < src->size(); ++i)
      if ((*src)[i].is_array()) (*dst)[i] = Value(clone_of((*src)[i].array_ptr()));
  }
  return Value(out);
}

// --- Searching and walking -------------------------------------------------

// The "=" comparison of strings: with EXACT off the element need only begin
// with the searched text ("" matches every string); with EXACT on both sides
// are compared without their trailing blanks.
bool text_equal(std::string_view elem, std::string_view want, bool exact) {
  if (!exact) return elem.substr(0, want.size()) == want && elem.size() >= want.size();
  auto trim = [](std::string_view s) { return s.substr(0, s.find_last_not_of(' ') + 1); };
  return trim(elem) == trim(want);
}

bool scan_match(const Value& e, const Value& want, bool exact) {
  if (e.type() != want.type()) return false;
  switch (want.type()) {
    case Type::Nil: return true;
    case Type::Logical: return e.logical() == want.logical();
    case Type::Number: return e.n() == want.n();
    case Type::Date: return e.date() == want.date();
    case Type::String: return text_equal(e.str(), want.str(), exact);
    case Type::Array: return e.array_ptr() == want.array_ptr();
    case Type::Hash: return e.hash_ptr() == want.hash_ptr();
    case Type::Block: return e.block() == want.block();
    case Type::Object: return e.object() == want.object();
    case Type::Ref: return false;
  }
  return false;
}

// ASCAN(array, value or block, start, count): the 1-based position of the
// first match, 0 when none.  A block gets the element and its position.
Value fn_ascan(Args& a) {
  if (!a[1].is_array()) return Value::num(0);
  const ArrayPtr arr = a[1].array_ptr();  // held: a block may drop the caller's copy
  Range r = range_of(a, arr->size(), 3, 4);
  const Value want = a[2];
  bool exact = a.rt().settings().exact;
  for (size_t i = r.begin; i < r.end && i < arr->size(); ++i) {
    Value e = (*arr)[i];
    bool hit = want.is_block()
                   ? is_true(call_block(a, want, e, Value::num(double(i + 1))))
                   : scan_match(e, want, exact);
    if (hit) return Value::num(double(i + 1));
  }
  return Value::num(0);
}

// AEVAL(array, block, start, count): the block gets each element and its
// position; the array comes back.
Value fn_aeval(Args& a) {
  const ArrayPtr arr = a.array(1);
  const Value block = a[2];
  if (!block.is_block()) a.fail();
  Range r = range_of(a, arr->size(), 3, 4);
  for (size_t i = r.begin; i < r.end && i < arr->size(); ++i) {
    Value args[2] = {(*arr)[i], Value::num(double(i + 1))};
    block.block()->perform(a.rt(), args);
  }
  return a[1];
}

// --- ASORT -----------------------------------------------------------------

// Without a block: values of one type in their natural order (strings by
// byte with trailing blanks insignificant, .F. before .T.); different types
// grouped by type so that the order is still total.
int type_rank(Type t) {
  switch (t) {
    case Type::Nil: return 0;
    case Type::Number: return 1;
    case Type::Date: return 2;
    case Type::Logical: return 3;
    case Type::String: return 4;
    default: return 5;
  }
}

int compare_text(std::string_view x, std::string_view y) {
  size_t n = std::max(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    auto cx = static_cast<unsigned char>(i < x.size() ? x[i] : ' ');
    auto cy = static_cast<unsigned char>(i < y.size() ? y[i] : ' ');
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return 0;
}

bool natural_less(const Value& x, const Value& y) {
  if (x.type() != y.type()) return type_rank(x.type()) < type_rank(y.type());
  switch (x.type()) {
    case Type::Number: return x.n() < y.n();
    case Type::Date: return x.date() < y.date();
    case Type::Logical: return !x.logical() && y.logical();
    case Type::String: return compare_text(x.str(), y.str()) < 0;
    default: return false;
  }
}

// A bottom-up merge sort of positions: stable, and it reads only in-range
// positions however inconsistent the comparison is.
template <class Less>
std::vector<size_t> sorted_order(size_t n, Less less) {
  std::vector<size_t> idx(n), tmp(n);
  for (size_t i = 0; i < n; ++i) idx[i] = i;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = less(idx[j], idx[i]) ? idx[j++] : idx[i++];
      while (i < mid) tmp[k++] = idx[i++];
      while (j < hi) tmp[k++] = idx[j++];
    }
    idx.swap(tmp);
  }
  return idx;
}

// ASORT(array, start, count, block): the block answers .T. when its first
// argument belongs before its second.
Value fn_asort(Args& a) {
  if (!a[1].is_array()) return Value();
  const ArrayPtr arr = a[1].array_ptr();
  Range r = range_of(a, arr->size(), 2, 3);
  const Value block = a[4];
  if (!block.is_nil() && !block.is_block()) a.fail();
  std::vector<Value> items(arr->begin() + r.begin, arr->begin() + r.end);
  std::vector<size_t> order;
  if (block.is_block())
    order = sorted_order(items.size(), [&](size_t x, size_t y) {
      return is_true(call_block(a, block, items[x], items[y]));
    });
  else
    order = sorted_order(items.size(),
                         [&](size_t x, size_t y) { return natural_less(items[x], items[y]); });
  for (size_t k = 0; k < order.size() && r.begin + k < arr->size(); ++k)
    (*arr)[r.begin + k] = items[order[k]];
  return a[1];
}

const FunctionEntry kArrayFunctions[] = {
    {"ARRAY", fn_array}, {"AADD", fn_aadd},     {"ASIZE", fn_asize}, {"ASCAN", fn_ascan},
    {"AEVAL", fn_aeval}, {"ASORT", fn_asort},   {"ADEL", fn_adel},   {"AINS", fn_ains},
    {"ACLONE", fn_aclone}, {"ACOPY", fn_acopy}, {"AFILL", fn_afill}, {"ATAIL", fn_atail},
};

}  // namespace

XB_REGISTRATION void register_array_functions(Registry& r) { r.add(kArrayFunctions); }

}  // namespace xb
