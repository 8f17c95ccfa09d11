// The record buffer's shared steps.
#pragma once

#include <string>

#include "documents/family/doc_buffer.h"
#include "platform/xbase/runtime.h"

namespace vd::inc {

// What is still due on the buffer's settled document (INC_DE...).
void note_due();
// The allocation's amounts at 0.
void note_allocation();
// INC_CONTIT and CENTD_DENUM.
void note_names();
// INC_CS from the table's supplementary fields and their INC_ variables.
void load_supplementary();
// The rate of a currency on a date: revaluation for type "REEV ", else
// operation; 0 without the rates' table or for lei.
double rate_of(const std::string& currency, const std::string& type, const xb::Date& when);

}  // namespace vd::inc

namespace vd::inc {

// The private variables of one operation on a cash document (X_OPER, the
// buffer and its working variables); they end with it.
class BufferScope {
 public:
  explicit BufferScope(const std::string& op);

 private:
  docbuf::OperationScope scope_;
};

}  // namespace vd::inc
