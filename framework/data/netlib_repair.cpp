// A table found shorter than its header's count has lost records (a crash
// cut the file, a copy stopped half-way).  The engine reads what is left
// and refuses every write; a program that went on over it would certify
// what is left (an invoice validated over the lines that survived), so the
// table is refused by name to a writer.  A reader walks up to the lost
// records and gets the engine's error there (the checks report it).  The repair road opens it exclusively: the
// reindex writes the smaller count back, and that goes into the event log
// and before the user (an unattended run collects it).
#include <algorithm>
#include <filesystem>

#include "framework/data/damage_text.h"
#include "framework/data/hlog.h"
#include "framework/data/schema_registry.h"
#include "framework/data/netlib_retry.h"
#include "framework/data/netlib_util.h"
#include "framework/session/batch.h"
#include "framework/session/prompts.h"

namespace vd::nl {

namespace {

std::string log_text(const dbf::CountRepair& r) {
  return "Antet corectat la reindexare: " + std::to_string(r.counted) + " -> " + std::to_string(r.present) +
         " articole (" + std::to_string(r.counted - r.present) + " pierdute)";
}

// The bottom row holds 80 columns: a file whose name would push the text
// past them is named by its alias there (the event log has the name).
std::string message(const dbf::CountRepair& r, const std::string& shown, const std::string& alias) {
  const std::string tail = " trunchiat: " + std::to_string(r.counted - r.present) + " din " +
                           std::to_string(r.counted) + " articole pierdute, antet corectat !";
  constexpr size_t kRow = 80;
  return (shown.size() + tail.size() <= kRow ? shown : upper(alias)) + tail;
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

// The bottom row holds 80 columns, " ..." of a waiting message included:
// the first text that fits there, the last one in any case.  An unattended
// run's messages are lines of their own and say it all.
constexpr size_t kRowText = 80 - 4;
std::string fitting(const std::vector<std::string>& texts) {
  if (batch_mode()) return texts.front();
  for (const std::string& t : texts)
    if (t.size() <= kRowText) return t;
  return texts.back();
}

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// An unattended run meets a damaged index at every step that opens its
// table: its messages say it once.
bool said_before(const std::string& text) {
  if (!batch_mode()) return false;
  const std::vector<std::string>& lines = batch_lines();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
  });
}

// A damaged index's refusal: the file named once, what is damaged in the
// system's words, and the remedy, as much of it as the row holds.
std::string damaged_index_text(const std::string& file, const dbf::Status& damage) {
  const std::string remedy = std::string(" ! ") + kReindexRemedy + ".";
  std::string what = damage_text(damage.message());
  // The file is named once: the engine's text begins with its path.
  if (const size_t colon = what.find(": "); colon != std::string::npos && file_name(what.substr(0, colon)) == file_name(file))
    what.erase(0, colon + 2);
  const std::string damaged = "Indexul " + file + " este deteriorat (" + what + ")";
  return fitting({damaged + remedy, "Index " + file_name(file) + " deteriorat" + remedy});
}

bool ends_with_ntx(const std::string& path) { return path.size() > 4 && upper(path.substr(path.size() - 4)) == ".NTX"; }

std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

// The engine starts every damage it reports with the damaged file's path;
// an index entry pointing past its table is reported by the table, naming
// the index.
std::string damaged_file_text(const dbf::Status& damage) {
  const std::string& m = damage.message();
  const std::string first = m.substr(0, m.find(": "));
  if (ends_with_ntx(first)) return damaged_index_text(base_name(first), damage);
  const size_t at = m.find(": index "), end = m.find(" points to record ");
  if (at != std::string::npos && end != std::string::npos && end > at + 8)
    return damaged_index_text(base_name(m.substr(at + 8, end - at - 8)), damage);
  std::string what = damage_text(m);
  if (const size_t colon = what.find(": "); colon != std::string::npos && base_name(what.substr(0, colon)) == base_name(first))
    what.erase(0, colon + 2);
  return "Fisierul " + base_name(first) + " este deteriorat (" + what + ") !";
}

// An index holds nothing the table does not: built again from the table,
// it is whole whatever its file held.  Only the repair road does so; any
// other open is refused rather than work without an order it needs.
bool rebuild_damaged_index(dbf::Table& t, const std::string& file, const dbf::Status& damage) {
  const std::string key = t.exclusive() ? schema::index_key(file) : std::string();
  if (!key.empty()) {
    dbf::IndexSpec spec(file, key);
    dbf::Status s = t.create_index(spec);
    if (s.ok()) return true;
    prompt::error("Indexul " + file + " nu a putut fi refacut: " + s.message(), 0);
    return false;
  }
  const std::string text = damaged_index_text(file, damage);
  if (!said_before(text)) prompt::error(text, 0);
  return false;
}

bool accept_short_table(const dbf::Table& t, const std::string& shown) {
  const std::optional<dbf::CountRepair>& r = t.count_repair();
  if (!r || r->written || t.exclusive() || t.read_only()) return true;
  const std::string remedy = std::string(" ! ") + kReindexRemedy + ".";
  prompt::error(fitting({"Fisierul " + shown + " este trunchiat: lipsesc " + std::to_string(r->counted - r->present) +
                             " din " + std::to_string(r->counted) + " articole ! " + kReindexRemedy +
                             " inainte de a-l folosi.",
                         "Fisierul " + shown + " este trunchiat" + remedy, shown + " trunchiat" + remedy,
                         file_name(t.path()) + " trunchiat" + remedy}),
                0);
  return false;
}

void report_count_repair(const std::optional<dbf::CountRepair>& r, const std::string& alias,
                         const std::string& shown) {
  if (!r || !r->written) return;
  log_repair(*r, alias, shown);
  prompt::error(message(*r, shown, alias), 0);
}

}  // namespace vd::nl
