// The xBase runtime: named variables with dynamic scope, the registry of
// public functions, the SET state, the error handler and the call stack, and
// the entry points that compile and evaluate expression text.
//
// One Runtime serves a whole program (the system is single-threaded);
// Runtime::current() is that instance.  Tests may build their own.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/value.h"

namespace xb {

class Args;
class Compiled;  // a compiled expression (compiler.h)
using CompiledPtr = std::shared_ptr<const Compiled>;
using NativeFn = Value (*)(Args&);

struct FunctionEntry {
  const char* name;
  NativeFn fn;
};

// A registered function whose result depends on its arguments alone (when
// given, as far as `when` accepts them; NIL past the end is not passed).
// The compiler works out a call of it with constant arguments once, instead
// of at every run; a call that fails is left to run time and its error.
struct PureEntry {
  const char* name;
  bool (*when)(std::span<const Value> args) = nullptr;
};

// Public functions by name, case-insensitive.  Every module registers its
// script-callable functions from a {name, function} table.
//
// The functions that register a module's table run once, at start, one
// from each module: kept side by side in one section of the program
// instead of each beside its module's code, a start touches a few pages of
// them instead of one page each.
#if defined(__GNUC__) && defined(__ELF__)
#define XB_REGISTRATION __attribute__((section(".text.startup.registration")))
#else
#define XB_REGISTRATION
#endif

// A program registers a few thousand functions at start and a short run
// calls a handful: the tables added before the first look-up are only
// noted, and filed by name at that look-up, in the order they came.
class Registry {
 public:
  // The table (and the names in it) must live as long as the registry: a
  // table at namespace scope, or a static one.
  void add(std::span<const FunctionEntry> table);
  void add(std::string_view name, NativeFn fn);
  // A deliberate second registration: the function takes the place of the
  // one registered under its name before (or is added when there is none).
  // A plain add() of a name that already has another function is a clash.
  void replace(std::span<const FunctionEntry> table);
  void replace(std::string_view name, NativeFn fn);
  // The names an add() gave a second function, in the order met, once each.
  std::vector<std::string> clashes() const;
  // From now on a clash ends the program with its name: debug builds of the
  // programs ask for it before they register their functions.
  void refuse_clashes() { refuse_clashes_ = true; }
  NativeFn find(std::string_view name) const;  // nullptr when unknown
  std::vector<std::string> names() const;      // sorted, upper case
  // Bumped by every add(), so compiled call sites may cache a lookup.
  uint64_t generation() const { return generation_; }

  // Marks functions already added as pure (the table lives as long as the
  // registry, as add()'s does); add() of a name takes its mark
  // away (the new function is not known to be pure) and bumps the epoch,
  // so that texts compiled with the old meaning are compiled again.
  void mark_pure(std::span<const PureEntry> table);
  NativeFn pure(std::string_view upper, std::span<const Value> args) const;
  // Tables still waiting (only those added before the first look-up) hold
  // no function a compiled text could have used yet.
  uint64_t pure_epoch() const { return pure_epoch_; }

 private:
  // Looked up by string_view, so a call site resolving a name allocates
  // nothing.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // A table waiting to be filed: functions, or marks of purity.
  struct Pending {
    std::span<const FunctionEntry> functions;
    std::span<const PureEntry> pure;
    bool replaces = false;
  };
  void settle() const {
    filed_ = true;
    if (!pending_.empty()) file_pending();
  }
  void file_pending() const;
  void add_one(std::string_view name, NativeFn fn, bool replaces);
  void file(std::string_view name, NativeFn fn, bool lasting, bool replaces) const;
  void clash(std::string_view name) const;
  void file_pure(std::span<const PureEntry> table) const;

