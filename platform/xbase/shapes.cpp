#include "platform/xbase/shapes.h"

#include <cstring>

namespace xb {

namespace {

// Tokens whose text a tree keeps by position (code blocks and alias
// bodies know where their text starts), or that splice other text in:
// texts with them are left to the plain compile.
bool plain_token(const Token& t) {
  switch (t.kind) {
    case Tok::Error: case Tok::MacroName: case Tok::Amp: case Tok::LBrace: case Tok::RBrace:
    case Tok::Pipe: case Tok::Arrow:
      return false;
    case Tok::String: return t.text.find('&') == std::string_view::npos;
    default: return true;
  }
}

void rebase(std::string_view& v, std::string_view from, const std::string& to) {
  if (v.empty() || v.data() < from.data() || v.data() + v.size() > from.data() + from.size()) return;
  v = std::string_view(to.data() + (v.data() - from.data()), v.size());
}

// A division of two constants folds only when it leaves no remainder
// (4/2 is the integer 2, 5/2 shows SET DECIMALS), so other numbers may
// not take the same code.
bool has_constant_division(const Ast& ast) {
  for (const Node& n : ast.nodes) {
    if (n.kind != NK::Binary || n.op != Op::DIV) continue;
    Value a, b;
    int32_t right = ast.nodes[static_cast<size_t>(n.first)].next;
    if (fold_constant(ast, n.first, a) && fold_constant(ast, right, b)) return true;
  }
  return false;
}

}  // namespace

bool ShapeCache::scan(std::string_view text, bool statement) {
  key_.clear();
  numbers_.clear();
  scanned_ = text;
  key_.push_back(statement ? 'S' : 'E');
  Lexer lex(text);
  for (;;) {
    Token t = lex.next();
    if (t.kind == Tok::End) break;
    if (!plain_token(t)) return false;
    if (t.kind == Tok::Number) {
      key_.push_back(static_cast<char>(t.kind));
      numbers_.push_back(Literal{t.num, t.width, t.dec});
      continue;
    }
    // The kind, the length and the text itself, so that no two token
    // sequences give one key.
    char head[1 + sizeof(uint32_t)];
    head[0] = static_cast<char>(t.kind);
    auto n = static_cast<uint32_t>(t.text.size());
    std::memcpy(head + 1, &n, sizeof n);
    key_.append(head, sizeof head);
    key_.append(t.text);
  }
  return !numbers_.empty();
}

CompiledPtr ShapeCache::find(std::string_view text, bool statement) {
  if (!scan(text, statement)) {
    key_.clear();
    return nullptr;
  }
  auto it = shapes_.find(key_);
  if (it == shapes_.end()) return nullptr;
  return make(it->second, text);
}

void ShapeCache::learn(std::string_view text, bool statement, const CompileScratch& scratch,
                       const CompiledPtr& code) {
  // Only right after find() scanned this very text.
  if (key_.empty() || key_[0] != (statement ? 'S' : 'E') || scanned_.data() != text.data() ||
      scanned_.size() != text.size())
    return;
  if (code->protos.size() != 1 || !scratch.ast.blocks.empty()) return;
  if (has_constant_division(scratch.ast)) return;
  if (seen_.size() >= kCapacity) seen_.clear();
  if (seen_[key_]++ == 0) return;  // kept from the shape's second compile on
  Shape s;
  s.text.assign(text);
  s.ast = scratch.ast;
  for (size_t i = 0; i < s.ast.nodes.size(); ++i) {
    Node& n = s.ast.nodes[i];
    rebase(n.name, text, s.text);
    rebase(n.alias, text, s.text);
    if (n.kind == NK::Num) s.numbers.push_back(static_cast<int32_t>(i));
  }
  if (s.numbers.size() != numbers_.size()) return;
  s.const_nodes = scratch.const_nodes;
  s.code = code;
  if (shapes_.size() >= kCapacity) shapes_.clear();
  shapes_.emplace(key_, std::move(s));
  key_.clear();
}

// The shape's code with the constants that depend on the literals worked
// out again from this text's numbers.
CompiledPtr ShapeCache::make(Shape& s, std::string_view text) {
  if (s.numbers.size() != numbers_.size()) return nullptr;
  for (size_t i = 0; i < numbers_.size(); ++i) {
    Node& n = s.ast.nodes[static_cast<size_t>(s.numbers[i])];
    n.num = numbers_[i].num;
    n.width = numbers_[i].width;
    n.dec = numbers_[i].dec;
  }
  std::shared_ptr<Compiled> c = s.spare;
  if (!c || c.use_count() != 2) {  // held only by s.spare and c
    const Compiled& base = *s.code;
    c = std::make_shared<Compiled>();
    c->code.assign(base.code.begin(), base.code.end());
    c->consts.assign(base.consts.begin(), base.consts.end());
    c->names.assign(base.names.begin(), base.names.end());
    c->protos.assign(base.protos.begin(), base.protos.end());
    c->sites.assign(base.sites.begin(), base.sites.end());  // resolutions carry their own stamps
    s.spare = c;
  }
  // Texts of one shape differ only in their numbers' digits, so the spare's
  // text soon has room for any of them.
  c->source.assign(text);
  c->protos[0].text_end = static_cast<uint32_t>(text.size());
  for (const auto& [slot, node] : s.const_nodes) {
    if (!fold_constant(s.ast, node, c->consts[slot])) {
      s.spare.reset();  // its constants are half new
      return nullptr;
    }
  }
  key_.clear();
  return c;
}

}  // namespace xb
