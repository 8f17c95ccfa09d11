// One document: its head, its line sections in form order and its end,
// built in memory or written piece by piece to a work file, and printed
// through the run's job once per copy.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "documents/journals/template.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "output/view/viewer.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "vdremt/tdocprint/tdocprint_internal.h"
#include "platform/xbase/file_rights.h"

namespace vd::vdremt::tdocprint {

using xb::Value;

namespace {

// These two sections are asked for after each paged section, in this order.
constexpr const char* kPageEnd = "#SFIRSITPAGINA";
constexpr const char* kPageStart = "#INCEPUTPAGINA";

bool prefix_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Only uppercase letters, digits and '_' may make up a line section's prefix.
  return std::isupper(u) || std::isdigit(u) || c == '_';
}

// The form's line sections in the order they stand in it.
std::vector<LineSection> line_sections(Run& r) {
  // The result is empty when the form's template cannot be prepared.
  std::vector<LineSection> out;
  const std::optional<TemplateEntry> entry = prepare_template(nl::rt(), r.key, r.cache);
  if (!entry) return out;
  for (const FormSection& s : entry->form->sections)
    if (std::optional<LineSection> l = line_section(s.name)) out.push_back(*l);
  return out;
}

// The end fits the page as it stands: it is printed there whole, with no
// page end, even when it takes the page's very last row (the printer's
// own fit test keeps that row free, so it is told of one row more while
// the end prints, and the page is turned after it as it would have been).
void produce_end(Run& r) {
  const std::optional<TemplateEntry> entry = prepare_template(nl::rt(), r.key, r.cache);
  const FormSection* end = entry ? entry->form->find("#SFIRSIT") : nullptr;
  if (!end) return;
  PageState page = entry->page;
  const int lines = page.get(kPageLines);
  const int row = page.get(kPageRow);
  // When the end's height or the page length is not known, or the end does not fit below the
  // current row, it is printed with page ends. For example, with 60 lines, row 55 and height 6, 55
  // - 1 + 6 = 60, so the end fits. With row 56 the sum is 61, and it does not.
  if (end->height <= 0 || lines <= 0 || row - 1 + end->height > lines) {
    produce(r, "#SFIRSIT");
    return;
  }
  {
    // The line count is put back when the block is left, including when produce throws Abandoned.
    struct Restored {
      PageState& page;
      int lines;
      ~Restored() { page.set(kPageLines, lines); }
    } restored{page, lines};
    page.set(kPageLines, lines + 1);
    produce(r, "#SFIRSIT", false);
  }
  // In the fitting case, the page is turned after the end's last row: with 60 lines the row
  // becomes 1 once it has passed 60, and the page number goes up by one.
  if (page.get(kPageRow) > lines) {
    page.set(kPageRow, 1);
    page.set(kPageNumber, page.get(kPageNumber) + 1);
  }
}

void open_work_file(Run& r) {
  // "wb" empties any earlier work file. A failure throws Abandoned, which is caught by PRINT_1DOC
  // and BLD_1DOC.
  r.out = xb::rights::open_file(r.work_file, "wb");
  if (r.out) return;
  H_MESERR("Eroare creare fis.man.: " + r.work_file, 0);
  throw Abandoned{};
}

void close_work_file(Run& r) {
  if (r.out) std::fclose(r.out);
  r.out = nullptr;
}

bool print_built(const Value& job, bool file_mode, const std::string& built) {
  // In file mode the job gets the path prefixed by "FILE:", while otherwise the built text itself
  // is passed.
  if (file_mode) return H_PRINTTEXT(job, Value("FILE:" + built), 4, true);
  return H_PRINTMEMO(job, built, 4, true);
}

}  // namespace

std::optional<LineSection> line_section(const std::string& name) {
  // For example, "#RIND/C1/2" gives prefix "C1" with order 2, "#RIND/C1" gives order 0, and
  // "#RIND/c1" is not a line section because of its lowercase prefix.
  if (name.size() < 8 || name.compare(0, 6, "#RIND/") != 0 || !prefix_char(name[6]) || !prefix_char(name[7]))
    return std::nullopt;
  LineSection s{name, name.substr(6, 2), 0};
  if (name.size() >= 10 && name[8] == '/' && std::isdigit(static_cast<unsigned char>(name[9]))) s.order = name[9] - '0';
  return s;
}

Run::~Run() {
  if (out) std::fclose(out);
  // A work file left open is closed, and the aliases the run opened are closed too.
  H_CLOSEALIAS({}, opened);
}

dbf::Table* Run::table() const {
  // A catalog entry of zero or below means no table.
  const int area = catalog_entry(prefix);
  return area > 0 ? nl::areas().table(area) : nullptr;
}

void Run::select() const {
  (void)sal::X_SETFIS(position);
  (void)nl::areas().select(catalog_entry(prefix));
}

std::string type_key(const std::string& key) {
  // Only keys of 6 to 10 characters change: the part before the last six is padded to 5.
  // "AB123456" gives "AB   123456".
  if (key.size() >= 11 || key.size() < 6) return key;
  const size_t journal = key.size() - 6;
  return xb::text::padr(key.substr(0, journal), 5) + key.substr(journal);
}

