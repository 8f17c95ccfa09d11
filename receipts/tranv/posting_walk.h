// The walk of a posting run over one table of documents (receipts, issue
// documents, cash documents): from the run's first date while the run's
// criteria let it go on, Esc stopping it, each live document the criteria
// pass handed to its family.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::posting {

struct Walk {
  const char* filter = "";  // the run's criteria function ("FAC_FILTER")
  int order = 2;            // the order keyed by the document's date
  xb::Value start;          // the key of the run's first date
  const char* esc_line = "";  // the list's line when Esc stops the run
  std::function<void()> declare;  // the scripts' variables of each document
  // Asked before the criteria; a document it refuses is passed over.
  std::function<bool(dbf::Table*)> eligible;
  // A document to post (here: its record); false stops the run.
  std::function<bool(dbf::Table*, uint32_t here)> each;
};

// The table's order comes back at the end; false when the run was stopped.
bool walk(dbf::Table* t, const Walk& w);

}  // namespace vd::posting
