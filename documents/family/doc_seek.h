// The checked seek the document tables' lookups share (receipts, their
// lots, issue documents and their lines): the run's SOFTSEEK setting
// holds, and a record found whose key does not begin with the one sought,
// or that is deleted, means the table's indexes are broken.
#pragma once

#include <functional>
#include <string>

#include "platform/dbf/table.h"

namespace vd::docseek {

// Seeks `key` in order `order` of `alias`'s table (false when it is not
// open).  Broken indexes end the program.  Not found without a soft seek,
// the record stays where it was.  `on_record` (found, soft) runs on the
// record reached before the table's order and the caller's work area come
// back.
bool checked_seek(const std::string& alias, int order, const std::string& key,
                  const std::function<void(dbf::Table*, bool found, bool soft)>& on_record = {});

}  // namespace vd::docseek
