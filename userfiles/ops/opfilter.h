// The filter of a running operation (FILC = FILV of its definition): the
// whole-file functions of formulas walk the current user file under it.
#pragma once

#include <string>

#include "platform/xbase/value.h"

namespace vd::sal {

struct Definition;

struct OperationFilter {
  std::string code;   // field code, trimmed; empty: no filter
  xb::Value value;    // the value formula's result
  int order = 0;      // index order of the field, 0 none
  int field_pos = 0;  // the field's table position
};

// XOP_BLD_OBJ("CR") for a definition, ("DEL") drop_operation_filter().
void build_operation_filter(const Definition& d);
void drop_operation_filter();
// The filter of the running operation; nullptr when none is set.
const OperationFilter* operation_filter();

// The walk of the current user file under the filter (every record in the
// current order without one).
void XOP_GOTOP();
bool XOP_EOF();
void XOP_SKIP();
// Whether the current record passes: from_buffer compares the field
// variable, otherwise the table field; true without a filter.
bool XOP_FILTER(bool from_buffer = false);

}  // namespace vd::sal
