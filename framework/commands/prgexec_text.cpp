/*
 * Cuts script text into lines of at most kLineWidth columns, reads statements from them by joining
 * lines that end in ";", names each statement's keyword by prefix, and splits execution lines at
 * ";" outside quotes. each_separator is the one quote-aware scanner behind both split_pieces and
 * up_to_semicolon. section_text works on the raw script text rather than on the wrapped lines, so
 * its first_line counts source lines.
 */
#include "framework/commands/prgexec_text.h"
#include "platform/xbase/text.h"

#include <array>
#include <cctype>

namespace vd::script {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// One source line with its tabs expanded, cut into pieces of kLineWidth.
void add_wrapped(std::string_view src, size_t offset, std::vector<Line>& out) {
  std::string text;
  for (char c : src) {
    // Pads to the next multiple of kTabWidth: with 6 columns already filled, 4 - 6 % 4 = 2 spaces
    // are added and the next character lands in column 8.
    if (c == '\t') text.append(kTabWidth - text.size() % kTabWidth, ' ');
    else text += c;
  }
  size_t at = 0;
  // A do-while, so an empty source line still gives one empty Line; a 600-column line gives three
  // pieces, starting at 0, 254 and 508, all with the same offset.
  do {
    out.push_back(Line{text.substr(at, kLineWidth), offset});
    at += kLineWidth;
  } while (at < text.size());
}

struct Keyword {
  std::string_view word;
  Kind kind;
};

// Tested in this order; the first prefix that matches wins, so "#ELSEIF"
// must come before "#ELSE".
constexpr std::array<Keyword, 13> kKeywords{{
    {"#DO", Kind::Do},         {"#SDO", Kind::Sdo},       {"#RETURN", Kind::Return},
    {"#WHILE", Kind::While},   {"#EXIT", Kind::Exit},     {"#LOOP", Kind::Loop},
    {"#ENDDO", Kind::EndDo},   {"#IF", Kind::If},         {"#ELSEIF", Kind::ElseIf},
    {"#ELSE", Kind::Else},     {"#ENDIF", Kind::EndIf},   {"#EXECUTA", Kind::Exec},
    {"#DECLARE", Kind::Declare},
}};

// Calls fn(position) for every ';' outside a quoted text.
template <typename Fn>
void each_separator(std::string_view s, Fn fn) {
  // Holds the quote character that opened the current text, 0 outside one; the other kind of quote
  // inside it counts as plain text, so the ";" in "it's;x" inside double quotes is skipped.
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && !fn(i)) {
      return;
    }
  }
}

// Does the line, leading blanks aside, start with the marker as a whole word?
bool starts_marker(std::string_view line, std::string_view marker) {
  size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
  line.remove_prefix(b);
  if (line.substr(0, marker.size()) != marker) return false;
  // Whole-word test: "#PAC_RIND" matches "#PAC_RIND" alone or "#PAC_RIND x", but not "#PAC_RINDX".
  return line.size() == marker.size() || !ident_char(line[marker.size()]);
}

bool starts_end_marker(std::string_view line) {
  size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
  // No word check here, so any line whose text after its leading blanks starts "#SFIRSIT_" ends a
  // section.
  return line.substr(b, 9) == "#SFIRSIT_";
}

using xb::text::upper_ascii;

// The names a section may be written under.
std::vector<std::string> section_names(std::string_view name) {
  std::string n = upper_ascii(trim(name));
  if (n == "PAC_RIND" || n == "DOC_RIND") return {"PAC_RIND", "DOC_RIND"};
  if (n == "PAC_URM" || n == "DOC_URM") return {"PAC_URM", "DOC_URM"};
  return {n};
}

}  // namespace

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::vector<Line> split_lines(std::string_view script) {
  std::vector<Line> out;
  size_t at = 0;
  while (at < script.size()) {
    size_t nl = script.find('\n', at);
    size_t end = nl == std::string_view::npos ? script.size() : nl;
    std::string_view line = script.substr(at, end - at);
    // Dropping the '\r' makes text with CRLF line ends give the same lines as text with LF ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    add_wrapped(line, at, out);
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  return out;
}

Kind classify(std::string_view statement, std::string* arg) {
  for (const Keyword& k : kKeywords) {
    // Plain prefix test with no word check: "#DOX" is read as #DO with the argument "X".
    if (statement.substr(0, k.word.size()) != k.word) continue;
    if (arg) *arg = trim(statement.substr(k.word.size()));
    return k.kind;
  }
  if (arg) *arg = std::string(statement);
  return Kind::Exec;
}

std::optional<Statement> read_statement(const std::vector<Line>& lines, size_t from) {
  Statement st;
  bool started = false;
  size_t i = from;
  while (i < lines.size()) {
    std::string line = trim(lines[i++].text);
    if (line.empty() || line.compare(0, 2, "//") == 0) {
      // i has already moved past this line, so next points after it and the line is skipped.
      if (started) break;  // ends the statement a ";" was continuing
      continue;
    }
    if (!started) st.line = i - 1;
    started = true;
    // line is never empty here, because empty lines were handled above.
    bool more = line.back() == ';';
    if (more) line.pop_back();
    st.text += line;
    if (!more) break;
  }
  if (!started) return std::nullopt;
  st.next = i;
  st.text = trim(st.text);
  st.kind = classify(st.text, &st.arg);
  return st;
}

std::vector<std::string> split_pieces(std::string_view line) {
  std::vector<std::string> out;
  size_t start = 0;
  auto take = [&](size_t end) {
    std::string piece = trim(line.substr(start, end - start));
    // Empty pieces are dropped: "a;;b;" gives "a" and "b".
    if (!piece.empty()) out.push_back(std::move(piece));
    start = end + 1;
  };
  each_separator(line, [&](size_t i) {
    take(i);
    return true;
  });
  take(line.size());
  return out;
}

std::string up_to_semicolon(std::string_view arg) {
  size_t end = arg.size();
  each_separator(arg, [&](size_t i) {
    end = i;
    return false;
  });
  return trim(arg.substr(0, end));
}

std::optional<std::string> section_text(std::string_view script, std::string_view name,
                                        int* first_line) {
  std::vector<std::string> markers;
  for (const auto& n : section_names(name)) markers.push_back("#" + n);
  int line_no = 0;
  size_t at = 0, begin = std::string_view::npos;
  // The <= lets the loop look at the empty line after a trailing '\n'.
  while (at <= script.size()) {
    size_t nl = script.find('\n', at);
    size_t end = nl == std::string_view::npos ? script.size() : nl;
    std::string_view line = script.substr(at, end - at);
    if (begin == std::string_view::npos) {
      for (const auto& m : markers) {
        if (!starts_marker(line, m)) continue;
        // begin points just after the marker on its own line, so any text that follows the marker
        // on that line belongs to the section.
        begin = at + (line.find(m) + m.size());
        if (first_line) *first_line = line_no;
        break;
      }
    } else if (starts_end_marker(line)) {
      // The section ends before the "#SFIRSIT_" line and does not include it.
      return std::string(script.substr(begin, at - begin));
    }
    if (nl == std::string_view::npos) break;
    at = nl + 1;
    ++line_no;
  }
  if (begin == std::string_view::npos) return std::nullopt;
  // With no end marker, the section runs to the end of the script.
  return std::string(script.substr(begin));
}

}  // namespace vd::script
