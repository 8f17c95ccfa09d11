// What the entries of the document lines (a receipt's lots, an issue
// document's lines) share: the tables they open around their own, and the
// caller's table left on the record handled.
#pragma once

#include <span>
#include <string>

#include "platform/xbase/value.h"

namespace vd::docentry {

// `main`, then each catalogued table of `around` by the default sharing
// and each catalogued one of `shared` in shared mode, then the accounts
// (shared) and the accounting plan's check; false at the first refusal.
// The save list gets what to put back.
bool open_tables(const char* main, std::span<const char* const> around, std::span<const char* const> shared,
                 const xb::Value& save);

// A caller that kept `alias` open comes back on its current record: the
// save list's entry of the alias takes it.
void keep_current(const xb::Value& save, const std::string& alias);

}  // namespace vd::docentry
