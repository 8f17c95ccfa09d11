// Screen lines of a text file read by byte offset, both ways.
#include <unistd.h>

#include <algorithm>

#include "output/view/viewer.h"

namespace vd {

namespace {

bool is_eol(char c) { return c == '\r' || c == '\n'; }

// The length of the line end starting at text[i] (CR LF counts as one).
size_t eol_length(const std::string& text, size_t i) {
  return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

constexpr size_t kBlock = 2048;

}  // namespace

std::string TextLines::read_at(int64_t off, size_t n) const {
  std::string buf(n, '\0');
  ssize_t got = fd_ > 0 ? ::pread(fd_, buf.data(), n, off) : -1;
  buf.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return buf;
}

bool TextLines::next(int64_t off, std::string& text, int64_t& next_off) const {
  const size_t limit = static_cast<size_t>(limit_);
  std::string chunk = read_at(off, limit + 2);
  if (chunk.empty()) return false;
  const size_t end = std::min(chunk.size(), limit);
  size_t i = 0;
  while (i < end && !is_eol(chunk[i])) ++i;
  text = chunk.substr(0, i);
  std::replace(text.begin(), text.end(), '\t', ' ');
  if (i < chunk.size() && is_eol(chunk[i])) {
    next_off = off + static_cast<int64_t>(i + eol_length(chunk, i));
    if (eol_length(chunk, i) == 1 && chunk[i] == '\r' && i + 1 == chunk.size()) {
      // The CR was the last byte read: the LF of a pair may follow.
      std::string after = read_at(next_off, 1);
      if (after == "\n") ++next_off;
    }
    return true;
  }
  next_off = off + static_cast<int64_t>(i);
  if (wrap_ || i == chunk.size()) return true;
  // Not wrapping: the rest of a long line is skipped.
  for (int64_t pos = next_off;;) {
    std::string block = read_at(pos, kBlock);
    if (block.empty()) return next_off = pos, true;
    auto it = std::find_if(block.begin(), block.end(), is_eol);
    if (it == block.end()) {
      pos += static_cast<int64_t>(block.size());
      continue;
    }
    const size_t k = static_cast<size_t>(it - block.begin());
    next_off = pos + static_cast<int64_t>(k);
    std::string pair = read_at(next_off, 2);
    next_off += static_cast<int64_t>(eol_length(pair, 0));
    return true;
  }
}

// The byte after the last CR or LF before pos (0 when none).
int64_t TextLines::line_start(int64_t pos) const {
  while (pos > 0) {
    const int64_t from = std::max<int64_t>(0, pos - static_cast<int64_t>(kBlock));
    std::string block = read_at(from, static_cast<size_t>(pos - from));
    for (size_t i = block.size(); i-- > 0;)
      if (is_eol(block[i])) return from + static_cast<int64_t>(i) + 1;
    pos = from;
  }
  return 0;
}

std::optional<int64_t> TextLines::prev(int64_t off) const {
  if (off <= 0) return std::nullopt;
  const std::string before = read_at(std::max<int64_t>(0, off - 2), static_cast<size_t>(std::min<int64_t>(off, 2)));
  const char last = before.back();
  const int64_t step = static_cast<int64_t>(limit_);
  if (!is_eol(last)) {
    const int64_t s = line_start(off);
    return s + ((off - s - 1) / step) * step;
  }
  int64_t end = off - 1;
  if (last == '\n' && before.size() == 2 && before[0] == '\r') end = off - 2;
  const int64_t s = line_start(end);
  const int64_t len = end - s;
  if (!wrap_ || len <= step) return s;
  return s + ((len - 1) / step) * step;
}

}  // namespace vd
