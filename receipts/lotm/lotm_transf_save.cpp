// The transfer's checks and its journaled save.  Locks: the receipt's
// record, then the whole lot table, then the journal's semaphore and the
// event log; the log is taken before anything is written, so a refused
// log leaves the receipt and both lots as they were.
#include <vector>

#include "documents/accounts/account.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "platform/xbase/format.h"
#include "receipts/lotm/lotm_transf_internal.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::lotm_transf {

using namespace ref::detail;
using xb::Value;
using xb::text::padr;
using xb::text::rtrim;

namespace {

constexpr const char* kChanged = "Modificari de alt utilizator. TRANSFER ABANDONAT !";
constexpr const char* kUnfinished = "Tranzactie JURMARFA neterminata ! ABANDONARE transfer";
constexpr const char* kLogText = "Transfer intre gestiuni";
constexpr const char* kFailed = "Transfer NEREUSIT ! Loturile au ramas neschimbate.";

double round3(double v) { return xb::round_decimal(v, 3); }

std::string stock_account(const std::string& gest, const std::string& group) {
  StockAccounts sa;
  return CNTS_GETCONT(gest, group, sa) ? rtrim(sa.accounts[0]) : std::string();
}

std::string key_of(const Transfer& t, const std::string& gest) {
  return padr(t.nrtran, 6) + padr(t.codmat, 15) + padr(gest, 4);
}

// The lot with the key (order 1), 0 when there is none; lotm's order and
// place are kept.
uint32_t find_lot(const std::string& key) {
  dbf::Table* t = table_of("lotm");
  const uint32_t here = t->recno();
  const int order = t->order();
  uint32_t found = 0;
  if (t->set_order(1).ok() && t->seek(Value(key), false).ok() && t->found() && !t->deleted()) found = t->recno();
  (void)t->set_order(order);
  (void)t->go_to(here);
  return found;
}

bool on_record(dbf::Table* t, uint32_t recno) { return t->go_to(recno).ok() && !t->eof() && !t->deleted(); }

// Both lots are still as the window read them, and no lot appeared at the
// target when there was none.
bool lots_unchanged(const Transfer& t) {
  dbf::Table* lots = table_of("lotm");
  if (!on_record(lots, t.source) || counter_of(lots) != t.counter) return false;
  if (t.target_recno == 0) return find_lot(key_of(t, t.target)) == 0;
  return on_record(lots, t.target_recno) && counter_of(lots) == t.target_counter &&
         rtrim(text_of(lots, "GEST")) == rtrim(t.target);
}

bool put_counted(dbf::Table* t, const char* field, const Value& v) {
  return t->put(field, v).ok() && t->put("NB_UPD", Value::num(next_nb_upd(counter_of(t)))).ok();
}

// The receipt spans two locations now: its own location is emptied.
bool clear_receipt_location(dbf::Table* tran) {
  if (rtrim(text_of(tran, "GEST")).empty()) return true;
  H_WRITETRANSACTION("tran", tran->recno(), "E");
  return put_counted(tran, "GEST", Value(std::string(4, ' ')));
}

// A copy of the source at the target location holding the moved quantity.
bool add_target(dbf::Table* lots, const Transfer& t) {
  (void)lots->go_to(t.source);
  std::vector<std::pair<std::string, Value>> values;
  for (const dbf::Field& f : lots->fields()) {
    Value v;
    if (f.type != 'M' && lots->get(f.name.c_str(), &v).ok()) values.emplace_back(f.name, v);
  }
  uint32_t last = 0;
  if (!lots->lastrec(&last).ok()) return false;
  H_WRITETRANSACTION("lotm", static_cast<int64_t>(last) + 1, "A");
  if (!lots->append_blank(false).ok()) return false;
  bool ok = true;
  for (const auto& [name, v] : values) ok = ok && lots->put(name.c_str(), v).ok();
  return ok && lots->put("GEST", Value(padr(t.target, 4))).ok() &&
         lots->put("STOCI", Value::num(t.target_after(), 3)).ok() && lots->put("IESIRI", Value::num(0, 3)).ok() &&
         lots->put("CIST", Value::num(0, 2)).ok() && lots->put("NB_UPD", Value::num(0)).ok();
}

// The writes, inside the journal and the log's bracket.
bool write_lots(dbf::Table* tran, const Transfer& t) {
  dbf::Table* lots = table_of("lotm");
  if (!clear_receipt_location(tran)) return false;
  (void)select_alias("lotm");
  (void)lots->go_to(t.source);
  H_WRITETRANSACTION("lotm", t.source, "E");
  make_private("X_OPER", Value(t.target_recno ? "E" : "A"));
  H_LOG("<", LogKey::kDefault, std::string(kLogText));
  bool ok = put_counted(lots, "STOCI", Value::num(t.source_after(), 3));
  if (ok && t.target_recno == 0) {
    ok = add_target(lots, t);
  } else if (ok) {
    (void)lots->go_to(t.target_recno);
    H_WRITETRANSACTION("lotm", t.target_recno, "E");
    ok = put_counted(lots, "STOCI", Value::num(t.target_after(), 3));
  }
  (void)select_alias("lotm");
  (void)lots->go_to(t.source);
  H_LOG(">");
  return ok;
}

// Under the locks, inside the journal begun before them: the log, the
// writes, and the journal ended or rolled back.
std::string journaled(dbf::Table* tran, const Transfer& t) {
  if (!lots_unchanged(t)) {
    (void)H_ROLLBACKTRANSACTION();  // nothing was written
    return kChanged;
  }
  LogLock log;
  bool written = false;
  try {
    written = log.ok() && write_lots(tran, t);
  } catch (...) {
    (void)H_ROLLBACKTRANSACTION();
    throw;
  }
  if (written) H_ENDTRANSACTION();
  else (void)H_ROLLBACKTRANSACTION();
  // A refused log lock has been answered by the user already.
  return written || !log.ok() ? "" : kFailed;
}

}  // namespace

