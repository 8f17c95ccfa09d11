// Pieces of the text line being read: by separator and field number, the
// next piece, or by length and position.
#include "userfiles/library/tfld.h"

#include "userfiles/library/library.h"

namespace vd::lib {

namespace {

// Shared by every TFLD call: active while a TextLine lives, pos is the 0-based read position, and
// finished means no piece is left, so further reads give "".
struct LineState {
  bool active = false;
  std::string line;
  size_t pos = 0;
  bool finished = false;
};

LineState& state() {
  static LineState s;
  return s;
}

// The piece from the read position up to the separator (the rest of the
// line without one); the read position moves past the separator.
std::string next_piece(LineState& s, const std::string& sep) {
  // Once finished, each later call gives "". With "a;b" and ";", the calls give "a", then "b",
  // then "".
  if (s.finished) return "";
  const size_t end = s.line.find(sep, s.pos);
  if (end == std::string::npos) {
    s.finished = true;
    return s.line.substr(std::min(s.pos, s.line.size()));
  }
  std::string piece = s.line.substr(s.pos, end - s.pos);
  s.pos = end + sep.size();
  return piece;
}

// n counts fields from 1, and n of 1 or less gives the first field. With "a;b;c" and n 3, two
// separators are skipped and "c" comes back. With fewer separators than that, the answer is "".
std::string by_number(LineState& s, const std::string& sep, int n) {
  s.pos = 0;
  s.finished = false;
  for (int skipped = 1; skipped < n; ++skipped) {
    const size_t at = s.line.find(sep, s.pos);
    if (at == std::string::npos) {
      s.finished = true;
      return "";
    }
    s.pos = at + sep.size();
  }
  return next_piece(s, sep);
}

// position is 1-based, and 0 continues from the read position. With "ABCDEF", length 2 and
// position 3, the answer is "CD" and reading stands at "E". A negative length gives "" without
// moving.
std::string by_length(LineState& s, int length, int position) {
  if (position > 0) {
    s.pos = static_cast<size_t>(position - 1);
    s.finished = false;
  }
  if (s.finished || s.pos >= s.line.size()) {
    s.finished = true;
    return "";
  }
  std::string piece = s.line.substr(s.pos, static_cast<size_t>(std::max(length, 0)));
  s.pos += static_cast<size_t>(std::max(length, 0));
  if (s.pos >= s.line.size()) s.finished = true;
  return piece;
}

// The quote is cut only when it is at both ends of the piece and the piece can hold two of it.
std::string unquoted(std::string piece, const Value& quote) {
  if (!quote.is_string() || quote.str().empty()) return piece;
  const std::string& q = quote.str();
  if (piece.size() >= 2 * q.size() && piece.starts_with(q) && piece.ends_with(q))
    return piece.substr(q.size(), piece.size() - 2 * q.size());
  return piece;
}

}  // namespace

// Before start(), TFLD reads an empty line that is already finished, so it gives "".
TextLine::TextLine() { state() = LineState{true, "", 0, true}; }
TextLine::~TextLine() { state() = LineState{}; }

void TextLine::start(const std::string& line) const { state() = LineState{true, line, 0, false}; }

Value tfld(xb::Args& a) {
  LineState& s = state();
  if (!s.active) fail("tFLD() nu este apelat din ext_fisT_adaugare()");
  const Value& what = a[1];
  const Value& where = a[2];
  if (!where.is_nil() && !where.is_number()) fail("parametru numar ordine cimp/numar ordine caracter in tFLD()");
  std::string piece;
  // An empty separator text falls through to the argument error.
  if (what.is_string() && !what.str().empty()) {
    piece = where.is_nil() ? next_piece(s, what.str()) : by_number(s, what.str(), xb::to_int(where.n()));
  } else if (what.is_number()) {
    piece = by_length(s, xb::to_int(what.n()), where.is_nil() ? 0 : xb::to_int(where.n()));
  } else {
    fail("parametru caracter separator/lungime cimp in tFLD()");
  }
  return Value(unquoted(std::move(piece), a[3]));
}

}  // namespace vd::lib
