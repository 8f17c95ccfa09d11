// The export run and the import frame.
#include <optional>
#include <vector>

#include "framework/commands/gcmd.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "goods/packages/pac.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd::pac {

namespace {

using xb::Value;

constexpr const char* kJournal = "JURMARFA";

xb::Runtime& rt() { return xb::Runtime::current(); }
dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

// The caller's work area selected again, and the command released, however
// the run ends.
class RunScope {
 public:
  RunScope() : area_(areas().current()) {}
  ~RunScope() {
    if (loaded_) GCMD_END();
    (void)areas().select(area_);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  void loaded() { loaded_ = true; }
  bool is_loaded() const { return loaded_; }
  int area() const { return area_; }

 private:
  int area_;
  bool loaded_ = false;
};

void load(RunScope& scope, const std::string& code) {
  if (!GCMD_BEGIN(code)) refuse(code + " - comanda generala inexistenta sau inchisa !");
  scope.loaded();
}

// A closing section run after an abandon: a stop there ends nothing more.
void run_closing(const std::string& section) {
  try {
    GCMDRUN(section);
  } catch (const Abandon&) {
  }
}

std::string& failure() {
  static std::string message;
  return message;
}

// The stop's message shown, and kept for whoever reports the run's end.
void show_error() {
  const std::string message = field_text("PAC_ERRMSG");
  failure() = message;
  if (!message.empty()) H_MESERR(message, 0);
}

// A new log entry, under the log lock.
bool log_entry(const std::string& text) {
  if (!H_LOGLOCK()) return false;
  const bool ok = H_LOG("<", LogKey::kDefault, text);
  H_LOGUNLOCK();
  return ok;
}

// --- Export ----------------------------------------------------------------------

std::string journal_of(int area) {
  dbf::Table* t = areas().table(area);
  Value v;
  if (!t || t->eof() || !t->get("NRJUR", &v).ok() || !v.is_string()) return "";
  std::string s = v.str();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void export_document(int area, const std::string& journal) {
  // One document's end must not end the next one before it starts.
  PAC_WRITEFLD("DOC_SFR", Value(false));
  GCMDRUN("DOC_INCEPUT");
  if (journal.empty() || journal_of(area) == journal) {
    while (!field_true("PAC_SFR") && !field_true("DOC_SFR")) {
      if (field_true("DOC_EXPORT")) GCMDRUN("DOC_RIND");
      GCMDRUN("DOC_URM");
    }
  } else {
    GCMDRUN("DOC_URM");
  }
  GCMDRUN("DOC_SFIRSIT");
}

void export_body(RunScope& scope, const std::string& code, const std::string& journal) {
  load(scope, code);
  run_declarations();
  GCMDRUN("PAC_INCEPUT");
  while (!field_true("PAC_SFR")) export_document(scope.area(), journal);
  GCMDRUN("PAC_SFIRSIT");
  if (H_LOGLOCK("R")) {
    H_LOG(">");
    H_LOGUNLOCK();
  }
}

// --- Import ----------------------------------------------------------------------

// The package transaction and the tables an import holds.
//
// The kind's tables are locked inside each transaction, after its journal,
// and let go after its end: the order of every update.  Locked for the
// whole run ahead of a transaction per document or record (or of the
// package's, begun after PAC_INCEPUT), they would be held while this
// station asked for the journal, and a station inside the journal waiting
// for one of them would wait for this one as this one waits for it.
class ImportState {
 public:
  explicit ImportState(const ImportKind& kind) : kind_(kind) {}
  ~ImportState() {
    if (opened_ && kind_.release) kind_.release();
  }
  ImportState(const ImportState&) = delete;
  ImportState& operator=(const ImportState&) = delete;

  void open() {
    opened_ = true;
    if (kind_.open && !kind_.open()) refuse("");
  }
  void begin() {
    std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
    // A journal given up is named by the begin itself.
    if (!begun && begin_gave_way()) refuse("", false);
    if (!begun || !*begun) refuse("Tranzactie JURMARFA neterminata ! ABANDONARE Validare/Anulare", false);
    in_transaction_ = true;
    lock();
  }
  // The transaction's tables committed by its end; their unlock writes
  // nothing more, and a disk that refuses it all the same stops the run,
  // told.
  void end() {
    in_transaction_ = false;
    H_ENDTRANSACTION();
    if (!nl::disk_ok(unlock())) refuse("", false);
  }
  // After an abandon: what the open transaction holds is undone, whatever
  // stopped it, so no package or document stays half written.
  void close_transaction() {
    if (!in_transaction_) return;
    in_transaction_ = false;
    std::optional<bool> undone = H_ROLLBACKTRANSACTION();
    if (!undone || !*undone) H_END(kEndConfig, "Eroare restaurare tranzactie: JURMARFA !");
    // Already abandoning: a disk that refuses even the unlock ends the run.
    if (const dbf::Status s = unlock(); !s.ok())
      H_END(kEndConfig, "Eroare DOS " + std::to_string(s.os_error()) + ": " + s.message());
  }
  const ImportKind& kind() const { return kind_; }
  // The closing sections use what PAC_DECL declares, also when the run
  // stopped before it.
  void declare() {
    declared_ = true;
    run_declarations();
  }
  bool declared() const { return declared_; }
  void started(const LogEntryMark& m) { start_ = m; }
  // The start entry completed (when the kind asks for it).
  void close_log() {
    if (!kind_.close_log || !start_) return;
    resume_log_entry(*start_);
    complete_entry();
  }
  static void complete_entry() {
    if (H_LOGLOCK("R")) {
      H_LOG(">");
      H_LOGUNLOCK();
    }
  }
  // The kind's locks for a run of documents that takes no journal: the
  // tables stay locked until the kind's release.
  void lock_for_run() { lock(); }
  // The record as the kind's forms would have it, before the kind judges
  // it: its codes in their pictures, control characters refused.
  void judge() const {
    const std::vector<std::string> fields =
        kind_.data_fields.empty() ? kind_data_fields(kind_.kind) : kind_.data_fields;
    judge_record(fields, kind_.pictures, kind_.word, kind_.name_fields);
  }

 private:
  // The kind's locks, and the areas they took whole (to let go at the
  // transaction's end).
  void lock() {
    dbf::WorkAreas& w = areas();
    std::vector<int> free;
    for (int area : w.used_areas())
      if (!w.table(area)->table_locked()) free.push_back(area);
    if (kind_.lock && !kind_.lock()) refuse("");
    for (int area : free)
      if (dbf::Table* t = w.table(area); t && t->table_locked()) locked_.push_back(area);
  }
  // Every table let go; the first refusal of the disk.
  dbf::Status unlock() {
    dbf::Status first;
    for (int area : locked_)
      if (dbf::Table* t = areas().table(area))
        if (dbf::Status s = t->unlock(); first.ok()) first = s;
    locked_.clear();
    return first;
  }

  const ImportKind& kind_;
  std::vector<int> locked_;
  bool opened_ = false;
  bool in_transaction_ = false;
  bool declared_ = false;
  std::optional<LogEntryMark> start_;
};

// Only the command's own sections end an import loop (PAC_SFR): a command
// that has none of the loop's sections would go round for ever.
void require_loop_sections(std::initializer_list<const char*> sections) {
  for (const char* s : sections)
    if (GCMD_EXSECT(s)) return;
  refuse("Pachetul nu are sectiunile de parcurgere a datelor !");
}

void import_records(ImportState& state, const std::string& mode) {
  require_loop_sections({"PAC_RIND", "PAC_URM"});
  while (!field_true("PAC_SFR")) {
    if (mode == "D") state.begin();
    PAC_WRITEFLD("REZOLVAT", Value(false));
    GCMDRUN("PAC_RIND");
    // Without a package or record transaction the store is one of its own.
    const bool alone = mode != "P" && mode != "D";
    state.judge();
    if (alone) state.begin();
    const bool taken = state.kind().store();
    if (alone) state.end();
    if (taken) PAC_WRITEFLD("REZOLVAT", Value(true));
    GCMDRUN("PAC_URM");
    if (mode == "D") state.end();
  }
}

void import_documents(ImportState& state, const std::string& mode) {
  const ImportKind& kind = state.kind();
  require_loop_sections({"DOC_INCEPUT", "DOC_RIND", "DOC_URM", "DOC_SFIRSIT", "DOC_SFIRSIT2"});
  // Without a transaction the documents are written under the locks alone.
  if (mode != "D" && mode != "P") state.lock_for_run();
  while (!field_true("PAC_SFR")) {
    if (mode == "D") state.begin();
    PAC_WRITEFLD("REZOLVAT", Value(false));
    PAC_WRITEFLD("DOC_SFR", Value(false));
    GCMDRUN("DOC_INCEPUT");
    state.judge();
    if (kind.header()) {
      while (!field_true("PAC_SFR") && !field_true("DOC_SFR")) {
        GCMDRUN("DOC_RIND");
        state.judge();
        kind.line();
        PAC_WRITEFLD("REZOLVAT", Value(true));
        GCMDRUN("DOC_URM");
      }
      GCMDRUN("DOC_SFIRSIT");
    } else {
      GCMDRUN("DOC_URM");
    }
    if (mode == "D") state.end();
    GCMDRUN("DOC_SFIRSIT2");
    if (kind.document_end) kind.document_end();
  }
}

std::string log_text(const ImportState& state, const std::string& code) {
  return "Import: " + (state.kind().log_text ? state.kind().log_text() : code);
}

void import_body(RunScope& scope, ImportState& state, const std::string& code) {
  load(scope, code);
  state.open();
  if (!log_entry(log_text(state, code) + "-inceput")) refuse("");
  state.started(log_entry_mark());
  state.declare();
  PAC_WRITEFLD("PAC_STARE", Value("C"));
  GCMDRUN("PAC_INCEPUT");
  const std::string mode = field_text("PAC_JURNALIZARE");
  if (mode == "P") state.begin();
  const ImportSections* sections = import_sections(state.kind().kind);
  if (sections && sections->documents) import_documents(state, mode);
  else import_records(state, mode);
  GCMDRUN("PAC_SFIRSIT1");
  if (mode == "P") state.end();
  GCMDRUN("PAC_SFIRSIT2");
  if (log_entry(log_text(state, code) + "-sfarsit") && state.kind().close_log) ImportState::complete_entry();
}

void import_abandoned(const RunScope& scope, ImportState& state, const Abandon& a) {
  PAC_WRITEFLD("PAC_STARE", Value("R"));
  if (scope.is_loaded() && !state.declared()) {
    try {
      state.declare();
    } catch (const Abandon&) {
    }
  }
  if (a.section != "PAC_SFIRSIT2") {
    if (scope.is_loaded() && a.section != "PAC_SFIRSIT1") run_closing("PAC_SFIRSIT1");
    state.close_transaction();
  }
  show_error();
  if (scope.is_loaded() && a.section != "PAC_SFIRSIT2") run_closing("PAC_SFIRSIT2");
}

}  // namespace

const std::string& last_failure() { return failure(); }
void forget_failure() { failure().clear(); }

bool PAC_EXPORT(const std::string& code, const std::string& given_journal) {
  forget_failure();
  // The journal as stored (padded to its field) and as typed name one journal.
  const std::string journal = xb::text::rtrim(given_journal);
  if (code.find_first_not_of(' ') == std::string::npos) return false;
  xb::Runtime::PrivateScope vars(rt());
  rt().make_private("PAC_REC", new_record(export_fields()));
  rt().assign("X_OPER", Value("O"));
  PAC_WRITEFLD("PAC_STARE", Value("C"));
  PAC_WRITEFLD("DOC_SFR", Value(false));
  PAC_WRITEFLD("PAC_SFR", Value(true));
  RunScope scope;
  if (!log_entry("Export: " + code + (journal.empty() ? "" : "/" + journal))) return false;
  RecoveryPoint recovery;
  try {
    export_body(scope, code, journal);
    return true;
  } catch (const Abandon& a) {
    PAC_WRITEFLD("PAC_STARE", Value("R"));
    show_error();
    if (scope.is_loaded() && a.section != "PAC_SFIRSIT") run_closing("PAC_SFIRSIT");
  }
  return false;
}

bool run_import(const std::string& code, const ImportKind& kind) {
  forget_failure();
  if (code.find_first_not_of(' ') == std::string::npos) return false;
  xb::Runtime::PrivateScope vars(rt());
  rt().make_private("PAC_REC", new_record(import_fields(kind.data_fields.empty() ? kind_data_fields(kind.kind)
                                                                                  : kind.data_fields)));
  PAC_WRITEFLD("PAC_COD", Value(code));
  rt().assign("X_OPER", Value("O"));
  RunScope scope;
  ImportState state(kind);
  RecoveryPoint recovery;
  bool done = false;
  try {
    import_body(scope, state, code);
    done = true;
  } catch (const Abandon& a) {
    import_abandoned(scope, state, a);
  }
  state.close_log();
  return done;
}

}  // namespace vd::pac
