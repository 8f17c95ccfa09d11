// Script adaptors of the issue documents' packages.
#include "documents/family/doc_script.h"
#include "issues/facx/facx.h"

namespace vd {

namespace {

const xb::FunctionEntry kFunctions[] = {
    {"FAC_EXPORT", docscript::by_code<FAC_EXPORT>},
    {"FAC_IMPORT", docscript::by_code<FAC_IMPORT>},
};

}  // namespace

XB_REGISTRATION void register_facx_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
