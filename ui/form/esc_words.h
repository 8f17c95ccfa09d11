// The words Esc shows when it leaves a form.
#pragma once

#include <string>

namespace vd {

// For the next form read while the guard lives, instead of "ESC apasat =>
// Abandon": in a loop of new entries Esc is the normal way out and loses
// nothing saved.
class NextEscWords {
 public:
  explicit NextEscWords(std::string words);
  ~NextEscWords();
  NextEscWords(const NextEscWords&) = delete;
  NextEscWords& operator=(const NextEscWords&) = delete;
};

}  // namespace vd
