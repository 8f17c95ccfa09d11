// Timed retries, and the calls that use them on the current table: locks,
// appends, erases.
#include "framework/data/netlib_retry.h"

#include <cstdlib>
#include <filesystem>

#include "framework/session/batch.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/prompts.h"
#include "platform/console/console.h"

namespace vd {

namespace {

int& quiet_depth() {
  static int depth = 0;
  return depth;
}

// The last screen row, saved when the first notice goes there and put back
// when the call ends.
class BottomRow {
 public:
  BottomRow() = default;
  ~BottomRow() {
    if (!saved_) return;
    con::Screen& s = con::console().screen();
    s.restore(rect(), text_);
  }
  BottomRow(const BottomRow&) = delete;
  BottomRow& operator=(const BottomRow&) = delete;

  void show(const std::string& notice) {
    if (!saved_) text_ = con::console().screen().save(rect());
    saved_ = true;
    prompt::help(notice);
  }

 private:
  static con::Rect rect() {
    const con::Screen& s = con::console().screen();
    return {s.max_row(), 0, s.max_row(), s.max_col()};
  }
  bool saved_ = false;
  std::string text_;
};

// " Reluare " (a fresh budget) or " Abandon ".  The question comes on its
// own, in the middle of whatever the clerk was typing ahead: those keys
// were not meant for it (an Esc among them would abandon the document), so
// they are set aside while it stands and then go on to their fields.
bool ask_again(int wait, const std::string& notice) {
  if (wait <= 0 || !nl::questions_allowed()) return false;
  con::TypeaheadAside aside(con::console());
  int chosen = prompt::option_box("", {"", notice}, {" Reluare ", " Abandon "}, 1, "ERROR");
  return chosen == 1;
}

// Keys typed while another station holds the table are the user's next
// input: the pause leaves them and lasts its time.
void pause(int ms) { con::console().pause(ms); }

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace nl {

bool questions_allowed() { return quiet_depth() == 0 && !batch_mode(); }

bool with_retries(int wait, Pace pace, const std::string& notice, const std::function<Try()>& attempt) {
  BottomRow row;
  const int budget = std::abs(wait);
  const int attempts = pace == Pace::kSeconds ? std::max(budget, 1) : 2 * budget + 1;
  const int pause_ms = pace == Pace::kSeconds ? 1000 : 500;
  for (;;) {
    for (int i = 0; i < attempts; ++i) {
      Try t = attempt();
      if (t != Try::kRefused) return t == Try::kDone;
      row.show(notice);
      if (i + 1 < attempts) pause(pause_ms);
    }
    if (!ask_again(wait, notice)) return false;
  }
}

Try judge(const dbf::Status& s, int gencode, const std::string& operation, const std::string& file) {
  if (s.ok()) return Try::kDone;
  if (s.code() == dbf::Status::kLocked) return Try::kRefused;
  if (s.code() == dbf::Status::kCorrupt) gencode = xb::EG_CORRUPTION;
  areas().raise(s, gencode, operation, file);
  return Try::kFailed;
}

}  // namespace nl

QuietRetries::QuietRetries() { ++quiet_depth(); }
QuietRetries::~QuietRetries() { --quiet_depth(); }

void nl::reset_quiet_retries() { quiet_depth() = 0; }

// --- Locks, appends, erases ---------------------------------------------------------

bool H_FILLOCK(int wait) {
  dbf::Table* t = nl::areas().table();
  if (!t) return false;
  return nl::with_retries(wait, nl::Pace::kHalfSeconds, "Incerc sa blochez fisierul " + t->path(),
                          [t] { return nl::judge(t->lock_table(), xb::EG_LOCK, "FLOCK", t->path()); });
}

bool H_RECLOCK(int wait) {
  dbf::Table* t = nl::areas().table();
  if (!t) return false;
  return nl::with_retries(wait, nl::Pace::kHalfSeconds,
                          "Incerc sa blochez un articol in fis. " + base_name(t->path()), [t] {
                            return nl::judge(t->lock_record(0, true), xb::EG_LOCK, "RLOCK", t->path());
                          });
}

namespace {

bool append_with_retries(int wait, dbf::Status* refused) {
  dbf::WorkAreas& w = nl::areas();
  dbf::Table* t = w.table();
  if (!t) return false;
  return nl::with_retries(wait, nl::Pace::kHalfSeconds,
                          "Incerc sa adaug un articol in fis. " + base_name(t->path()), [&w, t, refused] {
                            dbf::Status s = t->append_blank(true);
                            w.neterr = !s.ok();
                            if (refused && !s.ok() && s.code() != dbf::Status::kLocked) {
                              *refused = s;
                              return nl::Try::kFailed;
                            }
                            return nl::judge(s, xb::EG_WRITE, "DBAPPEND", t->path());
                          });
}

}  // namespace

bool H_ADDREC(int wait) { return append_with_retries(wait, nullptr); }

bool nl::add_record(dbf::Status* refused, int wait) { return append_with_retries(wait, refused); }

bool H_UNLOCK() {
  if (dbf::Table* t = nl::areas().table()) {
    dbf::Status s = t->unlock();
    if (!s.ok()) nl::areas().raise(s, xb::EG_WRITE, "DBUNLOCK", t->path());
  }
  return true;
}

namespace {

bool erase_gone(const std::string& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return !std::filesystem::exists(file, ec);
}

}  // namespace

// The engine upper-cases the file part of what it creates, so both
// spellings of the name are erased.
bool H_SAFEERASE(const std::string& file, int wait) {
  if (file.empty()) return true;
  std::string engine_name = dbf::table_file_name(file, "");
  return nl::with_retries(wait, nl::Pace::kHalfSeconds, "Incerc sa sterg fisierul " + file, [&] {
    bool gone = erase_gone(file) && erase_gone(engine_name);
    return gone ? nl::Try::kDone : nl::Try::kRefused;
  });
}

void H_ZAP() {
  dbf::Table* t = nl::areas().table();
  if (!t) return;
  dbf::Status s = t->zap();
  if (!s.ok()) nl::areas().raise(s, xb::EG_SHARED, "__DBZAP", t->path());
}

// --- Guards -------------------------------------------------------------------------

UnlockGuard::UnlockGuard() : area_(nl::areas().current()) {}

UnlockGuard::~UnlockGuard() {
  // A destructor cannot tell the user: what the guarded code wrote was
  // committed (and told) by it.
  if (dbf::Table* t = nl::areas().table(area_)) (void)t->unlock();
}

}  // namespace vd
