// The file manager: reading a directory, the columns of its entries, the
// title, and the run loop that opens folders and chooses files.
#include "ui/browse/filemgr.h"

#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>

#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/browse/list_internal.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/input/script_args.h"

namespace vd {

namespace fs = std::filesystem;

namespace {

// Only ASCII a–z are raised; every other byte is kept, so matching ignores case for Latin letters
// alone.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string upper(std::string s) {
  for (char& c : s) c = upper(c);
  return s;
}

// Recursive match. A '*' tries every remaining suffix of the name, starting with an empty match. A
// '?' matches any one character, and other characters compare case-insensitively. Example: for
// "*.DBF" against "a.dbf", the suffix "a.dbf" fails and ".dbf" matches.
bool glob(const char* m, const char* n) {
  for (; *m; ++m, ++n) {
    if (*m == '*') {
      for (const char* k = n;; ++k) {
        if (glob(m + 1, k)) return true;
        if (!*k) return false;
      }
    }
    if (!*n || (*m != '?' && upper(*m) != upper(*n))) return false;
  }
  // The match succeeds only if the name is used up exactly when the mask ends.
  return !*n;
}

}  // namespace

bool mask_matches(const std::string& mask, const std::string& name) {
  // These masks accept every name. This includes names without a dot, which glob would reject for
  // "*.*".
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  return glob(mask.c_str(), name.c_str());
}

// Builds a sort key: the text before the first dot, padded to 9 characters, followed by at most
// three extension characters without the dot. Example: "ab.txt" gives "ab" plus seven spaces plus
// "txt", so names sort by base and then by extension. Longer bases are not cut, and "." and ".."
// come back unchanged.
std::string H_ALIGNEXT(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos || name == "." || name == "..") return name;
  std::string key = name.substr(0, dot);
  if (key.size() < 9) key.resize(9, ' ');
  return key + name.substr(dot + 1, 3);
}

namespace {

// --- Reading the directory -----------------------------------------------------------------

struct Entry {
  std::string name;
  double size = 0;
  xb::Date date;
  // Holds "HH:MM:SS", or stays empty when stat fails.
  std::string time;
  bool folder = false;
};

// Takes the modification time in local time. If stat fails, the entry keeps its default date and
// empty time.
void stamp(const fs::path& p, Entry& e) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return;
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  e.date = xb::Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  e.time = buf;
}

// Compares after lexical normalization, so "/" and "/." both count as the root.
bool is_root(const std::string& folder) { return fs::path(folder).lexically_normal() == fs::path("/"); }

// The entries of a folder: folders (with_folders) and the files matching
// the mask, in the directory's order.
std::vector<Entry> scan(const std::string& folder, const std::string& mask, bool with_folders) {
  std::vector<Entry> out;
  std::error_code ec;
  // An error while opening or advancing the iterator quietly ends the scan, and the entries
  // gathered so far are returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    Entry e;
    e.name = it->path().filename().string();
    e.folder = it->is_directory(ec);
    // Folders are never tested against the mask; they are kept only when with_folders is set.
    // Files are kept only when they match.
    if (e.folder ? !with_folders : !mask_matches(mask, e.name)) continue;
    if (!e.folder) e.size = static_cast<double>(it->file_size(ec));
    stamp(it->path(), e);
    out.push_back(std::move(e));
  }
  return out;
}

bool by_aligned_name(const Entry& a, const Entry& b) { return H_ALIGNEXT(upper(a.name)) < H_ALIGNEXT(upper(b.name)); }

// Adds ".." everywhere except the root. The sort ranks ".." first, then folders, then files.
// Within a group, entries are ordered by the aligned upper-case name.
std::vector<Entry> read_entries(const std::string& folder, const std::string& mask) {
  std::vector<Entry> out = scan(folder, mask, true);
  if (!is_root(folder)) {
    Entry up{"..", 0, {}, "", true};
    stamp(fs::path(folder) / "..", up);
    out.push_back(up);
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    const int ra = a.name == ".." ? 0 : a.folder ? 1 : 2, rb = b.name == ".." ? 0 : b.folder ? 1 : 2;
    return ra != rb ? ra < rb : by_aligned_name(a, b);
  });
  return out;
}

