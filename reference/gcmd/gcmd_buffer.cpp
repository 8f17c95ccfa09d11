// The editor's buffers: the current row read into GCMD_<FIELD>, written
// back, and the command file made from them and read into them.
#include <fcntl.h>
#include <unistd.h>

#include "framework/commands/xsales.h"
#include "framework/data/disk_status.h"
#include "framework/data/recbuf.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/file_rights.h"
#include "reference/gcmd/gcmd_internal.h"
#include "reference/partners/part_internal.h"

namespace vd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

// Buffer names and table fields of the four explanation lines, paired by index.
const char* const kExpl[] = {"GCMD_EXPL1", "GCMD_EXPL2", "GCMD_EXPL3", "GCMD_EXPL4"};
const char* const kExplField[] = {"EXPL1", "EXPL2", "EXPL3", "EXPL4"};

// Pads with blanks to width and keeps a longer value whole; for example "AB" at width 6 becomes
// "AB    ".
std::string fit(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

namespace gcmd {

dbf::Table* table() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  const int area = w.area_of("gcmd");
  // Area 0 means the gcmd alias is not open.
  return area ? w.table(area) : nullptr;
}

bool write_file(const std::string& path, const std::string& text) {
  const int fd = xb::rights::open_new(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  // The loop keeps writing after short writes; a zero or failing write stops it, and done then
  // falls short, making the result false.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // close runs first, so the descriptor is closed even when the write fell short.
  return ::close(fd) == 0 && done == text.size();
}

std::string var_text(const char* name) {
  const Value* v = rt().var(name);
  // A missing variable or one that is not a string reads as "".
  return v && v->deref().is_string() ? v->deref().str() : "";
}

std::string app_code() { return part::trim(var_text("H_APPLCODE")); }

bool applications_defined(const std::string& apps) {
  // Each non-blank character is one application code checked by VF_APL; blank or empty text
  // passes. For example, "A B" checks A and B.
  for (char c : part::trim(apps))
    if (c != ' ' && !VF_APL(std::string(1, c))) return false;
  return true;
}

GcmdRecord row() {
  GcmdRecord r;
  // Text fields are padded to their table widths, so the form edits fixed-width values.
  r.cod = fit(part::field_text("gcmd", "COD"), 6);
  r.nume = fit(part::field_text("gcmd", "NUME"), 30);
  r.aplic = fit(part::field_text("gcmd", "APLIC"), 10);
  for (int i = 0; i < 4; ++i) r.expl[i] = fit(part::field_text("gcmd", kExplField[i]), 50);
  Value open, script;
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  // A command counts as open only when DESCH reads and holds logical true; an unreadable or
  // non-string CMD becomes "".
  r.desch = w.get_field("gcmd", "DESCH", open) && open.is_logical() && open.logical();
  r.cmd = w.get_field("gcmd", "CMD", script) && script.is_string() ? script.str() : "";
  r.nb_upd = static_cast<int>(part::field_number("gcmd", "NB_UPD"));
  return r;
}

void make_buffers(const std::string& op) {
  rt().make_private("X_OPER", Value(op));
  // GCMD_DESCH starts as "", which buffers() reads as closed.
  for (const char* name : {"GCMD_COD", "GCMD_NUME", "GCMD_APLIC", "GCMD_DESCH", "GCMD_CMD"})
    rt().make_private(name, Value(""));
  for (const char* name : kExpl) rt().make_private(name, Value(""));
  rt().make_private("GCMD_NB_UPD", Value::num(0));
}

GcmdRecord buffers() {
  GcmdRecord r;
  r.cod = var_text("GCMD_COD");
  r.nume = var_text("GCMD_NUME");
  r.aplic = var_text("GCMD_APLIC");
  for (int i = 0; i < 4; ++i) r.expl[i] = var_text(kExpl[i]);
  // Only text beginning with "D" counts as open; "N", "" and "d" count as closed.
  r.desch = var_text("GCMD_DESCH").starts_with("D");
  r.cmd = var_text("GCMD_CMD");
  const Value* n = rt().var("GCMD_NB_UPD");
  // A missing or non-number GCMD_NB_UPD reads as 0; a fraction is cut toward zero by the int cast.
  r.nb_upd = n && n->deref().is_number() ? static_cast<int>(n->deref().n()) : 0;
  return r;
}

void set_buffers(const GcmdRecord& r) {
  rt().assign("GCMD_COD", Value(r.cod));
  rt().assign("GCMD_NUME", Value(r.nume));
  rt().assign("GCMD_APLIC", Value(r.aplic));
  for (int i = 0; i < 4; ++i) rt().assign(kExpl[i], Value(r.expl[i]));
  // The open flag goes back as "D" or "N", the two values the form's check accepts.
  rt().assign("GCMD_DESCH", Value(r.desch ? "D" : "N"));
  rt().assign("GCMD_CMD", Value(r.cmd));
  rt().assign("GCMD_NB_UPD", Value::num(r.nb_upd));
}

// The command's text goes to the memo file as it is put: a refused write
// shows there and is told.
bool write_row(dbf::Table* t, const GcmdRecord& r) {
  const std::pair<const char*, Value> fields[] = {{"COD", Value(r.cod)},       {"NUME", Value(r.nume)},
                                                  {"APLIC", Value(r.aplic)},   {"DESCH", Value(r.desch)},
                                                  {"CMD", Value(r.cmd)},       {"NB_UPD", Value::num(r.nb_upd)},
                                                  {"EXPL1", Value(r.expl[0])}, {"EXPL2", Value(r.expl[1])},
                                                  {"EXPL3", Value(r.expl[2])}, {"EXPL4", Value(r.expl[3])}};
  dbf::Status s;
  // Fields are put in order, and the first failing put skips the rest; nl::disk_ok rules on that
  // status.
  for (const auto& [field, v] : fields)
    if (s.ok()) s = t->put(field, v);
  return vd::nl::disk_ok(s);
}

}  // namespace gcmd

// Exports the buffers rather than the table row, so unsaved edits are included.
std::string GCMD_EXPSTR() { return gcmd_file_text(gcmd::buffers()); }

bool GCMD_IMPSTR(const std::string& text) {
  // Reading starts from the buffers, so a header missing from text keeps its buffer value, and a
  // structure error leaves the buffers untouched.
  GcmdRecord r = gcmd::buffers();
  if (!gcmd_file_read(text, r)) return false;
  gcmd::set_buffers(r);
  return true;
}

}  // namespace vd
