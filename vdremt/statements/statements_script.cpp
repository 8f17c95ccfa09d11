// Script adaptors: the partner statements.
#include "platform/xbase/runtime.h"
#include "vdremt/statements/statements.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
namespace vt = vdremt;

Value prel_fisaf(Args&) { return Value(vt::PREL_FISAF()); }
Value prel_fisas(Args&) { return Value(vt::PREL_FISAS()); }
Value add_extre(Args& a) { return Value(vt::ADD_EXTRE(a.str(1, ""))); }
Value prel_fisat(Args&) { return Value(vt::PREL_FISAT()); }

const xb::FunctionEntry kFunctions[] = {
    {"PREL_FISAF", prel_fisaf},
    {"PREL_FISAS", prel_fisas},
    {"ADD_EXTRE", add_extre},
    {"PREL_FISAT", prel_fisat},
};

}  // namespace

XB_REGISTRATION void register_statement_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
