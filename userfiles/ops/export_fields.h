// The per-field export list of a source kind for an export code, and the
// scope in which CIMP(n) answers for one of its fields.
#pragma once

#include <string>
#include <vector>

#include "userfiles/ops/ops_internal.h"

namespace vd::salops {

struct ExportFormula {
  std::string cond;                     // condition value; "~..." any
  std::vector<std::string> texts[2];    // the two lists, fifteen positions each
  std::vector<xb::Value> blocks[2];     // compiled with the export file current
  bool empty(int list) const;           // list 0 or 1 without any formula
};

struct FieldExport {
  std::string code;   // trimmed
  std::string name;   // DENUM
  int cond_pos = 0;   // table position of the export condition field, 0 none
  int table_pos = 0;  // the field's own
  std::vector<ExportFormula> formulas;  // in cmpf order
};

// The current (source) kind's fields with export formulas for the code, in
// field-code order; export_position is the export file's place in X_FISIERE.
std::vector<FieldExport> export_list(const std::string& code, int export_position);

// While one lives, CIMP answers for the field: pass 1 the row of the list
// chosen, pass 2 the second row from the second list.
class FieldScope {
 public:
  FieldScope(const FieldExport& f, int pass);
  ~FieldScope();
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;
  // After pass 1: the first list was used and the second has formulas.
  bool second_row() const;
};

}  // namespace vd::salops
