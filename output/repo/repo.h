// User report forms: listings users add as .FRM files in the forms folder
// (catalogue entry frm).  "Liste utilizator" of a browse offers the forms
// whose names begin with the browse's prefix, and the chosen one prints
// through the normal listing path (print dialog, the browse's filters, a
// grouped report with totals).  The file layout: output/repo/frm.h.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

// Lists the forms of the prefix and prints the chosen one over the browse
// in X_WFILE, with the list code and title given.
bool X_REPO(const std::string& prefix, const std::string& list_code, const std::string& title);

// A value as text: text right-trimmed, numbers without blanks, dates
// "aaaa.ll.zz", logicals "DA"/"NU".
std::string XTR(const xb::Value& v);

namespace repo {

// The forms folder; "" when the catalogue has none.
std::string forms_folder();

// A form offered for a prefix: its name without ".FRM" and its file.
struct FormFile {
  std::string name, path;
};
// The forms of the folder whose names begin with the prefix padded to four
// characters with "_", by name.
std::vector<FormFile> forms_of(const std::string& folder, const std::string& prefix);

// The print job of a form file over the browse (NIL: none) and the
// browse's table; NIL, after saying why, when the file cannot be read or
// is not a sound form.
xb::Value load_form(const FormFile& form, const xb::Value& browse);

// The description a form is offered with: the first non-empty line of its
// page title ("???" when none).
std::string form_description(const xb::Value& job);

}  // namespace repo

void register_repo_functions(xb::Registry& r);

}  // namespace vd
