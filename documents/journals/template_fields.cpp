// The field list of a printed form: statements, the compiled fields and
// the editor's check.
#include <cctype>

#include "documents/journals/template.h"
#include "platform/xbase/cp852.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// Strips blanks and tabs only; an all-blank string gives "".
std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Lines of a memo text, whatever its line ends.
std::vector<std::string_view> text_lines(std::string_view text) {
  // CR, LF and CRLF each end one line. A last line with no end is kept, and a final line end adds
  // no empty line: "a\r\nb\n" gives "a" and "b".
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Up to six ";"-separated parts, each trimmed.  The separator is the bare
// character, also inside quotes, as everywhere in document formulas.
std::vector<std::string> split_parts(std::string_view s) {
  // Stops after six parts, so anything past the sixth ";" is dropped. Empty parts stay in place:
  // "a;;b" gives "a", "" and "b".
  std::vector<std::string> parts;
  while (parts.size() < 6) {
    size_t semi = s.find(';');
    parts.emplace_back(trim(s.substr(0, semi)));
    if (semi == std::string_view::npos) break;
    s.remove_prefix(semi + 1);
  }
  return parts;
}

// Trims, turns blanks into underscores and upper-cases with cp852 rules: " net pay " gives
// "NET_PAY". Placeholders are normalised the same way.
std::string field_name(std::string_view s) {
  std::string name(trim(s));
  for (char& c : name)
    if (c == ' ') c = '_';
  xb::cp852::upper(name);
  return name;
}

// "N12.2": letter, length, decimals.  false when it does not read so.
bool parse_type(std::string_view t, char& type, int& length, int& decimals) {
  // Outputs are zeroed first, and empty text is valid with type 0. The first letter is
  // case-insensitive. Digits build the number, capped at 9999, and only 'N' takes one ".". "N12.2"
  // gives N, 12 and 2, while "C10.2" and "X5" give false.
  type = 0;
  length = decimals = 0;
  if (t.empty()) return true;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  if (std::string_view("CDNL").find(c) == std::string_view::npos) return false;
  type = c;
  int* target = &length;
  for (char d : t.substr(1)) {
    if (d == '.' && type == 'N' && target == &length) {
      target = &decimals;
    } else if (std::isdigit(static_cast<unsigned char>(d))) {
      *target = std::min(*target * 10 + (d - '0'), 9999);
    } else {
      return false;
    }
  }
  return true;
}

std::string part(const FieldStatement& s, size_t i) {
  return i < s.parts.size() ? s.parts[i] : std::string();
}

// Wraps the expression in a block taking FCall and runs the compiled code to get the block value.
// An empty expression gives nil, which evaluate treats as having no formula.
xb::Value compile_block(xb::Runtime& rt, const std::string& expr) {
  if (expr.empty()) return {};
  return rt.run(*rt.compile("{|FCall| " + expr + "}"));
}

// The expression is evaluated once, at load. A result that is not a string gives no break
// characters, so the field is not wrapped.
std::string break_chars(xb::Runtime& rt, const std::string& expr) {
  if (expr.empty()) return {};
  xb::Value v = rt.eval(expr);
  return v.is_string() ? v.str() : std::string();
}

// The type tests of the editor's check, "" when the type passes.
std::string type_problem(const std::string& name, const std::string& t) {
  // The letter is tested as written here, so only upper-case letters pass. The length must be at
  // least the name's length plus 2: "TOTAL" needs 7 or more. A "." also needs length > decimals,
  // so "N5.5" fails.
  if (t.empty()) return {};
  char c = t[0];
  if (std::string_view("CDNL").find(c) == std::string_view::npos) return "tip cimp inexistent.";
  char type = 0;
  int length = 0, decimals = 0;
  if (!parse_type(t, type, length, decimals)) return "lungime cimp.";
  if (length < static_cast<int>(name.size()) + 2) return "lungime cimp insuficienta.";
  if (t.find('.') != std::string::npos && length <= decimals)
    return "lungime incorecta. Lung. <= Part. zeci.";
  return {};
}

}  // namespace

