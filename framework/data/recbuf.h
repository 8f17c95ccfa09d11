// The record buffer: while a record is viewed or edited its fields live in
// operation-scoped variables named alias + "_" + field (TRAN_NRTRAN,
// GEST_NB_UPD), so forms, validations and scripts work on the copy and the
// table is only touched by the write.  A table's read, write and init
// functions are these three calls; form fields editing the buffer are named
// GETN_ + field.
//
// The variables are assigned as scripts assign: the visible variable of
// that name, else a new PRIVATE of the running operation, which ends with
// it (an operation opens a Runtime::PrivateScope or runs as a script
// procedure).
#pragma once

#include <string>
#include <string_view>

#include "platform/dbf/env/env.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"

namespace vd {

// "TRAN", "nrtran" -> "TRAN_NRTRAN"
std::string buffer_name(std::string_view alias, std::string_view field);
// "codmat" -> "GETN_CODMAT"
std::string get_field_name(std::string_view field);

// Fields of the alias's current record into the buffer.  NotFound when the
// alias is not open.
dbf::Status recbuf_read(xb::Runtime& rt, std::string_view alias);
// The buffer into the current record (the caller holds the lock).  Fields
// without a buffer variable are left as they are; a value the field cannot
// take stops the write with Invalid naming the field.
dbf::Status recbuf_write(xb::Runtime& rt, std::string_view alias);
// Empty values of each field's type: blanks of the width, 0 with the
// field's decimals, the empty date, .F., "" for memos.
dbf::Status recbuf_init(xb::Runtime& rt, std::string_view alias);
// The empty value of one field, as recbuf_init sets it.
xb::Value empty_value(const dbf::Field& f);

// H_RECREAD(cAlias), H_RECWRITE(cAlias), H_RECINIT(cAlias): true when done;
// an alias that is not open, or a value the field cannot take, raises a
// runtime error naming it.
void register_recbuf_functions(xb::Registry& r);

}  // namespace vd
