// Small helpers of the cash documents' files: buffer values, the open
// table, order-1 keys and the type's flags.
#include "documents/journals/month.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/submemo.h"
#include "payments/inc/inc_internal.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"

namespace vd::inc {

using nl::catalogued;
using nl::field_of;
using nl::rt;
using nl::table_of;
using nl::text_of;

dbf::Table* table() { return table_of("inc"); }

int field_len(const std::string& field, int fallback) { return nl::field_len(table(), field, fallback); }

std::string field_text(dbf::Table* tb, const std::string& field) { return text_of(tb, field); }

// A value that is not a number reads as 0.
double field_number(dbf::Table* tb, const std::string& field) {
  const xb::Value v = field_of(tb, field);
  return v.is_number() ? v.n() : 0;
}

// A value that is not a date reads as an empty date.
xb::Date field_date(dbf::Table* tb, const std::string& field) {
  const xb::Value v = field_of(tb, field);
  return v.is_date() ? v.date() : xb::Date{};
}

std::string journal_key(const std::string& journal) { return pad(journal, kJournalWidth); }

// Pads the journal to kJournalWidth and the sheet to kSheetWidth, giving the leading part of an
// order-1 key.
std::string sheet_key(const std::string& journal, const std::string& sheet) {
  return journal_key(journal) + pad(sheet, kSheetWidth);
}

bool is_balance(dbf::Table* tb) { return text_of(tb, "TIPIP") == "S"; }

// Skips deleted records in the given direction until a live one or an end is reached. It also
// returns false when a skip fails or the record number is 0.
bool live(dbf::Table* tb, int direction) {
  while (!tb->eof() && !tb->bof() && tb->recno() != 0 && tb->deleted())
    if (!tb->skip(direction).ok()) return false;
  return !tb->eof() && !tb->bof() && tb->recno() != 0;
}

std::string type_flags(const std::string& journal, const std::string& type) {
  if (!catalogued("tdoc") || !catalogued("tjur")) return "";
  AliasGuard open({"tdoc", "tjur"}, "S");
  dbf::Table* types = open.ok() ? table_of("tdoc") : nullptr;
  if (!types) return "";
  return nl::keeping(types, [&] {
    // The lookup key is the padded journal, the type padded to 5, and "A". When no record is
    // found, the flags are empty.
    if (!SR_TDOC(journal_key(journal) + pad(type, 5) + "A")) return std::string();
    const xb::Value descr = field_of(types, "DESCR");
    return descr.is_string() ? H_GETSUBMEMO(descr.str(), "MACHETA") : std::string();
  });
}

xb::Date working_date() {
  // A DATACURENTA variable holding a date takes priority over the DATACURENTA() function.
  if (const xb::Value* v = rt().var("DATACURENTA"); v && v->deref().is_date()) return v->deref().date();
  return DATACURENTA();
}

// Adding 100 and dropping the first digit keeps two digits: 2007 gives "107", which becomes "07".
// An empty date leaves the year at 0 and gives "00".
std::string year2(const xb::Date& d) {
  int y = 0, m = 0, dd = 0;
  if (!d.empty()) d.to_ymd(y, m, dd);
  const std::string s = std::to_string(100 + y % 100);
  return s.substr(1);
}

}  // namespace vd::inc
