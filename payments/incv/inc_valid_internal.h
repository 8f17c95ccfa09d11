// What the cash documents' validation, printing and posting files share.
#pragma once

#include <optional>
#include <string>

#include "documents/tdoc/tdoc.h"
#include "goods/stock/doc_valid.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::incvalid {

using docvalid::fdate;
using docvalid::fnum;
using docvalid::get_var;
using docvalid::round_to;
using docvalid::set_var;
using docvalid::var_number;
using docvalid::var_text;

inline constexpr const char* kInvoiceJournal = "MVF  ";

// The type's key of the current inc record: journal (5) + type (5) + the
// model given ('\0': the record's own).
std::string type_key(dbf::Table* inc, char model = '\0');
// The type's layout letters (MACHETA of model "A"); "" when unknown.
std::string type_flags(dbf::Table* inc);

// The settled document of the current inc record: a collection's invoice
// of journal "MVF  " or a payment's goods receipt.  The table is positioned
// on it; nullptr when the record settles nothing or it is not there
// (*missing then tells which).
bool settles(dbf::Table* inc);
bool is_payment(dbf::Table* inc);
dbf::Table* find_settled(dbf::Table* inc, bool* missing = nullptr);
// "Factura INEXISTENTA !" or "Receptie INEXISTENTA !".
std::string missing_text(dbf::Table* inc);

// Revaluation method "2" of invoices (collections) or goods receipts
// (payments).
bool second_method(bool payments);

// The type's page description, with the type current in tdoc; nullopt
// (after the message) when the type does not exist.
std::optional<PageFormat> type_page(const std::string& key);

// Every XI_ variable made private and reset (NIL) in the running scope.
void declare_all();

}  // namespace vd::incvalid
