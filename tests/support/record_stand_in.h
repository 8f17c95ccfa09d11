// The stand-in of a document's record operation in the form tests: the
// form's buffer written to the open table the way the real operation
// would, without the documents' rules behind it.
#pragma once

#include <functional>
#include <string>

#include "framework/data/recbuf.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"

namespace vdtest {

// Op "D" deletes the record of key (order 1), true when there was one;
// any other op writes the buffer of alias over it or a new record, true
// when written.  around(true) and around(false) run before and after the
// write (the buffer's fields joined to the table's and split again).
inline bool write_record(dbf::Table& tb, const xb::Value& key, const std::string& alias, const std::string& op,
                         const std::function<void(bool)>& around) {
  (void)tb.set_order(1);
  const bool found = tb.seek(key, false).ok() && tb.found();
  if (found) (void)tb.lock_record();
  if (op == "D") {
    if (found) (void)tb.mark_deleted();
    (void)tb.unlock();
    return found;
  }
  if (!found) (void)tb.append_blank();
  around(true);
  const bool ok = vd::recbuf_write(xb::Runtime::current(), alias).ok();
  around(false);
  (void)tb.unlock();
  return ok;
}

}  // namespace vdtest
