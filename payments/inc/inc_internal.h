// What the cash documents' files share: buffer values, the open table,
// order-1 keys and the document type's flags.
#pragma once

#include <string>

#include "documents/family/buffer_vars.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::inc {

inline constexpr size_t kJournalWidth = 5;
inline constexpr size_t kSheetWidth = 6;
inline constexpr const char* kInvoices = "MVF  ";
inline constexpr const char* kBalanceType = "SOLD ";
inline constexpr const char* kRevaluationType = "REEV ";

using docbuf::contains;
using docbuf::date;
using docbuf::number;
using docbuf::pad;
using docbuf::set;
using docbuf::text;
using docbuf::trim;

// The open inc (nullptr when not open).
dbf::Table* table();
// Width of a field of the open inc (fallback when absent).
int field_len(const std::string& field, int fallback);
// Fields of the current record.
std::string field_text(dbf::Table* tb, const std::string& field);
double field_number(dbf::Table* tb, const std::string& field);
xb::Date field_date(dbf::Table* tb, const std::string& field);

// The journal and sheet of a key, padded.
std::string journal_key(const std::string& journal);
std::string sheet_key(const std::string& journal, const std::string& sheet);
bool is_balance(dbf::Table* tb);
// Steps over deleted records in the direction given; false at the end.
bool live(dbf::Table* tb, int direction);

// The sub-memo MACHETA of a type's model "A" (journal family fallback).
std::string type_flags(const std::string& journal, const std::string& type);
// The working date (DATACURENTA).
xb::Date working_date();
// Two-digit year of a date.
std::string year2(const xb::Date& d);

}  // namespace vd::inc
