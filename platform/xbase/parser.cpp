// Recursive descent over the xBase expression grammar, lowest precedence
// first.  Each grammar function opens with its rule.  The first error
// unwinds the whole parse (one message, one position).
#include "platform/xbase/parser.h"

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>

#include "platform/xbase/lexer.h"

namespace xb {

namespace {

struct Fail {};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// A text literal with "&" before a name is expanded when it is evaluated.
bool has_macro_text(std::string_view s) {
  for (size_t i = s.find('&'); i != std::string_view::npos && i + 1 < s.size(); i = s.find('&', i + 1)) {
    char c = s[i + 1];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  }
  return false;
}

struct Scope {
  uint32_t block;
  std::vector<std::string_view> params;
};

bool assign_op(Tok t, Op& op) {
  switch (t) {
    case Tok::Assign: op = Op::RET; return true;
    case Tok::PlusAssign: op = Op::ADD; return true;
    case Tok::MinusAssign: op = Op::SUB; return true;
    case Tok::StarAssign: op = Op::MUL; return true;
    case Tok::SlashAssign: op = Op::DIV; return true;
    case Tok::PercentAssign: op = Op::MOD; return true;
    case Tok::PowerAssign: op = Op::POW; return true;
    default: return false;
  }
}

bool rel_op(Tok t, Op& op) {
  switch (t) {
    case Tok::Eq: op = Op::EQ; return true;
    case Tok::ExactEq: op = Op::EXEQ; return true;
    case Tok::Ne: op = Op::NE; return true;
    case Tok::Lt: op = Op::LT; return true;
    case Tok::Le: op = Op::LE; return true;
    case Tok::Gt: op = Op::GT; return true;
    case Tok::Ge: op = Op::GE; return true;
    case Tok::Dollar: op = Op::INSTR; return true;
    default: return false;
  }
}

class Parser {
 public:
  Parser(std::string_view text, Ast& ast, SyntaxError& err)
      : lex_(text), text_(text), ast_(ast), err_(err) {
    advance();
  }
  int32_t top(bool statement);

 private:
  struct Nest {
    Parser& p;
    explicit Nest(Parser& parser) : p(parser) {
      if (++p.nesting_ > kMaxNesting) p.fail(p.cur_.pos, "Expression nested too deeply");
    }
    ~Nest() { --p.nesting_; }
  };

  void advance();
  bool accept(Tok t);
  void expect(Tok t);
  [[noreturn]] void fail(uint32_t pos, std::string message);
  [[noreturn]] void unexpected();

  int32_t node(NK kind, uint32_t pos);
  int32_t node(NK kind, uint32_t pos, int32_t kid);
  int32_t pair(NK kind, Op op, uint32_t pos, int32_t a, int32_t b);
  void add(int32_t parent, int32_t kid);
  Node& at(int32_t i) { return ast_.nodes[static_cast<size_t>(i)]; }
  bool lvalue(int32_t n) { return lvalue_kind(at(n)); }
  static bool lvalue_kind(const Node& n);
  int32_t as_statement(int32_t n);

  int32_t expr();
  int32_t assign();
  int32_t or_expr();
  int32_t and_expr();
  int32_t not_expr();
  int32_t rel();
  int32_t add_expr();
  int32_t mul();
  int32_t pow();
  int32_t unary();
  int32_t postfix();
  int32_t send(int32_t object);
  int32_t primary();
  int32_t literal();
  int32_t list_until(Tok close);
  int32_t ident();
  int32_t name_ref(const Token& t);
  int32_t alias(const Token& t);
  int32_t after_alias(int32_t alias_value, uint32_t pos);
  int32_t call(const Token& t);
  void args(int32_t parent, Tok close, bool refs);
  void args_rest(int32_t parent, Tok close, bool refs);
  int32_t by_ref();
  int32_t paren();
  int32_t brace();
  int32_t hash(int32_t first, uint32_t pos);
  int32_t block(uint32_t pos);
  void block_params(Scope& s);
  int32_t macro_name();
  int32_t macro_text(const Token& t);
  int32_t macro_paren();
  bool resolve_local(std::string_view name, uint32_t& idx, uint32_t& depth);

