// What the generated cash documents' three functions share: the table
// opened for the call, the search of the generated record, the closed
// sheet and the journal's before-images.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "payments/incx/inc_ext.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"

namespace vd::incext {

// inc (with tjur and tdoc for the type) opened for the call and given back
// as found: order, filter and record of a table the caller had open, the
// caller's work area; an operation letter of the call's own for the access
// test.  ok() false when inc cannot be opened or the access is refused.
class Handle {
 public:
  explicit Handle(const std::string& op);
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return table_ != nullptr; }
  dbf::Table* table() const { return table_; }
  // The table lock for the rest of the call; already held by the caller
  // counts as obtained.
  bool lock();

 private:
  nl::AreaRestore area_;  // the caller's, selected again last
  xb::Runtime::PrivateScope scope_;
  std::optional<AliasGuard> open_;
  dbf::Table* table_ = nullptr;
  std::unique_ptr<nl::FilterLifted> filter_;
  bool locked_ = false;
};

// Text padded or cut to the width of the table's field.
std::string fit(dbf::Table* t, const std::string& field, const std::string& s);
bool has_letter(const std::string& state, char c);

// Moves to the generated record of d's settled document: in d.journal
// exactly, or by prefix when by_prefix; a manual record with an empty
// state and d.number is taken over unless by_prefix.  false: none.
bool seek_generated(dbf::Table* t, const IncExt& d, bool by_prefix);

// The before-image of a change, into the caller's roll-back journal when
// one runs.
void before_image(uint32_t recno, const char* op);

// The record's fields into d (every argument the cancel and read
// functions give back).
void read_record(dbf::Table* t, IncExt& d);
// The arguments the cancel and read functions give back, emptied.
void reset_out(IncExt& d);

std::string closed_text(const std::string& journal, const std::string& sheet);

// The confirmation form over the buffer of the document (found: the
// generated document already stored, whose number and document date stay);
// false when left with Esc.
bool confirm(bool found);
// A run nobody answers takes the buffer as proposed: the first of the
// form's refusals, if any.
std::optional<std::string> unattended_refusal(bool found);
bool nobody_answers();

}  // namespace vd::incext