std::string station_work_file() {
  std::string station = H_STATID();
  // Non-alphanumeric characters of the station id become '_', so "PC-01" names "MANDOCPC_01.TXT"
  // in the tmp catalog's path.
  for (char& c : station)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return catalog_path(catalog_entry("tmp")) + "MANDOC" + station + ".TXT";
}

void WRITE_FILE(Run& r) {
  if (r.text.empty()) return;
  // A run with no open file counts as a failed write.
  const bool ok =
      r.out && std::fwrite(r.text.data(), 1, r.text.size(), r.out) == r.text.size() && std::fflush(r.out) == 0;
  // The text is cleared even when the write fails, so the same piece is never written twice.
  r.text.clear();
  if (ok) return;
  H_MESERR("Eroare creare fisier manevra !", 0);
  throw Abandoned{};
}

void produce(Run& r, const std::string& section, bool paged) {
  const std::vector<std::string> request =
      paged ? std::vector<std::string>{section, kPageEnd, kPageStart} : std::vector<std::string>{section};
  r.text += TDOC_FRMPROCESS(nl::rt(), r.key, request, r.cache);
  // In file mode each piece goes to the work file at once instead of building up in memory.
  if (r.file_mode) WRITE_FILE(r);
}

void build_document(Run& r) {
  nl::rt().assign("FISSURSA", Value(r.prefix));
  (void)sal::SAL_READ();
  produce(r, "#INCEPUT", false);
  if (!r.head_and_end_only) {
    for (const LineSection& s : line_sections(r)) {
      nl::rt().assign("FISSURSA", Value(s.prefix));
      // Sections of the document's own prefix go to PROCESSSRIND and those of any other prefix to
      // PROCESSRIND, with FISSURSA naming the section's prefix while it is produced.
      if (s.prefix == r.prefix)
        PROCESSSRIND(r, s);
      else
        PROCESSRIND(r, s);
    }
  }
  nl::rt().assign("FISSURSA", Value(r.prefix));
  // The document's own kind and area are made current again and its record is re-read, so the end
  // works on the document whatever the line sections left current.
  r.select();
  (void)sal::SAL_READ();
  produce_end(r);
}

bool PRINT_1DOC(Run& r, const Value& job) {
  dbf::Table* t = r.table();
  if (!t) return false;
  const uint32_t start = t->recno();
  // The copy count comes from page value 10, and at least one copy is printed.
  const int copies = std::max(1, r.page.v[10]);
  try {
    for (int copy = 1; copy <= copies; ++copy) {
      // XF_NREX holds the number of the copy being built, since each copy is built again from the
      // start record.
      nl::rt().assign("XF_NREX", Value::num(copy, 0));
      r.text.clear();
      if (r.file_mode) open_work_file(r);
      r.select();
      (void)t->go_to(start);
      build_document(r);
      if (r.file_mode) {
        WRITE_FILE(r);
        close_work_file(r);
      }
      const bool printed = print_built(job, r.file_mode, r.file_mode ? r.work_file : r.text);
      // The work file is erased after each copy is printed.
      if (r.file_mode) (void)H_SAFEERASE(r.work_file, 0);
      r.text.clear();
      // The first copy that fails to print ends the run with false.
      if (!printed) return false;
    }
  } catch (const Abandoned&) {
    // A work file left half written would only be printed by mistake later.
    close_work_file(r);
    if (r.file_mode && std::filesystem::is_regular_file(r.work_file)) (void)H_SAFEERASE(r.work_file, 0);
    r.text.clear();
    return false;
  }
  return true;
}

std::optional<std::string> BLD_1DOC(Run& r, const std::string& file) {
  dbf::Table* t = r.table();
  if (!t) return std::nullopt;
  const uint32_t start = t->recno();
  // An empty file name uses the station's work file.
  if (r.file_mode) r.work_file = file.empty() ? station_work_file() : file;
  r.text.clear();
  std::optional<std::string> built;
  try {
    if (r.file_mode) open_work_file(r);
    build_document(r);
    if (r.file_mode) WRITE_FILE(r);
    // The result is the work file's path in file mode and the built text otherwise. It stays empty
    // when building is abandoned.
    built = r.file_mode ? r.work_file : r.text;
  } catch (const Abandoned&) {
  }
  // Whether or not building succeeded, the file is closed, the text cleared and the document's
  // record made current and re-read.
  close_work_file(r);
  r.text.clear();
  r.select();
  (void)t->go_to(start);
  (void)sal::SAL_READ();
  return built;
}

bool PRINT_EX(Run& r, const Value& job, const std::string& built) {
  const int copies = std::max(1, r.page.v[10]);
  // The copies reuse what was built once, so XF_NREX is not set per copy here.
  for (int copy = 1; copy <= copies; ++copy)
    if (!print_built(job, r.file_mode, built)) return false;
  return true;
}

}  // namespace vd::vdremt::tdocprint
