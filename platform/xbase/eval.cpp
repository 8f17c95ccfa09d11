// The evaluator's entry points on Runtime: compile (cached), check, eval,
// exec, run, block calls and the error handler (ERRORBLOCK).
#include "platform/xbase/errorobj.h"
#include "platform/xbase/stdlib.h"
#include "platform/xbase/vm.h"

namespace xb {

namespace {

// A unit that only yields v: what compile() gives when the error handler
// substituted a value for a syntax error.
CompiledPtr constant_code(std::string_view text, Value v) {
  auto c = std::make_shared<Compiled>();
  c->source.assign(text);
  c->consts.push_back(std::move(v));
  c->code = {Instr{Op::PUSHSTR, 0, 0, 0, 0}, Instr{Op::RET, 0, 0, 0, 0}};
  Proto p;
  p.end = 2;
  p.max_stack = 2;
  p.text_end = static_cast<uint32_t>(text.size());
  c->protos.push_back(p);
  return c;
}

Error syntax_error(std::string_view text) {
  Error e;
  e.gencode = EG_SYNTAX;
  e.subcode = 1449;
  e.description = gencode_description(EG_SYNTAX);
  e.operation.assign(text);
  e.can_substitute = true;
  return e;
}

}  // namespace

Runtime::Runtime() : cache_(std::make_unique<Cache>()) { register_stdlib(registry_); }

Runtime::~Runtime() = default;

CompiledPtr Runtime::compile(std::string_view text) { return compile(text, false); }

std::optional<SyntaxError> Runtime::check(std::string_view text) { return check(text, false); }

CompiledPtr Runtime::compile(std::string_view text, bool statement) {
  if (cache_->pure_epoch != registry_.pure_epoch()) {
    // A pure function was replaced: what was worked out from it is stale.
    cache_->compiled.clear();
    cache_->shapes.clear();
    cache_->pure_epoch = registry_.pure_epoch();
  }
  CompileCache::Key key = CompileCache::key(text, statement);
  if (CompiledPtr hit = cache_->compiled.find(key)) return hit;
  const bool macro = cache_->macro_compile;
  if (macro) {
    if (CompiledPtr same_shape = cache_->shapes.find(text, statement)) {
      if (cache_->compiled.admit(key)) cache_->compiled.insert(same_shape, key);
      return same_shape;
    }
  }
  auto code = std::make_shared<Compiled>();
  SyntaxError err;
  bool ok;
  // Calls of pure functions on constants are worked out only in texts
  // written in scripts, which run many times.  A macro text is mostly
  // compiled for one run, where working a call out costs what running it
  // does; and its shape's reuse works its constants out at every text.
  Runtime* folds = macro ? nullptr : this;
  if (cache_->scratch_busy) {
    CompileScratch scratch;
    ok = compile_text(text, statement, scratch, *code, err, folds);
    if (ok && macro) cache_->shapes.learn(text, statement, scratch, code);
  } else {
    cache_->scratch_busy = true;
    ok = compile_text(text, statement, cache_->scratch, *code, err, folds);
    if (ok && macro) cache_->shapes.learn(text, statement, cache_->scratch, code);
    cache_->scratch_busy = false;
  }
  if (!ok) return constant_code(text, raise(syntax_error(text)));
  if (!macro || cache_->compiled.admit(key)) cache_->compiled.insert(code, key);
  return code;
}

// Compiling has no side effect a script can see, so a check that passes
// leaves the compiled form in the cache for the run that usually follows.
std::optional<SyntaxError> Runtime::check(std::string_view text, bool statement) {
  CompileCache::Key key = CompileCache::key(text, statement);
  if (cache_->compiled.find(key)) return std::nullopt;
  auto code = std::make_shared<Compiled>();
  SyntaxError err;
  CompileScratch scratch;
  if (!compile_text(text, statement, cache_->scratch_busy ? scratch : cache_->scratch, *code, err, this))
    return err;
  cache_->compiled.insert(code, key);
  return std::nullopt;
}

Value Runtime::eval(std::string_view text) {
  CompiledPtr code = compile(text, false);
  return run(*code);
}

Value Runtime::exec(std::string_view text) {
  CompiledPtr code = compile(text, true);
  return run(*code);
}

Value Runtime::run(const Compiled& code) {
  if (code.protos.empty()) return Value();
  return Vm::run(*this, code, 0, Ctx{});
}

Value Runtime::call(const Value& block, std::span<Value> args) {
  const Value& b = block.deref();
  if (b.is_block()) return b.block()->call(*this, args);
  Error e;
  e.gencode = EG_NOMETHOD;
  e.subcode = 1004;
  e.description = gencode_description(EG_NOMETHOD);
  e.operation = "EVAL";
  e.args.push_back(b);
  for (const Value& a : args) e.args.push_back(a.deref());
  e.can_substitute = true;
  return raise(std::move(e));
}

void Runtime::perform(const Value& block, std::span<Value> args) {
  const Value& b = block.deref();
  if (b.is_block()) b.block()->perform(*this, args);
  else call(block, args);
}

// The handler gets an error object.  What it returns is used only as the
// error allows: .T. asks for a retry (can_retry), any value substitutes
// (can_substitute), .F. takes the default (can_default).  Anything else, or
// no handler, throws ScriptError; BREAK() inside the handler leaves to the
// nearest recovery point as usual.
Value Runtime::raise(Error e, bool* retry) {
  if (retry) *retry = false;
  if (!error_block_.is_block() || cache_->raising >= kMaxRaiseDepth) throw ScriptError(std::move(e));
  struct Nesting {
    int& n;
    explicit Nesting(int& count) : n(count) { ++n; }
    ~Nesting() { --n; }
  } nesting(cache_->raising);
  Value obj = make_error_object(e);
  Value handler = error_block_;  // the handler may install another one
  Value result = call(handler, std::span<Value>(&obj, 1));
  error_from_object(obj, e);
  if (e.can_retry && retry && result.is_logical() && result.logical()) {
    *retry = true;
    return Value();
  }
  if (e.can_substitute) return result;
  if (e.can_default && result.is_logical() && !result.logical()) return result;
  throw ScriptError(std::move(e));
}

}  // namespace xb
