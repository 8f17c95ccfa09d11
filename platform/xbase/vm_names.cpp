// Names at run time: bare names (a field of the current work area first,
// then a memvar), memvars, aliased fields, alias->(expr) and macros.
#include "platform/xbase/text.h"
#include "platform/xbase/vm.h"

namespace xb {

namespace {

using xb::text::trim;

Error name_error(int gencode, int subcode, std::string operation) {
  Error e;
  e.gencode = gencode;
  e.subcode = subcode;
  e.description = gencode_description(gencode);
  e.operation = std::move(operation);
  e.can_substitute = true;
  return e;
}

}  // namespace

// --- Memvars ------------------------------------------------------------------

Ref Vm::find_memvar(Runtime& rt, const std::string& upper) {
  auto it = rt.names_.find(upper);
  if (it != rt.names_.end() && !it->second.empty()) return it->second.back();
  auto pub = rt.publics_.find(upper);
  return pub == rt.publics_.end() ? nullptr : pub->second;
}

// The cell a memvar name resolves to now, from the site cache while no
// variable was made or dropped since.  The cache holds a plain pointer: a
// cell only goes away with a generation change, and a shared pointer here
// would keep a block stored in the variable (and so this code) alive.
Value* Vm::memvar_cell(Runtime& rt, const Compiled& u, const Instr& in) {
  Site& st = u.sites[in.s];
  if (st.owner != &rt || st.gen != rt.var_generation_) {
    st.cell = find_memvar(rt, u.names[in.a]).get();
    st.owner = &rt;
    st.gen = rt.var_generation_;
  }
  return st.cell;
}

Value Vm::novar_error(Runtime& rt, const std::string& name) {
  return rt.raise(name_error(EG_NOVAR, 1003, name));
}

void Vm::read_var(Runtime& rt, const Compiled& u, const Instr& in, Value& out) {
  if (try_field(rt, u, in, out)) return;
  read_memvar(rt, u, in, out);
}

void Vm::read_memvar(Runtime& rt, const Compiled& u, const Instr& in, Value& out) {
  Site& st = u.sites[in.s];
  if (st.owner == &rt && st.gen == rt.var_generation_ && st.cell) {
    out = *st.cell;
    return;
  }
  if (Value* cell = memvar_cell(rt, u, in)) out = *cell;
  else out = novar_error(rt, u.names[in.a]);
}

void Vm::write_var(Runtime& rt, const Compiled& u, const Instr& in, const Value& v) {
  if (try_put_field(rt, u, in, v)) return;
  write_memvar(rt, u, in, v);
}

// write_var for a value nobody reads afterwards: a memvar takes it over (a
// text keeps the buffer it moves into, and v gets the old one back).
void Vm::take_var(Runtime& rt, const Compiled& u, const Instr& in, Value& v) {
  if (try_put_field(rt, u, in, v)) return;
  if (Value* cell = memvar_cell(rt, u, in)) *cell = std::move(v);
  else rt.make_private(u.names[in.a], std::move(v));
}

// Assigning a name no variable has makes a PRIVATE of the current scope.
void Vm::write_memvar(Runtime& rt, const Compiled& u, const Instr& in, const Value& v) {
  if (Value* cell = memvar_cell(rt, u, in)) *cell = v;
  else rt.make_private(u.names[in.a], v);
}

// "@name" of a name no variable has makes it, holding NIL, as assigning
// it would: the function called fills it in for the text that follows.
Value Vm::ref_var(Runtime& rt, const Compiled& u, const Instr& in) {
  if (Ref cell = find_memvar(rt, u.names[in.a])) return Value(cell);
  rt.make_private(u.names[in.a]);
  return Value(find_memvar(rt, u.names[in.a]));
}

// --- Fields -------------------------------------------------------------------

// A bare name is a field when the current work area has one; a miss is
// remembered against the resolver's generation (0: never remembered).
bool Vm::try_field(Runtime& rt, const Compiled& u, const Instr& in, Value& out) {
  FieldResolver* fr = rt.fields_;
  if (!fr) return false;
  Site& st = u.sites[in.s];
  uint64_t gen = fr->generation();
  if (gen != 0 && st.resolver == fr && st.not_field_gen == gen) return false;
  if (fr->get_field({}, u.names[in.a], out)) return true;
  st.resolver = fr;
  st.not_field_gen = gen;
  return false;
}

bool Vm::try_put_field(Runtime& rt, const Compiled& u, const Instr& in, const Value& v) {
  FieldResolver* fr = rt.fields_;
  if (!fr) return false;
  Site& st = u.sites[in.s];
  uint64_t gen = fr->generation();
  if (gen != 0 && st.resolver == fr && st.not_field_gen == gen) return false;
  if (fr->put_field({}, u.names[in.a], v)) return true;
  st.resolver = fr;
  st.not_field_gen = gen;
  return false;
}

void Vm::read_field(Runtime& rt, std::string_view alias, const std::string& name, Value& out) {
  FieldResolver* fr = rt.fields_;
  if (fr && fr->get_field(alias, name, out)) return;
  out = field_error(rt, alias, name);
}

void Vm::write_field(Runtime& rt, std::string_view alias, const std::string& name, const Value& v) {
  FieldResolver* fr = rt.fields_;
  if (fr && fr->put_field(alias, name, v)) return;
  field_error(rt, alias, name);
}

// An unknown alias is "Alias does not exist"; a known alias without the
// field (or the current area without it) is "Variable does not exist".
Value Vm::field_error(Runtime& rt, std::string_view alias, const std::string& name) {
  FieldResolver* fr = rt.fields_;
  bool no_alias = !alias.empty() && (!fr || !fr->with_alias(alias, [] {}));
  if (no_alias) return rt.raise(name_error(EG_NOALIAS, 1002, upper_name(alias)));
  return rt.raise(name_error(EG_NOVAR, 1003, name));
}

// (expr)->...: the alias as text; a work area number as its digits.
std::string Vm::alias_of(Runtime& rt, const Value& v) {
  if (v.is_string()) return upper_name(trim(v.str()));
  if (v.is_number() && v.n() >= 0 && v.n() < 1e6) return std::to_string(static_cast<long>(v.n()));
  Error e = name_error(EG_ARG, 0, "->");
  e.args.push_back(v);
  Value sub = rt.raise(std::move(e));
  return sub.is_string() ? upper_name(trim(sub.str())) : std::string();
}

Value Vm::in_alias(Runtime& rt, const Compiled& u, uint32_t proto, const Ctx& ctx,
                   const std::string& alias) {
  FieldResolver* fr = rt.fields_;
  Value result;
  if (fr && fr->with_alias(alias, [&] { result = run(rt, u, proto, ctx); })) return result;
  return rt.raise(name_error(EG_NOALIAS, 1002, alias));
}

// --- Macros -------------------------------------------------------------------

Value Vm::macro(Runtime& rt, const Value& text) {
  if (!text.is_string()) {
    Error e = name_error(EG_ARG, 0, "&");
    e.args.push_back(text);
    return rt.raise(std::move(e));
  }
  CompiledPtr code;
  {
    struct MacroCompile {
      bool& on;
      explicit MacroCompile(bool& flag) : on(flag) { on = true; }
      ~MacroCompile() { on = false; }
    } mode(rt.cache_->macro_compile);
    code = rt.compile(text.str());
  }
  return rt.run(*code);
}

// "Total: &cur": each "&" and name of a character memvar gives way to its
// text, and a "." right after the name goes with it ("&ext.txt").  Any
// other "&" (no such variable, not text) stays as written.
Value Vm::macro_text(Runtime& rt, const std::string& text) {
  auto name_char = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::string out;
  size_t done = 0;
  for (size_t i = text.find('&'); i != std::string::npos; i = text.find('&', i + 1)) {
    size_t end = i + 1;
    if (end >= text.size() || !name_char(text[end]) || (text[end] >= '0' && text[end] <= '9')) continue;
    while (end < text.size() && name_char(text[end])) ++end;
    Ref cell = find_memvar(rt, upper_name(std::string_view(text).substr(i + 1, end - i - 1)));
    if (!cell || !cell->is_string()) continue;
    out.append(text, done, i - done).append(cell->str());
    done = end < text.size() && text[end] == '.' ? end + 1 : end;
    i = done - 1;
  }
  if (done == 0) return Value(text);
  out.append(text, done);
  return Value(std::move(out));
}

// &name(args): the text names the function; blanks around it do not count.
Value Vm::call_named(Runtime& rt, const Value& name, std::span<Value> args) {
  if (!name.is_string()) return name;  // MACROSTR raised already
  return rt.call(std::string_view(trim(name.str())), args);
}

// &name := v: the text must name a variable or a field.
void Vm::set_macro(Runtime& rt, const Value& text, const Value& v) {
  if (!text.is_string()) {
    macro(rt, text);
    return;
  }
  CompiledPtr code = rt.compile(text.str());
  const Proto& p = code->protos[0];
  const Instr& in = code->code[p.begin];
  if (p.end - p.begin == 2 && in.op == Op::VAR) return write_var(rt, *code, in, v);
  if (p.end - p.begin == 2 && in.op == Op::MEMVAR) return write_memvar(rt, *code, in, v);
  if (p.end - p.begin == 2 && in.op == Op::FIELD) {
    std::string_view alias = in.n ? std::string_view(code->names[in.n - 1u]) : std::string_view();
    return write_field(rt, alias, code->names[in.a], v);
  }
  Error e = name_error(EG_SYNTAX, 1449, text.str());
  e.can_substitute = false;
  rt.raise(std::move(e));
}

}  // namespace xb
