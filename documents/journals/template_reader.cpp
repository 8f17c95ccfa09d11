// The form reader: lines, their kinds and pieces, sections and the
// pairing of conditional blocks.
#include <cstdio>

#include "documents/journals/template.h"
#include "platform/xbase/cp852.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

// Longer lines are split into several lines of at most this many characters, each counted as its
// own line.
constexpr size_t kLineWidth = 999;

using xb::text::trim_view;

// A tab moves to the next multiple of the tab width: with 4, "ab\t" gives "ab  ". A width of 0 or
// less gives one blank.
std::string expand_tabs(std::string_view s, int tab) {
  std::string out;
  for (char c : s) {
    if (c != '\t') {
      out += c;
      continue;
    }
    size_t n = tab > 0 ? tab - out.size() % tab : 1;
    out.append(n, ' ');
  }
  return out;
}

// Always adds at least one line, even for empty input. Trailing blanks are cut from each part, and
// an all-blank part becomes empty because npos + 1 is 0.
void add_line(std::vector<std::string>& lines, std::string_view raw, int tab) {
  std::string s = expand_tabs(raw, tab);
  do {
    std::string part = s.substr(0, kLineWidth);
    s.erase(0, part.size());
    part.erase(part.find_last_not_of(' ') + 1);
    lines.push_back(std::move(part));
  } while (!s.empty());
}

// Literal text and placeholders of a line.  A "{" without a closing "}",
// with nothing but blanks inside, or with another "{" before its "}" is
// literal text.
std::vector<Piece> pieces_of(std::string_view s, const FieldList& fields) {
  // A placeholder's width counts its braces, so "Total: {SUM  }" gives the literal "Total: " and
  // SUM with width 7. Names are normalised like field names, and an unknown name gets field -1.
  std::vector<Piece> out;
  std::string literal;
  size_t i = 0;
  while (i < s.size()) {
    size_t close = s[i] == '{' ? s.find('}', i + 1) : std::string_view::npos;
    std::string_view inner = close == std::string_view::npos ? std::string_view()
                                                             : s.substr(i + 1, close - i - 1);
    if (close == std::string_view::npos || inner.find('{') != std::string_view::npos ||
        trim_view(inner).empty()) {
      literal += s[i++];
      continue;
    }
    if (!literal.empty()) out.push_back({std::move(literal), "", 0, -1});
    literal.clear();
    std::string name(trim_view(inner));
    for (char& c : name)
      if (c == ' ') c = '_';
    xb::cp852::upper(name);
    int field = fields.find(name);
    out.push_back({"", std::move(name), static_cast<int>(close - i + 1), field});
    i = close + 1;
  }
  if (!literal.empty()) out.push_back({std::move(literal), "", 0, -1});
  return out;
}

std::vector<Piece> placeholders_of(std::string_view s, const FieldList& fields) {
  std::vector<Piece> out;
  for (Piece& p : pieces_of(s, fields))
    if (!p.name.empty()) out.push_back(std::move(p));
  return out;
}

enum class LineKind { Comment, Header, If, EndIf, Eval, Print, Bare };

// The order of tests matters. Comments come first, then bare keywords with no argument (errors),
// then keywords followed by a blank. "# " is an eval line just like "#EXECUTA ". Keywords are
// tested on the trimmed line, but a header needs "#" in column 1, so an indented unknown "#" line
// is printed.
LineKind kind_of(const std::string& line, std::string_view& rest) {
  std::string_view t = trim_view(line);
  if (t.starts_with("//")) return LineKind::Comment;
  if (t == "#DACA" || t == "#EXECUTA" || t == "#") return LineKind::Bare;
  for (std::string_view kw : {"#DACA ", "#EXECUTA ", "# "}) {
    if (!t.starts_with(kw)) continue;
    rest = t.substr(kw.size());
    return kw == "#DACA " ? LineKind::If : LineKind::Eval;
  }
  if (t.starts_with("#SFIRSITDACA")) return LineKind::EndIf;
  if (!line.empty() && line[0] == '#') return LineKind::Header;
  return LineKind::Print;
}

// The name runs up to the first blank. A positive integer after it sets the height, and anything
// else leaves the height as FormSection gives it.
void start_section(CompiledForm& out, const std::string& line) {
  size_t blank = line.find(' ');
  FormSection s;
  s.name = line.substr(0, blank);
  if (blank != std::string::npos) {
    std::string h(trim_view(std::string_view(line).substr(blank)));
    int v = 0;
    if (!h.empty() && std::sscanf(h.c_str(), "%d", &v) == 1 && v > 0) s.height = v;
  }
  out.sections.push_back(std::move(s));
}

// Builds out.sections from numbered lines, keeping only the first error, and run() stops at it.
struct Compiler {
  const std::vector<std::string>& lines;
  const FieldList& fields;
  CompiledForm& out;
  bool check_fields;
  std::vector<size_t> open;  // elements of the open "#DACA " blocks
  std::optional<FormError> error;

  FormSection& current() { return out.sections.back(); }

