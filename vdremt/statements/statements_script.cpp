// Script adaptors: the partner statements.
#include "framework/data/journal_gate.h"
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

// The statements are emptied and taken again from the partner cards, the
// documents and the partners by their operations (another database's rows
// are merged again from its file): nothing a clerk typed lives only there.
XB_REGISTRATION void register_statement_functions(xb::Registry& r) {
  for (const char* alias : {"f1", "c1"})
    gate::mark_unjournaled(alias, "the statements are taken again from the partner cards and documents by their operations");
  r.add(kFunctions);
}

}  // namespace vd
