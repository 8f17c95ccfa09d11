// The rest of the hash family in its usual xBase names: positions
// (HB_HPOS, HB_HKEYAT, HB_HVALUEAT, HB_HDELAT), whole-hash operations
// (HB_HMERGE, HB_HCLONE, HB_HCOPY), search and iteration (HB_HSCAN,
// HB_HEVAL) and the behaviour flags HB_HCASEMATCH and HB_HAUTOADD.
//
// Our hashes always match keys exactly and add keys on assignment only, so
// the flag functions report that behaviour and refuse a request for another
// one with an "unsupported" error rather than silently ignoring it.
#include <algorithm>
#include <vector>

#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

// A 1-based position argument, checked against the hash's size.
size_t position(Args& a, const Hash& h, size_t i) {
  double n = a.num(i);
  if (n < 1 || n > double(h.size())) a.fail(EG_BOUND);
  return static_cast<size_t>(n) - 1;
}

Value pos_value(size_t zero_based) { return Value::num(double(zero_based + 1)); }

// HB_HPOS(hash, key) -> position of the key, 0 when absent
Value fn_hpos(Args& a) {
  const Hash& h = *a.hash(1);
  const auto& keys = h.keys();
  if (!h.has(a[2])) return Value::num(0);
  for (size_t i = 0; i < keys.size(); ++i)
    if (h.get(keys[i]) == h.get(a[2])) return pos_value(i);
  return Value::num(0);
}

Value fn_hkeyat(Args& a) {
  const Hash& h = *a.hash(1);
  return h.keys()[position(a, h, 2)];
}

// HB_HVALUEAT(hash, pos, [new value]) -> the value (the old one when set)
Value fn_hvalueat(Args& a) {
  Hash& h = *a.hash(1);
  Value key = h.keys()[position(a, h, 2)];
  Value old = *h.get(key);
  if (a.count() >= 3) h.set(key, a[3]);
  return old;
}

Value fn_hdelat(Args& a) {
  Hash& h = *a.hash(1);
  Value key = h.keys()[position(a, h, 2)];
  h.del(key);
  return a[1];
}

HashPtr clone_of(const Hash& h) { return std::make_shared<Hash>(h); }

Value fn_hclone(Args& a) { return Value(clone_of(*a.hash(1))); }

// HB_HCOPY(source, dest, [start], [count]) -> dest with the pairs copied
Value fn_hcopy(Args& a) {
  const Hash& src = *a.hash(1);
  Hash& dst = *a.hash(2);
  size_t start = a.has(3) ? position(a, src, 3) : 0;
  size_t count = static_cast<size_t>(std::max(0.0, a.num(4, double(src.size()))));
  std::vector<Value> keys = src.keys();
  for (size_t i = start; i < keys.size() && i - start < count; ++i) dst.set(keys[i], *src.get(keys[i]));
  return a[2];
}

// Whether a pair of the second hash takes part in a merge.
bool merge_wants(Args& a, const Value& key, const Value& value, size_t pos) {
  std::vector<Value> args{key, value, pos_value(pos)};
  Value r = a.rt().call(a[3], args);
  return r.is_logical() && r.logical();
}

// HB_HMERGE(dest, source, [block | mode]) -> dest.  Modes: 0 union (the
// default), 1 intersection, 2 symmetric difference, 3 removal of the
// source's keys.  A block decides pair by pair: {|key, value, pos| lAdd}.
Value fn_hmerge(Args& a) {
  Hash& dst = *a.hash(1);
  Hash src = *a.hash(2);  // a copy: merging a hash into itself must be safe
  int mode = a[3].is_block() ? -1 : static_cast<int>(a.integer(3, 0));
  if (mode < -1 || mode > 3) a.fail();
  std::vector<Value> keys = src.keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const Value& k = keys[i];
    const Value& v = *src.get(k);
    if (mode == -1 ? merge_wants(a, k, v, i) : mode == 0) dst.set(k, v);
    else if (mode == 1 && dst.has(k)) dst.set(k, v);
    else if (mode == 2) dst.has(k) ? void(dst.del(k)) : dst.set(k, v);
    else if (mode == 3) dst.del(k);
  }
  if (mode == 1)
    for (const Value& k : std::vector<Value>(dst.keys()))
      if (!src.has(k)) dst.del(k);
  return a[1];
}

