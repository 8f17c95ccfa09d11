// LIST_ANEXE: the contents of an attachments folder as a listing.  The
// folder is read directly (no shell), its entries go into the station's
// work table, and the print engine prints them boxed: folders first, then
// files, each by name.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/mapw.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/dbf/table.h"
#include "ui/form/block.h"

namespace vd {

// Lists folder; error receives why it could not.
bool LIST_ANEXE(const std::string& folder, std::string& error);
XB_REGISTRATION void register_list_anexe(xb::Registry& r);

namespace {

namespace fs = std::filesystem;
using xb::Value;

// One folder entry as listed: size is 0 for folders, and time is the local modification time as
// HH:MM:SS.
struct Entry {
  std::string name;
  bool folder = false;
  double size = 0;
  xb::Date date;
  std::string time;
};

std::vector<Entry> entries_of(const std::string& folder) {
  std::vector<Entry> out;
  std::error_code ec;
  // An error opening the folder is held in ec and yields no entries. Entries that lstat cannot
  // read are skipped.
  for (const fs::directory_entry& d : fs::directory_iterator(folder, ec)) {
    struct stat st {};
    // lstat does not follow links, so a link to a folder is listed as a file with the link's own
    // size.
    if (lstat(d.path().c_str(), &st) != 0) continue;
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    char hms[16];
    std::strftime(hms, sizeof hms, "%H:%M:%S", &tm);
    bool dir = S_ISDIR(st.st_mode);
    out.push_back({d.path().filename().string(), dir, dir ? 0.0 : static_cast<double>(st.st_size),
                   xb::Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), hms});
  }
  // Folders sort before files, and each group sorts by byte-wise name.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  return out;
}

// The station's work table, filled in the listing's order.
bool write_table(const std::string& path, const std::vector<Entry>& rows) {
  // ATRIBUT holds "D" for a folder and is blank otherwise.
  const std::vector<dbf::Field> fields{
      {"NUME", 'C', 100, 0}, {"DIMENSIUNE", 'N', 14, 0}, {"DATA", 'D', 8, 0}, {"ORA", 'C', 8, 0}, {"ATRIBUT", 'C', 1, 0}};
  if (!dbf::Table::create(path, fields).ok()) return false;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {true, false}, &t).ok()) return false;
  for (const Entry& e : rows) {
    bool ok = t->append_blank().ok() && t->put("NUME", Value(e.name)).ok() &&
              t->put("DIMENSIUNE", Value::num(e.size)).ok() && t->put("DATA", Value(e.date)).ok() &&
              t->put("ORA", Value(e.time)).ok() && t->put("ATRIBUT", Value(e.folder ? "D" : "")).ok();
    // The first failed append or put stops the fill; LIST_ANEXE then removes the table.
    if (!ok) return false;
  }
  return t->close().ok();
}

// Groups the integer part by threes from the right: 1234567 gives "1,234,567" and 999 gives "999".
std::string grouped(double n) {
  std::string digits = std::to_string(static_cast<long long>(n));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Cuts to w characters, then pads on the right, or on the left when right is set, which
// right-aligns the text.
std::string pad(std::string s, size_t w, bool right = false) {
  if (s.size() > w) s.resize(w);
  return right ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
}

std::string dmy(const xb::Date& d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  // An empty date gives year 0 and prints as blanks.
  if (y == 0) return std::string(10, ' ');
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, m, y);
  return buf;
}

// A box line is 1+100+1+18+1+10+1+8+1 = 141 characters, and print_listing sets this as the job
// width.
constexpr size_t kName = 100, kSize = 18, kDate = 10, kTime = 8;

// A rule of the box: left, junction and right bytes (code page 852).
std::string rule(char l, char j, char r) {
  const char h = '\xC4';
  return l + std::string(kName, h) + j + std::string(kSize, h) + j + std::string(kDate, h) + j +
         std::string(kTime, h) + r;
}