// Produces the script array name, size, date, time and "D" (or "") for folders. With extra, a
// sixth nil slot is appended.
xb::Value entry_value(const Entry& e, bool extra) {
  xb::Array a{xb::Value(e.name), xb::Value::num(e.size), xb::Value(e.date), xb::Value(e.time),
              xb::Value(e.folder ? "D" : "")};
  if (extra) a.push_back(xb::Value());
  return xb::Value::array(std::move(a));
}

// --- Path and mask ---------------------------------------------------------------------------

std::string with_separator(std::string folder) {
  // Appends a trailing separator; an empty folder therefore becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string current_folder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  // Falls back to the root if the working directory cannot be read.
  return with_separator(ec ? "/" : p.string());
}

bool valid_mask(std::string mask) {
  // Wildcards are replaced with a plain letter, so only the structural checks remain: the mask
  // must be non-empty and contain no separator and no NUL.
  std::replace(mask.begin(), mask.end(), '*', 'A');
  std::replace(mask.begin(), mask.end(), '?', 'A');
  return !mask.empty() && mask.find('/') == std::string::npos && mask.find('\0') == std::string::npos;
}

std::pair<std::string, std::string> folder_and_mask(const std::string& given) {
  if (given.empty()) return {current_folder(), "*"};
  std::string folder = given, mask = "*";
  const size_t slash = given.rfind('/');
  const std::string last = slash == std::string::npos ? given : given.substr(slash + 1);
  if (last.find_first_of("*?") != std::string::npos) {
    mask = last;
    folder = slash == std::string::npos ? "." : given.substr(0, slash + 1);
  }
  std::error_code ec;
  fs::path abs = fs::absolute(folder.empty() ? "/" : folder, ec);
  if (ec || !valid_mask(mask) || !fs::is_directory(abs, ec)) return {current_folder(), "*"};
  return {with_separator(abs.lexically_normal().string()), mask};
}

}  // namespace

// --- Entries and columns --------------------------------------------------------------------

