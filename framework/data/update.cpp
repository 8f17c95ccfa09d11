// The journaled update object (see update.h).
#include "framework/data/update.h"

#include <exception>
#include <optional>
#include <string>

#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/tables.h"
#include "framework/session/hend.h"
#include "framework/session/prompts.h"
#include "platform/dbf/workareas.h"

namespace vd {

Update::Update(const char* word, const char* journal) {
  if (!current_transaction().empty()) {
    ok_ = true;
    return;
  }
  const std::optional<bool> begun = begin_untold(journal);
  ok_ = began_ = begun.value_or(false);
  if (begun && !*begun)
    prompt::error(std::string("Tranzactie ") + journal + " neterminata ! " + word + " ABANDONATA", 0);
  else if (!begun && begin_gave_way())
    prompt::error(std::string("Tranzactie ") + journal + " ocupata de alt utilizator ! " + word + " ABANDONATA", 0);
}

void Update::end() {
  if (!began_) return;
  began_ = false;
  H_ENDTRANSACTION();
}

void Update::roll_back() {
  if (!began_) return;
  began_ = false;
  const std::string name = current_transaction();
  const std::optional<bool> back = H_ROLLBACKTRANSACTION();
  if (back && *back) return;
  (void)dbf::WorkAreas::of(xb::Runtime::current()).close_all();  // the program ends below
  H_END(kEndConfig, "Eroare restaurare tranzactie: " + name + " !");
}

void Update::take_back(dbf::Table& t, uint32_t recno) {
  if (began_) return;  // the roll-back takes the append back whole
  dbf::Status s = t.go_to(recno);
  if (s.ok()) s = t.mark_deleted();
  if (!s.ok()) H_END(kEndConfig, "Eroare DOS " + std::to_string(s.os_error()) + ": " + s.message());
}

void Update::finish(bool done) {
  if (done) end();
  else roll_back();
}

Update::~Update() noexcept(false) {
  if (std::uncaught_exceptions() == 0) end();
}

bool SaveUpdate::lock_record(const char* alias) {
  if (!ok() || !nl::select_alias(alias) || !H_RECLOCK()) return false;
  held_.push_back(alias);
  return true;
}

bool SaveUpdate::append(const char* alias) {
  if (!ok() || !nl::select_alias(alias) || !H_ADDREC()) return false;
  held_.push_back(alias);
  return true;
}

SaveUpdate::~SaveUpdate() noexcept(false) {
  if (std::uncaught_exceptions() > 0) return;  // the journal stays for the next start
  dbf::WorkAreas& areas = dbf::WorkAreas::of(xb::Runtime::current());
  for (const char* alias : held_)
    if (dbf::Table* t = nl::select_alias(alias) ? areas.table() : nullptr) done_ = nl::disk_committed(*t) && done_;
  update_.finish(done_);
  for (auto it = held_.rbegin(); it != held_.rend(); ++it)
    if (nl::select_alias(*it)) H_UNLOCK();
  if (!held_.empty()) (void)nl::select_alias(held_.front());
}

}  // namespace vd