  // Later failures never overwrite the first one.
  void fail(FormError::Kind k, std::string subject, int line, int expr = 0) {
    if (!error) error = FormError{k, std::move(subject), line, expr};
  }

  // n counts placeholders from 1 and is reported as the failing one's position. Skipped when field
  // checking is off.
  void check(const std::vector<Piece>& pieces, int line) {
    if (!check_fields) return;
    int n = 0;
    for (const Piece& p : pieces) {
      if (p.name.empty()) continue;
      ++n;
      if (p.field < 0) return fail(FormError::UndefinedField, p.name, line, n);
    }
  }

  // An unclosed block is reported at its #DACA line; the open list is cleared either way.
  void close_section() {
    if (!open.empty()) fail(FormError::UnclosedIf, "#DACA ", current().elements[open.back()].line);
    open.clear();
  }

  void element(ElementKind k, std::vector<Piece> pieces, int line) {
    check(pieces, line);
    current().elements.push_back({k, std::move(pieces), 0, line});
  }

  void add(const std::string& line, int n) {
    std::string_view rest;
    switch (kind_of(line, rest)) {
      case LineKind::Comment: return;
      case LineKind::Bare: return fail(FormError::MissingParameter, std::string(trim_view(line)) + " ", n);
      case LineKind::Header:
        close_section();
        return start_section(out, line);
      case LineKind::If: return add_if(rest, n);
      case LineKind::EndIf: return add_endif(n);
      case LineKind::Eval: return element(ElementKind::Eval, placeholders_of(rest, fields), n);
      case LineKind::Print: return element(ElementKind::Print, pieces_of(line, fields), n);
    }
  }

  // Only the first placeholder is kept as the condition; any others on the line are ignored.
  void add_if(std::string_view rest, int n) {
    std::vector<Piece> ph = placeholders_of(rest, fields);
    if (ph.empty()) return fail(FormError::MissingParameter, "#DACA ", n);
    ph.resize(1);
    open.push_back(current().elements.size());
    element(ElementKind::If, std::move(ph), n);
  }

  // end gets the index the EndIf element is about to take, which is where run_elements jumps on a
  // false condition.
  void add_endif(int n) {
    if (open.empty()) return fail(FormError::UnopenedEndIf, "#SFIRSITDACA", n);
    current().elements[open.back()].end = current().elements.size();
    open.pop_back();
    element(ElementKind::EndIf, {}, n);
  }

  void run() {
    // Lines before the first header collect in a "#RIND" section, which is thrown away once a
    // header appears. A form with no header prints entirely from "#RIND". Line numbers count split
    // lines, not source lines.
    out.sections.push_back({"#RIND", 0, {}});
    bool headers = false;
    for (size_t i = 0; i < lines.size() && !error; ++i) {
      std::string_view rest;
      if (!headers && kind_of(lines[i], rest) == LineKind::Header) {
        close_section();
        out.sections.clear();  // what came before the first header is dropped
        headers = true;
      }
      add(lines[i], static_cast<int>(i) + 1);
    }
    if (!error) close_section();
  }
};

}  // namespace

// Empty text gives no lines. Text ending in a line end adds a final empty line: "a\n" gives "a"
// and "".
std::vector<std::string> form_lines(std::string_view text, int tab_width) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    add_line(lines, text.substr(start, i - start), tab_width);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (!text.empty()) add_line(lines, text.substr(start), tab_width);
  return lines;
}

// out is reset and the fields are moved into it before compiling, so the Compiler resolves
// placeholders against out.fields, the list the printer later indexes. Returns the first error, or
// nullopt.
std::optional<FormError> compile_form(std::string_view text, FieldList fields, CompiledForm& out,
                                      bool check_fields, int tab_width) {
  out = CompiledForm{};
  out.fields = std::move(fields);
  std::vector<std::string> lines = form_lines(text, tab_width);
  Compiler c{lines, out.fields, out, check_fields, {}, {}};
  c.run();
  return c.error;
}

// Exact, case-sensitive match; the first section of a given name wins.
const FormSection* CompiledForm::find(std::string_view name) const {
  for (const FormSection& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

// Right-aligned in three columns: 7 gives "  7".
std::string pos3(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

int page_of_line(int n) { return n / 100 + 1; }
int line_of_line(int n) { return n % 100; }

std::string FormError::compile_text() const {
  switch (kind) {
    case MissingParameter: return subject + " fara parametru.";
    case UnclosedIf: return "#DACA  fara pereche.";
    case UnopenedEndIf: return "#SFIRSITDACA fara pereche.";
    case UndefinedField: return subject + " nedef. in formule.";
  }
  return {};
}

// The structure errors get their own wording; every other kind uses compile_text().
std::string FormError::check_text() const {
  switch (kind) {
    case UnclosedIf: return "structura, #DACA  fara pereche.";
    case UnopenedEndIf: return "structura: #SFIRSITDACA fara pereche.";
    default: return compile_text();
  }
}

}  // namespace vd
