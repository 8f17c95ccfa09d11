// What the document families' script adaptors share: lenient readers of
// arguments that may be passed by reference, and the adaptors of the
// package commands (export, import, journal import) that every family
// registers under its own names.
#pragma once

#include <cstddef>
#include <string>

#include "platform/xbase/optional_args.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::docscript {

// Argument i read through a reference; NIL when it was not passed.
inline xb::Value arg(xb::Args& a, size_t i) { return a.count() >= i ? a[i].deref() : xb::Value(); }
// Its text, "" when it is not one.
inline std::string text_arg(xb::Args& a, size_t i) {
  const xb::Value v = arg(a, i);
  return v.is_string() ? v.str() : std::string();
}
// Its number, 0 when it is not one.
inline double num_arg(xb::Args& a, size_t i) {
  const xb::Value v = arg(a, i);
  return v.is_number() ? v.n() : 0;
}

// A package command of a package code: EXPORT(cCode), IMPORT(cCode).
template <bool (*Command)(const std::string&)>
xb::Value by_code(xb::Args& a) {
  return xb::Value(Command(xb::opt_text(a, 1)));
}
// One of a package code and a journal: EXPORT(cCode, cJournal),
// JIMPORT(cCode, cJournal).
template <bool (*Command)(const std::string&, const std::string&)>
xb::Value by_code_journal(xb::Args& a) {
  return xb::Value(Command(xb::opt_text(a, 1), xb::opt_text(a, 2)));
}

}  // namespace vd::docscript
