// What the document families' second-station programs share: the messages
// a command met, a run of documents added one after the other, and the
// document "propose" begins and keeps until "save" adds it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/xbase/runtime.h"
#include "ui/window/messages.h"

namespace vdtest {

// The batch messages after the first `seen`, each after `sep`.
inline std::string told_since(size_t seen, const std::string& sep) {
  std::string out;
  for (size_t i = seen; i < vd::batch_lines().size(); ++i) out += sep + vd::batch_lines()[i];
  return out;
}

// `count` documents added by `add_one(i, &number, &why)`: "OK <numbers
// stored>", or "ERR refused after <numbers><why>" at the first refusal.
template <class AddOne>
std::string add_documents(int count, AddOne add_one) {
  std::string numbers;
  for (int i = 0; i < count; ++i) {
    std::string number, why;
    if (!add_one(i, &number, &why)) return "ERR refused after" + numbers + why;
    numbers += " " + number;
  }
  return "OK" + numbers;
}

// The variables of the document "propose" began, kept until "save".
inline std::optional<xb::Runtime::PrivateScope>& kept_document() {
  static std::optional<xb::Runtime::PrivateScope> kept;
  return kept;
}

// A new document's variables begin; the last one kept is given up.
inline void keep_new_document() {
  kept_document().reset();
  kept_document().emplace(xb::Runtime::current());
}

// The kept document added by `save` (X_OPER "A"): "OK <number>" (the
// variable `number`), else "ERR" and the messages shown.
inline std::string save_kept(bool (*save)(), const char* number) {
  if (!kept_document()) return "ERR nothing proposed";
  xb::Runtime& rt = xb::Runtime::current();
  const size_t seen = vd::batch_lines().size();
  rt.assign("X_OPER", xb::Value("A"));
  const bool stored = save();
  const std::string stored_number = rt.eval(number).str();
  kept_document().reset();
  if (stored) return "OK " + stored_number;
  return "ERR" + told_since(seen, " ");
}

}  // namespace vdtest
