// The two entry points: a listing of documents from the current record to
// the end of the table, and the current record's document built once for
// the caller to decide upon.
#include "documents/journals/template.h"
#include "documents/tdoc/tdoc_rec.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/submemo.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"
#include "userfiles/defs/defs.h"
#include "userfiles/filewin/filewin.h"
#include "userfiles/model/sal.h"
#include "vdremt/tdocprint/tdocprint.h"
#include "vdremt/tdocprint/tdocprint_internal.h"

namespace vd::vdremt {

using xb::Value;
using namespace tdocprint;

namespace {

xb::Runtime& rt() { return nl::rt(); }

// The tables a run opens and the caller's place, given back on every path.
class Opened {
 public:
  explicit Opened(AliasList aliases) : ok_(H_USEALIAS(aliases, save_, "SR")) {}
  ~Opened() {
    H_CLOSEALIAS({}, save_);
    (void)nl::areas().select(keep_.area());
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  bool ok() const { return ok_; }

 private:
  nl::AreaRestore keep_;
  sal::KeepXFile kind_;
  Value save_ = Value::array();
  bool ok_;
};

// The printed file's record, given back at the end of the run.  A list
// run opens the table anew (its temporary order goes): it is found again
// by its work area.
class RecordKept {
 public:
  explicit RecordKept(const Run& r) : area_(catalog_entry(r.prefix)), at_(r.table() ? r.table()->recno() : 0) {}
  ~RecordKept() {
    if (dbf::Table* t = nl::areas().table(area_)) (void)t->go_to(at_);
  }
  RecordKept(const RecordKept&) = delete;
  RecordKept& operator=(const RecordKept&) = delete;

