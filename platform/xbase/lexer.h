// Tokens of the xBase expression syntax.
//
// The lexer is pull-driven by the parser.  One context bit matters: "["
// opens a string where an operand is expected ("[abc]") and indexes
// otherwise ("a[1]"), so the lexer remembers whether the last token ended
// an operand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

enum class Tok : uint8_t {
  End,
  Error,     // text: the message
  Ident,     // text: the name as written
  MacroName, // FIL_&x.suffix, &x, &x.: text as written, parts split later
  Number,    // num, dec, width
  String,    // text: contents without quotes
  Date,      // num: Julian day (0 = empty)
  True,
  False,
  Nil,
  LParen,
  RParen,
  LBracket,
  RBracket,
  LBrace,
  RBrace,
  Pipe,
  Comma,
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Power,  // ** and ^
  Eq,     // =
  ExactEq,
  Ne,     // != <> #
  Lt,
  Le,
  Gt,
  Ge,
  Dollar,
  And,
  Or,
  Not,    // .NOT. and !
  Assign, // :=
  PlusAssign,
  MinusAssign,
  StarAssign,
  SlashAssign,
  PercentAssign,
  PowerAssign,
  Inc,
  Dec,
  Arrow,     // ->
  HashArrow, // =>
  At,
  Amp,       // "&" followed by "("
  Colon,
};

struct Token {
  Tok kind = Tok::End;
  uint32_t pos = 0;  // 0-based offset into the text
  uint32_t len = 0;
  std::string_view text;
  double num = 0;
  int16_t width = 0;
  int16_t dec = 0;
};

class Lexer {
 public:
  explicit Lexer(std::string_view src) : src_(src) {}
  Token next();

 private:
  Token scan(size_t start);
  Token make(Tok kind, size_t start);
  Token error(size_t start, std::string_view message);
  Token ident(size_t start);
  Token number(size_t start);
  Token date(size_t start);
  Token dotted(size_t start);
  Token quoted(size_t start, char close);
  Token macro(size_t start);
  Token punct(size_t start);
  Token one(size_t start, Tok kind);
  Token two(size_t start, char second, Tok both, Tok single);
  bool ident_char(size_t i) const;
  bool ident_start(size_t i) const;
  size_t scan_macro_name(size_t i) const;

  std::string_view src_;
  size_t at_ = 0;
  bool after_operand_ = false;
};

// The printable name of a token kind, for syntax messages.
const char* tok_name(Tok t);

}  // namespace xb
