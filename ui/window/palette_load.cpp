// Loading the colour table, and the palette functions for scripts.
#include <cctype>
#include <cstdlib>
#include <memory>

#include "framework/session/hend.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "ui/window/palette.h"

namespace vd {

namespace {

constexpr const char* kBadTable = "Fisierul Palete de culori absent/eronat !";

// Same order as Palette::colours, so kFields[i] fills colour index i + 2.
const char* const kFields[12] = {"NORMAL", "SELECTED", "UNSELECT", "BRIGHT", "LOCKED",  "BLIND",
                                 "TITLE",  "BORDER",   "ACTBORDER", "HELP",  "WARNING", "ERROR"};

// Trims spaces at both ends and upper-cases ASCII. Non-strings and all-blank strings give "".
std::string trimmed_upper(const xb::Value& v) {
  if (!v.is_string()) return "";
  std::string s = v.str();
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  s = s.substr(b, s.find_last_not_of(' ') - b + 1);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

xb::Value field(dbf::Table& t, const char* name) {
  xb::Value v;
  // A missing field or a failed read gives NIL, so a table without, for example, GROUP still
  // loads.
  if (t.field_index(name) < 0 || !t.get(name, &v).ok()) return {};
  return v;
}

std::string text_field(dbf::Table& t, const char* name) {
  xb::Value v = field(t, name);
  if (!v.is_string()) return "";
  std::string s = v.str();
  // Trims trailing spaces only; an all-blank value becomes empty, because npos + 1 wraps to 0.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One row read from the table, with what decides whether it is loaded.
struct Row {
  Palette palette;
  bool active = false;
  std::string group;
};

std::unique_ptr<dbf::Table> open_colour_table(const std::string& path, const std::string& file) {
  // An empty file name opens nothing, which H_LOADCOLORS treats as a missing table.
  if (file.empty()) return nullptr;
  std::unique_ptr<dbf::Table> t;
  const dbf::TableMode shared_read{false, true};
  // Tries the file name as given first, then path + file.
  if (dbf::Table::open(file + ".DBF", shared_read, &t).ok()) return t;
  std::string dir = path;
  // Adds '/' unless path already ends in either separator; with an empty path, the bare name is
  // tried twice.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  if (dbf::Table::open(dir + file + ".DBF", shared_read, &t).ok()) return t;
  return nullptr;
}

bool read_rows(dbf::Table& t, std::vector<Row>& rows) {
  // Any failure to move through the table fails the whole read; H_LOADCOLORS then ends the
  // program.
  if (!t.go_top().ok()) return false;
  while (!t.eof()) {
    Row r;
    r.palette.name = trimmed_upper(field(t, "PALETTE"));
    for (size_t i = 0; i < 12; ++i) r.palette.colours[i] = text_field(t, kFields[i]);
    xb::Value active = field(t, "ACTIVE");
    // A row is active only when ACTIVE is a logical true.
    r.active = active.is_logical() && active.logical();
    r.group = trimmed_upper(field(t, "GROUP"));
    rows.push_back(std::move(r));
    if (!t.skip(1).ok()) return false;
  }
  return true;
}

std::string os_name() {
  const char* v = std::getenv("H_OS");
  // H_OS takes precedence over OS unless it is unset or empty.
  if (!v || !*v) v = std::getenv("OS");
  return trimmed_upper(xb::Value(v ? v : ""));
}

// On Linux terminals the VGA-COLOR rows replace an active VGA-COLOR1 set,
// except on stations whose user works on a Windows desktop.
std::vector<Palette> choose(const std::vector<Row>& rows) {
  bool has_vga = false, has_vga1 = false;
  for (const Row& r : rows) {
    has_vga = has_vga || r.group == "VGA-COLOR";
    has_vga1 = has_vga1 || (r.group == "VGA-COLOR1" && r.active);
  }
  // Rows A (VGA-COLOR, inactive), B (VGA-COLOR1, active) and C (other, active) give A and C with
  // the swap, and B and C without it.
  const bool swap = has_vga && has_vga1 && os_name() != "LINUX_WP";
  std::vector<Palette> out;
  for (const Row& r : rows) {
    bool take = r.active;
    // With the swap, VGA-COLOR rows are taken even when inactive and VGA-COLOR1 rows are dropped
    // even when active; all other rows follow ACTIVE.
    if (swap && r.group == "VGA-COLOR") take = true;
    if (swap && r.group == "VGA-COLOR1") take = false;
    if (take) out.push_back(r.palette);
  }
  return out;
}

}  // namespace

bool H_LOADCOLORS(const std::string& path, const std::string& file) {
  std::unique_ptr<dbf::Table> t = open_colour_table(path, file);
  if (!t) H_END(kEndConfig, kBadTable);
  std::vector<Row> rows;
  bool read = read_rows(*t, rows);
  (void)t->close();  // read only
  std::vector<Palette> loaded = choose(rows);
  // A failed read, or rows that select no palette, ends the program just like a missing table.
  if (!read || loaded.empty()) H_END(kEndConfig, kBadTable);
  set_palettes(std::move(loaded));
  // Each match calls H_SETPALETTE, so with several palettes named BACKGROUND the last one is
  // current.
  for (size_t i = 0; i < palettes().size(); ++i)
    if (palettes()[i].name == "BACKGROUND") H_SETPALETTE(static_cast<int>(i) + 1);
  return true;
}

// --- Script adaptors -------------------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

Value s_loadcolors(Args& a) { return Value(H_LOADCOLORS(a.str(1, ""), a.str(2, ""))); }

Value s_setpalette(Args& a) {
  Value copy;
  // Defaults to the current number, so a call without arguments changes nothing and only reports
  // the palette through argument 2.
  int prev = H_SETPALETTE(static_cast<int>(a.integer(1, current_palette())), &copy);
  a.set_ref(2, copy);
  return Value::num(prev);
}

Value s_palettenumber(Args& a) {
  // A non-string gives an empty name, which starts the search for an unnamed palette.
  return Value::num(H_PALETTENUMBER(a[1].is_string() ? a.str(1) : std::string()));
}

Value s_setcolor(Args& a) {
  // Without an argument, the colour index is only reported, not changed.
  if (!a.has(1)) return Value::num(current_colour());
  return Value::num(H_SETCOLOR(static_cast<int>(a.integer(1))));
}

Value s_setcursor(Args& a) {
  // -1 is outside the accepted shapes, so the cursor is only queried.
  if (!a.has(1)) return Value::num(H_SETCURSOR(-1));
  return Value::num(H_SETCURSOR(static_cast<int>(a.integer(1))));
}

Value s_scrisunicode(Args&) { return Value(H_SCRISUNICODE()); }
Value s_boxsd(Args&) { return Value(H_BOXSD()); }

const xb::FunctionEntry kPaletteFunctions[] = {
    {"H_LOADCOLORS", s_loadcolors},     {"H_SETPALETTE", s_setpalette},
    {"H_PALETTENUMBER", s_palettenumber}, {"H_SETCOLOR", s_setcolor},
    {"H_SETCURSOR", s_setcursor},       {"H_SCRISUNICODE", s_scrisunicode},
    {"H_BOXSD", s_boxsd},
};

}  // namespace

XB_REGISTRATION void register_palette_functions(xb::Registry& r) { r.add(kPaletteFunctions); }

}  // namespace vd