 private:
  int area_;
  uint32_t at_;
};

Value type_field(const char* name) {
  dbf::Table* t = nl::areas().table(catalog_entry("tdoc"));
  Value v;
  if (!t || !t->get(name, &v).ok()) return Value();
  return v;
}

std::string descriptor() {
  const Value v = type_field("DESCR");
  return v.is_string() ? v.str() : std::string();
}

// The run over the current user file; false when there is none.
bool start_run(Run& r, const std::string& key) {
  const std::optional<sal::Kind> kind = sal::current_kind();
  if (!kind || kind->prefix.empty() || !sal::current_table()) return false;
  r.key = type_key(key);
  r.prefix = kind->prefix;
  r.position = kind->position;
  return true;
}

// The list row that groups the records: prefix and number from the key.
void find_list(Run& r) {
  if (r.key.size() < 9 || catalog_entry("tfl") == 0 || !nl::areas().used(catalog_entry("tfl"))) return;
  r.list = sal::find_definition(r.key.substr(5, 2), '5', r.key.substr(7, 2));
}

Value new_job(const Run& r, const std::string& name, const Value& lpi) {
  Value job = tdoc_print_job(r.page, "", name, "Document: " + r.key);
  if (lpi.is_number()) job_slot(job, PJ_LPI) = Value::array({Value::num(lpi.n()), Value("")});
  return job;
}

void clear_fields() {
  (void)sal::CMPS_BLDCMPLIST();
  sal::create_buffer();
}

// Esc pressed before (silently) or now (told) ends the listing.
bool stopped() {
  con::Console* c = con::current_console();
  if (!c) return false;
  if (c->lastkey() == con::K_ESC) return true;
  if (c->nextkey() != con::K_ESC) return false;
  c->inkey(con::Wait::none());
  H_MESWAR("Listare intrerupta !", 1);
  return true;
}

bool PRINT_DOCS(Run& r, const Value& job) {
  dbf::Table* t = r.table();
  if (!t) return false;
  clear_fields();
  if (t->eof()) {
    r.head_and_end_only = true;
    return PRINT_1DOC(r, job);
  }
  // A document with group lines leaves the table on its group's last
  // record: the next document starts at the next group.
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (stopped() || !PRINT_1DOC(r, job)) return false;
    r.select();
  }
  return true;
}

std::string key_part(const std::string& key, size_t from, size_t n) {
  return key.size() > from ? key.substr(from, n) : "";
}

}  // namespace

bool TDOC_PDHM2(const std::string& key, const std::string& name, const std::string& mode, const Value& lpi) {
  xb::Runtime::PrivateScope scope(rt());
  Run r;
  if (!start_run(r, key)) return true;
  RecordKept record(r);
  Opened tables({"tdoc", "tjur"});
  if (!tables.ok()) return true;
  if (!SR_TDOC(r.key) || !(type_field("DESCH").is_logical() && type_field("DESCH").logical())) {
    H_MESERR("Tip document: " + r.key + " INEXISTENT/INCHIS !", 0);
    return true;
  }
  TDOC_READ();
  r.page = tdoc_page_format(H_GETSUBMEMO(descriptor(), "PgDescr:"));
  r.file_mode = xb::text::upper_ascii(mode).starts_with("F");
  r.work_file = station_work_file();
  find_list(r);
  rt().make_private("FISSURSA", Value(r.prefix));
  rt().make_private("XF_NREX", Value::num(1, 0));
  const Value job = new_job(r, name, lpi);
  r.select();
  Run* run = &r;
  const Value body =
      native_block([run](xb::Runtime&, std::span<Value> a) { return Value(!a.empty() && PRINT_DOCS(*run, a[0])); },
                   "{|o| PRINT_DOCS(o)}");
  (void)X_HFLIST(job, Value(), body, Value());
  return true;
}

namespace {

bool types_in_use() {
  const Value* fil = rt().var("FIL_TDOC");
  const Value* mode = rt().var("TDOC_MODE");
  return fil && fil->deref().is_number() && mode && mode->deref().is_logical() && mode->deref().logical();
}

// Whether the form has the printed file's own group section.
bool has_group(Run& r) {
  const std::optional<TemplateEntry> entry = prepare_template(rt(), r.key, r.cache);
  return entry && entry->form->find("#RIND/" + r.prefix) != nullptr;
}

// The document of the record at entry, built through the list when the
// form groups the file's records (its filter and order first).
std::optional<std::string> build(Run& r, bool grouped, const std::string& file) {
  if (!grouped) return BLD_1DOC(r, file);
  dbf::Table* t = r.table();
  const uint32_t at = t->recno();
  std::optional<std::string> built;
  Run* run = &r;
  const Value action = native_block(
      [run, at, &built, file](xb::Runtime&, std::span<Value>) {
        run->select();
        (void)run->table()->go_to(at);
        built = BLD_1DOC(*run, file);
        return Value(true);
      },
      "{|| BLD_1DOC()}");
  (void)filewin::SAL_PRINT(r.list ? r.list->number : key_part(r.key, 7, 2), 0, action);
  r.select();
  return built;
}

bool decided(const Value& decision, const std::string& mode, const std::string& built) {
  if (!decision.is_block()) return true;
  std::vector<Value> args{Value(mode), Value(built)};
  const Value v = rt().call(decision, std::span<Value>(args)).deref();
  return !(v.is_logical() && !v.logical());
}

}  // namespace

bool TDOC_CREDPR(const std::string& key, const std::string& name, const std::string& mode, const Value& decision,
                 const std::string& file) {
  if (!types_in_use()) {
    H_MESERR("Optiunea: Gestionare tipuri de documente - nu este activa", 0);
    return true;
  }
  xb::Runtime::PrivateScope scope(rt());
  Run r;
  if (!start_run(r, key)) return true;
  RecordKept record(r);
  Opened tables({"tdoc", "tjur", "tfl"});
  if (!tables.ok()) return true;
  if (!SR_TDOC(r.key)) {
    H_MESERR("Tip document: " + r.key + " INEXISTENT !", 0);
    return true;
  }
  TDOC_READ();
  r.page = tdoc_page_format(H_GETSUBMEMO(descriptor(), "PgDescr:"));
  r.file_mode = xb::text::upper_ascii(mode).find('F') != std::string::npos;
  const bool grouped = has_group(r);
  const std::string number = key_part(r.key, 7, 2);
  if (grouped && !defs::VF_TFL(key_part(r.key, 5, 2) + "5" + number, nullptr, nullptr)) {
    H_MESERR("Lista nr. " + number + " nu este definita pentru fisierul " + r.prefix + " !", 0);
    return true;
  }
  find_list(r);
  rt().make_private("FISSURSA", Value(r.prefix));
  rt().make_private("XF_NREX", Value::num(1, 0));
  const Value job = new_job(r, name, Value());
  r.select();
  clear_fields();
  const std::optional<std::string> built = build(r, grouped, file);
  if (built && decided(decision, mode, *built)) {
    Run* run = &r;
    const std::string doc = *built;
    const Value body = native_block(
        [run, doc](xb::Runtime&, std::span<Value> a) { return Value(!a.empty() && PRINT_EX(*run, a[0], doc)); },
        "{|o| PRINT_EX(o)}");
    (void)X_HFLIST(job, Value(), body, Value());
  }
  if (r.file_mode && !r.work_file.empty() && r.work_file != file) (void)H_SAFEERASE(r.work_file, 0);
  return true;
}

}  // namespace vd::vdremt