std::string row(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
  const char v = '\xB3';
  return v + pad(a, kName) + v + pad(b, kSize, true) + v + pad(c, kDate) + v + pad(d, kTime) + v;
}

// The first three lines are the heading (top rule, column titles, separator); each entry gets one
// line, then come the bottom rule and the total count.
std::vector<std::string> listing_lines(const std::vector<Entry>& rows) {
  std::vector<std::string> out{rule('\xDA', '\xC2', '\xBF'), row("Nume fisier/ catalog", "Dimensiune", "Data", "Ora"),
                               rule('\xC3', '\xC5', '\xB4')};
  for (const Entry& e : rows)
    out.push_back(row(e.name, e.folder ? "<DIR>" : grouped(e.size), dmy(e.date), e.time));
  out.push_back(rule('\xC0', '\xC1', '\xD9'));
  out.push_back("Nr.total fisiere/ cataloage: " + std::to_string(rows.size()));
  return out;
}

// The lines, with the table heading again on a page the rows go on to.
void print_lines(const Value& job, const std::vector<std::string>& lines) {
  const std::vector<std::string> heading(lines.begin(), lines.begin() + 3);
  H_NEWPG(job, std::nullopt, true);
  for (size_t i = 0; i < lines.size(); ++i) {
    // When H_NEWPG starts a page before an entry line, the heading is printed again first. This is
    // not done for the heading lines themselves or for the last two lines.
    if (H_NEWPG(job, 1, true) && i >= heading.size() && i + 2 < lines.size())
      for (const std::string& h : heading) {
        print_at(PROW() + 1, H_PGOFFSET(job));
        H_PDEVOUT(Value(h));
      }
    print_at(PROW() + 1, H_PGOFFSET(job));
    // An empty line only moves the print row down.
    if (!lines[i].empty()) H_PDEVOUT(Value(lines[i]));
  }
}

bool print_listing(const std::string& folder, const std::vector<std::string>& lines) {
  NewPrintArgs a;
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(""), Value("Continut catalog anexe"), Value("Catalog anexe: " + X_FILERIGHT(folder, 120)),
                           Value("")});
  Value job = H_NEWPRINT("", "ANXLST", "Continut catalog anexe", a);
  // lines[0] is the top rule, so the job width equals the width of a box line.
  job_slot(job, PJ_WIDTH) = Value::num(static_cast<double>(lines[0].size()));
  // The block receives the job as its first argument and returns false when called without
  // arguments.
  Value body = native_block([lines](xb::Runtime&, std::span<Value> args) {
    if (args.empty()) return Value(false);
    print_lines(args[0], lines);
    return Value(true);
  });
  return X_LIST(job, Value(), body, Value());
}

// Script argument 1 is the folder (empty by default); argument 2, passed by reference, receives
// the error text.
Value s_list_anexe(xb::Args& a) {
  std::string error;
  bool ok = LIST_ANEXE(a.str(1, ""), error);
  a.set_ref(2, Value(error));
  return Value(ok);
}

}  // namespace

bool LIST_ANEXE(const std::string& folder, std::string& error) {
  error.clear();
  std::error_code ec;
  // An empty or missing folder fails with an error message and creates no table.
  if (folder.empty() || !fs::is_directory(folder, ec)) return error = "Catalog anexe inexistent!", false;
  std::vector<Entry> rows = entries_of(folder);
  // The work table lives in the tmp folder and its name carries the station file code; it is
  // removed after printing whether or not the print succeeds. The printed lines are built from the
  // same rows held in memory.
  const std::string table = catalog_path(catalog_entry("tmp")) + "ANXLST" + station_file_code() + ".DBF";
  if (!write_table(table, rows)) {
    fs::remove(table, ec);
    return error = "Fisierul temporar nu s-a putut crea!", false;
  }
  bool ok = print_listing(folder, listing_lines(rows));
  fs::remove(table, ec);
  return ok;
}

XB_REGISTRATION void register_list_anexe(xb::Registry& r) { r.add("LIST_ANEXE", s_list_anexe); }

}  // namespace vd
