// What the formula family's files share: the field whose formulas are
// shown (the field editor's buffer), its condition field, the rows of
// cmpf that belong to it, and the texts the listings are made of.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/window.h"

namespace vd::cmpf {

using nl::rt;
using nl::var_text;
using nl::call_named;
using nl::make_private;
using nl::text_of;

inline constexpr int kCondWidth = 30;  // TIPF

// The formulas' table (nullptr when it is not open).
dbf::Table* table();
// The field being edited: CMPS_COMP padded to six.
std::string field_code();
// X_FISEXP padded to two: the export code, or blanks for calculation.
std::string export_code();
bool exporting();
// The rows of the window: field code + export code.
std::string group_key();
std::string row_group(dbf::Table* t);
// A cmpf key of the three parts, padded to their widths.
std::string key_of(std::string_view comp, std::string_view fexp, std::string_view tipf);

// The condition field selecting the formulas shown (for an export, the
// export's own condition column when the editor holds one), from cmps.
struct CondField {
  std::string code;    // trimmed
  int width = kCondWidth;
  std::string rubric;  // RUBR, trimmed; empty none
};
std::optional<CondField> condition_field();
// A condition value for any value of the condition field.
inline std::string any_value() { return std::string(kCondWidth, '~'); }

// Whether a formula of the current x-file compiles.
bool compiles(std::string_view text);
// The room FCALC gives a text: a character column's width; a memo holds
// what a memo field of the tables can.
size_t fcalc_room(dbf::Table* t);

// The formulas may be changed: the field is edited or added and the
// window was not opened to attach the field to windows and lists.
bool changes_allowed();
void set_attach_only(bool on);

// CMPE_GETTITLE: the fifteen export column titles of an export code.
std::vector<std::string> export_titles(std::string_view code, bool with_type);

// Listing texts: lines joined by CR LF.
std::string joined(const std::vector<std::string>& lines);
// A text cut into pieces of a width (one empty piece for an empty text).
std::vector<std::string> pieces(std::string_view text, size_t width);

// The printed forms, a line each: the calculation formulas of a field in
// the complete description and in the formulas list; the formulas of an
// export row under the export's titles.
std::vector<std::string> complete_lines(std::string_view code);
std::vector<std::string> formulas_lines(std::string_view code);
std::vector<std::string> export_lines(const std::vector<std::string>& titles, std::string_view packed);

// The two formula windows under the field form.
Window CMPF_WFILE(bool attach_only);
Window CMPE_WFILE();

// The formula forms for an operation letter (V E A D) over the CMPF_
// buffer.
Window calculation_form(const std::string& op);
Window export_form(const std::string& op);

// OP_CMPF and what it calls.
bool OP_CMPF(const std::string& op, const std::string& sub);
// The window the operations run from (X_WFILE), or none.
Window calling_window();

}  // namespace vd::cmpf

namespace vd {
// VF_CMPF: whether a formula whose key (code + export code + condition
// value) begins with the text exists; it is left current.
bool VF_CMPF(std::string_view key);
}  // namespace vd
