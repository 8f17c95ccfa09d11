// The supplementary fields (those after NB_UPD) in the record buffers of
// the document headers (receipts, issue documents, cash documents): their
// descriptors valued from the buffer, and their values written back to
// the record.
#pragma once

#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::docbuf {

// The descriptors of `alias`'s supplementary fields, each valued from the
// buffer variable `prefix` + its name; the caller's work area stays
// selected.
xb::Value supplementary_descriptors(const std::string& alias, const std::string& prefix);

// The descriptors' values written to the current record of `tb`, each to
// the field at its position; the first failed write is returned.
dbf::Status store_supplementary(dbf::Table* tb, const xb::Value* descriptors);

}  // namespace vd::docbuf
