// The reading side of the document formula language: the text cut into
// numbered lines of at most 254 columns, and statements read from them by
// column.  Pure text, shared by the compiler and the syntax check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "documents/accounts/formula.h"

namespace vd::formula {

// One line as read: the text from its first non-blank character up to the
// first "//", with the line's number (from 1) and column (from 1).  Blank
// lines and lines whose first non-blank characters are "//" are not kept.
struct Line {
  std::string text;
  int number = 0;
  int column = 0;
};

// Line ends: CR LF, LF CR, a lone CR, LF or form feed; a Ctrl Z ends the
// text.  A longer line is broken every 254 characters, each part a line.
std::vector<Line> read_lines(std::string_view text);

enum class StatementKind { If, Exec, Abandon, Header, Plain };

struct Statement {
  StatementKind kind = StatementKind::Plain;
  std::string keyword;  // "#DACA ", "#EXECUTA ", "# ", "#ABANDON", a header name
  std::string text;     // after the keyword; a plain statement with its continuations
  int line = 0;
};

// The keyword a statement line begins with, tried in the fixed order;
// kind Plain (and an empty keyword) when none.
StatementKind classify(std::string_view text, std::string* keyword);

// The ";"-separated pieces of a list, untrimmed.  A ";" always separates,
// inside quotes too; nothing after a last ";" makes no piece.
std::vector<std::string> split_list(std::string_view list);
bool blank(std::string_view s);

// A fault found while reading or compiling; caught by the entry points.
struct FaultError {
  Fault fault;
};

enum class ReadResult { Statement, EndOfBlock, EndOfText };

class StatementReader {
 public:
  explicit StatementReader(std::string_view text) : lines_(read_lines(text)) {}

  // The next statement of the block written in column `column`.  A line
  // in a smaller column ends the block and is left for the enclosing one.
  ReadResult read(int column, Statement* out);
  // The same without moving on.
  ReadResult peek(int column, Statement* out);

 private:
  std::vector<Line> lines_;
  size_t next_ = 0;
};

}  // namespace vd::formula
