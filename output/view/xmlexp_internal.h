// The open spreadsheet export, shared by the xmlexp*.cpp files only.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::xls {

struct Column {
  std::vector<std::string> heading;
  char kind = 'V';        // F, E or V
  std::string contents;   // field name or expression text
  xb::Value value;        // the fixed value of a V column
  char type = 'C';        // D C N L M
  int width = 1;
  int dec = 0;
  std::string format;
  bool wrap = false;
  bool subtotal = false;  // numeric SUBTOTAL formulas
  std::string label;      // text of subtotal and total rows, as given
  bool labelled = false;  // a label text was given
  bool freeze = false;
  double points = 0;
};

struct Title {
  std::string text;
  char align = 'L';
};

struct Export {
  bool open = false;
  char phase = 0;
  std::FILE* f = nullptr;
  std::string file;
  std::vector<Title> titles;
  std::vector<Column> columns;
  int heading_lines = 0;
  long count_pos = -1;    // where the row-count attribute starts
  int rows = 0;           // every row written
  int data_rows = 0;      // rows written after the titles and headings
  int freeze_col = 0;     // 1-based; 0 none
  std::vector<int> groups;
  std::string page = "852";
  // Whether any column has a subtotal entry (a flag or a label).
  bool has_subtotals() const;
};

// An error with its code; thrown inside the export and turned into cErr.
struct Failure {
  int code;
  std::string message;  // set for the messages that are not coded
};

Export& state();
// Writes the text and the line end; a failed write is Failure 301.
void line(const std::string& text);
// Text as XML character data in the export's code page.
std::string xml(const std::string& text);
// Text split into lines of at most 254 characters, trailing blanks removed.
std::vector<std::string> memo_lines(const std::string& text);
std::string join_lines(const std::vector<std::string>& lines);
std::string points(double p);

// A subtotal label as a label row shows it: an expression giving text is
// evaluated when the row is written, so that a label can follow the group.
std::string label_of(const std::string& text);

// Opening: checks, layout, header, titles and headings.
void open_export(const xb::Value& titles, const xb::Value& columns, const xb::Value& file);
// Rows and closing.
void data_row();
void group_start();
void group_end();
void empty_row();
void close_export();

}  // namespace vd::xls
