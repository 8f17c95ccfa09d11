// The saved catalogue entries of the temporary periods, as the module's
// files share them.
#pragma once

#include <optional>
#include <string>

#include "framework/data/catalog.h"
#include "platform/xbase/value.h"

namespace vd::vdremt::temp {

// One element of H_FILE0 or H_FILE1.
struct Saved {
  std::string alias;  // upper case
  int entry = 0;      // catalogue entry number
  xb::Value value;    // {folder, name, user, indexes, key, mode}
};

// The element of that list ("H_FILE0" / "H_FILE1") for an alias.
std::optional<Saved> saved(const char* list, const std::string& alias);
// The catalogue entry an element describes.
CatalogEntry catalogue_form(const Saved& s);
// Makes the element the live catalogue entry.
void switch_entry(const Saved& s);
// Every saved permanent entry live again.
void restore_permanent();

}  // namespace vd::vdremt::temp

namespace vd::vdremt::temp {

// Creates the table of a temporary element (when it names one) with one
// column per field description of its kind and its indexes, then closes it.
void make_table(const Saved& tmp);
// Appends every record of the alias's permanent table to its open
// temporary table.
void copy_records(const std::string& alias);

}  // namespace vd::vdremt::temp
