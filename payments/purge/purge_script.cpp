// The script name of the purge of old documents.
#include "payments/purge/purge.h"

namespace vd {

namespace {

xb::Value fn_delmarfam(xb::Args&) { return xb::Value(DELMARFAM()); }

const xb::FunctionEntry kFunctions[] = {{"DELMARFAM", fn_delmarfam}};

}  // namespace

XB_REGISTRATION void register_purge_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
