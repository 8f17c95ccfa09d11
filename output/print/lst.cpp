// The list catalogue entry of a listing, the page header from the company
// data and the mark of a filtered listing.
#include "output/print/lst.h"

#include <algorithm>
#include <cctype>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/commands/xsales.h"
#include "output/print/lst_internal.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd {

using xb::Value;

namespace lst {

// Lowers the first character only when it is uppercase and the second is lowercase: "Stoc" becomes
// "stoc", while "TVA" and one-character strings stay as they are.
std::string lower_first(const std::string& s) {
  if (s.size() >= 2 && std::isupper(static_cast<unsigned char>(s[0])) && std::islower(static_cast<unsigned char>(s[1])))
    return static_cast<char>(std::tolower(static_cast<unsigned char>(s[0]))) + s.substr(1);
  return s;
}

// Returns null when the alias has no catalogue entry (area 0) or its area cannot be selected; on
// success that area is left selected.
dbf::Table* select_alias(const std::string& alias) {
  dbf::WorkAreas& wa = dbf::WorkAreas::of(print::rt());
  const int area = catalog_entry(alias);
  if (!area || !wa.select(area).ok()) return nullptr;
  return wa.table(area);
}

// Returns an empty string when the read fails or the field is not text.
std::string field_text(dbf::Table& t, const char* name) {
  Value v;
  return t.get(name, &v).ok() && v.is_string() ? v.str() : std::string();
}

// Returns 0 when the read fails or the field is not numeric.
double field_num(dbf::Table& t, const char* name) {
  Value v;
  return t.get(name, &v).ok() && v.is_number() ? v.n() : 0;
}

namespace {

// The user files' journal of the program, as the user-file saves name it.
std::string listing_journal() {
  // The journal is "JUR_" plus the trimmed application code, or kGoodsJournal when there is no
  // code.
  const Value* v = print::rt().var("H_APPLCODE");
  const std::string appl = v ? trim(print::as_text(*v)) : std::string();
  return appl.empty() ? std::string(kGoodsJournal) : "JUR_" + appl;
}

}  // namespace

ListingUpdate::ListingUpdate(const char* word) {
  // The update is opened only inside a running transaction or when the jrn table is catalogued;
  // otherwise update_ stays empty.
  if (!current_transaction().empty() || catalog_entry("jrn") > 0) update_.emplace(word, listing_journal().c_str());
}

// Records the selected work area; the destructor selects it again and ignores a failed selection.
KeepArea::KeepArea() : area_(dbf::WorkAreas::of(print::rt()).current()) {}
KeepArea::~KeepArea() { (void)dbf::WorkAreas::of(print::rt()).select(area_); }

}  // namespace lst

using lst::trim;

// The folder of the lst catalogue entry plus the trimmed code: " A1 " gives the lists folder
// followed by "A1.LST".
std::string listing_path(const std::string& list_code) {
  return catalog_path(catalog_entry("lst")) + trim(list_code) + ".LST";
}

namespace {

std::string appl_code() {
  const Value* v = print::rt().var("H_APPLCODE");
  return v ? print::as_text(*v) : std::string();
}

// The wider of the odd-page and even-page margin pairs plus the print width. Example: odd margins
// 5+2, even margins 3+3, width 80 give max(7,6)+80 = 87.
int page_width(const Value& job) {
  const int odd = job_int(job, PJ_LEFTODD) + job_int(job, PJ_RIGHTODD);
  const int even = job_int(job, PJ_LEFTEVEN) + job_int(job, PJ_RIGHTEVEN);
  return std::max(odd, even) + job_int(job, PJ_WIDTH);
}

// A new entry (or one that replaces a deleted entry) starts its update
// counter at 0; an existing one raises it.
bool fill_entry(dbf::Table& t, const Value& job, bool fresh) {
  const std::string code = trim(job_text(job, PJ_LISTCODE));
  const std::vector<std::pair<const char*, Value>> fields = {
      {"APPL_CODE", Value(appl_code())},
      {"LISTCODE", Value(code)},
      {"LISTNAME", Value(job_text(job, PJ_TITLE).substr(0, 25))},
      {"LDATE", job_slot(job, PJ_DATE).deref().is_date() ? job_slot(job, PJ_DATE).deref() : Value(xb::Date{})},
      {"LTIME", Value(job_text(job, PJ_TIME))},
      {"PG_WIDTH", Value::num(std::min(page_width(job), 999))},
      {"PG_LEN", Value::num(std::min(job_int(job, PJ_PAGELEN), 9999))},
      {"PG_NB", Value::num(std::min(job_int(job, PJ_PAGE), 99999))},
      {"LPRT", Value(job_text(job, PJ_PRINTERTYPE))},
      {"LPAP", Value(job_text(job, PJ_PAPERTYPE))},
      {"LSEQ", Value::num(static_cast<double>(std::min<size_t>(H_PRINISEQ(job).size(), 9999)))},
  };
  for (const auto& [name, v] : fields)
    if (!vd::nl::disk_ok(t.put(name, v))) return false;
  const int upd = fresh ? 0 : next_nb_upd(static_cast<int>(lst::field_num(t, "NB_UPD")));
  return vd::nl::disk_ok(t.put("NB_UPD", Value::num(upd)));
}

// The entry of the code on order 3, with the check of a broken index.
bool find_entry(dbf::Table& t, const std::string& code) {
  (void)t.set_order(3);
  (void)t.seek(Value(lst::pad(code, 8)), false);
  if (t.eof()) return false;
  if (trim(lst::field_text(t, "LISTCODE")) != code)
    H_END(kEndConfig, "Indecsii fisierului " + catalog_user_name(catalog_entry("lst")) + " distrusi !");
  return true;
}

}  // namespace