namespace {

// One-based access, as script arrays use. Returns a shared static nil when the value is not an
// array or the index is past the end.
const xb::Value& at(const xb::Value& array, size_t i) {
  static const xb::Value nil;
  const xb::Value& a = array.deref();
  return a.is_array() && a.arr().size() >= i ? a.arr()[i - 1].deref() : nil;
}

const xb::Value& entry(const xb::Value& state, int row) { return at(at(state, FM_ENTRIES), static_cast<size_t>(row)); }
std::string entry_name(const xb::Value& e) { return at(e, 1).is_string() ? at(e, 1).str() : ""; }
// An entry is a folder when its fifth slot is a string containing 'D'.
bool entry_folder(const xb::Value& e) { return at(e, 5).is_string() && at(e, 5).str().find('D') != std::string::npos; }
std::string folder_of(const Window& w) { return at(w.slot(W_STATE), FM_FOLDER).is_string() ? at(w.slot(W_STATE), FM_FOLDER).str() : ""; }
std::string mask_of(const Window& w) { return at(w.slot(W_STATE), FM_MASK).is_string() ? at(w.slot(W_STATE), FM_MASK).str() : "*"; }

using CellFn = std::string (*)(const xb::Value& entry, int width);

// The block's first argument is the one-based row. A missing or non-numeric argument gives row 0.
// The formatter receives that row's entry and the fixed width.
xb::Value cell_block(const xb::Value& state, CellFn fn, int width) {
  return native_block([state, fn, width](xb::Runtime&, std::span<xb::Value> a) {
    const int row = a.empty() || !a[0].is_number() ? 0 : static_cast<int>(a[0].n());
    return xb::Value(fn(entry(state, row), width));
  });
}

std::string name_cell(const xb::Value& e, int width) {
  const std::string n = entry_name(e);
  // A name that is too long keeps its end. Example: width 10 and "verylongname.dbf" give "..."
  // followed by the last 7 characters, "ame.dbf". A width of 3 or less yields "..." alone.
  if (static_cast<int>(n.size()) <= width) return n;
  return "..." + n.substr(n.size() - static_cast<size_t>(std::max(width - 3, 0)));
}

std::string size_cell(const xb::Value& e, int) {
  if (entry_folder(e)) return "     dir";
  // Sizes are right-aligned in 8 characters with no decimals.
  return at(e, 2).is_number() ? xb::str_number(at(e, 2).n(), 8, 0) : "";
}

std::string date_cell(const xb::Value& e, int) {
  return at(e, 3).is_date() ? xb::dtoc(at(e, 3).date(), xb::Runtime::current().settings()) : "";
}

std::string time_cell(const xb::Value& e, int) {
  // Cuts "HH:MM:SS" to "HH:MM".
  return at(e, 4).is_string() ? at(e, 4).str().substr(0, 5) : "";
}

std::string centred(const std::string& text, int width) {
  const int before = std::max((width - static_cast<int>(text.size())) / 2, 0);
  // Pads on the left by half the spare width, then kind::fit sizes the result to the width. A
  // 4-character text in 12 columns gets 4 leading spaces.
  return kind::fit(std::string(static_cast<size_t>(before), ' ') + text, width);
}

// The three fixed columns, 8, 10 and 5 wide, plus their three separators take 26 columns. That is
// the amount H_NEWFILEMAN subtracts to get name_width.
xb::Value fileman_columns(const xb::Value& state, int name_width) {
  return xb::Value::array({H_NEWLCOLUMN(xb::Value(centred("Nume", name_width)), cell_block(state, name_cell, name_width)),
                           H_NEWLCOLUMN(xb::Value(" Dimens."), cell_block(state, size_cell, 8)),
                           H_NEWLCOLUMN(xb::Value("   Data   "), cell_block(state, date_cell, 10)),
                           H_NEWLCOLUMN(xb::Value(" Ora "), cell_block(state, time_cell, 5))});
}

// The folder and mask, shortened from the left with "..." at a separator.
std::string title_for(const Window& w) {
  const std::string full = folder_of(w) + mask_of(w);
  const size_t width = static_cast<size_t>(std::max(list::contents_width(w), 4));
  if (full.size() <= width) return full;
  std::string tail = full.substr(full.size() - (width - 3));
  const size_t slash = tail.find('/');
  if (slash != std::string::npos && slash + 1 < tail.size()) tail = tail.substr(slash);
  return "..." + tail;
}

void paint_title(const Window& w) {
  w.set(W_TITLE, xb::Value(title_for(w)));
  // The title is always stored. It is painted on row top+1 only when the window already exists and
  // is framed.
  if (w.life() == kWinNew || !w.framed()) return;
  const int width = list::contents_width(w);
  kind::put(w.num(W_TOP) + 1, list::contents_left(w), centred(title_for(w), width), C_TITLE);
}

// The seventh state slot decides whether each entry gets the extra slot. The entry count goes into
// LP_COUNT. The position resets to row 1, or to 0 when the folder is empty.
void read_into(const Window& w) {
  const xb::Value& state = w.slot(W_STATE);
  const bool extra = at(state, 7).is_logical() && at(state, 7).logical();
  xb::Array list;
  for (const Entry& e : read_entries(folder_of(w), mask_of(w))) list.push_back(entry_value(e, extra));
  const int n = static_cast<int>(list.size());
  kind::set_at(state, FM_ENTRIES, xb::Value::array(std::move(list)));
  kind::set_at(w.slot(W_PARAMS), LP_COUNT, xb::Value::num(n));
  list::set_pos(w, std::min(n, 1), std::min(n, 1));
}

}  // namespace

void H_RESCANFMAN(const Window& w) {
  // Acts only on windows whose kind includes 'd', the flag H_NEWFILEMAN adds. A window not yet
  // shown is read but not redrawn.
  if (!w || !w.has('d')) return;
  read_into(w);
  paint_title(w);
  if (w.life() != kWinNew) HL_REFRALL(w);
}

// --- Creation and the run loop ----------------------------------------------------------------

