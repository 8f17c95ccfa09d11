// Script adaptors of the receipts' packages.
#include "documents/family/doc_script.h"
#include "receipts/tranx/tranx.h"

namespace vd {

namespace {

const xb::FunctionEntry kFunctions[] = {
    {"TRAN_EXPORT", docscript::by_code_journal<TRAN_EXPORT>},
    {"TRAN_IMPORT", docscript::by_code<TRAN_IMPORT>},
    {"TRAN_JIMPORT", docscript::by_code_journal<TRAN_JIMPORT>},
};

}  // namespace

XB_REGISTRATION void register_tranx_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
