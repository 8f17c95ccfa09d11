// Shared pieces of the statements: the statement table and its fields.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/tables.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "userfiles/model/sal.h"

namespace vd::vdremt::stmt {

// The current table as a statement: its work area, table and prefix
// ("C1"), with its kind made current for the scope (the engine's
// whole-file operations and record buffer work on the current kind).
class Statement {
 public:
  Statement(int area, std::string prefix);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int area() const { return area_; }
  dbf::Table* table() const;
  const std::string& prefix() const { return prefix_; }
  bool customers() const { return prefix_[0] == 'C'; }

  std::string field(const std::string& code) const { return "S" + prefix_ + code; }
  bool has(const std::string& code) const;
  xb::Value get(const std::string& code) const;
  std::string text(const std::string& code) const;  // as stored, "" when not text
  double number(const std::string& code) const;
  // Fields the statement does not have are left out.
  void put(const std::string& code, const xb::Value& v) const;

  // The whole table locked (nothing to do when exclusive); unlock gives
  // back only a lock taken here: an operation that locked the file keeps
  // its lock.
  bool lock();
  void unlock();

 private:
  int area_;
  std::string prefix_;
  bool locked_here_ = false;
  sal::KeepXFile keep_;
};

// The current table when its alias begins with "C" or "F"; otherwise
// name + "() poate fi aplicat numai pentru fisiere F... sau C... !" is
// shown and nullptr returned.
std::unique_ptr<Statement> current_statement(const std::string& name);

// Values by field code, in the order they are written.
using Values = std::vector<std::pair<std::string, xb::Value>>;

// The period fields 00, 01, 08, 081 from the current period.
void period_fields(Values& v);
xb::Date today();

// Appends a row under the statement's lock: the kind's default values
// first, then the values given.  false when no record could be added.
bool append_row(const Statement& s, const Values& v);

// Field readers of another table's current record.
using nl::text_of;
double number_of(dbf::Table* t, std::string_view field);
xb::Date date_of(dbf::Table* t, std::string_view field);
using nl::table_of;

double round2(double v);
bool begins(const std::string& s, const std::string& prefix);
// A fiscal code reduced to its digits when it begins with "RO".
std::string fiscal_key(const std::string& code);

}  // namespace vd::vdremt::stmt
