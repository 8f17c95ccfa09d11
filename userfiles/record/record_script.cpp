// Script adaptors of the user-file engine's record family.
#include "platform/xbase/runtime.h"
#include "userfiles/record/record_ops.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using namespace salrec;

// The first argument truncated to an int when it is a number, else 1; for example 2.7 gives 2, and
// a missing or text argument gives 1.
int mode_arg(Args& a) { return a[1].is_number() ? static_cast<int>(a[1].n()) : 1; }

Value s_sal_view(Args& a) { return Value(SAL_VIEW(opt_text(a, 1), opt_text(a, 2))); }
// Argument 1 is taken by mode_arg, so the two texts come from arguments 2 and 3.
Value s_sal_edit(Args& a) { return Value(SAL_EDIT(mode_arg(a), opt_text(a, 2), opt_text(a, 3))); }
Value s_sal_add(Args& a) { return Value(SAL_ADD(mode_arg(a), opt_text(a, 2), opt_text(a, 3))); }
Value s_sal_delete(Args& a) { return Value(SAL_DELETE(opt_text(a, 1), opt_text(a, 2))); }
Value s_art_init(Args&) { return Value(ART_INIT()); }

Value s_art_calcul(Args& a) {
  // The result is always true, whatever SAL_CALC1 does.
  SAL_CALC1('C', opt_text(a, 1));
  return Value(true);
}

Value s_art_recalcul(Args&) {
  SAL_CALC1('R', "");
  return Value(true);
}

Value s_art_eroare(Args&) { return Value(no_formula_text()); }

Value s_mesajeroare(Args& a) {
  std::string joined;
  // Only a logical true first argument passes true; the messages are joined with ";" and no
  // trailing separator, so {"a","b"} gives "a;b" and an empty list gives "".
  for (const std::string& m : record_messages(a[1].is_logical() && a[1].logical()))
    joined += (joined.empty() ? "" : ";") + m;
  return Value(joined);
}

// SAL_FLD_NO_FRM("INIT", n) / ("ADD", pos) / ("DEL", pos) / ("GET").
Value s_sal_fld_no_frm(Args& a) {
  // Upper-cased, so "init" and "INIT" both match.
  const std::string what = nl::upper(opt_text(a, 1));
  // A non-numeric second argument gives 0, so INIT with no count resets to 0.
  const int n = a[2].is_number() ? static_cast<int>(a[2].n()) : 0;
  if (what == "INIT") no_formula_reset(static_cast<size_t>(n));
  else if (what == "ADD") no_formula_add(n);
  else if (what == "DEL") no_formula_del(n);
  else if (what == "GET") return Value(no_formula_text());
  // An unknown selector does nothing and still returns true.
  return Value(true);
}

// Arguments 1 and 3 are passed on as values, not converted to text.
Value s_val_get(Args& a) { return Value(VAL_GET(a[1], opt_text(a, 2), a[3])); }
Value s_sal_say(Args& a) { return Value(SAL_SAY(a[1].is_number() ? static_cast<int>(a[1].n()) : 0)); }

// X_STRLINE(@cText): the text up to the first ";", the rest left in it.
Value s_x_strline(Args& a) {
  std::string text = opt_text(a, 1);
  // The text left in text after cut_line is written back through the by-reference argument 1.
  std::string line = cut_line(text);
  a.set_ref(1, Value(text));
  return Value(line);
}

const xb::FunctionEntry kFunctions[] = {
    {"SAL_VIEW", s_sal_view},         {"SAL_EDIT", s_sal_edit},
    {"SAL_ADD", s_sal_add},           {"SAL_DELETE", s_sal_delete},
    {"ART_INIT", s_art_init},         {"ART_CALCUL", s_art_calcul},
    {"ART_RECALCUL", s_art_recalcul}, {"ART_EROARE", s_art_eroare},
    {"MESAJEROARE", s_mesajeroare},   {"SAL_FLD_NO_FRM", s_sal_fld_no_frm},
    {"VAL_GET", s_val_get},           {"SAL_SAY", s_sal_say},
    {"X_STRLINE", s_x_strline},
};

}  // namespace

// Makes each name in kFunctions callable from scripts.
XB_REGISTRATION void register_sal_record_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
