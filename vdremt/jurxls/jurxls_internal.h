// The spreadsheet journal's pieces: the journal's rows and columns as the
// filling reads them, and the filling itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/xlsx/workbook.h"

namespace dbf {
class Table;
}

namespace vd::vdremt::jurxls {

// A correspondence column of the journal (P_ rows printed in the journal).
struct Column {
  std::string code;  // SP_03, trimmed
  bool split = false;
  std::string name() const;  // "_" + code with "." and "," as "_"
};

struct Journal {
  std::string prefix;  // "T1" .. "T4"
  bool sales = false;
  dbf::Table* table = nullptr;
  int area = 0;
  std::string field(const std::string& code) const { return "S" + prefix + code; }
};

struct Settings {
  std::string period, period_name;
  bool totals = true;
  char list = ',', decimal = '.';
};

// The journal's correspondence columns in their order.
std::vector<Column> columns_of(bool sales);
// The records of the period (all for T1 and T2) in the journal, in the
// order period, TR1, E11, date, number; the table's filter applies.
std::vector<uint32_t> rows_of(const Journal& j, const std::string& period);
// The period's name in L_, "???" when it has none.
std::string period_name(const std::string& code);

// The parameters window; false when the user gave it up.  Only archives
// let the period be chosen.
bool ask_parameters(const std::string& title, bool archive, Settings& s);

struct Outcome {
  int documents = 0, errors = 0;
  std::string missing;  // a required name the template lacks
};
// Fills the workbook; nothing is written when a required name is missing.
Outcome fill(xlsx::Workbook& wb, const Journal& j, const std::vector<uint32_t>& rows,
             const std::vector<Column>& columns, const Settings& s);

}  // namespace vd::vdremt::jurxls
