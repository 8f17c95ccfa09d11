// Document types: a section's text checked and stored in the descriptor.
#include "documents/formula.h"
#include "documents/tdoc.h"
#include "framework/submemo.h"

namespace vd {

std::string tdoc_store_section(std::string& descr, std::string& ok, std::string_view section,
                               const std::string& text) {
  std::string memo = descr;
  if (!H_PUTSUBMEMO(memo, section, text)) return "Depasire lungime sir descriptor !";
  std::string status = ok;
  status.resize(10, ' ');
  if (std::optional<FormulaKind> kind = formula_kind(section)) {
    const size_t at = static_cast<size_t>(tdoc_status_position(section)) - 1;
    status[at] = TDOC_VFSINTAX(text, *kind) ? ' ' : 'X';
  }
  descr = std::move(memo);
  ok = std::move(status);
  return "";
}

}  // namespace vd