  // The keys are the tables' own names (literals) when already upper
  // case, else copies kept in names_.
  mutable std::vector<Pending> pending_;
  mutable bool filed_ = false;  // looked up once: later tables are filed at once
  mutable std::deque<std::string> names_;
  // Single functions added before the first look-up, waiting like tables
  // (their names are upper-case copies in names_).
  std::deque<FunctionEntry> singles_;
  mutable std::vector<std::string> clashes_;
  bool refuse_clashes_ = false;
  mutable std::unordered_map<std::string_view, NativeFn, NameHash, std::equal_to<>> fns_;
  uint64_t generation_ = 1;
  struct Pure {
    NativeFn fn;
    bool (*when)(std::span<const Value> args);
  };
  mutable std::unordered_map<std::string_view, Pure, NameHash, std::equal_to<>> pure_;
  mutable uint64_t pure_epoch_ = 0;
};

// The SET state the runtime library and the evaluator consult.
struct Settings {
  std::string date_format = "dd/mm/yyyy";  // SET DATE (letters d, m, y)
  int epoch = 1950;                        // SET EPOCH
  int decimals = 2;                        // SET DECIMALS
  bool fixed = false;                      // SET FIXED
  bool exact = false;                      // SET EXACT
  bool softseek = false;                   // SET SOFTSEEK
  bool deleted = false;                    // SET DELETED
  bool century() const;                    // SET CENTURY: "yyyy" in the format
  void set_century(bool on);
};

// How the evaluator reaches table fields.  The table engine installs one;
// without it every field reference is an "unknown alias/variable" error.
class FieldResolver {
 public:
  virtual ~FieldResolver() = default;
  // alias empty: the current work area.  false: no such field (or alias).
  virtual bool get_field(std::string_view alias, std::string_view name, Value& out) = 0;
  virtual bool put_field(std::string_view alias, std::string_view name, const Value& v) = 0;
  // alias->(expr): run fn with the alias's work area selected, then restore.
  // false: the alias is not in use.
  virtual bool with_alias(std::string_view alias, const std::function<void()>& fn) = 0;
  // Bumped whenever a work area is selected, opened or closed, so callers
  // may cache a resolution against it.
  virtual uint64_t generation() const { return 0; }
};

// Where a compile failed: 1-based column in the text and a message.
struct SyntaxError {
  size_t pos = 0;
  std::string message;
};

// One activation on the call stack: a native function, a code block, or a
// script line run by the script runner.  The name is not copied: it is the
// caller's text (a compiled call site's name, a block's own label, a
// literal), which outlives the call it names.
struct Frame {
  std::string_view name;
  int line = 0;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();

  Registry& registry() { return registry_; }
  Settings& settings() { return settings_; }

  // --- Named variables -------------------------------------------------
  // The visible variable of that name (innermost PRIVATE, else PUBLIC).
  Value* var(std::string_view name);
  Ref var_ref(std::string_view name);          // the cell itself, for "@name"
  void make_public(std::string_view name);     // new PUBLIC holds .F.; existing kept
  void make_private(std::string_view name, Value v = Value());
  // Assignment: the visible variable, else a new PRIVATE in the current frame.
  void assign(std::string_view name, Value v);
  bool release(std::string_view name);         // releases the visible one
  bool is_public(std::string_view name) const;
  // Bumped whenever a name may come to mean another cell (a variable made,
  // a PUBLIC released, a private scope ended), so compiled code may cache
  // a lookup against it.
  uint64_t var_generation() const { return var_generation_; }

  // Privates created while a PrivateScope lives are released when it ends.
  class PrivateScope {
   public:
    explicit PrivateScope(Runtime& rt);
    ~PrivateScope();
    PrivateScope(const PrivateScope&) = delete;
    PrivateScope& operator=(const PrivateScope&) = delete;

   private:
    Runtime& rt_;
    size_t mark_;
  };

  // --- Evaluation ------------------------------------------------------
  // Compiled forms are cached by text.  compile() raises EG_SYNTAX through
  // the error handler on bad text; check() only reports.
  CompiledPtr compile(std::string_view text);
  std::optional<SyntaxError> check(std::string_view text);
  Value eval(std::string_view text);
  Value run(const Compiled& code);
  Value call(std::string_view function, std::span<Value> args);
  Value call(const char* function, std::span<Value> args) {
    return call(std::string_view(function), args);
  }
  Value call(const Value& block, std::span<Value> args);  // EVAL semantics

  // Statement mode, for script lines and the console: a top-level
  // "name = value" (also each item of a top-level comma list) assigns
  // instead of comparing, as an xBase statement does; everywhere else "="
  // compares.  exec() is eval() in statement mode.
  CompiledPtr compile(std::string_view text, bool statement);
  std::optional<SyntaxError> check(std::string_view text, bool statement);
  Value exec(std::string_view text);
  // A native function already looked up: call() without the registry
  // search (compiled call sites use it).
  // Inline (defined below Args): the VM calls a native function this way
  // for every call in a script.
  inline Value call(NativeFn fn, std::string_view name, std::span<Value> args);
  // call() for the block's effects alone: its value is dropped.
  void perform(const Value& block, std::span<Value> args);

  // --- Errors ----------------------------------------------------------
  // Hands the error to ERRORBLOCK.  Returns the substituted value; sets
  // *retry when the handler asked to retry (only if can_retry).  Without a
  // handler, or when the handler returns on an error that cannot be
  // defaulted, substituted or retried, throws ScriptError.
  Value raise(Error e, bool* retry = nullptr);
  Value& error_block() { return error_block_; }

  // Runs body as a recovery point: a BREAK inside it lands in recover with
  // the BREAK's value.  (BEGIN SEQUENCE ... RECOVER USING v ... END)
  void sequence(const std::function<void()>& body,
                const std::function<void(const Value&)>& recover);

