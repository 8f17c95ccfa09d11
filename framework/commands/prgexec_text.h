// The text side of general-command scripts: lines, statements, keywords,
// sections and the cutting of an execution line into expressions.  Pure
// functions on text, shared by the runner, the syntax check and the
// start-up hooks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::script {

// Scripts are read in lines of at most this many columns; tabs advance to
// the next multiple of kTabWidth and longer lines wrap onto the next one.
inline constexpr size_t kLineWidth = 254;
inline constexpr size_t kTabWidth = 4;

struct Line {
  std::string text;
  size_t offset = 0;  // where the source line starts in the script text
};

std::vector<Line> split_lines(std::string_view script);

// The statements.  Exec is an execution line, also one written "#EXECUTA".
enum class Kind { Exec, Do, Sdo, Return, While, Exit, Loop, EndDo, If, ElseIf, Else, EndIf, Declare };

struct Statement {
  Kind kind = Kind::Exec;
  std::string text;  // the whole statement, trimmed, continuation lines joined
  std::string arg;   // what follows the keyword, trimmed (Exec: the line)
  size_t line = 0;   // 0-based index of the statement's first line
  size_t next = 0;   // index of the line after the statement
};

// The statement that starts at or after line `from`, skipping comment and
// empty lines; nullopt at the end of the text.  A line ending in ";" goes
// on with the next one (the ";" dropped); a comment or empty line ends it.
std::optional<Statement> read_statement(const std::vector<Line>& lines, size_t from);

// The keyword a statement begins with (upper case only, first match of the
// fixed order wins); the argument is the rest, trimmed.
Kind classify(std::string_view statement, std::string* arg);

// The expressions of an execution line: cut at every ";" that is not inside
// a quoted text, each trimmed, empty ones left out.
std::vector<std::string> split_pieces(std::string_view line);
// The argument up to its first ";" outside quotes, trimmed.
std::string up_to_semicolon(std::string_view arg);

// A section's text: from just after the line that begins "#" + name to the
// next line beginning "#SFIRSIT_" (or the end).  first_line receives the
// number of lines before the marker's line.  nullopt when absent.
// PAC_RIND/DOC_RIND and PAC_URM/DOC_URM name one section each.
std::optional<std::string> section_text(std::string_view script, std::string_view name,
                                        int* first_line = nullptr);

std::string trim(std::string_view s);

}  // namespace vd::script
