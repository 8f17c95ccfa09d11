// Helpers the declaration modules share: the user files they read, opened
// for one scope, and the fields of a table's current record.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "framework/data/tables.h"
#include "framework/data/netlib.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"
#include "reference/partners/d394t.h"

namespace vd::d394t {

// The table of a work area holding the alias (nullptr when none).
using nl::table_of;
// A field of the current record: a text, "" when absent or of another type.
std::string text(dbf::Table* t, std::string_view field);
// A date field (empty when absent).
xb::Date date(dbf::Table* t, std::string_view field);
// The width of a field of the alias's open table (0 when absent).
size_t width(std::string_view alias, std::string_view field);

// A user file for the scope: used as found when open (its order, filter
// and record come back), else opened shared and closed.  Not catalogued
// or not opened: table() is nullptr.
class UserFile {
 public:
  explicit UserFile(const char* alias);
  dbf::Table* table() const { return table_; }

 private:
  std::optional<AliasGuard> guard_;
  dbf::Table* table_ = nullptr;
};

// Visits the records of the table from the top in its current order,
// deleted ones left out, until visit returns false.
template <class Visit>
void each_record(dbf::Table* t, Visit visit) {
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted() && !visit()) return;
}

using xb::text::padr;
using xb::text::rtrim;
using xb::text::trim;

}  // namespace vd::d394t

namespace vd::d394t {

// A country by its code: its name and EU code; false when unknown (the
// tari table open).
bool find_country(const std::string& code, std::string* name, std::string* eu_code);
// A county by its code: its numeric code (two characters) and name; false
// when unknown (the jud table open).
bool find_county(const std::string& code, std::string* number, std::string* name);

// The 15 results of a classification in argument order (4 to 18).
std::array<std::string*, 15> result_slots(Part394& r);

// Whether TXP394 said at its preparation that it classifies the partner.
bool by_command(std::string_view partner);
// Classifies the partner through TXP394 (the tari and jud tables open).
bool classify_by_command(std::string_view partner, std::optional<double> n, xb::Date date, Part394& r);

}  // namespace vd::d394t
