// A table found shorter than its header's count.  The table engine cuts
// the count to the whole records present when it opens the table for
// writing; the records past them are gone (a crash cut the file, a copy
// stopped half-way).  Nobody would know, so the repair goes into the event
// log and before the user (an unattended run collects it).
#include "framework/data/hlog.h"
#include "framework/data/netlib_retry.h"
#include "framework/data/netlib_util.h"
#include "framework/session/prompts.h"

namespace vd::nl {

namespace {

std::string log_text(const dbf::CountRepair& r) {
  return "Antet corectat la deschidere: " + std::to_string(r.counted) + " -> " + std::to_string(r.present) +
         " articole (" + std::to_string(r.counted - r.present) + " pierdute)";
}

std::string message(const dbf::CountRepair& r, const std::string& shown) {
  return "Fisierul " + shown + " era trunchiat: " + std::to_string(r.counted - r.present) + " din " +
         std::to_string(r.counted) + " articole pierdute, antetul corectat !";
}

// Under the log's lock, as every update; the log's own opening may need a
// repair too, so a report never starts another inside itself.
void log_repair(const dbf::CountRepair& r, const std::string& alias, const std::string& shown) {
  static bool logging = false;
  if (logging) return;
  logging = true;
  try {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_OPER", xb::Value("O"));
    LogLock lock;
    if (lock.ok() && H_LOG("<", LogKey::kNo, log_text(r), lower(alias), shown)) H_LOG(">", LogKey::kNo);
  } catch (...) {
    logging = false;
    throw;
  }
  logging = false;
}

}  // namespace

void report_count_repair(const dbf::Table& t, const std::string& alias, const std::string& shown) {
  const std::optional<dbf::CountRepair>& r = t.count_repair();
  if (!r || !r->written) return;
  log_repair(*r, alias, shown);
  prompt::error(message(*r, shown), 0);
}

}  // namespace vd::nl
