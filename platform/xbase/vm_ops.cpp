// Operators off the fast path, their errors, indexing, calls, messages and
// the values the VM builds (arrays, hashes, blocks, references).
#include <algorithm>

#include "platform/xbase/operators.h"
#include "platform/xbase/vm.h"

namespace xb {

namespace {

// The operation text an error reports: ADD and PLUS share "+", SUB and NEG share "-", a
// non-logical IIF condition (JMPF) is reported as "IIF", and any op not listed gives "?".
const char* symbol(Op op) {
  switch (op) {
    case Op::ADD: case Op::PLUS: return "+";
    case Op::SUB: case Op::NEG: return "-";
    case Op::MUL: return "*";
    case Op::DIV: return "/";
    case Op::MOD: return "%";
    case Op::POW: return "^";
    case Op::INC: return "++";
    case Op::DEC: return "--";
    case Op::EQ: return "=";
    case Op::EXEQ: return "==";
    case Op::NE: return "<>";
    case Op::LT: return "<";
    case Op::LE: return "<=";
    case Op::GT: return ">";
    case Op::GE: return ">=";
    case Op::INSTR: return "$";
    case Op::NOT: return ".NOT.";
    case Op::ANDJ: return ".AND.";
    case Op::ORJ: return ".OR.";
    case Op::JMPF: return "IIF";
    case Op::INDEX: return "array access";
    case Op::SETINDEX: return "array assign";
    case Op::HASH: return "=>";
    case Op::MACRO: case Op::MACROSTR: return "&";
    default: return "?";
  }
}

// The BASE subsystem's numbers for operator errors, as xBase has them.
int subcode(int gencode, Op op) {
  // Zero division gives 1341 for MOD and 1340 otherwise; a bound error gives 1133 when assigning
  // and 1132 when reading; any other non-argument gencode gets subcode 0.
  if (gencode == EG_ZERODIV) return op == Op::MOD ? 1341 : 1340;
  if (gencode == EG_BOUND) return op == Op::SETINDEX ? 1133 : 1132;
  if (gencode != EG_ARG) return 0;
  switch (op) {
    case Op::EXEQ: return 1070;
    case Op::EQ: return 1071;
    case Op::NE: return 1072;
    case Op::LT: return 1073;
    case Op::LE: return 1074;
    case Op::GT: return 1075;
    case Op::GE: return 1076;
    case Op::NOT: return 1077;
    case Op::ANDJ: return 1078;
    case Op::ORJ: return 1079;
    case Op::NEG: return 1080;
    case Op::ADD: case Op::PLUS: return 1081;
    case Op::SUB: return 1082;
    case Op::MUL: return 1083;
    case Op::DIV: return 1084;
    case Op::MOD: return 1085;
    case Op::INC: return 1086;
    case Op::DEC: return 1087;
    case Op::POW: return 1088;
    case Op::INSTR: return 1109;
    case Op::JMPF: return 1066;
    case Op::INDEX: return 1068;
    case Op::SETINDEX: return 1069;
    default: return 0;
  }
}

// Only text, number, date and logical values may key a hash; make_hash and set_index raise an
// argument error for any other key, while index looks a key up without this check.
bool hash_key(const Value& k) { return k.is_string() || k.is_number() || k.is_date() || k.is_logical(); }

// A 0-based position in arr for an xBase index, or false.
bool position(const Array& arr, const Value& i, size_t& at) {
  // Callers pass only numbers. Fractions truncate: with 3 elements, 2.7 gives at = 1, while 0.5, 4
  // and NaN fail, because the negated comparison is true for each of them.
  double d = i.n();
  if (!(d >= 1 && d < static_cast<double>(arr.size()) + 1)) return false;
  at = static_cast<size_t>(d) - 1;
  return true;
}

}  // namespace

// The arguments are dereferenced so the error shows values, not references; what the handler
// returns becomes the operator's result.
Value Vm::op_error(Runtime& rt, int gencode, Op op, std::span<const Value> args) {
  Error e;
  e.gencode = gencode;
  e.subcode = subcode(gencode, op);
  e.description = gencode_description(gencode);
  e.operation = symbol(op);
  for (const Value& a : args) e.args.push_back(a.deref());
  e.can_substitute = true;
  return rt.raise(std::move(e));
}

Value Vm::binary(Runtime& rt, Op op, const Value& a, const Value& b) {
  Value out;
  auto fail = [&](int gencode) {
    const Value both[2] = {a, b};
    return op_error(rt, gencode, op, both);
  };
  switch (op) {
    case Op::ADD: case Op::SUB:
      // Checked before ops::add/sub, and only when both sides are text, so an overlong
      // concatenation raises a string overflow rather than an argument error.
      if (a.is_string() && b.is_string() && a.str().size() + b.str().size() > ops::kMaxString)
        return fail(EG_STROVERFLOW);
      if (op == Op::ADD ? ops::add(a, b, out) : ops::sub(a, b, out)) return out;
      break;
    case Op::MUL:
      if (ops::mul(a, b, out)) return out;
      break;
    case Op::DIV: case Op::MOD: {
      // Both use the decimals setting; a zero divisor raises a zero-division error, and any other
      // failure breaks out to the argument error at the end.
      int dec = rt.settings().decimals;
      ops::Div r = op == Op::DIV ? ops::div(a, b, dec, out) : ops::mod(a, b, dec, out);
      if (r == ops::Div::Ok) return out;
      if (r == ops::Div::Zero) return fail(EG_ZERODIV);
      break;
    }
    case Op::POW:
      if (ops::pow(a, b, rt.settings().decimals, out)) return out;
      break;
    case Op::EXEQ: {
      bool ok, r = ops::exact_equal(a, b, ok);
      if (ok) return Value(r);
      break;
    }
    case Op::INSTR: {
      bool ok, r = ops::contains(a, b, ok);
      if (ok) return Value(r);
      break;
    }
    // Every op without a case here (=, <>, <, <=, >, >=) is answered by compare.
    default: return compare(rt, op, a, b);
  }
  // Reached when an ops helper rejected the operand types.
  return fail(EG_ARG);
}

Value Vm::compare(Runtime& rt, Op op, const Value& a, const Value& b) {
  // ops::compare takes the exact setting and whether the op is = or <>; kMismatch means the two
  // values cannot be compared.
  int c = ops::compare(a, b, rt.settings().exact, op == Op::EQ || op == Op::NE);
  if (c == ops::kMismatch) {
    const Value both[2] = {a, b};
    return op_error(rt, EG_ARG, op, both);
  }
  switch (op) {
    case Op::EQ: return Value(c == 0);
    case Op::NE: return Value(c != 0);
    case Op::LT: return Value(c < 0);
    case Op::LE: return Value(c <= 0);
    case Op::GT: return Value(c > 0);
    // Any op without a case of its own, GE among them, answers as >=.
    default: return Value(c >= 0);
  }
}

Value Vm::unary(Runtime& rt, Op op, const Value& a) {
  Value out;
  switch (op) {
    case Op::NEG:
      if (ops::neg(a, out)) return out;
      break;
    case Op::PLUS:
      // Unary plus returns a number unchanged; any other type falls to the argument error.
      if (a.is_number()) return a;
      break;
    case Op::INC: case Op::DEC:
      if (ops::step(a, op == Op::INC ? 1 : -1, out)) return out;
      break;
    case Op::NOT:
      if (a.is_logical()) return Value(!a.logical());
      break;
    default: break;
  }
  // Every failed case reports the single operand.
  return op_error(rt, EG_ARG, op, std::span<const Value>(&a, 1));
}

// A condition or a side of .AND./.OR. that is not logical raises; the
// handler's substitute takes its place.  true when v is logical after that.
bool Vm::logical_or_error(Runtime& rt, Op op, Value& v) {
  if (v.is_logical()) return true;
  // bad keeps the rejected value for the error; v then takes whatever the handler substituted, and
  // the result says whether that is logical.
  Value bad = v;
  v = op_error(rt, EG_ARG, op, std::span<const Value>(&bad, 1));
  return v.is_logical();
}

Value Vm::index(Runtime& rt, const Value& a, const Value& i) {
  auto fail = [&](int gencode) {
    const Value both[2] = {a, i};
    return op_error(rt, gencode, Op::INDEX, both);
  };
  // Arrays are indexed by number, hashes by any value, where a missing key is a bound error
  // (1132); any other pair is an argument error.
  if (a.is_array() && i.is_number()) {
    size_t at;
    if (position(a.arr(), i, at)) return a.arr()[at];
    return fail(EG_BOUND);
  }
  if (a.is_hash()) {
    if (const Value* v = a.hash_ptr()->get(i)) return *v;
    return fail(EG_BOUND);
  }
  return fail(EG_ARG);
}

void Vm::set_index(Runtime& rt, const Value& a, const Value& i, const Value& v) {
  auto fail = [&](int gencode) {
    const Value all[3] = {a, i, v};
    op_error(rt, gencode, Op::SETINDEX, all);
  };
  // An array is never grown: an index outside 1..size raises a bound error (1133). A hash adds the
  // key or replaces its value.
  if (a.is_array() && i.is_number()) {
    size_t at;
    if (position(a.arr(), i, at)) a.arr()[at] = v;
    else fail(EG_BOUND);
  } else if (a.is_hash() && hash_key(i)) {
    a.hash_ptr()->set(i, v);
  } else {
    fail(EG_ARG);
  }
}

// The site caches the lookup, including a miss, per runtime and registry generation; a name is
// looked up again only when either changes.
Value Vm::call_site(Runtime& rt, const Compiled& u, const Instr& in, std::span<Value> args) {
  Site& st = u.sites[in.s];
  const std::string& name = u.names[in.a];
  uint64_t gen = rt.registry().generation();
  if (st.owner != &rt || st.gen != gen) {
    st.fn = rt.registry().find(name);
    st.owner = &rt;
    st.gen = gen;
  }
  if (st.fn) return rt.call(st.fn, name, args);
  return no_function(rt, name, args);
}

Value Vm::no_function(Runtime& rt, const std::string& name, std::span<Value> args) {
  Error e;
  e.gencode = EG_NOFUNC;
  e.subcode = 1001;
  e.description = gencode_description(EG_NOFUNC);
  e.operation = name;
  for (const Value& a : args) e.args.push_back(a.deref());
  e.can_substitute = true;
  return rt.raise(std::move(e));
}

// For a non-object, a message starting with "_" is an assignment: "_name" reports "name" as
// EG_NOVARMETHOD/1005. The receiver comes first in the error's arguments.
Value Vm::send(Runtime& rt, const Value& obj, const std::string& msg, std::span<Value> args) {
  if (obj.is_object()) return obj.object()->send(rt, msg, args);
  bool assign = !msg.empty() && msg[0] == '_';
  Error e;
  e.gencode = assign ? EG_NOVARMETHOD : EG_NOMETHOD;
  e.subcode = assign ? 1005 : 1004;
  e.description = gencode_description(e.gencode);
  e.operation = assign ? msg.substr(1) : msg;
  e.args.push_back(obj);
  for (const Value& a : args) e.args.push_back(a.deref());
  e.can_substitute = true;
  return rt.raise(std::move(e));
}

// The items are moved out of their slots, so the span is left holding moved-from values.
Value Vm::make_array(std::span<Value> items) {
  Array arr;
  arr.reserve(items.size());
  for (Value& v : items) arr.push_back(std::move(v));
  return Value::array(std::move(arr));
}

Value Vm::make_hash(Runtime& rt, std::span<Value> items) {
  Value h = Value::hash();
  // Items come as key, value pairs; an odd trailing item is ignored, and a pair with an unusable
  // key is skipped after the error is raised, its substitute discarded.
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    if (hash_key(items[i])) h.hash_ptr()->set(items[i], items[i + 1]);
    else op_error(rt, EG_ARG, Op::HASH, std::span<const Value>(&items[i], 1));
  }
  return h;
}

