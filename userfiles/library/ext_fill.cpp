// Filling the current user file from an outside table or a text file: each
// row starts from the initialised buffer, takes the formulas' values and is
// written; emptied first, the file's deleted records are used again before
// new ones are appended.
#include <filesystem>
#include <fstream>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"
#include "userfiles/library/tfld.h"
#include "userfiles/model/sal.h"

namespace vd::lib {

namespace {

using xb::Args;

// The rows written into the current user file, under its file lock.
class RowWriter {
 public:
  explicit RowWriter(bool empty_first) : t_(current_or_end()) {
    const nl::AreaRestore keep;
    (void)nl::areas().select(sal::X_FIL());
    locked_ = t_.exclusive() || H_FILLOCK();
    if (!locked_ || !empty_first) return;
    // Shared, only what the file shows (its working period) is emptied.
    locked_ = empty_records(t_);
    collect_deleted();
  }
  ~RowWriter() {
    if (!t_.exclusive()) (void)t_.unlock();
  }
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  bool locked() const { return locked_; }

  // The next record to fill, current and initialised: false when none can
  // be had.
  bool next() {
    const nl::AreaRestore keep;
    (void)nl::areas().select(sal::X_FIL());
    if (reuse_ < deleted_.size()) {
      const ShowDeleted show;
      if (!t_.go_to(deleted_[reuse_++]).ok() || !blank_record(t_) || !vd::nl::disk_ok(t_.recall())) return false;
    } else if (!H_ADDREC()) {
      return false;
    }
    sal::SAL_INIT();
    return true;
  }
  bool write() {
    const nl::AreaRestore keep;
    (void)nl::areas().select(sal::X_FIL());
    return sal::SAL_WRITE();
  }

 private:
  // The deleted records in physical order, whatever the file's filter.
  void collect_deleted() {
    const nl::FilterLifted lifted(&t_);
    const ShowDeleted show;
    const int order = t_.order();
    (void)t_.set_order(0);
    for (dbf::Status s = t_.go_top(); s.ok() && !t_.eof(); s = t_.skip(1))
      if (t_.deleted()) deleted_.push_back(t_.recno());
    (void)t_.set_order(order);
  }

  dbf::Table& t_;
  bool locked_ = false;
  std::vector<uint32_t> deleted_;
  size_t reuse_ = 0;
};

bool flag(const Value& v, bool def) {
  if (v.is_nil()) return def;
  if (v.is_logical()) return v.logical();
  return v.is_number() && v.n() == 1;
}

std::string condition_text(const Value& v, const std::string& fn) {
  if (v.is_nil()) return "";
  if (!v.is_string() || (!nl::trim(v.str()).empty() && nl::rt().check(v.str())))
    fail("parametru conditie din " + fn + "() !");
  return v.str();
}

void check_codes(const std::vector<Pair>& list, const std::string& message) {
  for (const Pair& p : list)
    if (!sal::field(p.target)) fail(message);
}

Value ext_fis_adaugare(Args& a) {
  refuse_system_write(sal::X_FIL());
  const int entry = outside_entry(a[1]);
  dbf::Table& out = outside_open(entry, false);
  const std::string condition = condition_text(a[2], "ext_fis_adaugare");
  const std::string message = "lista de parametri incorecta pentru functia ext_fis_adaugare !";
  size_t next = 0;
  const std::vector<Pair> list = pairs_at(a.all(), 3, message, &next);
  check_codes(list, message);
  RowWriter rows(flag(a[next], true));
  if (!rows.locked()) return Value();
  const nl::KeepOrder keep(&out);
  for (dbf::Status s = out.go_top(); s.ok() && !out.eof(); s = out.skip(1)) {
    if (out.deleted() || (!nl::trim(condition).empty() && !holds(eval_in(entry, condition)))) continue;
    if (!rows.next()) break;
    for (const Pair& p : list) sal::set_buffer_value(p.target, eval_in(entry, p.formula));
    if (!rows.write()) return Value(false);
  }
  return Value();
}

// The file of a text entry: ".TXT" added when its name has no extension;
// the name as written, else with its file part in capitals.
std::string text_file(int entry) {
  std::filesystem::path p(catalog_file_name(entry));
  if (!p.has_extension()) p += ".TXT";
  if (std::filesystem::exists(p)) return p.string();
  return (p.parent_path() / nl::upper(p.filename().string())).string();
}

Value ext_fist_adaugare(Args& a) {
  refuse_system_write(sal::X_FIL());
  const int entry = outside_entry(a[1]);
  const std::string condition = condition_text(a[2], "ext_fisT_adaugare");
  const std::string message = "lista de parametri incorecta pentru functia ext_fisT_adaugare !";
  size_t next = 0;
  const std::vector<Pair> list = pairs_at(a.all(), 3, message, &next);
  check_codes(list, message);
  std::ifstream in(text_file(entry), std::ios::binary);
  if (!in) return Value(false);
  RowWriter rows(flag(a[next], true));
  if (!rows.locked()) return Value(false);
  const TextLine reading;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    reading.start(line);
    if (!nl::trim(condition).empty() && !holds(nl::rt().eval(condition))) continue;
    if (!rows.next()) break;
    for (const Pair& p : list) {
      const Value v = nl::rt().eval(p.formula).deref();
      sal::set_buffer_value(p.target, v);
    }
    if (!rows.write()) return Value(false);
  }
  return Value(true);
}

const xb::FunctionEntry kFunctions[] = {
    {"EXT_FIS_ADAUGARE", journaled<ext_fis_adaugare>},
    {"EXT_FIST_ADAUGARE", journaled<ext_fist_adaugare>},
    {"TFLD", tfld},
};

}  // namespace

XB_REGISTRATION void register_ext_fill(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
