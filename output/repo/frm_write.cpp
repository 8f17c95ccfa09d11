// Writing report forms: the demo database's forms and the tests' fixtures.
#include "output/repo/frm.h"

namespace vd::frm {

namespace {

class Writer {
 public:
  // Zero-filled to the full form size with both marker words set to 2, so the result passes sound,
  // and every text's terminating NUL is already in place.
  Writer() : bytes_(kSize, '\0') {
    put_word(0, 2);
    put_word(kEndMark, 2);
  }

  // Little-endian, keeping only the low 16 bits. Example: 300 is stored as 0x2C then 0x01.
  void put_word(size_t pos, unsigned w) {
    bytes_[pos] = static_cast<char>(w & 0xFF);
    bytes_[pos + 1] = static_cast<char>((w >> 8) & 0xFF);
  }
  void put_flag(size_t pos, bool on) { bytes_[pos] = on ? 'Y' : 'N'; }

  // The number of a new expression holding text (kNone for empty text).
  unsigned add(const std::string& text) {
    if (text.empty()) return kNone;
    // One byte beyond the text is reserved for its terminator. When either limit is hit, the
    // writer is marked full and write later returns "".
    if (count_ >= kMaxExpressions || used_ + text.size() + 1 > kExprAreaSize) {
      full_ = true;
      return kNone;
    }
    // Example: "ABC" as the first expression gets length 4 and offset 0, and used_ becomes 4.
    put_word(kLengths + 2 * count_, static_cast<unsigned>(text.size() + 1));
    put_word(kOffsets + 2 * count_, static_cast<unsigned>(used_));
    bytes_.replace(kExprArea + used_, text.size(), text);
    used_ += text.size() + 1;
    return count_++;
  }

  bool full() const { return full_; }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
  unsigned count_ = 0;
  size_t used_ = 0;
  bool full_ = false;
};

void write_column(Writer& w, size_t pos, const Column& c) {
  w.put_word(pos, static_cast<unsigned>(c.width));
  w.put_flag(pos + 5, c.total);
  w.put_word(pos + 6, static_cast<unsigned>(c.decimals));
  // The contents are added before the heading, so expression numbers follow writing order: the
  // five form texts first, then each column's pair.
  w.put_word(pos + 8, w.add(c.contents));
  w.put_word(pos + 10, w.add(c.heading));
}

}  // namespace

std::string write(const Form& f) {
  // More columns than a form can hold give "", as does running out of expression space.
  if (f.columns.size() > kMaxColumns) return "";
  Writer w;
  const std::string* texts[] = {&f.title, &f.group, &f.subgroup, &f.group_heading, &f.subgroup_heading};
  for (size_t i = 0; i < 5; ++i) w.put_word(kParams + 2 * i, w.add(*texts[i]));
  // The column count is written at kParams+18, where parse and sound read it.
  const int numbers[] = {f.page_width, f.page_len, f.left, f.right, static_cast<int>(f.columns.size())};
  for (size_t i = 0; i < 5; ++i) w.put_word(kParams + 10 + 2 * i, static_cast<unsigned>(numbers[i]));
  w.put_flag(kParams + 20, f.double_spacing);
  w.put_flag(kParams + 21, f.summary);
  w.put_flag(kParams + 22, f.group_eject);
  for (size_t i = 0; i < f.columns.size(); ++i) write_column(w, kFirstColumn + i * kColumnSize, f.columns[i]);
  return w.full() ? std::string() : w.bytes();
}

}  // namespace vd::frm
