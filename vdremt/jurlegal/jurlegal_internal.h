// The legal journal's pieces: its columns as the print engine takes them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace dbf {
class Table;
}

namespace vd::vdremt::jurlegal {

// A column description of P_ for the legal journal.
struct Description {
  std::string code, suffix;
  bool split = false;
  int base_width = 0, tax_width = 0;
  std::vector<std::string> headings;  // seven lines
  std::string split_line;             // the eighth
};

// What the run knows while it prints: the journal, the mode, the running
// number and the rows found with an error mark.
struct Run {
  dbf::Table* table = nullptr;
  std::string prefix;  // "ST1" .. "ST4"
  bool purchases = false, summary = false, payments = false;
  long number = 0, errors = 0;
  // The row whose correspondence is loaded (0 none).
  uint32_t loaded = 0;
};

// The descriptions of a journal ("JC"/"JV") printed, in column order; the
// payment columns' mark ("ZB"/"ZA") sets payments and is not a column.
std::vector<Description> read_descriptions(const std::string& journal, bool* payments);

// The engine's columns (separators between them) and, for each, whether
// it is totalled.
struct Layout {
  xb::Value columns;
  std::vector<bool> totalled;
};
Layout build_layout(const std::shared_ptr<Run>& run, const std::vector<Description>& descriptions);

// Field readers of the journal's current row, by code without the prefix.
std::string field_text(const Run& r, const std::string& code);
double field_number(const Run& r, const std::string& code);
// The payment-line counter M0.
int payment_counter(const Run& r);
// The current row's amounts taken by the correspondences, once a row.
void load_row(Run& r);
// The row's error mark (JC_VERIF / JV_VERIF), after its amounts were
// asked for by the columns.
std::string error_mark(Run& r);

}  // namespace vd::vdremt::jurlegal
