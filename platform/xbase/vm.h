// The VM and the evaluator state of a Runtime.  Internal to the xbase
// library: other modules use Runtime::eval/exec/compile/run and Block.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/xbase/compiler.h"
#include "platform/xbase/parser.h"
#include "platform/xbase/shapes.h"

namespace xb {

// The parameters of one call of a block whose parameters must outlive the
// call: an inner block captured them, or one was passed by @.
struct Env {
  std::vector<Value> vals;
  std::shared_ptr<Env> parent;  // the enclosing block's frame
};
using EnvPtr = std::shared_ptr<Env>;

// What a running proto reaches besides its stack.
struct Ctx {
  Value* locals = nullptr;           // its block's parameters
  const EnvPtr* children = nullptr;  // what the blocks it makes capture
  const EnvPtr* captured = nullptr;  // enclosing blocks' parameters (UPVAL)
  bool drop_result = false;          // the caller does not take the value
};

class CodeBlock final : public Block {
 public:
  CodeBlock(CompiledPtr unit, uint32_t proto, EnvPtr env, std::string frame)
      : unit_(std::move(unit)), proto_(proto), env_(std::move(env)), frame_(std::move(frame)) {}
  Value call(Runtime& rt, std::span<Value> args) override;
  void perform(Runtime& rt, std::span<Value> args) override;
  std::string text() const override;

 private:
  CompiledPtr unit_;
  uint32_t proto_;
  EnvPtr env_;
  std::string frame_;  // "(b)" + the function that made the block
};

// Value slots for running protos, in segments that never move, so a
// native function may re-enter the VM while its caller's slots stay put.
class ValueStack {
 public:
  struct Mark {
    size_t seg, top;
  };
  // Inline while the current segment has room: every block call takes a
  // window.
  Value* acquire(size_t n, Mark& m) {
    m = Mark{seg_, top_};
    if (!segs_.empty() && segs_[seg_].size - top_ >= n) {
      Value* p = segs_[seg_].data.get() + top_;
      top_ += n;
      return p;
    }
    return acquire_next(n);
  }
  // Gives the n slots back; what they own is cleared (see let_go).
  // Inline: every block call ends here, and most slots hold plain values.
  void release(const Mark& m, Value* base, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (base[i].type() > Type::Date) let_go(base[i]);
    seg_ = m.seg;
    top_ = m.top;
  }

 private:
  struct Segment {
    std::unique_ptr<Value[]> data;
    size_t size;
  };
  static Segment make(size_t n) { return Segment{std::make_unique<Value[]>(n), n}; }
  Value* acquire_next(size_t n);  // in a new or the next segment
  static void let_go(Value& v);
  // The first segments are small, so a short run clears few slots; each
  // next one is twice the last, up to kSegment.
  static constexpr size_t kFirstSegment = 256;
  static constexpr size_t kSegment = 4096;
  size_t next_size(size_t n) const {
    size_t size = segs_.size() < 4 ? kFirstSegment << segs_.size() : kSegment;
    return std::max(size, n);
  }
  std::vector<Segment> segs_;
  size_t seg_ = 0, top_ = 0;
};

// Compiled texts by (text, statement mode), least recently used dropped.
// An open-addressing table over a pool of entries: a lookup touches one
// slot run, and an insert allocates nothing once the pool is full grown.
// The pool starts small and doubles up to its capacity, so a run that
// compiles a few texts (a scripted call, a program's start) does not pay
// for clearing the whole of it.
class CompileCache {
 public:
  struct Key {
    std::string_view text;
    bool statement;
    size_t hash;  // computed once per lookup
  };
  static Key key(std::string_view text, bool statement) {
    return Key{text, statement, std::hash<std::string_view>()(text) ^ static_cast<size_t>(statement)};
  }

  CompiledPtr find(const Key& k);
  void insert(const CompiledPtr& code, const Key& k);  // after find(k) missed
  // Whether a text that missed is worth keeping: true from its second
  // compile on.  Macro texts built anew for every record (a number or a
  // code spliced in) are compiled once and never asked again; keeping them
  // would only push out the texts that do repeat.
  bool admit(const Key& k);
  size_t size() const { return count_; }
  void clear();
  static constexpr size_t kCapacity = 4096;

 private:
  static constexpr size_t kFirstPool = 64;  // a power of two, as kCapacity
  struct Slot {
    uint32_t hash = 0;  // low bits of the key's hash
    int32_t entry = -1;
  };
  struct Entry {
    CompiledPtr code;
    std::string_view text;  // code->source
    size_t hash = 0;        // the key's, so eviction need not hash the text again
    bool statement = false;
    int32_t prev = -1, next = -1;  // recency list, most recent first
  };
  size_t probe(const Key& k, bool& found) const;
  void grow();
  void evict_oldest();
  void erase_slot(size_t at);
  void unlink(int32_t e);
  void push_front(int32_t e);

