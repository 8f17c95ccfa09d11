// The VAT journals' spreadsheet templates: the workbooks the journal
// export fills, with their named columns and headings.
#pragma once

#include <string>
#include <vector>

namespace vdinit {

// Writes the sales (or purchases) template to path, leaving out the names
// in omit (tests of templates that lack one); false when it cannot.
bool write_journal_template(const std::string& path, bool sales, const std::vector<std::string>& omit = {});

}  // namespace vdinit