// Returns false for a non-job or when lst is not catalogued. The original work area is restored at
// the end by KeepArea.
bool INLIST(const Value& job) {
  if (!is_print_job(job) || !catalog_entry("lst")) return false;
  lst::KeepArea keep;
  AliasGuard guard({"lst"}, "S");
  dbf::Table* t = guard.ok() ? lst::select_alias("lst") : nullptr;
  if (!t) return false;
  const std::string code = trim(job_text(job, PJ_LISTCODE));
  lst::ListingUpdate update("LISTARE");
  if (!update.ok() || !lst::select_alias("lst")) return false;
  bool ok = false;
  // An existing entry is locked by record; a deleted one is recalled and then filled as fresh, so
  // its counter restarts at 0.
  if (find_entry(*t, code)) {
    if (!H_RECLOCK()) return false;
    const bool replaced = t->deleted();
    ok = (!replaced || vd::nl::disk_ok(t->recall())) && fill_entry(*t, job, replaced);
  } else {
    // A new code needs the file lock, and then a second search.
    if (!H_FILLOCK()) return false;
    // Another station may have added the code meanwhile.
    const bool added = !find_entry(*t, code);
    if (added && !H_ADDREC()) {
      update.finish(false);
      (void)lst::select_alias("lst");
      H_UNLOCK();
      return false;
    }
    // A newly added record or a deleted one starts its counter at 0; an existing live entry raises
    // it.
    const bool replaced = added || t->deleted();
    ok = (!t->deleted() || vd::nl::disk_ok(t->recall())) && fill_entry(*t, job, replaced);
  }
  // The commit runs even when the fill failed, and the result is true only if both succeed.
  ok = vd::nl::disk_committed(*t) && ok;
  update.finish(ok);
  (void)lst::select_alias("lst");  // the update's end may leave another area selected
  H_UNLOCK();
  return ok;
}

// --- Page header -------------------------------------------------------------------------

namespace {
// One flag shared by every caller for the life of the program; X_LHEADERI sets it and X_CHEADER
// reads it.
bool& long_header() {
  static bool on = false;
  return on;
}
}  // namespace

// Returns the previous setting, so a call with no argument only reads it.
bool X_LHEADERI(std::optional<bool> on) {
  const bool old = long_header();
  if (on) long_header() = *on;
  return old;
}

// With the long header on, place and "CIF: ..." are joined by ", " and either appended to the name
// or put on a second line. Example: a 20-character name and a 15-character second part need width
// 66; at width 60 two lines result, at width 80 one line.
Value X_CHEADER(int width) {
  const std::string name = trim(print::as_text(X_SOCDATA()));
  Value lines = Value::array({Value(name)});
  if (!long_header()) return lines;
  std::vector<std::string> parts;
  const std::string place = trim(print::as_text(X_SOCDATA("LOCALITATE")));
  const std::string cif = trim(print::as_text(X_SOCDATA("COD_FISCAL")));
  if (!place.empty()) parts.push_back(place);
  if (!cif.empty()) parts.push_back("CIF: " + cif);
  std::string second;
  for (const std::string& p : parts) second += (second.empty() ? "" : ", ") + p;
  if (second.empty()) return lines;
  if (width < static_cast<int>(name.size() + second.size()) + 31) lines.arr().push_back(Value(second));
  else lines.arr()[0] = Value(name + ", " + second);
  return lines;
}

// --- Filtered listings -------------------------------------------------------------------

void X_PRINTTITLE(const Value& job, const Value& w_file) {
  // Each column with filter text adds "heading=filter", or "heading" followed directly by the
  // filter when it starts with <, >, = or #. Example: "Cod=A1 si Pret>10".
  Window w = Window::from(w_file);
  if (!w || !is_print_job(job)) return;
  const Value cols = w.slot(W_ITEMS).deref();
  std::string desc;
  if (cols.is_array())
    for (const Value& c : cols.arr()) {
      const std::string f = trim(print::as_text(print::at(c, FC_FTEXT)));
      if (f.empty()) continue;
      const bool has_op = std::string_view("<>=#").find(f[0]) != std::string_view::npos;
      desc += (desc.empty() ? "" : " si ") + trim(print::as_text(print::at(c, FC_HEADING))) + (has_op ? "" : "=") + f;
    }
  if (desc.empty()) return;
  // The code is cut to 6 characters plus "_S", so it stays within the 8 characters find_entry pads
  // to.
  job_slot(job, PJ_LISTCODE) = Value(trim(job_text(job, PJ_LISTCODE).substr(0, 6)) + "_S");
  job_slot(job, PJ_TITLE) = Value("Sel. " + lst::lower_first(job_text(job, PJ_TITLE)));
  Value& titles = job_slot(job, PJ_TITLES);
  if (!titles.deref().is_array()) return;
  // The description goes into the first nil title slot only; when no slot is nil, no selection
  // line is added.
  for (Value& t : titles.deref().arr())
    if (t.deref().is_nil()) {
      t = constant_block(Value("Selectie: " + desc));
      break;
    }
}

}  // namespace vd
