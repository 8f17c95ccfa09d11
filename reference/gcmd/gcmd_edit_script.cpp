// Script bindings of the general-command editor.
#include "reference/gcmd/gcmd_edit.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Only a string argument counts as given; any other type, nil included, leaves that setting as it
// is in WRITE_SEDITORE.
std::optional<std::string> given(Args& a, size_t i) {
  if (a[i].is_string()) return a[i].str();
  return std::nullopt;
}

// The mode is argument 1, or 1 when absent: the internal editor for edit, create for add.
int mode(Args& a) { return static_cast<int>(a.integer(1, 1)); }

Value s_op_gcmd(Args& a) { return Value(OP_GCMD(a.str(1, ""))); }
Value s_view(Args&) { return Value(GCMD_VIEW()); }
Value s_edit(Args& a) { return Value(GCMD_EDIT(mode(a))); }
Value s_add(Args& a) { return Value(GCMD_ADD(mode(a))); }
Value s_delete(Args&) { return Value(GCMD_DELETE()); }
Value s_exp(Args&) { return Value(GCMD_EXP()); }
Value s_print(Args&) { return Value(GCMD_PRINT()); }
Value s_expstr(Args&) { return Value(GCMD_EXPSTR()); }
// A missing text imports "", which gcmd_file_read takes as a script with no headers.
Value s_impstr(Args& a) { return Value(GCMD_IMPSTR(a.str(1, ""))); }
Value s_cmd_ed(Args& a) { return Value(CMD_ED(a.str(1, ""), a.str(2, ""), a.str(3, ""), a.str(4, ""))); }
Value s_cmd_f1(Args& a) { return Value(CMD_F1(a.str(1, ""), a.str(2, ""), a.str(3, ""))); }
// only_if_unset defaults to false, so SET_SEDITORE asks for the editor every time.
Value s_set(Args& a) { return Value(SET_SEDITORE(a.log(1, false))); }
Value s_get(Args& a) { return Value(GET_SEDITORE(a.str(1, ""))); }
Value s_read(Args&) { return Value(READ_SEDITORE()); }
Value s_write(Args& a) { return Value(WRITE_SEDITORE(given(a, 1), given(a, 2), given(a, 3), given(a, 4))); }

// Maps each script name to its binding; each name is the same as the C++ function it calls.
const xb::FunctionEntry kGcmdEditFunctions[] = {
    {"OP_GCMD", s_op_gcmd},         {"GCMD_VIEW", s_view},          {"GCMD_EDIT", s_edit},
    {"GCMD_ADD", s_add},            {"GCMD_DELETE", s_delete},      {"GCMD_EXP", s_exp},
    {"GCMD_PRINT", s_print},        {"GCMD_EXPSTR", s_expstr},      {"GCMD_IMPSTR", s_impstr},
    {"CMD_ED", s_cmd_ed},           {"CMD_F1", s_cmd_f1},           {"SET_SEDITORE", s_set},
    {"GET_SEDITORE", s_get},        {"READ_SEDITORE", s_read},      {"WRITE_SEDITORE", s_write},
};

}  // namespace

XB_REGISTRATION void register_gcmd_edit_functions(xb::Registry& r) { r.add(kGcmdEditFunctions); }

}  // namespace vd
