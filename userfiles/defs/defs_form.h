// The definition form: the checks of its inputs and the builder its kinds
// lay their rows out with.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "userfiles/defs/defs.h"

namespace vd::defs {

// --- Checks (each the refusal, "" when the value passes) -----------------------
bool compiles(std::string_view formula);
std::string formula_error(std::string_view formula);
// The number of a new definition: allowed for the kind and not used.
std::string number_error(char kind, std::string_view nr);
std::string filter_field_error(std::string_view code);
std::string group_field_error(std::string_view code);
std::string file_window_kind_error(std::string_view letters);
std::string layout_error(std::string_view layout);
bool document_mode();  // TDOC_MODE: lists may be documents
std::string list_kind_error(std::string_view kind, std::string_view name);
std::string density_error(std::string_view density);
std::string page_break_error(std::string_view flag);
std::string export_kind_error(std::string_view kind, std::string_view name);
std::string header_error(std::string_view headers);

// --- The form's rows ----------------------------------------------------------
using Check = std::function<std::string(const std::string& value)>;
using When = std::function<bool()>;

class FormRows {
 public:
  explicit FormRows(std::string op) : op_(std::move(op)) {}
  void say(int row, int col, const std::string& text);
  // An input over the buffer column at (row, col); shown only while the
  // operation is a view or a delete, or when `editable` says so.
  void input(int row, int col, const std::string& field, const std::string& picture, Check check = {},
             xb::Value f1 = {}, When when = {}, bool editable = true);
  // A formula input: it must compile; F1 the formula help with the options.
  void formula(int row, int col, const std::string& field, int shown, const std::string& options, When when = {});
  // Letters with an F1 list of choices (each "X  - text"; the letter typed).
  void letters(int row, int col, const std::string& field, const std::string& picture, Check check,
               std::vector<std::string> choices);
  xb::Value items() { return xb::Value::array(std::move(items_)); }
  int rows() const { return rows_; }
  const std::string& op() const { return op_; }

 private:
  std::string op_;
  xb::Array items_;
  int rows_ = 0;
};

// The rows of each kind after the common ones (from `row` on); the last row used + 1.
int start_end_rows(FormRows& f, int row);
int operation_rows(FormRows& f, int row, bool initial);
int file_window_rows(FormRows& f, int row);
int record_window_rows(FormRows& f, int row);
int list_rows(FormRows& f, int row);
int export_rows(FormRows& f, int row);
// "Numar cimpuri:" and "Latime:", shown only.
int count_rows(FormRows& f, int row);

}  // namespace vd::defs
