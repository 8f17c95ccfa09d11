// The posting run in a station of its own, for the crash tests:
//
//   cexp_run_station run DIR LINES KILL_AT
//       the posting run's totalling for March 2026 on the database of DIR
//       (the buffer, the journal folder and the temporary folder of the
//       run's fixture), the work table holding LINES lines of distinct
//       cash documents.  Counting from the start of the totalling - the
//       buffer's replacement is what it does - the station kills
//       itself (SIGKILL) at the KILL_AT-th change of the disk (0: never);
//       alive at the end it prints "DONE <changes counted>".
//   cexp_run_station fail DIR LINES KIND N ERRNO
//       the same totalling on a failing disk: its Nth sync (KIND "sync")
//       or write ("write") counting from the start of the totalling fails
//       with ERRNO and returns (N 0: none).  Prints "STOPPED" or "DONE",
//       the syncs and the writes of the totalling, and the messages shown.
//   cexp_run_station recover DIR
//       the next start: rolls back what a dead run left and prints
//       "ROLLED .T." (or what the roll-back answered).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_schema.h"
#include "documents/functions.h"
#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "framework/functions.h"
#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/workareas.h"
#include "tests/support/failing_disk.h"
#include "tests/support/kill_env.h"

namespace {

using xb::Value;

vdtest::KillEnv& disk() {
  static vdtest::KillEnv env(dbf::Env::posix());
  return env;
}

dbf::FaultEnv& faults() {
  static dbf::FaultEnv env(&disk());
  return env;
}

int lines_to_post = 0;
int kill_at = 0;

void catalogue(const std::string& dir) {
  auto add = [&](const char* alias, const std::string& folder, const std::string& file,
                 const std::vector<std::string>& indexes = {}, const std::string& key = "") {
    std::vector<std::string> idx;
    for (const auto& i : indexes) idx.push_back(folder + i);
    idx.resize(vd::kIndexSlots);
    vd::catalog_append({alias, folder, folder + file, alias, idx, key, "W", {}});
  };
  add("file", dir, "FILES");
  add("tmp", dir + "tmp/", "");
  add("jrn", dir + "JURNAL/", "JURMARFA");
  std::vector<std::string> cexp_indexes;
  for (const auto& i : vd::schema::cexp().indexes) cexp_indexes.push_back(i.file);
  add("cexp", dir, vd::schema::cexp().file, cexp_indexes, vd::schema::cexp().key);
}

// The work table as the document steps leave it: distinct documents, so
// that every line becomes an entry of its own.
bool fill_work_table() {
  dbf::WorkAreas& wa = dbf::WorkAreas::of(xb::Runtime::current());
  dbf::Table* w = wa.table(wa.area_of("cexp1"));
  if (!w) return false;
  for (int i = 1; i <= lines_to_post; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", 500 + i);
    bool ok = w->append_blank().ok() && w->put("NRJUR", Value("MIC  ")).ok() &&
              w->put("CODDCM", Value("CHIT")).ok() && w->put("NRDOC", Value(number)).ok() &&
              w->put("DATADOC", Value(xb::Date::from_ymd(2026, 3, 20))).ok() &&
              w->put("CONTDB", Value("5311")).ok() && w->put("CONTCR", Value("4111")).ok() &&
              w->put("VAL", Value::num(10.5 * i, 3)).ok();
    if (!ok) return false;
  }
  return true;
}

// The run's totalling of the work table into the buffer (whose
// replacement is what the crash test kills), then its work files erased.
int run() {
  if (!vd::H_USEALIAS(vd::cexp::kAlias, Value(), "E", 0) || !vd::cexp::work_open().ok() || !fill_work_table()) {
    std::printf("CANNOT START\n");
    return 2;
  }
  disk().arm(kill_at);
  const vd::cexprun::Totals t = vd::cexprun::total("26", "03", false);
  vd::cexp::work_close();
  vd::H_CLOSEALIAS();
  std::printf("%s %d\n", t.stopped || t.failed ? "STOPPED" : "DONE", disk().changes());
  return 0;
}

int fail(const std::string& kind, int nth, int error) {
  if (!vd::H_USEALIAS(vd::cexp::kAlias, Value(), "E", 0) || !vd::cexp::work_open().ok() || !fill_work_table()) {
    std::printf("CANNOT START\n");
    return 2;
  }
  const int syncs = faults().syncs(), writes = faults().writes();
  if (kind == "sync") faults().fail_sync(nth, error);
  if (kind == "write") faults().fail_write(nth, false, error);
  const size_t seen = vd::batch_lines().size();
  const vd::cexprun::Totals t = vd::cexprun::total("26", "03", false);
  vd::cexp::work_close();
  vd::H_CLOSEALIAS();
  std::string told;
  for (size_t i = seen; i < vd::batch_lines().size(); ++i) told += " | " + vd::batch_lines()[i];
  told += vdtest::disk_messages();
  std::printf("%s %d %d%s\n", t.stopped || t.failed ? "STOPPED" : "DONE", faults().syncs() - syncs,
              faults().writes() - writes, told.c_str());
  return t.stopped || t.failed ? 1 : 0;
}

int recover() {
  const std::optional<bool> r = vd::H_ROLLBACKTRANSACTION("JURMARFA");
  std::printf("ROLLED %s\n", !r ? "NIL" : *r ? ".T." : ".F.");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 3;
  const std::string mode = argv[1], dir = argv[2];
  if (argc > 4) lines_to_post = std::atoi(argv[3]), kill_at = std::atoi(argv[4]);
  const bool failing = mode == "fail" && argc > 6;
  xb::Runtime& rt = xb::Runtime::current();
  vd::register_framework_functions(rt.registry());
  vd::register_documents_functions(rt.registry());
  auto backend = std::make_unique<con::VirtualBackend>();
  // Nobody answers a failing disk's messages: they are kept for the answer.
  if (mode == "fail") vdtest::watch_disk_messages(*backend);
  con::set_console(std::make_unique<con::Console>(std::move(backend)));
  dbf::WorkAreas areas(rt, &faults());
  areas.install();
  rt.settings().deleted = true;
  vd::H_SETBAT(true);
  catalogue(dir);
  try {
    if (mode == "run") return run();
    if (mode == "recover") return recover();
    if (failing) return fail(argv[4], std::atoi(argv[5]), std::atoi(argv[6]));
  } catch (const vd::ProgramEnd& e) {
    std::printf("END %d %s\n", e.level, e.message.c_str());
    return e.level;
  }
  return 3;
}