namespace {

// The three keys that fileman_keys registers as exits returning true.
bool enter_key(int key) { return key == 13 || key == 10 || key == 284; }

xb::Value run_fileman(const Window& w);

xb::Value draw_fileman(const Window& w) {
  // With a mouse, the list's zones are rebuilt. Only the zones with ids "X" and "L" are kept, and
  // the file manager's buttons are added. Without a mouse, a help line is shown instead.
  if (H_MPRESENT()) {
    xb::Array spec;
    const char* buttons[][2] = {{"?", "Help"}, {"f", "Fx"}, {"A", "|<"}, {"U", "<<"}, {"u", "<"}, {"d", ">"},
                                {"D", ">>"}, {"Z", ">|"}, {"S", "Enter"}, {"s", "Alege"}, {"x", "Esc"}};
    for (auto& b : buttons) spec.push_back(kind::array_of({b[0], b[1]}));
    xb::Array kept;
    for (const xb::Value& z : w.mouse_zones().arr())
      if (at(z, Z_ID).is_string() && (at(z, Z_ID).str() == "X" || at(z, Z_ID).str() == "L")) kept.push_back(z);
    w.set(W_MOUSEZONES, H_BLD24MZONES(xb::Value::array(std::move(kept)), xb::Value::array(std::move(spec))));
  } else {
    w.set(W_BOTTOMROW, xb::Value("Shift F1-ajutor, Ctrl Enter sau Enter-acceptare, ESC-revenire"));
  }
  return {};
}

void fileman_keys(const Window& w) {
  kind::set_exit_key(w, 27, "Esc        Revenire fara selectie", xb::Value(false));
  kind::set_exit_key(w, 10, "Ctrl Enter Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, 284, "Alt Enter  Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, 13, "Enter      -pe fisier: revenire cu select.; -pe catalog: vizualiz.catalog", xb::Value(true));
}

}  // namespace

Window H_NEWFILEMAN(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                    const xb::Value& palette, const xb::Value& given) {
  // The path mask comes from the fourth element of given.
  const auto [folder, mask] = folder_and_mask(at(given, 4).is_string() ? at(given, 4).str() : "");
  // Left defaults to 5, and right defaults to the same distance from the right screen edge. The
  // window is at least 41 columns wide. Example: l=5 and r=74 give name_width 74-5-1-26 = 42.
  const int l = left.value_or(5), r = std::max(right.value_or(con::console().screen().max_col() - l), l + 40);
  const int name_width = r - l - 1 - 26;
  // The state holds seven slots. Slots 5 and 6 hold the folder and mask, and slot 7 holds given's
  // sixth element, which read_into tests as the extra-slot flag.
  xb::Value state = xb::Value::array({xb::Value(), xb::Value(), xb::Value(), xb::Value::array(), xb::Value(folder),
                                      xb::Value(mask), at(given, 6)});
  Window w = list::new_list_kind(kind::with_kind(type, 'l') + "d", top, l, bottom, xb::Value(folder + mask), palette,
                                 fileman_columns(state, name_width), xb::Value());
  // The list's own first three state slots are copied before W_STATE is replaced, so the list code
  // still finds them.
  for (size_t i = 1; i <= 3; ++i) kind::set_at(state, i, at(w.slot(W_STATE), i));
  w.set(W_STATE, state);
  w.set(W_PARAMS, xb::Value::array({xb::Value::num(0), xb::Value::num(0), xb::Value::num(0),
                                    xb::Value(folder + mask), xb::Value("")}));
  w.set(W_RUN, kind::window_block(run_fileman, "{|w| H_RUNFILEMAN(w)}"));
  fileman_keys(w);
  read_into(w);
  w.set(W_TITLE, xb::Value(title_for(w)));
  const xb::Value draw_list = w.slot(W_CREATE2);
  // Wraps the list's creation block so the list draws first and draw_fileman then adjusts the
  // zones or the bottom row.
  w.set(W_CREATE2, native_block([draw_list](xb::Runtime& rt, std::span<xb::Value> a) {
    rt.call(draw_list, a);
    return draw_fileman(Window::from(a.empty() ? xb::Value() : a[0]));
  }));
  return w;
}

