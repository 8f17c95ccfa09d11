// Code generation: one walk over the tree, emitting into the proto being
// built.  Constant arithmetic and text concatenation fold here through the
// same operator functions the VM uses; anything that depends on SET state
// (division, comparisons of text) is left to run time.
#include "platform/xbase/compiler.h"

#include <algorithm>
#include <cstdio>

#include "platform/xbase/operators.h"
#include "platform/xbase/parser.h"

namespace xb {

namespace {

struct GenFail {
  uint32_t pos;
  const char* message;
};

// upper == n, ignoring the case of n's ASCII letters.
bool same_upper(const std::string& upper, std::string_view n) {
  if (upper.size() != n.size()) return false;
  for (size_t i = 0; i < n.size(); ++i) {
    char c = n[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

int stack_effect(Op op, int n) {
  switch (op) {
    case Op::PUSHNIL: case Op::PUSHTRUE: case Op::PUSHFALSE: case Op::PUSHNUM:
    case Op::PUSHSTR: case Op::PUSHDATE: case Op::VAR: case Op::MEMVAR: case Op::FIELD:
    case Op::REFVAR: case Op::LOCAL: case Op::REFLOCAL: case Op::UPVAL: case Op::REFUPVAL:
    case Op::BLOCK: case Op::ALIASNAME: case Op::DUP:
      return 1;
    case Op::DUP2: return 2;
    case Op::RET: case Op::POP: case Op::SETFIELDX: case Op::ADD: case Op::SUB: case Op::MUL:
    case Op::DIV: case Op::MOD: case Op::POW: case Op::EQ: case Op::EXEQ: case Op::NE:
    case Op::LT: case Op::LE: case Op::GT: case Op::GE: case Op::INSTR: case Op::JMPF:
    case Op::ANDJ: case Op::ORJ: case Op::INDEX: case Op::SETSEND: case Op::SETMACRO:
      return -1;
    case Op::SETINDEX: return -2;
    case Op::CALL: case Op::EVAL: case Op::ARRAY: return 1 - n;
    case Op::SEND: case Op::CALLX: return -n;
    case Op::HASH: return 1 - 2 * n;
    default: return 0;
  }
}

class Gen {
 public:
  Gen(CompileScratch& s, Runtime* rt) : ast_(s.ast), s_(s), rt_(rt) {}
  void run(int32_t root, uint32_t text_size, Compiled& out);

 private:
  struct Open {
    uint32_t proto;
    int depth = 0, max = 0;
  };

  const Node& at(int32_t n) const { return ast_.nodes[static_cast<size_t>(n)]; }
  int32_t second(int32_t n) const { return at(at(n).first).next; }
  Open& cur() { return open_.back(); }
  std::vector<Instr>& code() { return s_.code[open_.back().proto]; }
  uint32_t emit(Op op, uint32_t a = 0, uint32_t n = 0, uint32_t pos = 0);
  uint32_t emit_site(Op op, uint32_t a, uint32_t n = 0);
  void patch(uint32_t at) { code()[at].a = static_cast<uint32_t>(code().size()); }
  uint32_t name(std::string_view n, uint32_t pos);
  uint32_t alias_slot(std::string_view alias, uint32_t pos);
  uint32_t constant(Value v);
  uint32_t begin_proto(bool block, uint16_t nparams, bool boxed, uint32_t tb, uint32_t te);
  void end_proto();

  void gen(int32_t n);
  bool gen_leaf(const Node& e);
  bool fold(int32_t n, Value& out) const;
  void push_const(const Value& v);
  void gen_local(const Node& e, Op own, Op outer);
  void gen_list(int32_t first);
  void gen_and_or(const Node& e, Op jump);
  void gen_iif(int32_t n);
  uint32_t gen_args(int32_t first);
  void gen_arg(int32_t n);
  void gen_ref(const Node& e);
  void gen_block(const Node& e);
  void gen_alias_expr(int32_t n);
  void gen_assign(int32_t n);
  void gen_incdec(int32_t n);
  int prepare(int32_t target);
  void load(int32_t target, int parts);
  void store(int32_t target);

  const Ast& ast_;
  CompileScratch& s_;
  Runtime* rt_;  // lends its pure functions to the folding; may be null
  std::vector<Open> open_;
};

// The result gets exactly sized copies of what the scratch buffers hold.
void Gen::run(int32_t root, uint32_t text_size, Compiled& out) {
  s_.protos.clear();
  s_.names.clear();
  s_.consts.clear();
  s_.const_nodes.clear();
  s_.sites = 0;
  begin_proto(false, 0, false, 0, text_size);
  gen(root);
  end_proto();
  size_t total = 0;
  for (size_t p = 0; p < s_.protos.size(); ++p) total += s_.code[p].size();
  out.code.reserve(total);
  for (size_t p = 0; p < s_.protos.size(); ++p) {
    s_.protos[p].begin = static_cast<uint32_t>(out.code.size());
    out.code.insert(out.code.end(), s_.code[p].begin(), s_.code[p].end());
    s_.protos[p].end = static_cast<uint32_t>(out.code.size());
  }
  out.protos.assign(s_.protos.begin(), s_.protos.end());
  out.names.assign(s_.names.begin(), s_.names.end());
  out.consts.assign(s_.consts.begin(), s_.consts.end());
  out.sites.resize(s_.sites);
}

uint32_t Gen::emit(Op op, uint32_t a, uint32_t n, uint32_t pos) {
  if (n > 0xFFFF) throw GenFail{pos, "Too many arguments or elements"};
  Open& o = cur();
  Instr in;
  in.op = op;
  in.a = a;
  in.n = static_cast<uint16_t>(n);
  code().push_back(in);
  o.depth += stack_effect(op, static_cast<int>(n));
  o.max = std::max(o.max, o.depth);
  return static_cast<uint32_t>(code().size() - 1);
}

uint32_t Gen::emit_site(Op op, uint32_t a, uint32_t n) {
  uint32_t at = emit(op, a, n);
  code()[at].s = s_.sites++;
  return at;
}

uint32_t Gen::name(std::string_view n, uint32_t pos) {
  for (size_t i = 0; i < s_.names.size(); ++i)
    if (same_upper(s_.names[i], n)) return static_cast<uint32_t>(i);
  if (s_.names.size() >= 0xFFFE) throw GenFail{pos, "Too many names"};
  s_.names.push_back(upper_name(n));
  return static_cast<uint32_t>(s_.names.size() - 1);
}

// The alias operand of FIELD/SETFIELD/ALIASNAME: 0 = current work area.
uint32_t Gen::alias_slot(std::string_view alias, uint32_t pos) {
  return alias.empty() ? 0 : name(alias, pos) + 1;
}

uint32_t Gen::constant(Value v) {
  s_.consts.push_back(std::move(v));
  return static_cast<uint32_t>(s_.consts.size() - 1);
}

uint32_t Gen::begin_proto(bool block, uint16_t nparams, bool boxed, uint32_t tb, uint32_t te) {
  Proto p;
  p.block = block;
  p.nparams = nparams;
  p.boxed = boxed;
  p.text_begin = tb;
  p.text_end = te;
  s_.protos.push_back(p);
  uint32_t index = static_cast<uint32_t>(s_.protos.size() - 1);
  if (s_.code.size() <= index) s_.code.emplace_back();
  s_.code[index].clear();
  open_.push_back(Open{index, 0, 0});
  return index;
}

void Gen::end_proto() {
  emit(Op::RET);
  Open& o = cur();
  Proto& p = s_.protos[o.proto];
  int slots = o.max + p.nparams + 1;
  if (slots > 0xFFFF) throw GenFail{p.text_begin, "Expression too complex"};
  p.max_stack = static_cast<uint16_t>(slots);
  open_.pop_back();
}

// --- Expressions ------------------------------------------------------------

void Gen::gen(int32_t n) {
  const Node& e = at(n);
  if (gen_leaf(e)) return;
  Value folded;
  if ((e.kind == NK::Unary || e.kind == NK::Binary || e.kind == NK::Call) && fold(n, folded)) {
    if (!folded.is_nil()) s_.const_nodes.push_back({static_cast<uint32_t>(s_.consts.size()), n});
    return push_const(folded);
  }
  switch (e.kind) {
    case NK::FieldX: gen(e.first); emit(Op::FIELDX, name(e.name, e.pos)); return;
    case NK::AliasExpr: return gen_alias_expr(n);
    case NK::Macro: gen(e.first); emit(Op::MACRO); return;
    case NK::MacroVar: gen(e.first); emit(Op::MACROSTR); return;
    case NK::MacroCall: {
      gen(e.first);
      emit(Op::MACROSTR);
      emit(Op::CALLX, 0, gen_args(at(e.first).next), e.pos);
      return;
    }
    case NK::Unary: gen(e.first); emit(e.op); return;
    case NK::Binary: gen(e.first); gen(second(n)); emit(e.op); return;
    case NK::And: return gen_and_or(e, Op::ANDJ);
    case NK::Or: return gen_and_or(e, Op::ORJ);
    case NK::Not: gen(e.first); emit(Op::NOT); return;
    case NK::Assign: return gen_assign(n);
    case NK::IncDec: return gen_incdec(n);
    case NK::Index: gen(e.first); gen(second(n)); emit(Op::INDEX); return;
    case NK::Iif: return gen_iif(n);
    case NK::Call: {
      uint32_t fn = name(e.name, e.pos);
      uint32_t argc = gen_args(e.first);
      emit_site(Op::CALL, fn, argc);
      return;
    }
    case NK::Eval: emit(Op::EVAL, 0, gen_args(e.first), e.pos); return;
    case NK::Send: {
      uint32_t msg = name(e.name, e.pos);
      gen(e.first);
      emit(Op::SEND, msg, gen_args(at(e.first).next), e.pos);
      return;
    }
    case NK::Ref: return gen_ref(at(e.first));
    case NK::Array: emit(Op::ARRAY, 0, gen_args(e.first), e.pos); return;
    case NK::Hash: emit(Op::HASH, 0, gen_args(e.first) / 2, e.pos); return;
    case NK::Block: return gen_block(e);
    case NK::List: return gen_list(e.first);
    default: throw GenFail{e.pos, "Unsupported expression"};
  }
}

// Literals and variable reads: one instruction each.
bool Gen::gen_leaf(const Node& e) {
  switch (e.kind) {
    case NK::Empty: case NK::Nil: emit(Op::PUSHNIL); return true;
    case NK::True: emit(Op::PUSHTRUE); return true;
    case NK::False: emit(Op::PUSHFALSE); return true;
    case NK::Num:
      s_.const_nodes.push_back({static_cast<uint32_t>(s_.consts.size()), static_cast<int32_t>(&e - ast_.nodes.data())});
      emit(Op::PUSHNUM, constant(Value(Number{e.num, e.width, e.dec})));
      return true;
    case NK::Str:
      emit(Op::PUSHSTR, constant(Value(std::string(e.name))));
      if (e.flag) emit(Op::MACROTEXT);
      return true;
    case NK::Date: emit(Op::PUSHDATE, constant(Value(Date{static_cast<int32_t>(e.a)}))); return true;
    case NK::Var: emit_site(Op::VAR, name(e.name, e.pos)); return true;
    case NK::Memvar: emit_site(Op::MEMVAR, name(e.name, e.pos)); return true;
    case NK::Local: gen_local(e, Op::LOCAL, Op::UPVAL); return true;
    case NK::Field: emit(Op::FIELD, name(e.name, e.pos), alias_slot(e.alias, e.pos)); return true;
    default: return false;
  }
}

bool Gen::fold(int32_t n, Value& out) const { return fold_constant(ast_, n, out, rt_); }

// A call of a pure function whose arguments all fold.  Its result must be a
// plain value of modest size: a constant is copied at every run.
bool fold_call(const Ast& ast, const Node& e, Value& out, Runtime& rt) {
  constexpr size_t kMaxArgs = 8, kMaxText = 1024;
  Value args[kMaxArgs];
  size_t n = 0;
  for (int32_t k = e.first; k >= 0; k = ast.nodes[static_cast<size_t>(k)].next) {
    if (n == kMaxArgs || !fold_constant(ast, k, args[n], &rt)) return false;
    ++n;
  }
  const std::string name = upper_name(e.name);
  NativeFn fn = rt.registry().pure(name, std::span<const Value>(args, n));
  if (!fn) return false;
  try {
    Args a(rt, name, std::span<Value>(args, n));
    Value v = fn(a);
    if (v.type() > Type::String || (v.is_string() && v.str().size() > kMaxText)) return false;
    out = std::move(v);
    return true;
  } catch (...) {
    return false;  // left to run time, where the error is raised as usual
  }
}

}  // namespace

bool fold_constant(const Ast& ast, int32_t n, Value& out, Runtime* rt) {
  auto at = [&](int32_t k) -> const Node& { return ast.nodes[static_cast<size_t>(k)]; };
  auto second = [&](int32_t k) { return at(at(k).first).next; };
  auto fold = [&](int32_t k, Value& v) { return fold_constant(ast, k, v, rt); };
  const Node& e = at(n);
  switch (e.kind) {
    case NK::Num: out = Value(Number{e.num, e.width, e.dec}); return true;
    case NK::Str: out = Value(std::string(e.name)); return !e.flag;
    case NK::Date: out = Value(Date{static_cast<int32_t>(e.a)}); return true;
    case NK::Unary: {
      Value v;
      return e.op == Op::NEG && fold(e.first, v) && ops::neg(v, out);
    }
    case NK::Binary: {
      if (e.op != Op::ADD && e.op != Op::SUB && e.op != Op::MUL && e.op != Op::DIV) return false;
      Value a, b;
      if (!fold(e.first, a) || !fold(second(n), b)) return false;
      if (e.op == Op::ADD) return ops::add(a, b, out);
      if (e.op == Op::SUB) return ops::sub(a, b, out);
      if (e.op == Op::DIV) return ops::exact_quotient(a, b, out);
      return ops::mul(a, b, out);
    }
    case NK::Call: return rt && fold_call(ast, e, out, *rt);
    default: return false;
  }
}

namespace {

void Gen::push_const(const Value& v) {
  if (v.is_number()) emit(Op::PUSHNUM, constant(v));
  else if (v.is_string()) emit(Op::PUSHSTR, constant(v));
  else if (v.is_date()) emit(Op::PUSHDATE, constant(v));
  else emit(Op::PUSHNIL);
}

void Gen::gen_local(const Node& e, Op own, Op outer) {
  if (e.b == 0) emit(own, e.a);
  else emit(outer, e.a, e.b);
}

void Gen::gen_list(int32_t first) {
  for (int32_t k = first; k >= 0; k = at(k).next) {
    gen(k);
    if (at(k).next >= 0) emit(Op::POP);
  }
}

// a .AND. b: when a is .F. the jump keeps it as the result.
void Gen::gen_and_or(const Node& e, Op jump) {
  gen(e.first);
  uint32_t j = emit(jump);
  gen(at(e.first).next);
  emit(Op::CHKLOG, 0, jump == Op::ORJ ? 1 : 0);
  patch(j);
}

void Gen::gen_iif(int32_t n) {
  int32_t c = at(n).first, yes = at(c).next, no = at(yes).next;
  gen(c);
  uint32_t to_else = emit(Op::JMPF);
  gen(yes);
  uint32_t to_end = emit(Op::JMP);
  cur().depth -= 1;  // the else branch starts without the "then" value
  patch(to_else);
  gen(no);
  patch(to_end);
}

uint32_t Gen::gen_args(int32_t first) {
  uint32_t count = 0;
  for (int32_t k = first; k >= 0; k = at(k).next, ++count) gen_arg(k);
  return count;
}

void Gen::gen_arg(int32_t n) {
  if (at(n).kind == NK::Ref) gen_ref(at(at(n).first));
  else gen(n);
}

void Gen::gen_ref(const Node& e) {
  if (e.kind == NK::Local) return gen_local(e, Op::REFLOCAL, Op::REFUPVAL);
  emit_site(Op::REFVAR, name(e.name, e.pos));
}

void Gen::gen_block(const Node& e) {
  const BlockInfo& info = ast_.blocks[e.a];
  uint32_t p = begin_proto(true, info.nparams, info.boxed, info.begin, info.end);
  if (e.first < 0) emit(Op::PUSHNIL);
  else gen_list(e.first);
  end_proto();
  emit(Op::BLOCK, p);
}

void Gen::gen_alias_expr(int32_t n) {
  const Node& e = at(n);
  int32_t body = e.first;
  if (e.flag) {
    gen(e.first);
    body = at(e.first).next;
  }
  uint32_t p = begin_proto(false, 0, false, at(body).pos, at(body).pos);
  gen(body);
  end_proto();
  if (e.flag) emit(Op::ALIASEXPR, p);
  else emit(Op::ALIASNAME, p, alias_slot(e.alias, e.pos));
}

// --- Assignment -------------------------------------------------------------

// Pushes what locates the target (array and index, object, alias, macro
// text); returns how many values that is.
int Gen::prepare(int32_t target) {
  const Node& t = at(target);
  switch (t.kind) {
    case NK::Index: gen(t.first); gen(second(target)); return 2;
    case NK::FieldX: case NK::Send: case NK::Macro: gen(t.first); return 1;
    default: return 0;
  }
}

void Gen::load(int32_t target, int parts) {
  if (parts == 1) emit(Op::DUP);
  if (parts == 2) emit(Op::DUP2);
  const Node& t = at(target);
  switch (t.kind) {
    case NK::Index: emit(Op::INDEX); return;
    case NK::FieldX: emit(Op::FIELDX, name(t.name, t.pos)); return;
    case NK::Send: emit(Op::SEND, name(t.name, t.pos), 0); return;
    case NK::Macro: emit(Op::MACRO); return;
    default: gen_leaf(t); return;
  }
}

void Gen::store(int32_t target) {
  const Node& t = at(target);
  switch (t.kind) {
    case NK::Var: emit_site(Op::SETVAR, name(t.name, t.pos)); return;
    case NK::Memvar: emit_site(Op::SETMEMVAR, name(t.name, t.pos)); return;
    case NK::Local: gen_local(t, Op::SETLOCAL, Op::SETUPVAL); return;
    case NK::Field: emit(Op::SETFIELD, name(t.name, t.pos), alias_slot(t.alias, t.pos)); return;
    case NK::FieldX: emit(Op::SETFIELDX, name(t.name, t.pos)); return;
    case NK::Index: emit(Op::SETINDEX); return;
    case NK::Send: emit(Op::SETSEND, name("_" + std::string(t.name), t.pos)); return;
    case NK::Macro: emit(Op::SETMACRO); return;
    default: throw GenFail{t.pos, "Invalid assignment target"};
  }
}

void Gen::gen_assign(int32_t n) {
  const Node& e = at(n);
  int32_t target = e.first, value = at(e.first).next;
  int parts = prepare(target);
  if (e.op != Op::RET) load(target, parts);
  gen(value);
  if (e.op != Op::RET) emit(e.op);
  store(target);
}

// x++ leaves the old value: with nothing under the target it is kept by a
// DUP; otherwise the stored value is stepped back.
void Gen::gen_incdec(int32_t n) {
  const Node& e = at(n);
  Op back = e.op == Op::INC ? Op::DEC : Op::INC;
  int parts = prepare(e.first);
  load(e.first, parts);
  if (!e.flag && parts == 0) {
    emit(Op::DUP);
    emit(e.op);
    store(e.first);
    emit(Op::POP);
    return;
  }
  emit(e.op);
  store(e.first);
  if (!e.flag) emit(back);
}

}  // namespace

// --- Listing ----------------------------------------------------------------

std::string Compiled::operand(const Instr& in) const {
  auto nm = [&](uint32_t i) { return i < names.size() ? names[i] : std::string("?"); };
  char buf[64];
  switch (in.op) {
    case Op::PUSHNUM: case Op::PUSHSTR: case Op::PUSHDATE: {
      const Value& v = consts[in.a];
      if (v.is_string()) return "\"" + v.str() + "\"";
      if (v.is_date()) return "0d" + v.date().dtos();
      if (!v.is_number()) return std::string(1, v.type_letter());
      std::snprintf(buf, sizeof buf, "%.*f", std::clamp<int>(v.number().dec, 0, 15), v.n());
      return buf;
    }
    case Op::VAR: case Op::MEMVAR: case Op::SETVAR: case Op::SETMEMVAR: case Op::REFVAR:
    case Op::FIELDX: case Op::SETFIELDX: case Op::SETSEND:
      return nm(in.a);
    case Op::FIELD: case Op::SETFIELD:
      return (in.n ? nm(in.n - 1u) : std::string("FIELD")) + "->" + nm(in.a);
    case Op::CALL: case Op::SEND: return nm(in.a) + "/" + std::to_string(in.n);
    case Op::UPVAL: case Op::SETUPVAL: case Op::REFUPVAL:
      return std::to_string(in.n) + ":" + std::to_string(in.a);
    case Op::LOCAL: case Op::SETLOCAL: case Op::REFLOCAL: case Op::JMP: case Op::JMPF:
    case Op::ANDJ: case Op::ORJ:
      return std::to_string(in.a);
    case Op::EVAL: case Op::ARRAY: case Op::HASH: return std::to_string(in.n);
    case Op::ALIASNAME: return nm(in.n - 1u);
    default: return "";
  }
}

void Compiled::list_proto(uint32_t p, bool operands, std::string& out) const {
  const Proto& pr = protos[p];
  for (uint32_t i = pr.begin; i + 1 < pr.end; ++i) {  // the closing RET is implied
    const Instr& in = code[i];
    if (i != pr.begin) out += ", ";
    out += op_name(in.op);
    std::string arg = operands ? operand(in) : std::string();
    if (!arg.empty()) out += " " + arg;
    if (in.op == Op::BLOCK || in.op == Op::ALIASEXPR || in.op == Op::ALIASNAME) {
      out += "{";
      list_proto(in.a, operands, out);
      out += "}";
    }
  }
}

std::string Compiled::listing(bool operands) const {
  std::string out;
  if (!protos.empty()) list_proto(0, operands, out);
  return out;
}

const char* op_name(Op op) {
  static const char* const kNames[] = {
#define XB_OP_NAME(name) #name,
      XB_OPCODES(XB_OP_NAME)
#undef XB_OP_NAME
  };
  return kNames[static_cast<size_t>(op)];
}

bool compile_text(std::string_view text, bool statement, CompileScratch& scratch, Compiled& out,
                  SyntaxError& err, Runtime* rt) {
  if (!parse(text, statement, scratch.ast, err)) return false;
  out.source.assign(text);
  try {
    Gen g(scratch, rt);
    g.run(scratch.ast.root, static_cast<uint32_t>(text.size()), out);
  } catch (const GenFail& f) {
    err.pos = f.pos + 1;
    err.message = f.message;
    return false;
  }
  return true;
}

}  // namespace xb
