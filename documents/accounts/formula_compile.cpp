// The compiler and the syntax check: one walk over the statements by the
// block rules, building the flat element lists.  Compiling turns every
// expression into the evaluator's compiled form once; the check instead
// asks the evaluator whether each expression compiles and adds the checks
// of empty and missing expressions.
#include <cstdio>

#include "documents/accounts/formula_reader.h"

namespace vd::formula {

namespace {

// A "#DACA" body is read this many columns deeper than its own statement; for example, a condition
// at column 5 has its body at column 9.
constexpr int kBodyIndent = 4;
constexpr int kSectionColumn = 5;
// The check faults an accounting line with fewer than 8 pieces; compiling does not count them and
// keeps at most kLineExprs.
constexpr size_t kLineMinExprs = 8;
// Expressions of an accounting line that may not be empty: journal,
// debit account, credit account, value.
constexpr int kRequired[] = {1, 6, 7, 8};

// Walks one StatementReader forward through the whole text. The first fault is thrown as
// FaultError and ends the walk. In checking mode every expression is checked and none is compiled.
class Builder {
 public:
  Builder(xb::Runtime& rt, std::string_view text, FormulaKind kind, bool checking)
      : rt_(rt), reader_(text), kind_(kind), checking_(checking) {}

  Script build();

 private:
  void section(const Statement& head, Script& script);
  void level(int column, std::vector<Element>& list);
  void statement(const Statement& st, int column, std::vector<Element>& list);
  Element element(Op op, const Statement& st, bool statement_mode, size_t count);
  void check_list(const Statement& st, const std::vector<std::string>& pieces, bool statement_mode);
  xb::CompiledPtr expression(const std::string& piece, bool statement_mode, int line, int n);