// Upper-cases the wanted name and returns the first match, so a duplicate name always resolves to
// its first definition. Returns -1 when the name is absent.
int FieldList::find(std::string_view name) const {
  std::string wanted(name);
  xb::cp852::upper(wanted);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == wanted) return static_cast<int>(i);
  return -1;
}

// A statement starts on a line that does not begin with a blank or tab. Indented lines continue
// it, appended trimmed with no separator, so "A;B" followed by "  ;C" reads "A;B;C". A "//" line
// closes the statement. Empty lines start statements that close empty and are dropped. first is
// the statement's 1-based starting line.
std::vector<FieldStatement> read_field_statements(std::string_view text) {
  std::vector<FieldStatement> out;
  std::string current;
  int first = 0;
  bool open = false;
  auto close = [&] {
    if (open && !trim(current).empty()) out.push_back({split_parts(current), first});
    current.clear();
    open = false;
  };
  std::vector<std::string_view> lines = text_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::string_view t = trim(line);
    if (t.starts_with("//")) {
      close();
    } else if (open && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      current += t;
    } else {
      close();
      current = t;
      first = static_cast<int>(i) + 1;
      open = true;
    }
  }
  close();
  return out;
}

FieldList read_field_list(xb::Runtime& rt, std::string_view text, bool compile) {
  FieldList list;
  for (const FieldStatement& s : read_field_statements(text)) {
    TemplateField f;
    f.name = field_name(part(s, 0));
    f.label = part(s, 1);
    f.expr = part(s, 2);
    f.type_text = part(s, 3);
    // A type text that does not parse leaves the field untyped, so format() returns its values
    // unchanged.
    if (!parse_type(f.type_text, f.type, f.length, f.decimals)) f.type = 0;
    f.picture = part(s, 4);
    f.line = s.line;
    // Without compile the block stays nil and there are no break characters, which is enough for
    // listing or checking.
    if (compile) {
      f.block = compile_block(rt, f.expr);
      f.breaks = break_chars(rt, part(s, 5));
    }
    list.fields.push_back(std::move(f));
  }
  return list;
}

xb::Value field_list_value(const FieldList& list) {
  xb::Value out = xb::Value::array();
  for (const TemplateField& f : list.fields) {
    // Each field becomes one ten-element array in this fixed order, with 0 in the ninth place.
    out.arr().push_back(xb::Value::array(
        {xb::Value(f.name), xb::Value(f.label), xb::Value(f.expr), xb::Value(f.type_text),
         xb::Value(f.picture), xb::Value(f.breaks), xb::Value::num(f.length),
         xb::Value::num(f.decimals), xb::Value::num(0), f.block}));
  }
  return out;
}

// Reports only the first problem. *line is set to each statement's line before its checks, so it
// names the failing statement, and it is reset to 0 when everything passes. The formula is
// syntax-checked in the same FCall block that compile_block builds.
std::string field_list_problem(xb::Runtime& rt, std::string_view text, bool refuse_duplicates,
                               int* line) {
  std::vector<std::string> seen;
  for (const FieldStatement& s : read_field_statements(text)) {
    *line = s.line;
    std::string name = field_name(part(s, 0));
    if (name.empty()) return "lipseste denumirea de cimp.";
    std::string expr = part(s, 2);
    if (!expr.empty() && rt.check("{|FCall| " + expr + "}")) return "de sintaxa.";
    std::string problem = type_problem(name, part(s, 3));
    if (!problem.empty()) return problem;
    if (refuse_duplicates) {
      if (std::find(seen.begin(), seen.end(), name) != seen.end())
        return name + " -cimp multiplu definit";
      seen.push_back(name);
    }
  }
  *line = 0;
  return {};
}

bool check_field_list(xb::Runtime& rt, std::string_view text, bool refuse_duplicates) {
  int line = 0;
  std::string problem = field_list_problem(rt, text, refuse_duplicates, &line);
  if (problem.empty()) return true;
  H_MESERR("EROARE: " + problem + " Formula, pag:" + pos3(page_of_line(line)) +
           ", lin: " + pos3(line_of_line(line)));
  return false;
}

}  // namespace vd
