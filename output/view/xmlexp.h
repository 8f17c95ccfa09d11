// Spreadsheet export in the XML Spreadsheet 2003 format, written as plain
// text so that no spreadsheet program is needed.
//
// One export at a time per program.  A caller opens it ("<") with titles
// and column descriptors, writes rows ("-"), groups ("[" ... "]") that end
// with SUBTOTAL rows, empty rows ("_"), and closes it (">") with a total
// row; "" exports the whole current table in one call.
//
// XlsColumn, an array of 8 to 10 entries:
//   1 aHeading   heading lines (texts; other entries ignored)
//   2 cKind      "F" field of the current table, "E" expression, "V" value
//   3 xContents  field name, expression text or the value
//   4 cType      D C N L M (required for E and V)
//   5 nWidth     characters
//   6 nDecimals
//   7 cFormat    number format ("" for the type's default)
//   8 lWrap
//   9 xSubtotal  .T. (numeric subtotals) or a label text / expression
//  10 lFreeze    the first column marked splits the sheet vertically
// Title entry: {cText, cAlign "L" | "R" | "C"}.
//
// Error codes (in the message of cErr): 100-139 parameters, 140-199 call
// sequence, 200-299 the file, 300 and up a failed write.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

// cPhase "<", "-", "[", "]", "_", ">" or "".  False with the message in err;
// any failure ends the export and closes its file.
bool H_EXPXLSXML(const std::string& phase, const xb::Value& titles, const xb::Value& columns,
                 const xb::Value& file, std::string& err, const xb::Value& code_page = {});

// The table of work area `area` (alias, number 1-255, or NIL/"" for the
// current one), the named fields (all when empty) each headed by its name.
// The selected area and the record are restored.
bool H_DBF2XLSXML(const xb::Value& file, const xb::Value& area, const xb::Value& fields,
                  std::string& err, const xb::Value& code_page = {});

// Drops an open export, closing its file (tests; a program's restart).
void reset_xls_export();

void register_xmlexport_functions(xb::Registry& r);

}  // namespace vd