namespace {

// Opens the current folder (".." its parent) or chooses the current entry;
// true when the choice ends the run.
bool choose(const Window& w, bool open_folders) {
  const ListPos p = list_pos(w);
  const xb::Value& e = entry(w.slot(W_STATE), p.row);
  // An empty list, or a row without an entry, only beeps.
  if (p.count == 0 || !e.is_array()) {
    H_BEEPKEY();
    return false;
  }
  const std::string name = entry_name(e), folder = folder_of(w);
  // A file, or any entry when open_folders is false, stores folder plus name as the choice and
  // ends the run.
  if (!(open_folders && entry_folder(e))) {
    kind::set_at(w.slot(W_PARAMS), FM_CHOSEN, xb::Value(folder + name));
    return true;
  }
  // The folder ends with a separator, so ".." needs parent_path twice. Example: "/a/b/" becomes
  // "/a/b" and then "/a".
  fs::path next = name == ".." ? fs::path(folder).parent_path().parent_path() : fs::path(folder) / name;
  kind::set_at(w.slot(W_STATE), FM_FOLDER, xb::Value(with_separator(next.lexically_normal().string())));
  H_RESCANFMAN(w);
  return false;
}

xb::Value run_fileman(const Window& w) {
  kind::HelpTopic topic(w, "wmenubar");
  kind::ButtonHover hover;
  for (;;) {
    const int key = kind::next_key(w);
    xb::Value exit = kind::exit_key(w, key);
    if (!exit.is_nil()) {
      // The exit action runs first. Only the Enter-type keys go on to choose, and only key 13
      // opens folders; the other two choose a folder itself.
      xb::Value result = kind::run_exit_key(w, exit);
      if (!enter_key(key)) return result;
      if (choose(w, key == 13)) return xb::Value(true);
      continue;
    }
    // Key 1002 is the only key that looks up a zone. Zone "S" opens folders, and "s" chooses the
    // current entry as it is.
    const std::string zone = key == 1002 ? kind::zone_under_mouse(w) : "";
    if (zone == "S" || zone == "s") {
      if (choose(w, zone == "S")) return xb::Value(true);
      continue;
    }
    xb::Value result;
    const list::Step s = list::list_key(w, key, result);
    if (s == list::Step::End) return result;
    if (s == list::Step::Choose && choose(w, true)) return xb::Value(true);
    if (s != list::Step::NotMine) continue;
    // Keys the list does not handle go to hover tracking (1001), pass quietly (0, 1003, 1005) or
    // beep.
    if (key == 1001) {
      hover.moved(w);
    } else if (key != 0 && key != 1003 && key != 1005) {
      H_BEEPKEY();
    }
  }
}

}  // namespace

std::string H_FILEMAN(Coord top, Coord left, Coord bottom, const std::string& path_mask) {
  Window w = H_NEWFILEMAN("", top, left, bottom, std::nullopt, xb::Value("*"),
                          xb::Value::array({xb::Value(), xb::Value(), xb::Value(), xb::Value(path_mask)}));
  const xb::Value result = H_POPUPWINDOW(w);
  // Any popup result other than true gives "". An accepted run returns the stored full path.
  if (!result.is_logical() || !result.logical()) return "";
  return at(w.slot(W_PARAMS), FM_CHOSEN).is_string() ? at(w.slot(W_PARAMS), FM_CHOSEN).str() : "";
}

// --- Directory table --------------------------------------------------------------------------

namespace {

// The table's file as the engine names it: file part in upper case.
std::string dbf_name(const std::string& name) {
  // Only the file part is raised to upper case, and ".DBF" is added unless it is already there.
  // Example: "/tmp/list" gives "/tmp/LIST.DBF".
  const size_t slash = name.rfind('/');
  const size_t file = slash == std::string::npos ? 0 : slash + 1;
  std::string out = name.substr(0, file) + upper(name.substr(file));
  const std::string ext = out.size() >= 4 ? out.substr(out.size() - 4) : "";
  return ext == ".DBF" ? out : out + ".DBF";
}

// The table is made straight from its layout: no structure file goes
// through the shared temporary folder, so stations cannot collide there.
bool dirdbf_open(const std::string& name) {
  // MNAME holds 12 characters, so put_entry cuts longer names to 12.
  const std::vector<dbf::Field> layout = {
      {"MNAME", 'C', 12, 0}, {"MDATE", 'D', 8, 0}, {"MTIME", 'C', 8, 0}, {"MSIZE", 'N', 12, 0}, {"MATTR", 'C', 3, 0}};
  if (!dbf::Table::create(dbf_name(name), layout).ok()) return false;
  return H_NETUSE(name, "E", 5, "Lista director");
}

// A non-logical sort keeps the directory's order, and false sorts by aligned name. True puts the
// newest first: by date, then by time string, both descending. The sorts are stable, so ties keep
// the scan order.
void sort_entries(std::vector<Entry>& entries, const xb::Value& sort) {
  if (!sort.is_logical()) return;
  if (!sort.logical()) {
    std::stable_sort(entries.begin(), entries.end(), by_aligned_name);
    return;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.date != b.date) return b.date < a.date;
    return a.time > b.time;
  });
}

