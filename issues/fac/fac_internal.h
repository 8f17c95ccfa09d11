// What the issue header's files share: buffer values, texts, the open
// table and the type a document names.
#pragma once

#include <string>

#include "documents/family/buffer_vars.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::fac {

inline constexpr const char* kInvoices = "MVF  ";
inline constexpr const char* kReturns = "MVR  ";
inline constexpr size_t kNumberWidth = 6;
inline constexpr size_t kSeriesWidth = 3;
inline constexpr size_t kNrrsWidth = 12;
// The client field's refusal, also the save's when the client is gone.
inline constexpr const char* kClientMissing = "Client INEXISTENT !";

using docbuf::contains;
using docbuf::date;
using docbuf::number;
using docbuf::pad;
using docbuf::set;
using docbuf::text;
using docbuf::trim;

// The open fac (nullptr when not open).
dbf::Table* table();
// Width of a field of the open fac (fallback when absent).
int field_len(const std::string& field, int fallback);

// Invoices and returns: the journals numbered by series.
bool series_journal(const std::string& journal);
// The buffer's journal, type, number and series, padded.
std::string journal();
std::string type();
std::string doc_number();
std::string series();
std::string nrrs();

// A live fac record under key in order (walks past deleted records whose
// key starts the same); the table's order and record are kept.
bool key_used(int order, const std::string& key);

// The sub-memo of the type's model "A" (journal family fallback).
std::string type_submemo(const std::string& journal, const std::string& type, const std::string& name);

}  // namespace vd::fac