double Transfer::source_after() const { return received == 0 ? 0 : round3(received - quantity); }
double Transfer::target_after() const { return round3(target_received + quantity); }

Transfer read_source() {
  dbf::Table* lots = table_of("lotm");
  Transfer t;
  t.source = lots->recno();
  t.nrtran = text_of(lots, "NRTRAN");
  t.codmat = text_of(lots, "CODMAT");
  t.gest = text_of(lots, "GEST");
  t.grupa = text_of(lots, "GRUPA");
  t.received = number_of(lots, "STOCI");
  t.issued = number_of(lots, "IESIRI");
  t.counter = counter_of(lots);
  return t;
}

std::string check_target(Transfer& t, const std::string& gest) {
  if (rtrim(gest).empty() || !VF_GEST(Value(padr(gest, 4)))) return "Gestiune INEXISTENTA !";
  if (rtrim(gest) == rtrim(t.gest)) return "Aceeasi gestiune !";
  if (stock_account(gest, t.grupa) != stock_account(t.gest, t.grupa))
    return "Conturile ar fi diferite in cele doua gestiuni !";
  dbf::Table* lots = table_of("lotm");
  const uint32_t here = lots->recno();
  t.target = padr(gest, 4);
  t.target_recno = find_lot(key_of(t, t.target));
  t.target_received = t.target_issued = 0;
  t.target_counter = 0;
  if (t.target_recno && lots->go_to(t.target_recno).ok()) {
    t.target_received = number_of(lots, "STOCI");
    t.target_issued = number_of(lots, "IESIRI");
    t.target_counter = counter_of(lots);
  }
  (void)lots->go_to(here);
  t.quantity = 0;
  return "";
}

std::string check_quantity(const Transfer& t, double quantity) {
  if (quantity < 0) return "Cantitate eronata !";
  if (t.received != 0 && round3(quantity) > round3(t.stock())) return "Cantitate prea mare !";
  return "";
}

std::string save_transfer(const Transfer& t) {
  dbf::Table* tran = table_of("tran");
  dbf::Table* lots = table_of("lotm");
  if (!tran || !lots || t.target_recno == t.source) return kChanged;
  const int order = tran->order();
  const bool found = tran->set_order(1).ok() && tran->seek(Value(t.nrtran), false).ok() && tran->found() &&
                     !tran->deleted();
  (void)tran->set_order(order);
  if (!found) return rtrim(t.nrtran) + " -receptie inexistenta !";
  // The journal first, then the receipt's record and the lots' table, as
  // in every update.
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return "";
  if (!*begun) return kUnfinished;
  std::string refusal;
  bool ran = false;
  if (select_alias("tran") && H_RECLOCK()) {
    if (select_alias("lotm") && H_FILLOCK()) {
      refusal = journaled(tran, t);
      ran = true;
    }
    (void)select_alias("lotm");
    vd::nl::disk_committed(*lots);
    H_UNLOCK();
    (void)select_alias("tran");
    H_UNLOCK();
  }
  if (!ran) (void)H_ROLLBACKTRANSACTION();  // a lock refused: nothing was written
  (void)select_alias("lotm");
  (void)lots->go_to(t.source);
  return refusal;
}

}  // namespace vd::lotm_transf