// Stops at the first step that fails and reports false.
bool put_entry(dbf::Table& t, const Entry& e) {
  return t.append_blank().ok() && t.put("MNAME", xb::Value(e.name.substr(0, 12))).ok() &&
         t.put("MDATE", xb::Value(e.date)).ok() && t.put("MTIME", xb::Value(e.time)).ok() &&
         t.put("MSIZE", xb::Value::num(e.size)).ok() && t.put("MATTR", xb::Value(e.folder ? "D" : "")).ok();
}

// Fills the table of the current work area, emptying it first unless keep is set. Without a slash,
// the mask applies to "./". Folders are listed only when attributes contain 'D' in either case.
bool dirdbf_fill(const std::string& path_mask, bool keep, const xb::Value& sort, const std::string& attributes,
                 const xb::Value& filter) {
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
  if (!t || (!keep && !t->zap().ok())) return false;
  const size_t slash = path_mask.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : path_mask.substr(0, slash + 1);
  const std::string mask = slash == std::string::npos ? path_mask : path_mask.substr(slash + 1);
  std::vector<Entry> entries = scan(folder, mask, upper(attributes).find('D') != std::string::npos);
  sort_entries(entries, sort);
  for (const Entry& e : entries) {
    if (filter.is_block()) {
      // The filter block gets the entry's script array, and anything other than true skips that
      // entry.
      const xb::Value ok = eval_action(filter, {entry_value(e, false)});
      if (!ok.is_logical() || !ok.logical()) continue;
    }
    if (!put_entry(*t, e)) return false;
  }
  return t->go_top().ok();
}

}  // namespace

// Phase 1 creates and opens the table, phase 2 fills it (name is then the path mask), and phase 3
// closes it and deletes the file. Any other phase returns false.
bool H_DIRDBF(int phase, const std::string& name, bool keep, const xb::Value& sort, const std::string& attributes,
              const xb::Value& filter) {
  if (phase == 1) return dirdbf_open(name);
  if (phase == 2) return dirdbf_fill(name, keep, sort, attributes, filter);
  if (phase != 3) return false;
  (void)dbf::WorkAreas::of(xb::Runtime::current()).close();  // a listing of the folder, removed next
  std::error_code ec;
  // A failed removal is ignored, and phase 3 still reports true.
  fs::remove(dbf_name(name), ec);
  return true;
}

// --- Script functions --------------------------------------------------------------------------

namespace {

using ui_args::coord;

xb::Value s_H_NEWFILEMAN(xb::Args& a) {
  // Script arguments 7 and 9 supply the palette and the given array; arguments 6 and 8 are not
  // read.
  return H_NEWFILEMAN(a.str(1, ""), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[7], a[9]).value();
}

xb::Value s_H_FILEMAN(xb::Args& a) { return xb::Value(H_FILEMAN(coord(a, 1), coord(a, 2), coord(a, 3), a.str(4, ""))); }

xb::Value s_H_RESCANFMAN(xb::Args& a) {
  H_RESCANFMAN(ui_args::win(a, 1));
  return {};
}

xb::Value s_H_ALIGNEXT(xb::Args& a) { return xb::Value(H_ALIGNEXT(a.str(1))); }
xb::Value s_H_RUNFILEMAN(xb::Args& a) { return run_fileman(ui_args::need_win(a, 1)); }

xb::Value s_H_DIRDBF(xb::Args& a) {
  return xb::Value(H_DIRDBF(static_cast<int>(a.integer(1, 0)), a.str(2, ""), a.log(3, false), a[4], a.str(5, ""), a[6]));
}

// Script names mapped to their wrappers, added to the registry by register_filemgr_functions.
const xb::FunctionEntry kFunctions[] = {
    {"H_DIRDBF", s_H_DIRDBF},
    {"H_NEWFILEMAN", s_H_NEWFILEMAN}, {"H_FILEMAN", s_H_FILEMAN},     {"H_RESCANFMAN", s_H_RESCANFMAN},
    {"H_ALIGNEXT", s_H_ALIGNEXT},     {"H_RUNFILEMAN", s_H_RUNFILEMAN},
};

}  // namespace

XB_REGISTRATION void register_filemgr_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
