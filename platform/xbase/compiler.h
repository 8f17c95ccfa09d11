// The compiled form of an expression: one flat instruction array holding
// the main expression and every code block and alias->(expr) body inside
// it (each a "proto"), with its constants and upper-case names.
//
// A Compiled is immutable once built, except for its per-site caches:
// which cell a memvar name resolved to and which native function a call
// site found, each stamped with the generation of the Runtime state it
// was resolved against, so a stale entry is never used.
#pragma once

#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/opcodes.h"
#include "platform/xbase/parser.h"
#include "platform/xbase/runtime.h"

namespace xb {

struct Proto {
  uint32_t begin = 0, end = 0;  // its instructions: code[begin, end)
  uint32_t text_begin = 0, text_end = 0;
  uint16_t nparams = 0;
  uint16_t max_stack = 0;       // value slots it needs, parameters included
  bool block = false;           // a code block (else the main expression or an alias body)
  bool boxed = false;           // parameters in a heap frame (captured or passed by @)
};

struct Site {
  const Runtime* owner = nullptr;
  uint64_t gen = 0;            // Runtime::var_generation() / Registry::generation()
  Value* cell = nullptr;       // the memvar the name resolved to (valid while gen holds)
  NativeFn fn = nullptr;       // the function a CALL resolved to
  const FieldResolver* resolver = nullptr;
  uint64_t not_field_gen = 0;  // resolver generation at which the name was no field
};

class Compiled : public std::enable_shared_from_this<Compiled> {
 public:
  Compiled()
      : arena_(inline_, sizeof inline_), source(&arena_), code(&arena_), consts(&arena_),
        names(&arena_), protos(&arena_), sites(&arena_) {}
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;

  std::string_view text() const { return source; }

  // Opcode names of the main expression, nested protos in braces after the
  // instruction that makes them:  "FIELD, PUSHNUM, MUL",
  // "BLOCK{LOCAL, PUSHNUM, ADD}".  With operands: "FIELD TRAN->CANT, ...".
  std::string listing(bool operands = false) const;

 private:
  // The parts below live in one arena inside the object, so a short
  // expression costs one allocation however many parts it has.
  alignas(std::max_align_t) std::byte inline_[768];
  std::pmr::monotonic_buffer_resource arena_;

 public:
  std::pmr::string source;
  std::pmr::vector<Instr> code;
  std::pmr::vector<Value> consts;
  std::pmr::vector<std::string> names;  // upper case
  std::pmr::vector<Proto> protos;       // protos[0]: the expression itself
  mutable std::pmr::vector<Site> sites;

 private:
  void list_proto(uint32_t p, bool operands, std::string& out) const;
  std::string operand(const Instr& in) const;
};

// The buffers a compile works in, kept from one compile to the next so
// that compiling a short text allocates little beyond its result.
struct CompileScratch {
  Ast ast;
  std::vector<std::vector<Instr>> code;  // per proto
  std::vector<Proto> protos;
  std::vector<std::string> names;
  std::vector<Value> consts;
  // Which constants came from number literals, alone or folded with other
  // literals: (constant slot, tree node).
  std::vector<std::pair<uint32_t, int32_t>> const_nodes;
  uint32_t sites = 0;
};

// The constant a literal node, or an operation on literals, folds to;
// with a runtime, also a call of one of its pure functions on constants.
// false: it does not fold (the operation is left to run time).
bool fold_constant(const Ast& ast, int32_t n, Value& out, Runtime* rt = nullptr);

// Parses and compiles text into out.  false: err holds the 1-based column
// and the message.  rt, when given, lends its pure functions to the folding.
bool compile_text(std::string_view text, bool statement, CompileScratch& scratch, Compiled& out,
                  SyntaxError& err, Runtime* rt = nullptr);

}  // namespace xb
