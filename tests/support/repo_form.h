// A user report form of one column, the record's number between marks,
// saved in the forms' folder for the tables whose alias begins with the
// prefix: what the report tool then offers and prints.
#pragma once

#include <fstream>
#include <string>

#include "output/repo/frm.h"
#include "output/repo/repo.h"

namespace vd::test {

inline bool save_record_form(const std::string& prefix, const std::string& title) {
  const std::string folder = repo::forms_folder();
  if (folder.empty()) return false;
  frm::Form form;
  form.title = title;
  form.page_width = 80, form.page_len = 60, form.left = 2;
  form.columns = {{10, false, 0, "'#' + LTRIM(STR(RECNO())) + '#'", "Inreg."}};
  std::ofstream out(folder + prefix + "_T.FRM", std::ios::binary);
  out << frm::write(form);
  return static_cast<bool>(out);
}

}  // namespace vd::test