// The [start, start + count) range of positions HB_HSCAN and HB_HEVAL walk.
std::pair<size_t, size_t> walk_range(Args& a, const Hash& h, size_t start_arg) {
  size_t start = a.has(start_arg) && h.size() ? position(a, h, start_arg) : 0;
  double count = a.num(start_arg + 1, double(h.size()));
  size_t end = count <= 0 ? start : std::min(h.size(), start + static_cast<size_t>(count));
  return {start, end};
}

bool same_value(const Value& x, const Value& y, bool exact) {
  if (x.type() != y.type()) return false;
  if (x.is_string()) return exact ? x.str() == y.str() : x.str().rfind(y.str(), 0) == 0;
  if (x.is_number()) return x.n() == y.n();
  if (x.is_date()) return x.date() == y.date();
  if (x.is_logical()) return x.logical() == y.logical();
  if (x.is_array()) return x.array_ptr() == y.array_ptr();
  if (x.is_hash()) return x.hash_ptr() == y.hash_ptr();
  return x.is_nil();
}

// HB_HSCAN(hash, value | block, [start], [count], [exact]) -> position of
// the first matching value (a block gets key, value, pos), 0 when none
Value fn_hscan(Args& a) {
  HashPtr keep = a.hash(1);
  auto [from, to] = walk_range(a, *keep, 3);
  bool exact = a.log(5, false);
  std::vector<Value> keys = keep->keys();
  for (size_t i = from; i < to && i < keys.size(); ++i) {
    const Value* v = keep->get(keys[i]);
    if (!v) continue;
    if (a[2].is_block()) {
      std::vector<Value> args{keys[i], *v, pos_value(i)};
      Value r = a.rt().call(a[2], args);
      if (r.is_logical() && r.logical()) return pos_value(i);
    } else if (same_value(*v, a[2], exact)) {
      return pos_value(i);
    }
  }
  return Value::num(0);
}

// HB_HEVAL(hash, block, [start], [count]) -> hash; the block gets key,
// value, pos for each pair
Value fn_heval(Args& a) {
  HashPtr keep = a.hash(1);
  a.block(2);
  auto [from, to] = walk_range(a, *keep, 3);
  std::vector<Value> keys = keep->keys();
  for (size_t i = from; i < to && i < keys.size(); ++i) {
    const Value* v = keep->get(keys[i]);
    if (!v) continue;  // the block removed it
    std::vector<Value> args{keys[i], *v, pos_value(i)};
    a.rt().call(a[2], args);
  }
  return a[1];
}

Value unsupported(Args& a) {
  Error e;
  e.gencode = EG_UNSUPPORTED;
  e.description = gencode_description(EG_UNSUPPORTED);
  e.operation = std::string(a.function());
  return a.rt().raise(std::move(e));
}

// HB_HCASEMATCH(hash, [flag]) -> .T.: keys always match exactly
Value fn_hcasematch(Args& a) {
  a.hash(1);
  if (a[2].is_logical() && !a[2].logical()) return unsupported(a);
  return Value(true);
}

// HB_HAUTOADD(hash, [flag]) -> .F.: reading a missing key never adds it
Value fn_hautoadd(Args& a) {
  a.hash(1);
  bool on = (a[2].is_logical() && a[2].logical()) || (a[2].is_number() && a[2].n() != 0);
  if (on) return unsupported(a);
  return Value(false);
}

const FunctionEntry kHashExtraFunctions[] = {
    {"HB_HPOS", fn_hpos},         {"HB_HKEYAT", fn_hkeyat},
    {"HB_HVALUEAT", fn_hvalueat}, {"HB_HDELAT", fn_hdelat},
    {"HB_HCLONE", fn_hclone},     {"HB_HCOPY", fn_hcopy},
    {"HB_HMERGE", fn_hmerge},     {"HB_HSCAN", fn_hscan},
    {"HB_HEVAL", fn_heval},       {"HB_HCASEMATCH", fn_hcasematch},
    {"HB_HAUTOADD", fn_hautoadd},
};

}  // namespace

XB_REGISTRATION void register_hash_extra_functions(Registry& r) { r.add(kHashExtraFunctions); }

}  // namespace xb