  static constexpr size_t kSeen = 4096;  // a power of two
  std::vector<uint32_t> seen_;           // fingerprints of texts met once
  std::vector<Slot> slots_;  // twice the entries, a power of two
  uint32_t mask_ = 0;        // slots_.size() - 1
  std::vector<Entry> entries_;
  std::vector<int32_t> free_;
  int32_t head_ = -1, tail_ = -1;
  size_t count_ = 0;
};

struct Runtime::Cache {
  ValueStack stack;
  CompileCache compiled;
  ShapeCache shapes;  // macro texts that differ only in their numbers
  CompileScratch scratch;  // reused by every compile
  bool scratch_busy = false;
  bool macro_compile = false;  // texts built at run time: kept from their second compile on
  uint64_t pure_epoch = 0;  // the registry's, when the caches were filled
  int depth = 0;          // nested VM runs
  int raising = 0;        // nested error handler calls
};

// Nested VM runs (block calls, macros, re-entry from native functions)
// beyond this end in an error instead of overflowing the C++ stack.
constexpr int kMaxRunDepth = 600;
// Errors raised while the handler itself is failing.
constexpr int kMaxRaiseDepth = 8;

class Vm {
 public:
  static Value run(Runtime& rt, const Compiled& unit, uint32_t proto, Ctx ctx,
                   std::span<Value> args = {});
  static Value call_block(Runtime& rt, const Compiled& unit, uint32_t proto, const EnvPtr& env,
                          std::span<Value> args, bool drop_result = false);
  static int depth(Runtime& rt) { return rt.cache_->depth; }

 private:
  static Value loop(Runtime& rt, const Compiled& u, const Proto& p, const Ctx& ctx, Value* sp);

  // Variables and fields (vm_names.cpp).
  static void read_var(Runtime& rt, const Compiled& u, const Instr& in, Value& out);
  static void read_memvar(Runtime& rt, const Compiled& u, const Instr& in, Value& out);
  static void write_var(Runtime& rt, const Compiled& u, const Instr& in, const Value& v);
  static void take_var(Runtime& rt, const Compiled& u, const Instr& in, Value& v);  // moves v
  static void write_memvar(Runtime& rt, const Compiled& u, const Instr& in, const Value& v);
  static Value ref_var(Runtime& rt, const Compiled& u, const Instr& in);
  static Value* memvar_cell(Runtime& rt, const Compiled& u, const Instr& in);
  static Ref find_memvar(Runtime& rt, const std::string& upper);
  static bool try_field(Runtime& rt, const Compiled& u, const Instr& in, Value& out);
  static bool try_put_field(Runtime& rt, const Compiled& u, const Instr& in, const Value& v);
  static void read_field(Runtime& rt, std::string_view alias, const std::string& name, Value& out);
  static void write_field(Runtime& rt, std::string_view alias, const std::string& name,
                          const Value& v);
  static Value field_error(Runtime& rt, std::string_view alias, const std::string& name);
  static Value novar_error(Runtime& rt, const std::string& name);
  static std::string alias_of(Runtime& rt, const Value& v);
  static Value in_alias(Runtime& rt, const Compiled& u, uint32_t proto, const Ctx& ctx,
                        const std::string& alias);
  static Value macro(Runtime& rt, const Value& text);
  static Value macro_text(Runtime& rt, const std::string& text);
  static Value call_named(Runtime& rt, const Value& name, std::span<Value> args);
  static void set_macro(Runtime& rt, const Value& text, const Value& v);

  // Operators, calls, aggregates (vm_ops.cpp).
  static Value binary(Runtime& rt, Op op, const Value& a, const Value& b);
  static Value compare(Runtime& rt, Op op, const Value& a, const Value& b);
  static Value unary(Runtime& rt, Op op, const Value& a);
  static Value op_error(Runtime& rt, int gencode, Op op, std::span<const Value> args);
  static bool logical_or_error(Runtime& rt, Op op, Value& v);
  static Value index(Runtime& rt, const Value& a, const Value& i);
  static void set_index(Runtime& rt, const Value& a, const Value& i, const Value& v);
  static Value call_site(Runtime& rt, const Compiled& u, const Instr& in, std::span<Value> args);
  static Value no_function(Runtime& rt, const std::string& name, std::span<Value> args);
  static Value send(Runtime& rt, const Value& obj, const std::string& msg, std::span<Value> args);
  static Value make_array(std::span<Value> items);
  static Value make_hash(Runtime& rt, std::span<Value> items);
  static Value make_block(Runtime& rt, const Compiled& u, uint32_t proto, const Ctx& ctx);
  static Value local_ref(Value& slot, const EnvPtr* env);
  static Value& upval(const Ctx& ctx, uint32_t depth, uint32_t index, const EnvPtr** owner);
};

}  // namespace xb