Value Vm::make_block(Runtime& rt, const Compiled& u, uint32_t proto, const Ctx& ctx) {
  // The block captures the environment its maker hands to children, or none. "(b)" is added once:
  // made in FOO it is "(b)FOO", made in "(b)FOO" it stays so, and with no frame it is "(b)".
  EnvPtr env = ctx.children ? *ctx.children : nullptr;
  const Frame* f = rt.top_frame();
  std::string frame = f ? std::string(f->name) : std::string();
  if (frame.compare(0, 3, "(b)") != 0) frame = "(b)" + frame;
  return Value(BlockPtr(std::make_shared<CodeBlock>(u.shared_from_this(), proto, env, frame)));
}

// @param: a reference into the block's heap frame, which it keeps alive.
Value Vm::local_ref(Value& slot, const EnvPtr* env) {
  // An existing reference is returned as is, so both share one cell.
  if (slot.is_ref()) return slot;
  if (env && *env) {
    std::vector<Value>& vals = (*env)->vals;
    // A slot inside the heap frame yields a Ref that holds the frame alive; otherwise a new cell
    // holds a copy, and writes through it do not reach the slot.
    if (&slot >= vals.data() && &slot < vals.data() + vals.size()) return Value(Ref(*env, &slot));
  }
  return Value(std::make_shared<Value>(slot));
}

// Depth 1 is the captured environment itself, depth 3 its grandparent; owner receives the
// environment reached. A missing link or an index out of range yields a static NIL reset on each
// such miss, so writes to it are lost.
Value& Vm::upval(const Ctx& ctx, uint32_t depth, uint32_t index, const EnvPtr** owner) {
  const EnvPtr* e = ctx.captured;
  for (uint32_t i = 1; e && *e && i < depth; ++i) e = &(*e)->parent;
  if (owner) *owner = e;
  if (e && *e && index < (*e)->vals.size()) return (*e)->vals[index];
  static Value none;
  none = Value();
  return none;
}

}  // namespace xb