  Lexer lex_;
  std::string_view text_;
  Ast& ast_;
  SyntaxError& err_;
  Token cur_;
  int nesting_ = 0;
  std::vector<Scope> scopes_;
};

// --- Tokens and nodes -------------------------------------------------------

// The lexer builds the token right in cur_: a copy of a just-written token
// would stall on its still-pending stores, once per token.
static_assert(std::is_trivially_destructible_v<Token>);
void Parser::advance() {
  ::new (&cur_) Token(lex_.next());
  if (cur_.kind == Tok::Error) fail(cur_.pos, std::string(cur_.text));
}

bool Parser::accept(Tok t) {
  if (cur_.kind != t) return false;
  advance();
  return true;
}

void Parser::expect(Tok t) {
  if (cur_.kind == t) return advance();
  if (cur_.kind == Tok::End) fail(cur_.pos, std::string(tok_name(t)) + " expected");
  fail(cur_.pos, std::string(tok_name(t)) + " expected instead of '" + std::string(cur_.text) + "'");
}

void Parser::fail(uint32_t pos, std::string message) {
  err_.pos = pos + 1;
  err_.message = std::move(message);
  throw Fail{};
}

void Parser::unexpected() {
  if (cur_.kind == Tok::End) fail(cur_.pos, "Unexpected end of expression");
  fail(cur_.pos, "Unexpected '" + std::string(cur_.text) + "'");
}

int32_t Parser::node(NK kind, uint32_t pos) {
  Node& n = ast_.nodes.emplace_back();
  n.kind = kind;
  n.pos = pos;
  return static_cast<int32_t>(ast_.nodes.size() - 1);
}

int32_t Parser::node(NK kind, uint32_t pos, int32_t kid) {
  int32_t n = node(kind, pos);
  add(n, kid);
  return n;
}

int32_t Parser::pair(NK kind, Op op, uint32_t pos, int32_t a, int32_t b) {
  int32_t n = node(kind, pos);
  at(n).op = op;
  add(n, a);
  add(n, b);
  return n;
}

void Parser::add(int32_t parent, int32_t kid) {
  Node& p = at(parent);
  if (p.last < 0) p.first = kid;
  else at(p.last).next = kid;
  p.last = kid;
  p.depth = std::max<uint16_t>(p.depth, static_cast<uint16_t>(at(kid).depth + 1));
  if (p.depth > kMaxTreeDepth) fail(p.pos, "Expression too complex");
}

bool Parser::lvalue_kind(const Node& n) {
  switch (n.kind) {
    case NK::Var: case NK::Local: case NK::Memvar: case NK::Field: case NK::FieldX:
    case NK::Index: case NK::Macro:
      return true;
    case NK::Send: return !n.flag;
    default: return false;
  }
}

// In statement mode a leading "name =" assigns the rest: "a = b = c" is
// a := (b = c).  The parse made ((a = b) = c), so the leftmost operand of
// the chain of unparenthesised "=" moves up into an assignment.
int32_t Parser::as_statement(int32_t n) {
  auto is_eq = [&](int32_t k) { return at(k).kind == NK::Binary && at(k).op == Op::EQ && !at(k).flag; };
  int32_t parent = -1, bottom = n;
  if (!is_eq(n)) return n;
  while (is_eq(at(bottom).first)) {
    parent = bottom;
    bottom = at(bottom).first;
  }
  int32_t target = at(bottom).first;
  if (!lvalue(target)) return n;
  if (parent < 0) {
    at(n).kind = NK::Assign;
    at(n).op = Op::RET;
    return n;
  }
  int32_t rest = at(target).next;       // bottom = (target = rest)
  at(rest).next = at(bottom).next;      // parent = (rest = ...)
  at(parent).first = rest;
  at(target).next = -1;
  return pair(NK::Assign, Op::RET, at(bottom).pos, target, n);
}

// --- Grammar ----------------------------------------------------------------

// top := expr { "," expr } END
int32_t Parser::top(bool statement) {
  int32_t list = node(NK::List, cur_.pos);
  int count = 0;
  do {
    int32_t e = expr();
    add(list, statement ? as_statement(e) : e);
    ++count;
  } while (accept(Tok::Comma));
  if (cur_.kind != Tok::End) unexpected();
  return count == 1 ? at(list).first : list;
}

// expr := assign
int32_t Parser::expr() { return assign(); }

// assign := or [ ( ":=" | "+=" | "-=" | "*=" | "/=" | "%=" | "^=" ) assign ]
int32_t Parser::assign() {
  Nest nest(*this);
  int32_t lhs = or_expr();
  Op op;
  if (!assign_op(cur_.kind, op)) return lhs;
  uint32_t pos = cur_.pos;
  if (!lvalue(lhs)) fail(pos, "Invalid assignment target");
  advance();
  int32_t rhs = assign();
  return pair(NK::Assign, op, pos, lhs, rhs);
}

// or := and { ".OR." and }
int32_t Parser::or_expr() {
  int32_t lhs = and_expr();
  while (cur_.kind == Tok::Or) {
    uint32_t pos = cur_.pos;
    advance();
    lhs = pair(NK::Or, Op::RET, pos, lhs, and_expr());
  }
  return lhs;
}

// and := not { ".AND." not }
int32_t Parser::and_expr() {
  int32_t lhs = not_expr();
  while (cur_.kind == Tok::And) {
    uint32_t pos = cur_.pos;
    advance();
    lhs = pair(NK::And, Op::RET, pos, lhs, not_expr());
  }
  return lhs;
}

// not := ( "!" | ".NOT." ) not | rel
int32_t Parser::not_expr() {
  if (cur_.kind != Tok::Not) return rel();
  Nest nest(*this);
  uint32_t pos = cur_.pos;
  advance();
  return node(NK::Not, pos, not_expr());
}

// rel := add { ( "=" | "==" | "!=" | "<>" | "#" | "<" | "<=" | ">" | ">=" | "$" ) add }
int32_t Parser::rel() {
  int32_t lhs = add_expr();
  Op op;
  while (rel_op(cur_.kind, op)) {
    uint32_t pos = cur_.pos;
    advance();
    lhs = pair(NK::Binary, op, pos, lhs, add_expr());
  }
  return lhs;
}

// add := mul { ( "+" | "-" ) mul }
int32_t Parser::add_expr() {
  int32_t lhs = mul();
  while (cur_.kind == Tok::Plus || cur_.kind == Tok::Minus) {
    Op op = cur_.kind == Tok::Plus ? Op::ADD : Op::SUB;
    uint32_t pos = cur_.pos;
    advance();
    lhs = pair(NK::Binary, op, pos, lhs, mul());
  }
  return lhs;
}

// mul := pow { ( "*" | "/" | "%" ) pow }
int32_t Parser::mul() {
  int32_t lhs = pow();
  for (;;) {
    Op op;
    if (cur_.kind == Tok::Star) op = Op::MUL;
    else if (cur_.kind == Tok::Slash) op = Op::DIV;
    else if (cur_.kind == Tok::Percent) op = Op::MOD;
    else return lhs;
    uint32_t pos = cur_.pos;
    advance();
    lhs = pair(NK::Binary, op, pos, lhs, pow());
  }
}

// pow := unary { ( "**" | "^" ) unary }      (left to right, as xBase does)
int32_t Parser::pow() {
  int32_t lhs = unary();
  while (cur_.kind == Tok::Power) {
    uint32_t pos = cur_.pos;
    advance();
    lhs = pair(NK::Binary, Op::POW, pos, lhs, unary());
  }
  return lhs;
}

// unary := ( "-" | "+" ) unary | ( "++" | "--" ) unary | ( "!" | ".NOT." ) not | postfix
int32_t Parser::unary() {
  Tok k = cur_.kind;
  if (k == Tok::Not) return not_expr();
  if (k != Tok::Minus && k != Tok::Plus && k != Tok::Inc && k != Tok::Dec) return postfix();
  Nest nest(*this);
  uint32_t pos = cur_.pos;
  advance();
  int32_t kid = unary();
  if (k == Tok::Minus || k == Tok::Plus) {
    int32_t n = node(NK::Unary, pos, kid);
    at(n).op = k == Tok::Minus ? Op::NEG : Op::PLUS;
    return n;
  }
  if (!lvalue(kid)) fail(pos, "Invalid target of '++' or '--'");
  int32_t n = node(NK::IncDec, pos, kid);
  at(n).op = k == Tok::Inc ? Op::INC : Op::DEC;
  at(n).flag = true;
  return n;
}

// postfix := primary { "[" expr { "," expr } "]" | ":" send | "++" | "--" }
int32_t Parser::postfix() {
  int32_t n = primary();
  for (;;) {
    uint32_t pos = cur_.pos;
    if (accept(Tok::LBracket)) {
      do n = pair(NK::Index, Op::RET, pos, n, expr());
      while (accept(Tok::Comma));
      expect(Tok::RBracket);
    } else if (accept(Tok::Colon)) {
      n = send(n);
    } else if (cur_.kind == Tok::Inc || cur_.kind == Tok::Dec) {
      if (!lvalue(n)) fail(pos, "Invalid target of '++' or '--'");
      Op op = cur_.kind == Tok::Inc ? Op::INC : Op::DEC;
      advance();
      n = node(NK::IncDec, pos, n);
      at(n).op = op;
    } else {
      return n;
    }
  }
}

// send := name [ "(" args ")" ]
int32_t Parser::send(int32_t object) {
  if (cur_.kind != Tok::Ident && cur_.kind != Tok::Nil) fail(cur_.pos, "Message name expected after ':'");
  Token t = cur_;
  advance();
  int32_t n = node(NK::Send, t.pos, object);
  at(n).name = t.text;
  if (accept(Tok::LParen)) {
    at(n).flag = true;
    args(n, Tok::RParen, true);
  }
  return n;
}

// primary := literal | name... | "(" list ")" [ "->" ... ] | "{" ... "}" | macro
//   | number "->" ...          (a work area by its number: 2->NAME, 2->(RECNO()))
int32_t Parser::primary() {
  switch (cur_.kind) {
    case Tok::Number: {
      uint32_t pos = cur_.pos;
      int32_t n = literal();
      return cur_.kind == Tok::Arrow ? after_alias(n, pos) : n;
    }
    case Tok::Ident: return ident();
    case Tok::MacroName: return macro_name();
    case Tok::Amp: return macro_paren();
    case Tok::LParen: return paren();
    case Tok::LBrace: return brace();
    case Tok::At: fail(cur_.pos, "'@' passes only a function argument by reference");
    default: return literal();
  }
}

// literal := number | string | date | .T. | .F. | NIL
int32_t Parser::literal() {
  NK kind;
  switch (cur_.kind) {
    case Tok::Number: kind = NK::Num; break;
    case Tok::String: kind = NK::Str; break;
    case Tok::Date: kind = NK::Date; break;
    case Tok::True: kind = NK::True; break;
    case Tok::False: kind = NK::False; break;
    case Tok::Nil: kind = NK::Nil; break;
    default: unexpected();
  }
  int32_t n = node(kind, cur_.pos);
  Node& e = at(n);
  e.name = cur_.text;
  e.num = cur_.num;
  e.width = cur_.width;
  e.dec = cur_.dec;
  if (kind == NK::Date) e.a = static_cast<uint32_t>(cur_.num);
  if (kind == NK::Str) e.flag = has_macro_text(cur_.text);
  advance();
  return n;
}

// list := expr { "," expr } close      (the value is the last one)
int32_t Parser::list_until(Tok close) {
  uint32_t pos = cur_.pos;
  int32_t first = expr();
  if (accept(close)) return first;
  int32_t list = node(NK::List, pos, first);
  while (accept(Tok::Comma)) add(list, expr());
  expect(close);
  return list;
}

// ident := name [ "(" args ")" | "->" alias-rest ]
int32_t Parser::ident() {
  Token t = cur_;
  advance();
  if (cur_.kind == Tok::LParen) return call(t);
  if (cur_.kind == Tok::Arrow) return alias(t);
  return name_ref(t);
}

int32_t Parser::name_ref(const Token& t) {
  uint32_t idx, depth;
  if (resolve_local(t.text, idx, depth)) {
    int32_t n = node(NK::Local, t.pos);
    at(n).name = t.text;
    at(n).a = idx;
    at(n).b = depth;
    return n;
  }
  int32_t n = node(NK::Var, t.pos);
  at(n).name = t.text;
  return n;
}

// alias-rest := "->" name | "->" "(" list ")"
//   where M-> and MEMVAR-> name memvars, FIELD-> and _FIELD-> current fields
int32_t Parser::alias(const Token& t) {
  advance();
  bool memvar = same_name(t.text, "M") || same_name(t.text, "MEMVAR");
  bool field = same_name(t.text, "FIELD") || same_name(t.text, "_FIELD");
  if (cur_.kind == Tok::LParen && !memvar && !field) {
    advance();
    int32_t n = node(NK::AliasExpr, t.pos, list_until(Tok::RParen));
    at(n).alias = t.text;
    return n;
  }
  if (cur_.kind != Tok::Ident) fail(cur_.pos, "Name expected after '->'");
  int32_t n = node(memvar ? NK::Memvar : NK::Field, t.pos);
  at(n).name = cur_.text;
  if (!field && !memvar) at(n).alias = t.text;
  advance();
  return n;
}

// After "(expr)" or a macro: "->" name | "->" "(" list ")"
int32_t Parser::after_alias(int32_t alias_value, uint32_t pos) {
  advance();
  if (accept(Tok::LParen)) {
    int32_t n = node(NK::AliasExpr, pos, alias_value);
    at(n).flag = true;
    add(n, list_until(Tok::RParen));
    return n;
  }
  if (cur_.kind != Tok::Ident) fail(cur_.pos, "Name expected after '->'");
  int32_t n = node(NK::FieldX, pos, alias_value);
  at(n).name = cur_.text;
  advance();
  return n;
}

// call := name "(" args ")"; IIF/IF with three arguments and EVAL compile inline
int32_t Parser::call(const Token& t) {
  advance();
  int32_t n = node(NK::Call, t.pos);
  at(n).name = t.text;
  args(n, Tok::RParen, true);
  int count = 0;
  for (int32_t k = at(n).first; k >= 0; k = at(k).next) ++count;
  if (same_name(t.text, "IIF") || same_name(t.text, "IF")) {
    if (count != 3) fail(t.pos, "IIF() needs three arguments");
    at(n).kind = NK::Iif;
  } else if (same_name(t.text, "EVAL") && count >= 1) {
    at(n).kind = NK::Eval;
  }
  return n;
}

// args := [ arg { "," arg } ] close      arg := [ "@" name | expr ]
void Parser::args(int32_t parent, Tok close, bool refs) {
  if (accept(close)) return;
  args_rest(parent, close, refs);
}

void Parser::args_rest(int32_t parent, Tok close, bool refs) {
  int count = 0;
  for (;;) {
    if (++count > 65535) fail(cur_.pos, "Too many arguments or elements");
    if (cur_.kind == Tok::Comma || cur_.kind == close) add(parent, node(NK::Empty, cur_.pos));
    else if (refs && cur_.kind == Tok::At) add(parent, by_ref());
    else add(parent, expr());
    if (accept(Tok::Comma)) continue;
    expect(close);
    return;
  }
}

// "@" name | "@" M->name
int32_t Parser::by_ref() {
  uint32_t pos = cur_.pos;
  advance();
  if (cur_.kind != Tok::Ident) fail(cur_.pos, "Variable name expected after '@'");
  Token t = cur_;
  advance();
  int32_t target = cur_.kind == Tok::Arrow ? alias(t) : name_ref(t);
  NK k = at(target).kind;
  if (k != NK::Var && k != NK::Local && k != NK::Memvar) fail(pos, "Only a variable can be passed by reference");
  if (k == NK::Local && at(target).b == 0) ast_.blocks[scopes_.back().block].boxed = true;
  return node(NK::Ref, pos, target);
}

// paren := "(" list ")" [ "->" ( name | "(" list ")" ) ]
int32_t Parser::paren() {
  uint32_t pos = cur_.pos;
  advance();
  int32_t n = list_until(Tok::RParen);
  if (cur_.kind == Tok::Arrow) return after_alias(n, pos);
  if (at(n).kind == NK::Binary) at(n).flag = true;  // "(a = b)" stays a comparison
  return n;
}

// brace := "{" "|" block | "{" "}" | "{" "=>" "}" | "{" args "}" | "{" hash "}"
int32_t Parser::brace() {
  uint32_t pos = cur_.pos;
  advance();
  if (cur_.kind == Tok::Pipe) return block(pos);
  int32_t arr = node(NK::Array, pos);
  if (accept(Tok::RBrace)) return arr;
  if (accept(Tok::HashArrow)) {
    expect(Tok::RBrace);
    at(arr).kind = NK::Hash;
    return arr;
  }
  if (cur_.kind == Tok::Comma) {
    args_rest(arr, Tok::RBrace, false);
    return arr;
  }
  int32_t first = expr();
  if (cur_.kind == Tok::HashArrow) return hash(first, pos);
  add(arr, first);
  if (accept(Tok::Comma)) args_rest(arr, Tok::RBrace, false);
  else expect(Tok::RBrace);
  return arr;
}

// hash := key "=>" value { "," key "=>" value } "}"
int32_t Parser::hash(int32_t first, uint32_t pos) {
  int32_t h = node(NK::Hash, pos, first);
  expect(Tok::HashArrow);
  add(h, expr());
  while (accept(Tok::Comma)) {
    add(h, expr());
    expect(Tok::HashArrow);
    add(h, expr());
  }
  expect(Tok::RBrace);
  return h;
}

// block := "{|" [ name { "," name } ] "|" [ expr { "," expr } ] "}"
int32_t Parser::block(uint32_t pos) {
  advance();
  Scope s;
  s.block = static_cast<uint32_t>(ast_.blocks.size());
  ast_.blocks.push_back(BlockInfo{pos, pos, 0, false});
  // Any enclosing block whose parameters this one may see keeps them in a
  // heap frame, so the new block can outlive the call that made it.
  for (auto& outer : scopes_)
    if (!outer.params.empty()) ast_.blocks[outer.block].boxed = true;
  block_params(s);
  int32_t n = node(NK::Block, pos);
  at(n).a = s.block;
  scopes_.push_back(std::move(s));
  if (cur_.kind != Tok::RBrace) {
    do add(n, expr());
    while (accept(Tok::Comma));
  }
  uint32_t end = cur_.pos + 1;
  expect(Tok::RBrace);
  BlockInfo& info = ast_.blocks[scopes_.back().block];
  info.end = end;
  info.nparams = static_cast<uint16_t>(scopes_.back().params.size());
  scopes_.pop_back();
  return n;
}

void Parser::block_params(Scope& s) {
  if (!accept(Tok::Pipe)) {
    do {
      if (cur_.kind != Tok::Ident) fail(cur_.pos, "Parameter name expected");
      for (auto p : s.params)
        if (same_name(p, cur_.text)) fail(cur_.pos, "Duplicate parameter name");
      if (s.params.size() >= 255) fail(cur_.pos, "Too many parameters");
      s.params.push_back(cur_.text);
      advance();
    } while (accept(Tok::Comma));
    expect(Tok::Pipe);
  }
}

bool Parser::resolve_local(std::string_view name, uint32_t& idx, uint32_t& depth) {
  uint32_t crossed = 0;
  for (size_t i = scopes_.size(); i-- > 0;) {
    const Scope& s = scopes_[i];
    for (size_t j = 0; j < s.params.size(); ++j) {
      if (!same_name(s.params[j], name)) continue;
      idx = static_cast<uint32_t>(j);
      depth = i + 1 == scopes_.size() ? 0 : crossed + 1;
      return true;
    }
    if (i + 1 != scopes_.size() && !s.params.empty()) ++crossed;
  }
  return false;
}

// macro := name-with-"&"-parts [ "->" ... | "(" args ")" ]
//   e.g. &x, &x.suffix, FIL_&x, &fn(1, 2) (the text names the function)
int32_t Parser::macro_name() {
  Token t = cur_;
  advance();
  int32_t text = macro_text(t);
  if (cur_.kind == Tok::Arrow) return after_alias(text, t.pos);
  if (!accept(Tok::LParen)) return node(NK::Macro, t.pos, text);
  int32_t n = node(NK::MacroCall, t.pos, text);
  args(n, Tok::RParen, true);
  return n;
}

// The text a macro name stands for: literal pieces joined with the
// character values of the variables named after each "&".
int32_t Parser::macro_text(const Token& t) {
  std::string_view s = t.text;
  int32_t text = -1;
  size_t i = 0;
  while (i < s.size()) {
    int32_t piece;
    size_t j = i;
    if (s[i] == '&') {
      for (j = i + 1; j < s.size() && s[j] != '.' && s[j] != '&'; ++j) {}
      Token name = t;
      name.text = s.substr(i + 1, j - i - 1);
      piece = node(NK::MacroVar, t.pos + static_cast<uint32_t>(i), name_ref(name));
      if (j < s.size() && s[j] == '.') ++j;
    } else {
      while (j < s.size() && s[j] != '&') ++j;
      piece = node(NK::Str, t.pos + static_cast<uint32_t>(i));
      at(piece).name = s.substr(i, j - i);
    }
    text = text < 0 ? piece : pair(NK::Binary, Op::ADD, t.pos, text, piece);
    i = j;
  }
  return text;
}

// macro := "&" "(" list ")"
int32_t Parser::macro_paren() {
  uint32_t pos = cur_.pos;
  advance();
  expect(Tok::LParen);
  return node(NK::Macro, pos, list_until(Tok::RParen));
}

}  // namespace

bool parse(std::string_view text, bool statement, Ast& ast, SyntaxError& err) {
  ast.clear();
  if (text.size() > 0xFFFFFFF0u) {
    err.pos = 1;
    err.message = "Expression too long";
    return false;
  }
  try {
    Parser p(text, ast, err);
    ast.root = p.top(statement);
    return true;
  } catch (const Fail&) {
    return false;
  }
}

}  // namespace xb
