// Script adaptors of the cash packages and of the split and spread
// functions.
#include "documents/family/doc_script.h"
#include "payments/incio/inc_io.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// INC_SUMAMULTIFACTURA(@cNumber, @nSum, @cExpl, @cErr) -> lOk.  Called
// outside the cash table it is an error of the calling script (its error
// handler decides), never the end of the program.
Value fn_sumamulti(Args& a) {
  SplitTotal t;
  const bool ok = INC_SUMAMULTIFACTURA(t);
  if (!ok && t.number.empty()) {
    a.set_ref(4, Value(t.err));
    xb::Error e;
    e.gencode = xb::EG_ARG;
    e.description = t.err;
    e.operation = "INC_SUMAMULTIFACTURA";
    e.can_default = true;
    return xb::Runtime::current().raise(std::move(e));
  }
  if (!t.number.empty() || ok) {
    a.set_ref(1, Value(t.number));
    a.set_ref(2, Value::num(t.sum, 2));
    a.set_ref(3, Value(t.explanation));
  }
  a.set_ref(4, Value(t.err));
  return Value(ok);
}

// H_INCMREPS(cFirm, nSum, dDate, @aAlloc, @nRest, @cErr) -> lOk
Value fn_incmreps(Args& a) {
  std::vector<IncAllocation> rows;
  double rest = 0;
  std::string err;
  bool ok = false;
  if (a[1].is_string() && a[2].is_number() && a[3].is_date())
    ok = H_INCMREPS(a[1].str(), a[2].n(), a[3].date(), rows, rest, err);
  else
    err = "Functia h_IncMRepS - parametri incorecti!";
  if (!ok) {
    a.set_ref(6, Value(err));
    return Value(false);
  }
  xb::Array out;
  for (const IncAllocation& r : rows)
    out.push_back(Value::array({Value(r.kind), Value(r.client), Value(r.initials), Value(r.group), Value(r.type),
                                Value(r.number), Value(r.date), Value::num(r.total, 2), Value::num(r.collected, 2),
                                Value::num(r.allocated, 2)}));
  a.set_ref(4, Value::array(std::move(out)));
  a.set_ref(5, Value::num(rest, 2));
  a.set_ref(6, Value(""));
  return Value(true);
}

const xb::FunctionEntry kFunctions[] = {
    {"INC_EXPORT", docscript::by_code_journal<INC_EXPORT>},
    {"INC_IMPORT", docscript::by_code<INC_IMPORT>},
    {"INC_JIMPORT", docscript::by_code_journal<INC_JIMPORT>},
    {"INC_SUMAMULTIFACTURA", fn_sumamulti},
    {"H_INCMREPS", fn_incmreps},
};

}  // namespace

XB_REGISTRATION void register_inc_io_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
