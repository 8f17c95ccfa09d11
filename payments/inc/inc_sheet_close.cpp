// INC_INCH: closing a sheet.  Every refusal is decided before anything is
// written; the balance record and the revaluation document are then
// written together inside one bracket of the event log, all under the
// table lock, so no document of the journal is saved meanwhile.
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/inc/inc_internal.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "framework/data/update.h"
#include "reference/rates/csch.h"
#include "ui/window/messages.h"

namespace vd {

using namespace inc;
using nl::catalogued;
using nl::nb_upd_of;
using nl::select_alias;
using nl::text_of;
using xb::Value;

namespace {

struct Closing {
  std::string journal, sheet, currency;
  double lei = 0, value = 0;  // running balances, lei and currency
  xb::Date date;              // of the sheet's last record
  std::vector<uint32_t> revaluations;
  double rate = 0;  // of the last revaluation document
};

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string month_of(const xb::Date& d) { return d.dtos().substr(0, 6); }

std::string slashed(const xb::Date& d) {
  const std::string s = d.dtos();
  return s.substr(0, 4) + "/" + s.substr(4, 2) + "/" + s.substr(6, 2);
}

std::string sheet_refusal(const Closing& c) {
  if (!c.sheet.empty() && c.sheet[0] == '~') return "Fila nu poate fi inchisa !";
  if (INC_EXSOLD(c.journal, c.sheet)) return "Fila este deja inchisa !";
  if (INC_EXURMSOLD(c.journal, c.sheet)) return "Fila urmatoare este inchisa !";
  return "";
}

// The opening balance: that of the balance record just before the sheet,
// 0 for the journal's first sheet.
std::string opening(dbf::Table* tb, Closing& c) {
  const std::string key = sheet_key(c.journal, c.sheet);
  (void)tb->seek(Value(key), true);
  if (!live(tb, 1) || text_of(tb, "NRJUR") + text_of(tb, "NRFILA") != key) return "Fila fara incasari/plati !";
  const uint32_t first = tb->recno();
  vd::nl::disk_ok(tb->skip(-1));
  if (!tb->bof() && tb->recno() != first && live(tb, -1) && text_of(tb, "NRJUR") == c.journal) {
    if (!is_balance(tb)) return "Fila precedenta nu este inchisa !";
    c.lei = field_number(tb, "SUMA");
    c.value = field_number(tb, "SUMAVAL");
  }
  (void)tb->go_to(first);
  return "";
}

std::string revaluation_refusal(const xb::Date& when, Closing& c) {
  xb::Date rate_date;
  double rate = 0;
  if (catalogued("csch")) {
    nl::AreaRestore area;
    AliasGuard open({"csch"}, "S");
    if (open.ok()) rate = VF_CSCHREV(c.currency, when, &rate_date);
  }
  if (rate == 0 || month_of(rate_date) != month_of(when))
    return "Lipsa curs reevaluare in luna curenta pentru data: " + slashed(when);
  c.rate = rate;
  return "";
}

// Every record of the sheet in order 1, validated or not.
std::string sum_sheet(dbf::Table* tb, Closing& c) {
  const std::string key = sheet_key(c.journal, c.sheet);
  const bool currency_journal = !trim(c.currency).empty();
  for (; live(tb, 1) && text_of(tb, "NRJUR") + text_of(tb, "NRFILA") == key; vd::nl::disk_ok(tb->skip(1))) {
    if (pad(text_of(tb, "MONEDA"), 3) != c.currency) return "Incasari/Plati in diverse monezi in acelasi jurnal !";
    const xb::Date when = field_date(tb, "DATA");
    c.date = when;
    if (currency_journal && trim(text_of(tb, "TIPDOC")) == trim(kRevaluationType)) {
      if (std::string why = revaluation_refusal(when, c); !why.empty()) return why;
      c.revaluations.push_back(tb->recno());
      continue;
    }
    const double sign = text_of(tb, "TIPIP") == "P" ? -1 : 1;
    c.lei += sign * field_number(tb, "SUMA");
    c.value += sign * field_number(tb, "SUMAVAL");
  }
  c.lei = xb::round_decimal(c.lei, 2);
  c.value = xb::round_decimal(c.value, 2);
  return "";
}

struct Revaluation {
  std::string kind, text;
  double amount = 0;
};

// The difference between the currency balance at the revaluation rate and
// the lei balance, booked as a collection (gain) or a payment (loss).
Revaluation revalue(Closing& c) {
  const std::string value = fixed(c.value, 2), rate = fixed(c.rate, 6), lei = fixed(c.lei, 2);
  const double diff = xb::round_decimal(xb::round_decimal(c.rate * c.value, 2) - c.lei, 2);
  Revaluation r;
  if (diff >= 0) r = {"I", "= " + value + " x " + rate + " - " + lei, diff};
  else r = {"P", "= " + lei + " - " + value + " x " + rate, -diff};
  c.lei = xb::round_decimal(c.lei + diff, 2);
  return r;
}

bool put_all(dbf::Table* tb, std::initializer_list<std::pair<const char*, Value>> fields) {
  for (const auto& [name, v] : fields)
    if (!tb->put(name, v).ok()) return false;
  return true;
}

// Earlier revaluation documents of the sheet count for nothing; the last
// one carries the difference.
bool write_revaluations(dbf::Table* tb, const Closing& c, const Revaluation& r) {
  for (size_t i = 0; i < c.revaluations.size(); ++i) {
    const bool last = i + 1 == c.revaluations.size();
    if (!tb->go_to(c.revaluations[i]).ok()) return false;
    const Value zero = Value::num(0, 2), amount = Value::num(last ? r.amount : 0, 2);
    if (!put_all(tb, {{"SUMAVAL", zero}, {"SUMA", amount}, {"SUMAFAC", amount}, {"SUMAREV", zero},
                      {"NB_UPD", Value::num(next_nb_upd(nb_upd_of(tb)))}}))
      return false;
    if (last && !put_all(tb, {{"TIPIP", Value(r.kind)}, {"OBS2FAC", Value(pad(r.text, static_cast<size_t>(field_len("OBS2FAC", 40))))}}))
      return false;
  }
  return true;
}

bool append_balance(const Closing& c) {
  (void)INC_INIT("S");
  set("INC_NRJUR", Value(c.journal));
  set("INC_NRFILA", Value(c.sheet));
  set("INC_DATA", Value(c.date));
  set("INC_DATADOC", Value(c.date));
  set("INC_SUMA", Value::num(c.lei, 2));
  set("INC_MONEDA", Value(c.currency));
  set("INC_SUMAVAL", Value::num(c.value, 2));
  return H_ADDREC() && INC_WRITE();
}

// false when the log, a field or the disk refused part of the closing.
bool write_closing(dbf::Table* tb, Closing& c) {
  const Revaluation r = c.revaluations.empty() ? Revaluation{} : revalue(c);
  LogLock log;
  if (!log.ok()) return true;
  (void)select_alias("inc");
  bool written = H_LOG("<", LogKey::kDefault, std::string("Inchidere fila"));
  written = written && append_balance(c) && write_revaluations(tb, c, r);
  written = vd::nl::disk_committed(*tb) && written;
  (void)select_alias("inc");
  return H_LOG(">") && written;
}

bool run_closing(dbf::Table* tb) {
  Closing c;
  c.journal = journal_key(text("X_JUR"));
  c.currency = pad(text("X_MONEDA"), 3);
  c.sheet = tb->eof() ? std::string(kSheetWidth, ' ') : text_of(tb, "NRFILA");
  if (!INC_GETFILA("Inchidere FILA", c.sheet)) return true;
  c.sheet = pad(c.sheet, kSheetWidth);
  (void)tb->set_order(1);
  std::string why = sheet_refusal(c);
  if (why.empty()) why = opening(tb, c);
  if (why.empty()) why = sum_sheet(tb, c);
  if (!why.empty()) {
    H_MESERR(why, 0);
    return true;
  }
  return write_closing(tb, c);
}

}  // namespace

// The closing is one journaled update, begun before the table's lock: a
// station that dies in it leaves the sheet open (the next start rolls
// back) or closed, never a balance the indexes do not find.
bool INC_INCH() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("inc")) return true;
  Update update("INCHIDERE FILA");
  if (!update.ok() || !select_alias("inc") || !H_FILLOCK()) return true;
  bool written = true;
  {
    nl::FilterLifted lifted(tb);
    nl::KeepOrder keep(tb);
    BufferScope scope("A");
    written = run_closing(tb);
  }
  (void)select_alias("inc");
  const bool committed = vd::nl::disk_committed(*tb) && written;
  update.finish(committed);
  H_UNLOCK();
  return committed;
}

}  // namespace vd
