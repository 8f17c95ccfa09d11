// The definitions editor over tfl: operations, windows, lists and exports, their copy, move and clear with the field flags, the counts and the printed list.
#include "platform/xbase/runtime.h"
#include "userfiles/defs/defs.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


char letter(Args& a, size_t i, char none) {
  const std::string t = opt_text(a, i);
  return t.empty() ? none : t[0];
}

int number(Args& a, size_t i) { return a[i].is_number() ? xb::to_int(a[i].n()) : 0; }

std::optional<int> coord(Args& a, size_t i) {
  return a[i].is_number() ? std::optional<int>(xb::to_int(a[i].n())) : std::nullopt;
}

Value s_op_tfl(Args& a) { return Value(defs::OP_TFL(nl::upper(opt_text(a, 1)))); }

// VF_TFL(cKey, @cName, @nNbUpd)
Value s_vf_tfl(Args& a) {
  std::string name;
  int nb_upd = 0;
  const bool found = defs::VF_TFL(opt_text(a, 1), &name, &nb_upd);
  a.set_ref(2, Value(name));
  a.set_ref(3, Value::num(nb_upd));
  return Value(found);
}

// HLP_TFL(nTop, nLeft, nBottom, xMark, cKind): the mark flag a logical or
// the mark itself ("X").
Value s_hlp_tfl(Args& a) {
  const bool mark = a[4].is_logical() ? a[4].logical() : !nl::trim(opt_text(a, 4)).empty();
  return Value(defs::HLP_TFL(coord(a, 1), coord(a, 2), coord(a, 3), mark, letter(a, 5, '2')));
}

Value s_tfl_refr(Args&) { return Value(defs::TFL_REFR()); }
Value s_tfl_afncol(Args& a) { return Value(defs::TFL_AFNCOL(letter(a, 1, ' '), number(a, 2))); }
Value s_tfl_aflat(Args& a) { return Value(defs::TFL_AFLAT(letter(a, 1, ' '), number(a, 2))); }
Value s_tfl_all(Args&) { return Value(defs::TFL_ALL()); }

// TFL_GETS(cOper): the form over the buffer the caller filled.
Value s_tfl_gets(Args& a) {
  const std::string op = nl::upper(opt_text(a, 1));
  if (op != "V" && op != "E" && op != "A" && op != "D") return Value(false);
  return Value(defs::TFL_GETS(op));
}

// TFL_OPER(cAction): "C" copy, "M" move, "G" clear ("COPIERE", "MUTARE", "GOLIRE" too).
Value s_tfl_oper(Args& a) {
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter(a, 1, ' '))));
  if (c != 'C' && c != 'M' && c != 'G') return Value(false);
  return Value(defs::TFL_OPER(c));
}

Value s_tfl_print(Args&) { return Value(defs::TFL_PRINT()); }

const xb::FunctionEntry kFunctions[] = {
    {"OP_TFL", s_op_tfl},         {"VF_TFL", s_vf_tfl},       {"HLP_TFL", s_hlp_tfl},   {"TFL_REFR", s_tfl_refr},
    {"TFL_AFNCOL", s_tfl_afncol}, {"TFL_AFLAT", s_tfl_aflat}, {"TFL_ALL", s_tfl_all},   {"TFL_GETS", s_tfl_gets},
    {"TFL_OPER", s_tfl_oper},     {"TFL_PRINT", s_tfl_print},
};

}  // namespace

XB_REGISTRATION void register_sal_defs_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
