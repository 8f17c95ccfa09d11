// The VM: runs one proto over a window of the value stack.  Numbers take
// inline fast paths; everything else, and every error, goes through the
// helpers in vm_names.cpp and vm_ops.cpp.
#include "platform/xbase/vm.h"

#include <algorithm>

#include "platform/xbase/operators.h"

namespace xb {

namespace {

// Holds the stack window and the depth count of one run; gives both back
// however the run ends (value, error or BREAK).
class RunGuard {
 public:
  RunGuard(ValueStack& stack, int& depth, size_t n) : stack_(stack), depth_(depth), n_(n) {
    base_ = stack_.acquire(n_, mark_);
    ++depth_;
  }
  ~RunGuard() {
    --depth_;
    stack_.release(mark_, base_, n_);
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
  Value* base() const { return base_; }

 private:
  ValueStack& stack_;
  int& depth_;
  size_t n_;
  ValueStack::Mark mark_;
  Value* base_;
};

[[noreturn]] void too_deep() {
  Error e;
  e.gencode = EG_LIMIT;
  e.description = "Recursion too deep";
  e.operation = "EVAL";
  throw ScriptError(std::move(e));
}

bool both_numbers(const Value* sp) { return sp[-2].is_number() && sp[-1].is_number(); }

bool small_int(const Value& v) {
  return v.number().dec == 0 && v.n() >= -2147483648.0 && v.n() <= 2147483647.0 && double(int64_t(v.n())) == v.n();
}

bool both_small_ints(const Value* sp) {
  return both_numbers(sp) && small_int(sp[-2]) && small_int(sp[-1]);
}

// Within the length limit; past it the operator raises its overflow error.
bool both_strings(const Value* sp) {
  return sp[-2].is_string() && sp[-1].is_string() &&
         sp[-2].str().size() + sp[-1].str().size() <= ops::kMaxString;
}

// A date and a whole number of days within the range the operator accepts;
// anything else takes the general path and its checks.
bool date_and_days(const Value* sp) {
  if (!sp[-2].is_date() || !sp[-1].is_number()) return false;
  double n = sp[-1].n();
  return n > -4e6 && n < 4e6 && double(int32_t(n)) == n;
}

// The left operand is the stack's own copy, so a chain a+b+c grows one
// string instead of making a new one at every "+".
void append_string(std::string& left, const std::string& right) {
  // Room for a few more parts at once: a short left side still in its
  // inline buffer would otherwise reallocate at each of the next "+".
  size_t need = left.size() + right.size();
  if (left.capacity() < need) left.reserve(std::max({2 * left.size(), need + need / 2, size_t(48)}));
  left.append(right);
}

// A copy into a stack slot.  Slots keep the numbers of earlier runs (see
// ValueStack::release), so a number usually lands on a number and is
// written in place instead of through the general assignment.
void put(Value& slot, const Value& v) {
  if (slot.is_number() && v.is_number()) slot.number() = v.number();
  else if (!slot.is_nil() || !v.is_nil()) slot = v;
}

// Puts an operation's result in place of its n operands and gives the new
// top.  The result comes as a temporary, gone by the end of the caller's
// statement: the loop leaves an operation by a computed goto, which runs no
// destructors, so a Value kept in a local there would never be dropped (a
// long text moved onto a slot's long text takes that slot's old buffer).
Value* replace(Value* sp, size_t n, Value&& r) {
  sp -= n;
  *sp = std::move(r);
  return sp + 1;
}

void set_number(Value& slot, double v, int dec) {
  slot.number() = Number{v, 0, static_cast<int16_t>(std::min(dec, 30))};
}

}  // namespace

Value Vm::run(Runtime& rt, const Compiled& unit, uint32_t proto, Ctx ctx, std::span<Value> args) {
  auto& c = *rt.cache_;
  if (c.depth >= kMaxRunDepth) too_deep();
  const Proto& p = unit.protos[proto];
  RunGuard guard(c.stack, c.depth, p.max_stack);
  Value* sp = guard.base();
  EnvPtr own;
  if (p.block && p.boxed) {
    own = std::make_shared<Env>();
    own->vals.resize(p.nparams);
    for (size_t i = 0; i < p.nparams && i < args.size(); ++i) own->vals[i] = args[i];
    if (ctx.captured) own->parent = *ctx.captured;
    ctx.locals = own->vals.data();
    ctx.children = &own;
  } else if (p.block) {
    for (size_t i = 0; i < p.nparams; ++i) {
      if (i < args.size()) put(sp[i], args[i]);
      else if (!sp[i].is_nil()) sp[i] = Value();
    }
    ctx.locals = sp;
    sp += p.nparams;
  }
  return loop(rt, unit, p, ctx, sp);
}

Value Vm::call_block(Runtime& rt, const Compiled& unit, uint32_t proto, const EnvPtr& env,
                     std::span<Value> args, bool drop_result) {
  Ctx ctx;
  ctx.captured = &env;
  ctx.children = &env;
  ctx.drop_result = drop_result;
  return run(rt, unit, proto, ctx, args);
}

Value CodeBlock::call(Runtime& rt, std::span<Value> args) {
  Runtime::FrameGuard frame(rt, frame_);
  return Vm::call_block(rt, *unit_, proto_, env_, args);
}

void CodeBlock::perform(Runtime& rt, std::span<Value> args) {
  Runtime::FrameGuard frame(rt, frame_);
  Vm::call_block(rt, *unit_, proto_, env_, args, true);
}

std::string CodeBlock::text() const {
  const Proto& p = unit_->protos[proto_];
  return std::string(unit_->text().substr(p.text_begin, p.text_end - p.text_begin));
}

Value Vm::loop(Runtime& rt, const Compiled& u, const Proto& p, const Ctx& ctx, Value* sp) {
  // Threaded dispatch: each operation jumps straight to the next one's
  // code through this table, one indirect jump an operation instead of the
  // switch's range check and shared jump.  That jump runs no destructors,
  // so no operation holds a Value in a local of its own (see replace).
  static const void* const kOps[] = {
#define XB_OP_LABEL(name) &&op_##name,
      XB_OPCODES(XB_OP_LABEL)
#undef XB_OP_LABEL
  };
  const Instr* const code = u.code.data() + p.begin;
  const Instr* pc = code;
  const Instr* ip;
#define XB_NEXT()                            \
  do {                                       \
    ip = pc++;                               \
    goto* kOps[static_cast<size_t>(ip->op)]; \
  } while (0)
  XB_NEXT();
  op_RET:
    if (ctx.drop_result) return Value();
    return std::move(sp[-1]);
  op_PUSHNIL: *sp++ = Value(); XB_NEXT();
  op_PUSHTRUE: *sp++ = Value(true); XB_NEXT();
  op_PUSHFALSE: *sp++ = Value(false); XB_NEXT();
  op_PUSHNUM: put(*sp++, u.consts[ip->a]); XB_NEXT();
  op_PUSHSTR: op_PUSHDATE: *sp++ = u.consts[ip->a]; XB_NEXT();
  op_POP: --sp; XB_NEXT();
  op_VAR: read_var(rt, u, *ip, *sp++); XB_NEXT();
  op_MEMVAR: read_memvar(rt, u, *ip, *sp++); XB_NEXT();
  op_FIELD:
    read_field(rt, ip->n ? std::string_view(u.names[ip->n - 1u]) : std::string_view(),
               u.names[ip->a], *sp++);
    XB_NEXT();
  op_FIELDX: read_field(rt, alias_of(rt, sp[-1]), u.names[ip->a], sp[-1]); XB_NEXT();
  op_SETVAR:
    // An assignment whose value goes nowhere else (a statement, or the
    // last step of a block run for its effects) hands its text over
    // instead of copying it; the slot keeps the variable's old buffer.
    if (pc->op == Op::POP || (pc->op == Op::RET && ctx.drop_result)) take_var(rt, u, *ip, sp[-1]);
    else write_var(rt, u, *ip, sp[-1]);
    XB_NEXT();
  op_SETMEMVAR: write_memvar(rt, u, *ip, sp[-1]); XB_NEXT();
  op_SETFIELD:
    write_field(rt, ip->n ? std::string_view(u.names[ip->n - 1u]) : std::string_view(),
                u.names[ip->a], sp[-1]);
    XB_NEXT();
  op_SETFIELDX:
    write_field(rt, alias_of(rt, sp[-2]), u.names[ip->a], sp[-1]);
    sp[-2] = std::move(sp[-1]);
    --sp;
    XB_NEXT();
  op_REFVAR: *sp++ = ref_var(rt, u, *ip); XB_NEXT();
  op_LOCAL: put(*sp++, ctx.locals[ip->a].deref()); XB_NEXT();
  op_SETLOCAL: ctx.locals[ip->a].deref() = sp[-1]; XB_NEXT();
  op_REFLOCAL: *sp++ = local_ref(ctx.locals[ip->a], ctx.children); XB_NEXT();
  op_UPVAL: *sp++ = upval(ctx, ip->n, ip->a, nullptr).deref(); XB_NEXT();
  op_SETUPVAL: upval(ctx, ip->n, ip->a, nullptr).deref() = sp[-1]; XB_NEXT();
  op_REFUPVAL: {
    const EnvPtr* owner = nullptr;
    Value& slot = upval(ctx, ip->n, ip->a, &owner);
    *sp++ = local_ref(slot, owner);
    XB_NEXT();
  }
  op_ADD:
    if (both_numbers(sp)) {
      set_number(sp[-2], sp[-2].n() + sp[-1].n(), std::max(sp[-2].number().dec, sp[-1].number().dec));
    } else if (both_strings(sp)) {
      append_string(sp[-2].str(), sp[-1].str());
    } else if (date_and_days(sp)) {
      // A date plus a whole count of days; a blank date stays blank.
      Date d = sp[-2].date();
      if (!d.empty()) sp[-2] = Value(Date{d.jd + static_cast<int32_t>(sp[-1].n())});
    } else {
      sp[-2] = binary(rt, ip->op, sp[-2], sp[-1]);
    }
    --sp;
    XB_NEXT();
  op_SUB:
    if (both_numbers(sp)) {
      set_number(sp[-2], sp[-2].n() - sp[-1].n(), std::max(sp[-2].number().dec, sp[-1].number().dec));
    } else {
      sp[-2] = binary(rt, ip->op, sp[-2], sp[-1]);
    }
    --sp;
    XB_NEXT();
  op_MUL:
    if (both_numbers(sp)) set_number(sp[-2], sp[-2].n() * sp[-1].n(), sp[-2].number().dec + sp[-1].number().dec);
    else sp[-2] = binary(rt, ip->op, sp[-2], sp[-1]);
    --sp;
    XB_NEXT();
  op_LT: op_LE: op_GT: op_GE: op_EQ: op_NE: {
    if (both_numbers(sp)) {
      double a = sp[-2].n(), b = sp[-1].n();
      bool r = ip->op == Op::LT ? a < b : ip->op == Op::LE ? a <= b : ip->op == Op::GT ? a > b
             : ip->op == Op::GE ? a >= b : ip->op == Op::EQ ? a == b : a != b;
      sp[-2] = Value(r);
    } else {
      sp[-2] = compare(rt, ip->op, sp[-2], sp[-1]);
    }
    --sp;
    XB_NEXT();
  }
  op_MOD:
    if (both_small_ints(sp) && sp[-1].n() != 0) {
      // Whole numbers that fit in 32 bits: the remainder is exact in
      // integers and takes the dividend's sign, as fmod gives it.
      set_number(sp[-2], double(int64_t(sp[-2].n()) % int64_t(sp[-1].n())), 0);
    } else {
      sp[-2] = binary(rt, ip->op, sp[-2], sp[-1]);
    }
    --sp;
    XB_NEXT();
  op_DIV: op_POW: op_EXEQ: op_INSTR:
    sp[-2] = binary(rt, ip->op, sp[-2], sp[-1]);
    --sp;
    XB_NEXT();
  op_NEG:
    if (sp[-1].is_number()) set_number(sp[-1], -sp[-1].n(), sp[-1].number().dec);
    else sp[-1] = unary(rt, ip->op, sp[-1]);
    XB_NEXT();
  op_INC: op_DEC:
    if (sp[-1].is_number()) set_number(sp[-1], sp[-1].n() + (ip->op == Op::INC ? 1 : -1), sp[-1].number().dec);
    else sp[-1] = unary(rt, ip->op, sp[-1]);
    XB_NEXT();
  op_PLUS: op_NOT:
    sp[-1] = unary(rt, ip->op, sp[-1]);
    XB_NEXT();
  op_JMP: pc = code + ip->a; XB_NEXT();
  op_JMPF: {
    --sp;
    if (!logical_or_error(rt, ip->op, *sp) || !sp->logical()) pc = code + ip->a;
    XB_NEXT();
  }
  op_ANDJ: op_ORJ: {
    bool stop = ip->op == Op::ORJ;  // .OR. stops at .T., .AND. at .F.
    if (!logical_or_error(rt, ip->op, sp[-1]) || sp[-1].logical() == stop) pc = code + ip->a;
    else --sp;
    XB_NEXT();
  }
  op_CHKLOG: logical_or_error(rt, ip->n ? Op::ORJ : Op::ANDJ, sp[-1]); XB_NEXT();
  op_INDEX:
    sp[-2] = index(rt, sp[-2], sp[-1]);
    --sp;
    XB_NEXT();
  op_SETINDEX:
    set_index(rt, sp[-3], sp[-2], sp[-1]);
    sp[-3] = std::move(sp[-1]);
    sp -= 2;
    XB_NEXT();
  op_CALL: {
    // A site resolved while the registry stayed as it is calls straight
    // on; any other goes through call_site, which looks the name up.
    const Site& st = u.sites[ip->s];
    std::span<Value> args(sp - ip->n, ip->n);
    sp = replace(sp, ip->n,
                 st.owner == &rt && st.gen == rt.registry().generation() && st.fn
                     ? rt.call(st.fn, u.names[ip->a], args)
                     : call_site(rt, u, *ip, args));
    XB_NEXT();
  }
  op_EVAL: sp = replace(sp, ip->n, rt.call(sp[-ip->n], std::span<Value>(sp - ip->n + 1, ip->n - 1u))); XB_NEXT();
  op_SEND:
    sp = replace(sp, ip->n + 1u, send(rt, sp[-ip->n - 1], u.names[ip->a], std::span<Value>(sp - ip->n, ip->n)));
    XB_NEXT();
  op_SETSEND:
    send(rt, sp[-2], u.names[ip->a], std::span<Value>(sp - 1, 1));
    sp[-2] = std::move(sp[-1]);
    --sp;
    XB_NEXT();
  op_ARRAY: sp = replace(sp, ip->n, make_array(std::span<Value>(sp - ip->n, ip->n))); XB_NEXT();
  op_HASH: sp = replace(sp, 2u * ip->n, make_hash(rt, std::span<Value>(sp - 2 * ip->n, 2u * ip->n))); XB_NEXT();
  op_BLOCK: *sp++ = make_block(rt, u, ip->a, ctx); XB_NEXT();
  op_ALIASEXPR: sp[-1] = in_alias(rt, u, ip->a, ctx, alias_of(rt, sp[-1])); XB_NEXT();
  op_ALIASNAME: *sp++ = in_alias(rt, u, ip->a, ctx, u.names[ip->n - 1u]); XB_NEXT();
  op_MACROSTR:
    if (!sp[-1].is_string()) sp[-1] = op_error(rt, EG_ARG, ip->op, std::span<const Value>(sp - 1, 1));
    XB_NEXT();
  op_MACRO: sp[-1] = macro(rt, sp[-1]); XB_NEXT();
  op_MACROTEXT: sp[-1] = macro_text(rt, sp[-1].str()); XB_NEXT();
  op_CALLX:
    sp = replace(sp, ip->n + 1u, call_named(rt, sp[-ip->n - 1], std::span<Value>(sp - ip->n, ip->n)));
    XB_NEXT();
  op_SETMACRO:
    set_macro(rt, sp[-2], sp[-1]);
    sp[-2] = std::move(sp[-1]);
    --sp;
    XB_NEXT();
  op_SWAP: std::swap(sp[-1], sp[-2]); XB_NEXT();
  op_DUP: sp[0] = sp[-1]; ++sp; XB_NEXT();
  op_DUP2:
    sp[0] = sp[-2];
    sp[1] = sp[-1];
    sp += 2;
    XB_NEXT();
#undef XB_NEXT
}

// --- Stack segments ---------------------------------------------------------

Value* ValueStack::acquire_next(size_t n) {
  if (segs_.empty()) segs_.push_back(make(next_size(n)));
  if (segs_[seg_].size - top_ < n) {
    ++seg_;
    top_ = 0;
    if (seg_ == segs_.size()) segs_.push_back(make(next_size(n)));
    else if (segs_[seg_].size < n) segs_[seg_] = make(n);
  }
  Value* p = segs_[seg_].data.get() + top_;
  top_ += n;
  return p;
}

// Only slots holding arrays, blocks and the like are cleared: they keep
// something alive.  A number, date or logical left in a slot is harmless,
// as every run writes a slot before it reads it; so is an emptied short
// string, which keeps its buffer for the next run's texts (a block that
// joins a few fields then allocates nothing).  Long ones are given back.
void ValueStack::let_go(Value& v) {
  constexpr size_t kKeep = 256;
  if (v.is_string() && v.str().capacity() <= kKeep) v.str().clear();
  else v = Value();
}

// --- Compile cache ----------------------------------------------------------

// The slot holding k (found) or the empty slot where it would go.
size_t CompileCache::probe(const Key& k, bool& found) const {
  uint32_t h = static_cast<uint32_t>(k.hash);
  for (size_t at = h & mask_;; at = (at + 1) & mask_) {
    const Slot& s = slots_[at];
    found = s.entry >= 0;
    if (!found) return at;
    const Entry& e = entries_[static_cast<size_t>(s.entry)];
    if (s.hash == h && e.statement == k.statement && e.text == k.text) return at;
  }
}

CompiledPtr CompileCache::find(const Key& k) {
  if (slots_.empty()) return nullptr;
  bool found;
  size_t at = probe(k, found);
  if (!found) return nullptr;
  int32_t e = slots_[at].entry;
  if (e != head_) {
    unlink(e);
    push_front(e);
  }
  return entries_[static_cast<size_t>(e)].code;
}

bool CompileCache::admit(const Key& k) {
  if (seen_.empty()) seen_.resize(kSeen);
  // A fingerprint never 0, so an empty entry never matches.
  uint32_t print = static_cast<uint32_t>(k.hash >> 32) | 1u;
  uint32_t& at = seen_[(k.hash ^ k.hash >> 17) & (kSeen - 1)];
  if (at == print) return true;
  at = print;
  return false;
}

void CompileCache::insert(const CompiledPtr& code, const Key& k) {
  if (free_.empty()) {
    if (entries_.size() < kCapacity) grow();
    else evict_oldest();
  }
  bool found;
  size_t at = probe(k, found);
  if (found) return;
  int32_t e = free_.back();
  free_.pop_back();
  Entry& entry = entries_[static_cast<size_t>(e)];
  entry.code = code;
  entry.text = code->source;
  entry.statement = k.statement;
  entry.hash = k.hash;
  slots_[at] = Slot{static_cast<uint32_t>(k.hash), e};
  push_front(e);
  ++count_;
}

// Doubles the pool (or makes the first) and files the entries in use
// again in twice the slots; entries keep their places, so the recency
// list stays as it is.
void CompileCache::grow() {
  size_t old = entries_.size();
  size_t size = old == 0 ? kFirstPool : 2 * old;
  entries_.resize(size);
  for (size_t i = size; i-- > old;) free_.push_back(static_cast<int32_t>(i));
  slots_.assign(2 * size, Slot{});
  mask_ = static_cast<uint32_t>(2 * size - 1);
  for (size_t i = 0; i < old; ++i) {
    const Entry& e = entries_[i];
    if (!e.code) continue;
    bool found;
    size_t at = probe(Key{e.text, e.statement, e.hash}, found);
    slots_[at] = Slot{static_cast<uint32_t>(e.hash), static_cast<int32_t>(i)};
  }
}

void CompileCache::clear() {
  slots_.clear();
  mask_ = 0;
  entries_.clear();
  free_.clear();
  seen_.clear();
  head_ = tail_ = -1;
  count_ = 0;
}

void CompileCache::evict_oldest() {
  int32_t e = tail_;
  Entry& entry = entries_[static_cast<size_t>(e)];
  bool found;
  size_t at = probe(Key{entry.text, entry.statement, entry.hash}, found);
  if (found) erase_slot(at);
  unlink(e);
  entry.code.reset();
  entry.text = {};
  free_.push_back(e);
  --count_;
}

// Linear probing without tombstones: later members of the run move back
// into the hole unless that would put them before their home slot.
void CompileCache::erase_slot(size_t hole) {
  for (size_t j = (hole + 1) & mask_; slots_[j].entry >= 0; j = (j + 1) & mask_) {
    size_t home = slots_[j].hash & mask_;
    bool stays = hole < j ? (hole < home && home <= j) : (home > hole || home <= j);
    if (stays) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole] = Slot{};
}

void CompileCache::unlink(int32_t e) {
  Entry& x = entries_[static_cast<size_t>(e)];
  (x.prev >= 0 ? entries_[static_cast<size_t>(x.prev)].next : head_) = x.next;
  (x.next >= 0 ? entries_[static_cast<size_t>(x.next)].prev : tail_) = x.prev;
  x.prev = x.next = -1;
}

void CompileCache::push_front(int32_t e) {
  Entry& x = entries_[static_cast<size_t>(e)];
  x.prev = -1;
  x.next = head_;
  (head_ >= 0 ? entries_[static_cast<size_t>(head_)].prev : tail_) = e;
  head_ = e;
}

}  // namespace xb
