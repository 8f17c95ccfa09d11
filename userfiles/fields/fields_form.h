// The field form (CMPS_GETS) and the operations that run it.
#pragma once

#include <string>

#include "ui/window/window.h"

namespace vd::cmps {

// What the form is run for.
struct FormMode {
  std::string op;         // X_OPER: "V", "M", "A", "S"
  bool attach = false;    // only the flags and titles editable
  std::string exp = "  ";  // the export code ("E1") whose formulas go with the field, two blanks none
  bool exporting() const { return exp != "  " && !exp.empty(); }
};

// CMPS_GETS: the form over the buffer.
Window CMPS_GETS(const FormMode& m);
// The form run with the formulas window beside it until it is left; the
// buffer is read from (or, adding, made for) the current cmps row.
bool CMPS_VIEW(bool attach, const std::string& exp);
bool CMPS_EDIT(bool attach, const std::string& exp);
bool CMPS_ADD(bool copy);
// The form shown for the deletion of the current field, then its question.
bool CMPS_REMOVE();
// The list name of the current kind.
std::string list_name();

}  // namespace vd::cmps