  // --- Call stack ------------------------------------------------------
  class FrameGuard {
   public:
    // Inline: every native call and block call passes through here.
    FrameGuard(Runtime& rt, std::string_view name, int line = 0) : rt_(rt) {
      if (rt_.depth_ == rt_.frames_.size()) rt_.grow_frames();
      Frame& f = rt_.frames_[rt_.depth_++];
      f.name = name;
      f.line = line;
    }
    ~FrameGuard() { --rt_.depth_; }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

   private:
    Runtime& rt_;
  };
  // Innermost last.
  std::span<const Frame> frames() const { return {frames_.data(), depth_}; }
  Frame* top_frame() { return depth_ == 0 ? nullptr : &frames_[depth_ - 1]; }
  std::string procname(int level) const;  // 0 = innermost; "" past the end
  int procline(int level) const;

  // --- Tables ----------------------------------------------------------
  void set_fields(FieldResolver* f) { fields_ = f; }
  // State another layer keeps per runtime (the table engine's work areas),
  // destroyed together with the runtime.
  std::shared_ptr<void>& attachment(const void* key) { return attachments_[key]; }
  FieldResolver* fields() const { return fields_; }

  int errorlevel = 0;  // ERRORLEVEL()

 private:
  friend class PrivateScope;
  friend class Vm;
  struct VarCell {
    std::string name;  // upper case
    Ref cell;
    bool is_public;
  };
  std::vector<VarCell> privates_;                            // creation order
  std::unordered_map<std::string, std::vector<Ref>> names_;  // name -> shadow stack
  std::unordered_map<std::string, Ref> publics_;
  Registry registry_;
  Settings settings_;
  Value error_block_;
  // Frames past depth_ are kept for the next calls.
  std::vector<Frame> frames_;
  size_t depth_ = 0;
  void grow_frames();
  // A native function refused its arguments: the error goes to the handler.
  Value arg_error(int gencode, std::string_view name, std::span<Value> args);
  FieldResolver* fields_ = nullptr;
  uint64_t var_generation_ = 1;
  struct Cache;
  std::unique_ptr<Cache> cache_;
  // Declared last so that it is destroyed first, while the rest still lives.
  std::unordered_map<const void*, std::shared_ptr<void>> attachments_;
};

// A raised wrong argument.  Args' checked accessors throw it; the runtime
// turns it into the BASE argument error naming the function.
struct ArgError {
  int gencode = EG_ARG;
};

// The arguments of a native function call, 1-based as xBase counts them.
class Args {
 public:
  Args(Runtime& rt, std::string_view function, std::span<Value> v)
      : rt_(rt), fn_(function), v_(v) {}

  Runtime& rt() const { return rt_; }
  std::string_view function() const { return fn_; }
  size_t count() const { return v_.size(); }  // PCOUNT()
  std::span<Value> all() const { return v_; }

  // The argument (seen through a reference); NIL past the end.  Inline:
  // every native function reads its arguments through it.
  const Value& operator[](size_t i) const {
    if (i < 1 || i > v_.size()) return nil();
    return v_[i - 1].deref();
  }
  bool has(size_t i) const { return !(*this)[i].is_nil(); }
  // The cell of an argument passed by reference, else nullptr.
  Ref ref(size_t i) const;
  // Stores into an argument passed by reference; ignored otherwise.
  void set_ref(size_t i, Value v) const;

  // Checked accessors: a wrong type throws ArgError.  The forms with a
  // default accept NIL (or a missing argument) and give the default.
  const std::string& str(size_t i) const;
  std::string str(size_t i, std::string_view def) const;
  double num(size_t i) const;
  double num(size_t i, double def) const;
  long long integer(size_t i) const;  // num(), truncated toward zero
  long long integer(size_t i, long long def) const;
  // num() as a count, size, position or wait kept in an int: see to_int.
  int int_num(size_t i) const;
  int int_num(size_t i, int def) const;
  Date date(size_t i) const;
  bool log(size_t i) const;
  bool log(size_t i, bool def) const;
  const ArrayPtr& array(size_t i) const;
  const HashPtr& hash(size_t i) const;
  const BlockPtr& block(size_t i) const;
  [[noreturn]] void fail(int gencode = EG_ARG) const { throw ArgError{gencode}; }

 private:
  static const Value& nil();
  Runtime& rt_;
  std::string_view fn_;
  std::span<Value> v_;
};

inline Value Runtime::call(NativeFn fn, std::string_view name, std::span<Value> args) {
  FrameGuard frame(*this, name);
  Args a(*this, name, args);
  try {
    return fn(a);
  } catch (const ArgError& bad) {
    return arg_error(bad.gencode, name, args);
  }
}

// A number as an int count, size, position or wait: truncated toward zero
// and saturated at +-kIntLimit (NaN gives 0), so that the sums and
// doublings callers make of it cannot overflow.
inline constexpr int kIntLimit = 1000000000;
int to_int(double d);

// Upper-cases ASCII letters only (names of variables, functions, fields).
std::string upper_name(std::string_view s);

}  // namespace xb
