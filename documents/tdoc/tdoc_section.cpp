// Document types: a section's text checked and stored in the descriptor.
// Typed, outside-edited and imported texts all come through here, so a
// section's status character always tells how its last stored text fared.
#include "documents/accounts/formula.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/template.h"
#include "framework/data/submemo.h"
#include "framework/session/vsolbeg.h"

namespace vd {

namespace {

void mark(std::string& status, std::string_view section, bool passed) {
  const int at = tdoc_status_position(section);
  if (at > 0) status[static_cast<size_t>(at) - 1] = passed ? ' ' : 'X';
}

bool form_passes(const std::string& model, const std::string& formule) {
  return TDOC_VFMSINTAX(xb::Runtime::current(), "", model, formule, 0, 0);
}

// The checks of a section's new text against the descriptor it goes into.
void check_section(const std::string& memo, std::string& status, std::string_view section,
                   const std::string& text) {
  if (std::optional<FormulaKind> kind = formula_kind(section)) {
    mark(status, section, TDOC_VFSINTAX(text, *kind));
  } else if (section == "MODEL") {
    mark(status, "MODEL", form_passes(text, H_GETSUBMEMO(memo, "FORMULE")));
  } else if (section == "FORMULE") {
    // A new field list can break the stored form (a field it names gone).
    const bool passed = check_field_list(xb::Runtime::current(), text, reports_program());
    mark(status, "FORMULE", passed);
    if (passed) mark(status, "MODEL", form_passes(H_GETSUBMEMO(memo, "MODEL"), text));
  }
}

}  // namespace

std::string tdoc_store_section(std::string& descr, std::string& ok, std::string_view section,
                               const std::string& text) {
  std::string memo = descr;
  if (!H_PUTSUBMEMO(memo, section, text)) return "Depasire lungime sir descriptor !";
  std::string status = ok;
  status.resize(10, ' ');
  check_section(memo, status, section, text);
  descr = std::move(memo);
  ok = std::move(status);
  return "";
}

}  // namespace vd
