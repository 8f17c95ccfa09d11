// The record buffers of the document headers (receipts, issue documents,
// cash documents): the private variables of one operation, and the
// supplementary fields (those after NB_UPD), their descriptors valued from
// the buffer and their values written back to the record.
#pragma once

#include <span>
#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::docbuf {

// The private variables of one operation on a document; they end with it:
// X_OPER (the operation's letter), the buffer of every field of `alias`,
// the `extra` working variables and, with `lines_op`, X_OPBLOCK, the block
// that runs the lines' operation of that name.
class OperationScope {
 public:
  OperationScope(const std::string& letter, const std::string& alias, std::span<const char* const> extra,
                 const std::string& lines_op = "");

 private:
  xb::Runtime::PrivateScope scope_;
};

// The current record of `alias`'s table `tb` read into the buffer as it
// stands on disk; a save of another station between the fields (the
// record's counter and the buffer's `counter` differ) reads it again, ten
// times at most.  The caller's work area stays selected.
void read_steady(dbf::Table* tb, const std::string& alias, const std::string& counter);

// The descriptors of `alias`'s supplementary fields, each valued from the
// buffer variable `prefix` + its name; the caller's work area stays
// selected.
xb::Value supplementary_descriptors(const std::string& alias, const std::string& prefix);

// The descriptors' values written to the current record of `tb`, each to
// the field at its position; the first failed write is returned.
dbf::Status store_supplementary(dbf::Table* tb, const xb::Value* descriptors);

}  // namespace vd::docbuf
