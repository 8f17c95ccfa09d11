#include "documents/accounts/formula_reader.h"
#include "platform/xbase/text.h"

#include <array>

namespace vd::formula {

namespace {

struct Keyword {
  std::string_view word;
  StatementKind kind;
};

// The order in which statement lines are tried; the headers count by
// prefix ("#RINDURI" is "#RIND").
constexpr std::array<Keyword, 7> kKeywords{{
    {"#DACA ", StatementKind::If},
    {"#EXECUTA ", StatementKind::Exec},
    {"# ", StatementKind::Exec},
    {"#ABANDON", StatementKind::Abandon},
    {"#INCEPUT", StatementKind::Header},
    {"#RIND", StatementKind::Header},
    {"#SFIRSIT", StatementKind::Header},
}};

using xb::text::rtrim;

void add_line(std::string_view part, int number, std::vector<Line>& out) {
  size_t first = part.find_first_not_of(' ');
  if (first == std::string_view::npos || blank(part)) return;
  if (part.substr(first, 2) == "//") return;
  size_t cut = part.find("//", first);
  if (cut == std::string_view::npos) cut = part.size();
  out.push_back(Line{std::string(part.substr(first, cut - first)), number, static_cast<int>(first) + 1});
}

Fault structure(int line) { return Fault{"structura.", line, 0}; }

}  // namespace

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::vector<Line> read_lines(std::string_view text) {
  if (size_t z = text.find('\x1A'); z != std::string_view::npos) text = text.substr(0, z);
  std::vector<Line> out;
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n\f", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view physical = text.substr(at, end - at);
    size_t from = 0;
    do {
      add_line(physical.substr(from, kLineWidth), ++number, out);
      from += kLineWidth;
    } while (from < physical.size());
    if (end == text.size()) break;
    at = end + 1;
    if (at < text.size() && text[end] != '\f' && text[at] != text[end] &&
        (text[at] == '\r' || text[at] == '\n'))
      ++at;  // CR LF or LF CR: one line end
  }
  return out;
}

StatementKind classify(std::string_view text, std::string* keyword) {
  for (const Keyword& k : kKeywords) {
    if (text.substr(0, k.word.size()) != k.word) continue;
    if (keyword) *keyword = std::string(k.word);
    return k.kind;
  }
  if (keyword) keyword->clear();
  return StatementKind::Plain;
}

std::vector<std::string> split_list(std::string_view list) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t semi = list.find(';', pos);
    if (semi == std::string_view::npos) semi = list.size();
    out.emplace_back(list.substr(pos, semi - pos));
    pos = semi + 1;
  }
  return out;
}

// Reading one statement of the block in column c:
//   a line in a column < c ends the block (nothing read) or the statement;
//   a line in column c begins a statement, or ends the one being read;
//   a line in a column > c continues a plain statement, and is a fault
//   when nothing has been read or when it begins with a keyword.
ReadResult StatementReader::read(int column, Statement* out) {
  bool started = false;
  while (next_ < lines_.size()) {
    const Line& l = lines_[next_];
    if (l.column < column) break;
    if (started) {
      if (l.column == column) return ReadResult::Statement;
      if (classify(l.text, nullptr) != StatementKind::Plain) throw FaultError{structure(l.number)};
      out->text += rtrim(l.text);
      ++next_;
      continue;
    }
    if (l.column != column) throw FaultError{structure(l.number)};
    out->line = l.number;
    out->kind = classify(l.text, &out->keyword);
    ++next_;
    if (out->kind == StatementKind::Plain) {
      out->text = l.text;
      started = true;
      continue;
    }
    if (out->kind == StatementKind::Header) {
      if (column != 1) throw FaultError{structure(l.number)};
      out->text.clear();
    } else {
      out->text = l.text.substr(out->keyword.size());
    }
    return ReadResult::Statement;
  }
  if (started) return ReadResult::Statement;
  if (next_ < lines_.size() || column > 1) return ReadResult::EndOfBlock;
  return ReadResult::EndOfText;
}

ReadResult StatementReader::peek(int column, Statement* out) {
  size_t saved = next_;
  ReadResult r = read(column, out);
  next_ = saved;
  return r;
}

}  // namespace vd::formula
