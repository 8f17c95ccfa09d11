// Printing user-file records through a document type's printed form.  The
// form's line sections are named after user-file prefixes:
//
//   #INCEPUT          the head, from the record the document starts at
//   #RIND/XX          a line per record of the printed file's group (XX its
//                     own prefix) or per record of file XX related by key
//   #RIND/XX/n        the same, XX read through its index order n
//   #SFIRSIT          the end, from the last record printed
//
// TDOC_PDHM2 prints a document per record or group from the current record
// to the end of the table (the user files' "D" lists); TDOC_CREDPR builds
// the current record's document once and prints it when the caller's
// decision agrees.  Mode "M" builds in memory, "F" writes a work file as
// the document is produced.
#pragma once

#include <string>

#include "platform/xbase/value.h"

namespace vd::vdremt {

// Always true; failures are told to the user and stop the run.
bool TDOC_PDHM2(const std::string& key, const std::string& name, const std::string& mode, const xb::Value& lpi);
// decision: a block given (mode, text or file name) whose logical result
// lets the document print; NIL prints it.  file: the work file to write in
// file mode (kept afterwards), "" for the station's own.
bool TDOC_CREDPR(const std::string& key, const std::string& name, const std::string& mode, const xb::Value& decision,
                 const std::string& file);

}  // namespace vd::vdremt
