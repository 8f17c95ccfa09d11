// Hash functions in their usual xBase names: HB_HASH, HB_HGET, HB_HGETDEF,
// HB_HSET, HB_HHASKEY, HB_HDEL, HB_HKEYS, HB_HVALUES.
//
// Keys are texts (case-sensitive), numbers, dates or logicals; any other key
// is an argument error, and reading a missing key is a bound error.
#include "platform/xbase/stdlib.h"

namespace xb {

namespace {

const Value& key(Args& a, size_t i) {
  const Value& k = a[i];
  if (!(k.is_string() || k.is_number() || k.is_date() || k.is_logical())) a.fail();
  return k;
}

// HB_HASH(key1, value1, key2, value2, ...)
Value fn_hash(Args& a) {
  if (a.count() % 2 != 0) a.fail();
  Value h = Value::hash();
  for (size_t i = 1; i < a.count(); i += 2) h.hash_ptr()->set(key(a, i), a[i + 1]);
  return h;
}

Value fn_hget(Args& a) {
  const Value* v = a.hash(1)->get(key(a, 2));
  if (!v) a.fail(EG_BOUND);
  return *v;
}

Value fn_hgetdef(Args& a) {
  const Value* v = a.hash(1)->get(key(a, 2));
  return v ? *v : a[3];
}

Value fn_hset(Args& a) {
  a.hash(1)->set(key(a, 2), a[3]);
  return a[1];
}

Value fn_hhaskey(Args& a) { return Value(a.hash(1)->has(key(a, 2))); }

Value fn_hdel(Args& a) {
  a.hash(1)->del(key(a, 2));
  return a[1];
}

Value fn_hkeys(Args& a) { return Value::array(a.hash(1)->keys()); }

Value fn_hvalues(Args& a) { return Value::array(a.hash(1)->values()); }

const FunctionEntry kHashFunctions[] = {
    {"HB_HASH", fn_hash},       {"HB_HGET", fn_hget},     {"HB_HGETDEF", fn_hgetdef},
    {"HB_HSET", fn_hset},       {"HB_HHASKEY", fn_hhaskey}, {"HB_HDEL", fn_hdel},
    {"HB_HKEYS", fn_hkeys},     {"HB_HVALUES", fn_hvalues},
};

}  // namespace

XB_REGISTRATION void register_hash_functions(Registry& r) { r.add(kHashFunctions); }

}  // namespace xb
