// What the sheet print's files share: a sheet as the print walks it, the
// sheet form and the report file.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::incpfila {

// One sheet of a journal in order 1.  Record numbers are 0 when absent.
struct Sheet {
  std::string number;
  uint32_t opening = 0;  // the balance just before the sheet's first record
  std::vector<uint32_t> documents;
  uint32_t balance = 0;  // the sheet's own balance; 0 while it is open
  xb::Date first, last;  // dates of its first and last documents
};

// The sheet's records; an unknown sheet has neither documents nor balance.
// inc's record and order are kept.
Sheet read_sheet(dbf::Table* inc, const std::string& journal, const std::string& sheet);
// Whether the journal holds any record.
bool has_records(dbf::Table* inc, const std::string& journal);
// Whether the journal holds a record of the sheet.
bool sheet_exists(dbf::Table* inc, const std::string& journal, const std::string& sheet);
// The date of the sheet's first record as the form shows it, "???" when
// the sheet is unknown.
std::string sheet_date_text(dbf::Table* inc, const std::string& journal, const std::string& sheet);
// The journal's sheets from first to last, in order.
std::vector<std::string> sheets_between(dbf::Table* inc, const std::string& journal, const std::string& first,
                                        const std::string& last);
// The first and last sheets of the journal holding records dated in the
// month of day.
void month_sheets(dbf::Table* inc, const std::string& journal, const xb::Date& day, std::string& first,
                  std::string& last);

// What the user chose in the form "Listare selectiva - Fila utilizator".
struct Choice {
  std::string journal;  // 5 characters
  std::string model;    // the template's model letter
  std::string first, last;
};
// The form over the proposals in c; false on Esc.
bool ask_sheets(Choice& c);

// The report file of the station: what was printed and what was not.
class Report {
 public:
  Report(const std::string& path, bool range);
  void sheet(const std::string& journal, const std::string& sheet) { line("    " + journal + "/" + sheet); }
  // A line that tells of something not printed; the file is shown at the end.
  void problem(const std::string& text) {
    line(text);
    problems_ = true;
  }
  bool problems() const { return problems_; }
  const std::string& path() const { return path_; }
  void close() { out_.close(); }

 private:
  void line(const std::string& text) { out_ << text << "\r\n"; }
  std::string path_;
  std::ofstream out_;
  bool problems_ = false;
};

// The text of one copy of a sheet through the template key; false (with
// the reason in the report) when the listing is to stop.
bool sheet_text(const std::string& key, const Sheet& s, Report& report, std::string& text);

}  // namespace vd::incpfila
