// X_UPDATE's run: the applications table held, the log, the script, the
// new version and the note in the notes kind.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "framework/commands/gcmd.h"
#include "framework/commands/prgexec.h"
#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/herror.h"
#include "framework/session/prompts.h"
#include "vdremu/update/update_internal.h"
#include "platform/xbase/file_rights.h"

namespace vd::vdremu::upd {

namespace {

using xb::Value;

// The goods programs' journal: their next start offers to roll back what
// a run killed half-way left.
constexpr const char* kJournal = "JURMARFA";

constexpr const char* kContactPlace = "sunt publicate pe pagina www.quelbsoft.ro, sectiunea Parteneri.";

Value call0(std::string_view name) {
  std::vector<Value> none;
  return nl::rt().call(name, std::span<Value>(none));
}

std::string folder_name(std::string dir) {
  while (dir.ends_with("/")) dir.pop_back();
  const size_t slash = dir.rfind('/');
  return slash == std::string::npos ? dir : dir.substr(slash + 1);
}

void append_log(const Run& run, const std::vector<std::string>& lines) {
  std::ofstream out = xb::rights::new_stream(run.log_file, std::ios::binary | std::ios::app);
  for (const std::string& l : lines) {
    out << l << "\r\n";
    for (const std::string& piece : message_pieces(l, message_width())) PUTMSG(piece);
  }
}

std::string read_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool open_log(Run& run) {
  const std::string version = run.text.version;
  run.log_file = catalog_path(catalog_entry("tmp")) + log_file_name(nl::trim(nl::var_text("H_APPLCODE")), version, H_STATID());
  std::ofstream out = xb::rights::new_stream(run.log_file, std::ios::binary | std::ios::trunc);
  if (!out) {
    prompt::error("Nu se poate deschide fisierul " + run.log_file, 0);
    return false;
  }
  return true;
}

void write_head(const Run& run) {
  const Value company = X_SOCDATA("NAME");
  append_log(run, {run.title(), "Societatea:   " + nl::trim(company.is_string() ? company.str() : ""),
                   "Baza de date: " + run.db_name, std::string(63, '~'),
                   "Sursa pachetului: " + run.link, "SHA-256: " + run.digest,
                   "Fisier jurnal upgrade: " + run.log_file,
                   "Pentru datele de contact ale partenerilor (distribuitorilor) ", kContactPlace, ""});
}

// The record's new version, read back for the status line.
void write_version(const Run& run) {
  dbf::Table* t = nl::areas().table(catalog_entry("apl"));
  if (!t || !VF_APL(nl::var_text("H_APPLCODE"))) return;
  (void)t->put("V", Value(run.text.version));
  vd::nl::disk_committed(*t);
  (void)X_VERDB(true);
  if (nl::registered("X_INFGEN")) (void)call0("X_INFGEN");
}

struct Outcome {
  bool ran = false;  // the script ended normally
  bool err = false;  // it set ERR
  // The error that stopped the script (its changes undone); empty when none.
  std::vector<std::string> stopped;
  std::string note_failed;  // why the note was not written; "" when it was
};

Outcome run_script(const Run& run, const std::string& raw_product) {
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::rt().make_private("UPDATE", update_record(run, raw_product));
  Outcome o;
  std::string result;
  ErrorsStopOperation stop;
  try {
    o.ran = PRG_EXEC(run.text.script, result);
  } catch (const xb::ScriptError& e) {
    o.stopped = stop.lines().empty() ? std::vector<std::string>{e.what()} : stop.lines();
    return o;
  }
  const Value* rec = nl::var("UPDATE");
  const Value* err = rec && rec->is_hash() ? rec->hash_ptr()->get(Value("ERR")) : nullptr;
  o.err = err && err->is_logical() && err->logical();
  return o;
}

// A script that did not end (an error, an abandonment) leaves nothing of
// its work: what it wrote goes back, and the log says so.
void undo(const Run& run, const Outcome& o) {
  const std::optional<bool> back = H_ROLLBACKTRANSACTION();
  std::vector<std::string> lines;
  if (!o.stopped.empty()) lines.push_back("*** Update oprit de eroare:");
  for (const std::string& l : o.stopped) lines.push_back(l);
  lines.push_back(back && *back ? "*** Modificarile scriptului au fost anulate, versiunea bazei de date a ramas aceeasi."
                                : "*** Modificarile scriptului se anuleaza la urmatoarea pornire a programului.");
  append_log(run, lines);
  if (o.stopped.empty()) return;
  // The error's own line, not the general command's heading.
  const auto said = std::find_if(o.stopped.begin(), o.stopped.end(),
                                 [](const std::string& l) { return l.rfind("EROARE: ", 0) == 0; });
  prompt::error(lines.front() + " " + (said == o.stopped.end() ? o.stopped.front() : said->substr(8)), 0);
}

// The script and the new version as one journaled update: killed anywhere,
// the next start finds the database as before it or as after it.
std::optional<Outcome> journaled_run(Run& run, const std::string& raw_product) {
  if (catalog_entry("jrn") == 0) {
    prompt::error("Fisierul jurnal nu este definit in catalogul fisierelor", 0);
    return std::nullopt;
  }
  const std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return std::nullopt;
  if (!*begun) {
    append_log(run, {std::string("*** Tranzactie ") + kJournal + " neterminata ! Update abandonat."});
    prompt::error(std::string("Tranzactie ") + kJournal + " neterminata ! Update abandonat.", 0);
    return std::nullopt;
  }
  Outcome o;
  {
    JournalEveryChange every_change;
    o = run_script(run, raw_product);
    if (o.err) append_log(run, {"*** Update cu erori, nu se actualizeaza versiunea bazei de date!"});
    else if (o.ran) write_version(run);
    // The note is part of the update: a station killed anywhere leaves
    // neither a version without its note nor a note of an update undone.
    if (o.ran || o.err) o.note_failed = add_note(run, o.err, read_file(run.log_file));
  }
  if (o.ran || o.err) H_ENDTRANSACTION();
  else undo(run, o);
  return o;
}

// Steps 6 to 8 under the applications table's lock.
std::optional<Outcome> locked_run(Run& run, const std::string& raw_product) {
  nl::AreaRestore restore;
  const int area = catalog_entry("apl");
  std::optional<AliasGuard> opened;
  if (nl::areas().used(area)) {
    (void)nl::areas().select(area);
    if (!H_FILLOCK()) {
      prompt::error("Fisierul Aplicatii nu poate fi blocat!", 0);
      return std::nullopt;
    }
  } else {
    opened.emplace("apl", "E");
    if (!opened->ok()) {
      prompt::error("Nu se poate deschide exclusiv fisierul de Aplicatii", 0);
      return std::nullopt;
    }
  }
  UnlockGuard unlock(area);
  if (!open_log(run)) return std::nullopt;
  INITMSG(run.title());
  NEWMSG();
  write_head(run);
  return journaled_run(run, raw_product);
}

}  // namespace

Value update_record(const Run& run, std::string_view raw_product) {
  Value rec = Value::hash();
  xb::Hash& h = *rec.hash_ptr();
  xb::Array messages;
  for (const std::string& m : run.text.messages) messages.push_back(Value(m));
  h.set(Value("UPD_LINK"), Value(run.link));
  h.set(Value("UPD_FILE"), Value(run.file));
  h.set(Value("BD_VERS"), Value(run.db_version));
  h.set(Value("UPD_STRING"), Value(run.package_text));
  h.set(Value("UPD_VERS"), Value(run.text.version));
  h.set(Value("UPD_VERSMES"), Value::array(std::move(messages)));
  h.set(Value("UPD_EXEC"), Value(run.text.executable));
  h.set(Value("UPD_SCRIPT"), Value(run.text.script));
  h.set(Value("BD_NAME"), Value(run.db_name));
  h.set(Value("PROGRAM"), Value(reported_product(raw_product)));
  h.set(Value("LOG_FILE"), Value(run.log_file));
  h.set(Value("ERR"), Value(false));
  return rec;
}

std::string add_note(const Run& run, bool error, const std::string& log_text) {
  if (catalog_entry("j_") == 0) return " Eroare deschidere Notite !";
  nl::AreaRestore restore;
  AliasGuard guard("j_");
  if (!guard.ok()) return " Eroare deschidere Notite !";
  (void)nl::areas().select(catalog_entry("j_"));
  dbf::Table* t = nl::areas().table();
  // A notes kind laid out otherwise gets no half-empty note.
  if (!t || t->field_index("SJ_A1") < 0 || t->field_index("SJ_O") < 0 || !H_FILLOCK())
    return " Eroare salvare in Notite !";
  UnlockGuard unlock;
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::rt().make_private("J_02A", Value(""));  // where J_INCR leaves the number
  std::string result;
  if (!GCMD_EXEC("J_INCR", "", result)) return " Eroare salvare in Notite !";
  (void)nl::areas().select(catalog_entry("j_"));
  if (!H_ADDREC()) return " Eroare salvare in Notite !";
  const std::pair<const char*, Value> fields[] = {
      {"SJ_02A", nl::var_value("J_02A")},
      {"SJ_02B", call0("DATE")},
      {"SJ_02C", Value("UPG")},
      {"SJ_A1", Value(std::string(error ? "Err-" : "") + run.title())},
      {"SJ_O", Value(log_text)}};
  for (const auto& [name, value] : fields)
    if (t->field_index(name) >= 0 && !t->put(name, value).ok()) return " Eroare salvare in Notite !";
  return t->commit().ok() ? "" : " Eroare salvare in Notite !";
}

void execute(Run& run) {
  run.db_name = folder_name(catalog_data_dir());
  const Value* id = nl::var("H_APPLIDNT");
  const std::string raw = id && id->is_array() && id->arr().size() > 1 && id->arr()[1].is_string()
                              ? id->arr()[1].str() : run.product;
  const std::optional<Outcome> o = locked_run(run, raw);
  if (!o) {
    ENDMSG();
    return;
  }
  const std::string log_text = read_file(run.log_file);
  if (!o->note_failed.empty()) prompt::error(o->note_failed, 0);
  (void)prompt::text_window("V", run.title(), log_text);
  prompt::help("Terminat", 0);
  ENDMSG();
}

}  // namespace vd::vdremu::upd
