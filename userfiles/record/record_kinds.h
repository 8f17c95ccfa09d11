// The kind of a record form's field: its built-in check and pick lists.
#pragma once

#include "userfiles/record/record_internal.h"

namespace vd::salrec {

struct KindSupport {
  xb::Value check;  // {|x| ...} true when valid (the refusal left by H_VALID); NIL none
  xb::Value f1;     // F1 pick list, NIL none
  xb::Value f2;     // F2 further pick lists, NIL none
};

// The support of the field at that position (1-based) of the current kind.
KindSupport field_kind(const sal::Field& f, int position);
// The own key field of a built-in code list (L_00 in L_ ...), or prefix +
// "05" of any file when the program has no N_: shown only when editing.
bool own_key_field(const sal::Field& f);

}  // namespace vd::salrec
