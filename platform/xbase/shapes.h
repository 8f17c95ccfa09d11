// Compiled forms of macro texts by their shape: the text with its number
// literals left out.
//
// Scripts build macro text around numbers ("STR(" + LTRIM(STR(i)) + ")"),
// so the same text rarely comes twice but the same shape does, record after
// record.  Two texts of one shape parse to the same tree but for the
// literals' values, so the code of the first serves the next: only the
// constants that come from number literals (alone, or folded with other
// literals) are worked out again from the new values.  The result is what
// compiling the new text gives, instruction for instruction.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xbase/compiler.h"
#include "platform/xbase/lexer.h"

namespace xb {

class ShapeCache {
 public:
  // The compiled form of text from a known shape; nullptr when the shape is
  // new or not one this cache handles (the caller then compiles as usual
  // and offers the result to learn()).
  CompiledPtr find(std::string_view text, bool statement);
  // After a compile of text that find() could not serve: keeps its shape
  // from the shape's second compile on, taken from the scratch the compile
  // left (its tree and where its constants came from).
  void learn(std::string_view text, bool statement, const CompileScratch& scratch,
             const CompiledPtr& code);
  void clear() {
    shapes_.clear();
    seen_.clear();
  }
  static constexpr size_t kCapacity = 256;

 private:
  struct Shape {
    std::string text;         // the text the tree's names point into
    Ast ast;
    std::vector<int32_t> numbers;  // the number literals' nodes, in text order
    std::vector<std::pair<uint32_t, int32_t>> const_nodes;
    CompiledPtr code;
    // The last text's code, filled in again for the next text while
    // nothing else holds it (no nested run, not kept by the compile cache).
    std::shared_ptr<Compiled> spare;
  };
  // The shape's key and the values of its number literals; false when
  // the text is not one this cache handles.
  bool scan(std::string_view text, bool statement);
  CompiledPtr make(Shape& s, std::string_view text);

  std::string key_;  // of the text scanned last, empty when find() cannot serve it
  std::string_view scanned_;
  struct Literal {
    double num;
    int16_t width, dec;
  };
  std::vector<Literal> numbers_;
  std::unordered_map<std::string, Shape> shapes_;
  std::unordered_map<std::string, int> seen_;  // shapes met once
};

}  // namespace xb
