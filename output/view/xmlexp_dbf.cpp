// A whole table exported as a spreadsheet: one "F" column per field, headed
// by the field's name, through the export of xmlexp.cpp.
#include <string>

#include "output/view/xmlexp.h"
#include "platform/dbf/workareas.h"

namespace vd {

namespace {

// All of this function's codes use the parameter message.
std::string code_message(int code) { return "Cod:" + std::to_string(code) + ".Erorare parametrii!"; }

// The work area asked for, 0 when there is none (code 3 or 4 in err_code).
int area_of(dbf::WorkAreas& wa, const xb::Value& v, int& err_code) {
  const xb::Value& a = v.deref();
  // NIL or a blank string means the current area, which must be in use (code 4).
  if (a.is_nil() || (a.is_string() && a.str().find_first_not_of(' ') == std::string::npos)) {
    if (!wa.used()) err_code = 4;
    return wa.current();
  }
  int area = 0;
  // An alias is trimmed and looked up, and numbers must lie in 1-255; a number outside that range
  // leaves area 0, which gives code 4. Values of other types are code 3.
  if (a.is_string()) area = wa.area_of(a.str().substr(0, a.str().find_last_not_of(' ') + 1));
  else if (a.is_number() && a.n() >= 1 && a.n() <= 255) area = static_cast<int>(a.n());
  else if (!a.is_number()) err_code = 3;
  if (err_code == 0 && (area == 0 || !wa.used(area))) err_code = 4;
  return area;
}

// Columns for the named fields (all when none are named); 0 or a code.
int field_columns(const dbf::Table& t, const xb::Value& fields, xb::Value& columns) {
  const xb::Value& f = fields.deref();
  std::vector<std::string> names;
  // fields must be NIL or an array (code 5).
  if (!f.is_nil() && !f.is_array()) return 5;
  if (f.is_array()) {
    for (const xb::Value& n : f.arr()) {
      const xb::Value& name = n.deref();
      // Each name must be a non-blank string (code 6) naming a field of the table (code 7). It is
      // kept as given, because field_column trims it again.
      if (!name.is_string() || name.str().find_first_not_of(' ') == std::string::npos) return 6;
      if (t.field_index(xb::upper_name(name.str().substr(0, name.str().find_last_not_of(' ') + 1))) < 0) return 7;
      names.push_back(name.str());
    }
  }
  // An empty array also means every field.
  if (names.empty())
    for (const dbf::Field& fd : t.fields()) names.push_back(fd.name);
  columns = xb::Value::array();
  // Eight entries, the fewest read_column accepts: heading the name, kind "F", contents the name,
  // entries 4-7 NIL and wrap false. Type, width and decimals come from the field.
  for (const std::string& n : names)
    columns.arr().push_back(xb::Value::array({xb::Value::array({xb::Value(n)}), xb::Value("F"), xb::Value(n),
                                              xb::Value(), xb::Value(), xb::Value(), xb::Value(), xb::Value(false)}));
  return 0;
}

}  // namespace

bool H_DBF2XLSXML(const xb::Value& file, const xb::Value& area, const xb::Value& fields, std::string& err,
                  const xb::Value& code_page) {
  err.clear();
  const xb::Value& name = file.deref();
  if (!name.is_string() || name.str().find_first_not_of(' ') == std::string::npos) return err = code_message(2), false;
  dbf::WorkAreas& wa = dbf::WorkAreas::of(xb::Runtime::current());
  int code = 0;
  const int n = area_of(wa, area, code);
  if (code) return err = code_message(code), false;
  xb::Value columns;
  if ((code = field_columns(*wa.table(n), fields, columns)) != 0) return err = code_message(code), false;
  const xb::Value& page = code_page.deref();
  // Checked here, with the same pages as known_page, so a bad page is code 8 before any area is
  // selected.
  const bool page_ok = page.is_nil() || (page.is_string() && (page.str().empty() || page.str() == "852" ||
                                                             page.str() == "437" || page.str() == "1250"));
  if (!page_ok) return err = code_message(8), false;
  const int saved = wa.current();
  // F columns read the current table, so the asked area is selected for the export and the
  // previous one restored on return or throw.
  wa.select(n);
  bool ok = false;
  try {
    // The "" phase exports the whole table, here without titles.
    ok = H_EXPXLSXML("", xb::Value::array(), columns, file, err, code_page);
  } catch (...) {
    wa.select(saved);
    throw;
  }
  wa.select(saved);
  return ok;
}

}  // namespace vd