  xb::Runtime& rt_;
  StatementReader reader_;
  FormulaKind kind_;
  bool checking_;
};

Element header(std::string name, int line) {
  Element e;
  e.op = Op::Header;
  e.line = line;
  e.name = std::move(name);
  return e;
}

Element end_of_block() { return Element{}; }

// Level one: sections, or statements that form the section "#RIND" when
// no header follows.  Statements before the first header never run.
Script Builder::build() {
  Script script;
  script.kind = kind_;
  std::vector<Element> loose{header("#RIND", 0)};
  Statement st;
  while (reader_.read(1, &st) == ReadResult::Statement) {
    if (st.kind == StatementKind::Header) section(st, script);
    else statement(st, 1, loose);
    // Reset so that no field of the previous statement carries into the next read.
    st = Statement{};
  }
  // The loose list is kept only when no section header appeared and it holds at least one element
  // besides its header. An empty text gives a script with no sections.
  if (script.sections.empty() && loose.size() > 1) {
    loose.push_back(end_of_block());
    script.sections.push_back(Section{"#RIND", std::move(loose)});
  }
  return script;
}

// A header, its body in column 5, and then only another header or the end.
void Builder::section(const Statement& head, Script& script) {
  // The name is the matched keyword, not the written word, so "#RINDURI" becomes section "#RIND".
  Section s{head.keyword, {header(head.keyword, head.line)}};
  level(kSectionColumn, s.list);
  s.list.push_back(end_of_block());
  script.sections.push_back(std::move(s));
  Statement next;
  // Peek leaves the reader in place, so build's loop then reads that header itself. Any other
  // statement in column 1 after a section is a structure fault.
  if (reader_.peek(1, &next) == ReadResult::Statement && next.kind != StatementKind::Header)
    throw FaultError{Fault{"de structura.", next.line, 0}};
}

void Builder::level(int column, std::vector<Element>& list) {
  Statement st;
  while (reader_.read(column, &st) == ReadResult::Statement) {
    statement(st, column, list);
    st = Statement{};
  }
}

void Builder::statement(const Statement& st, int column, std::vector<Element>& list) {
  switch (st.kind) {
    case StatementKind::If: {
      // The index is kept because the body's push_backs may reallocate the list; the End index is
      // filled in afterwards.
      size_t at = list.size();
      list.push_back(element(Op::If, st, false, 1));
      level(column + kBodyIndent, list);
      list.push_back(end_of_block());
      // For example, an If at index 3 with body elements 4 and 5 gets end 6. When its condition is
      // false, run jumps to 6 and its ++i carries on past the body.
      list[at].end = list.size() - 1;
      return;
    }
    case StatementKind::Exec: list.push_back(element(Op::Exec, st, true, SIZE_MAX)); return;
    case StatementKind::Plain:
      if (kind_ != FormulaKind::Contare)
        throw FaultError{Fault{"linie de expresii in formule de validare.", st.line, 0}};
      list.push_back(element(Op::Line, st, false, kLineExprs));
      return;
    case StatementKind::Abandon:
      // In CONTARE an "#ABANDON" adds no element, so it has no effect at run time.
      if (kind_ != FormulaKind::Contare) list.push_back(element(Op::Abandon, st, false, 0));
      return;
    case StatementKind::Header: return;  // only level one reads them
  }
}

// The element with its first `count` expressions compiled (checking: all
// of them checked, nothing compiled).
Element Builder::element(Op op, const Statement& st, bool statement_mode, size_t count) {
  Element e;
  e.op = op;
  e.line = st.line;
  // Text after "#ABANDON" is never split, checked or compiled.
  if (op == Op::Abandon) return e;
  std::vector<std::string> pieces = split_list(st.text);
  if (checking_) {
    check_list(st, pieces, statement_mode);
    return e;
  }
  // Only the first count pieces are compiled; for example, "#DACA A;B" compiles A alone.
  for (size_t i = 0; i < pieces.size() && i < count; ++i) {
    xb::CompiledPtr code = expression(pieces[i], statement_mode, st.line, static_cast<int>(i) + 1);
    e.exprs.push_back(Expr{std::move(pieces[i]), std::move(code)});
  }
  return e;
}

void Builder::check_list(const Statement& st, const std::vector<std::string>& pieces,
                         bool statement_mode) {
  const bool line = st.kind == StatementKind::Plain;
  // A keyword statement with blank text faults. An accounting line never reaches this case,
  // because its first line is non-blank.
  if (!line && blank(st.text)) throw FaultError{Fault{st.keyword + " fara parametru.", st.line, 0}};
  for (size_t i = 0; i < pieces.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    bool required = false;
    for (int r : kRequired) required = required || r == n;
    // The positions in kRequired count from 1. A blank piece outside them passes, because
    // expression returns null for it.
    if (line && required && blank(pieces[i])) throw FaultError{Fault{"expresie vida.", st.line, n}};
    expression(pieces[i], statement_mode, st.line, n);
  }
  // The count is checked after every piece, so a syntax fault in piece 3 of a five-piece line is
  // reported first.
  if (line && pieces.size() < kLineMinExprs)
    throw FaultError{Fault{"numar insuficient de expresii.", st.line, 0}};
}

xb::CompiledPtr Builder::expression(const std::string& piece, bool statement_mode, int line, int n) {
  if (blank(piece)) return nullptr;
  // A true result from the runtime's check is taken as a syntax fault in expression n.
  if (rt_.check(piece, statement_mode)) throw FaultError{Fault{"de sintaxa.", line, n}};
  return checking_ ? nullptr : rt_.compile(piece, statement_mode);
}

// Right-aligns the number in three columns; for example, 7 gives "  7".
std::string str3(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

std::string position(const Fault& f, const char* page_label) {
  std::string out = page_label + page_of(f.line) + ", linia:" + line_of(f.line);
  if (f.expr > 0) out += ", expr:" + str3(f.expr);
  return out;
}

}  // namespace

ScriptPtr compile(xb::Runtime& rt, std::string_view text, FormulaKind kind, Fault* fault) {
  try {
    return std::make_shared<const Script>(Builder(rt, text, kind, false).build());
  } catch (const FaultError& e) {
    // fault may be null; then the null result is the only sign of failure.
    if (fault) *fault = e.fault;
    return nullptr;
  }
}

std::optional<Fault> check(xb::Runtime& rt, std::string_view text, FormulaKind kind) {
  try {
    Builder(rt, text, kind, true).build();
  } catch (const FaultError& e) {
    return e.fault;
  }
  return std::nullopt;
}

std::string page_of(int line) { return str3(line / 100 + 1); }
std::string line_of(int line) { return str3(line % 100); }

std::string check_message(const Fault& f) { return "EROARE: " + f.text + position(f, " Pag:"); }

std::string compile_message(const Fault& f, FormulaKind kind, std::string_view key) {
  // Only CONTARE names the type key, and it uses the lower-case ", pag:" label.
  if (kind == FormulaKind::Contare)
    return f.text + " Tip doc:" + std::string(key) + position(f, ", pag:");
  return f.text + position(f, " Pag:");
}

const Section* Script::find(std::string_view name) const {
  // When two sections share a name, the first one wins.
  for (const Section& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace vd::formula
