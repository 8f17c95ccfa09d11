// The package codes and the functions that run them, by the first five
// characters of the code.  The unattended run and the menus share these
// tables; they differ for receipts and for receipts and payments, whose
// menu functions also take the journal chosen in the browse.
#pragma once

#include <string>
#include <string_view>

namespace vd::pac {

struct PackageKind {
  const char* prefix;       // "INOMM"
  const char* batch_fn;     // run by the unattended program
  const char* menu_fn;      // run from a browse's bar
  bool menu_journal;        // the menu function also takes the journal
};

// The kind of a code (any case), nullptr when its prefix is none of them.
const PackageKind* package_kind(std::string_view code);

}  // namespace vd::pac
