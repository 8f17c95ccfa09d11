// Receipts travelling in packages: the export of tran (with its lots
// reachable by the scripts) and the import of receipts and their lots,
// one document per DOC_INCEPUT and one lot per DOC_RIND.
#pragma once

#include <string>

#include "goods/packages/pac.h"
#include "platform/xbase/runtime.h"

namespace vd {

// Export package `code` over tran, limited to the journal (or its family).
bool TRAN_EXPORT(const std::string& code, const std::string& journal = "");
// The unattended entry: the browse's journal variables created.
bool TRAN_IMPORT(const std::string& code);
// The import; with a journal only its documents (and its family's) are
// taken.  false when the import stopped: PAC_ERRMSG says why.
bool TRAN_JIMPORT(const std::string& code, const std::string& journal = "");

void register_tranx_functions(xb::Registry& r);

namespace tranx {

// The tables of both directions, recorded in save; false on any failure.
bool open_tables(const xb::Value& save, bool import);
// Checks and stores the header of the current package document; false
// when its journal is outside the limit.
bool store_header(const std::string& limit);
// Checks and stores one lot of the document.
void store_line();
// The header fields kept over a document's lines.
void begin_import();
// How refusals name a receipt and the fields its forms upper-case.
void judged_like_the_forms(pac::ImportKind& kind);

}  // namespace tranx

}  // namespace vd
