// The frame of the period-end runs: the error list, the confirmation, the
// checks and locks, the log entry, and the lookups in the cash documents.
#include "cards/facf/facf_extract.h"
#include "cards/facf/facf_reev.h"
#include "cards/facf/facf_reev_internal.h"
#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "framework/session/xparam.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"

namespace vd::facfl {

namespace {

using xb::Value;
using nl::select_alias;
using nl::table_of;
using nl::text_of;

// The read status is ignored; on a failed read the Value stays default-constructed.
Value field(dbf::Table* t, const char* f) {
  Value v;
  (void)t->get(f, &v);
  return v;
}

}  // namespace

// --- Error list ----------------------------------------------------------------------------

ErrorList::ErrorList(const Side& side)
    : path_(facf::error_list_path(side.supplier ? facf::Side::kSupplier : facf::Side::kClient)), out_(xb::rights::new_stream(path_)) {
  // The heading is written when the list is created, and each line ends in CR LF.
  out_ << "\r\nLISTA DE ERORI:\r\n\r\n";
}

ErrorList::~ErrorList() { out_.close(); }

// Every line, including blank ones, raises the count; run_period_end abandons the run when the
// count is above zero.
void ErrorList::line(const std::string& text) {
  out_ << text << "\r\n";
  ++count_;
}

// Flushes first so the viewer shows every line written so far; the stream stays open.
void ErrorList::show(const std::string& title) {
  out_.flush();
  (void)nl::call_named("H_VIEWFILE", {Value(path_), Value(title), Value::num(100), Value::num(0), Value("V")});
}

// --- Texts ---------------------------------------------------------------------------------

std::string num_text(double v, int dec) { return trim(xb::str_number(xb::round_decimal(v, dec), 20, dec)); }

namespace {

// A date with its parts joined by "/", the year first or last.
std::string slashed_date(const xb::Date& d, bool year_first) {
  int y = 0, m = 0, dd = 0;
  d.to_ymd(y, m, dd);
  // Sixteen bytes hold the ten characters of either layout plus the terminator.
  char buf[16];
  if (year_first)
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, dd);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dd, m, y);
  return buf;
}

}  // namespace

std::string long_date(const xb::Date& d) { return slashed_date(d, true); }

std::string dmy(const xb::Date& d) { return slashed_date(d, false); }

std::string invoice_word(const Side& side) { return side.supplier ? " Receptia " : " Factura "; }

// --- The cards of the extraction -------------------------------------------------------------

std::vector<Selected> all_cards(const Side& side, Criteria* criteria) {
  std::vector<Selected> out;
  dbf::Table* t = cards_table(side);
  if (!t) return out;
  // The selected work area is restored on return. Order 1 is the key order, which keeps a card's
  // opening, invoice and closing rows together.
  nl::AreaRestore area;
  (void)select_alias(side.alias);
  nl::KeepOrder keep(t);
  nl::FilterLifted all(t);
  (void)t->set_order(1);
  std::optional<Row> opening, invoice;
  std::string opening_key;
  bool first = true;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    const Row r = read_row(side, t);
    // The criteria come from the first row that is not deleted.
    if (first) *criteria = criteria_of(r);
    first = false;
    // An opening row starts a new card: the pending invoice row is dropped and the opening's key
    // at the criteria's levels is kept.
    if (r.opening()) {
      opening = r;
      invoice.reset();
      opening_key = card_key(r, criteria->levels);
      continue;
    }
    // Only the first invoice row after the opening is kept, for its document number, date and due
    // date.
    if (r.invoice() && !invoice) invoice = r;
    if (!r.closing()) continue;
    Selected c;
    c.closing = r;
    c.cur_balance = xb::round_decimal(r.cur_inv - r.cur_paid, 2);
    c.lei_balance = xb::round_decimal(r.lei_inv - r.lei_paid, 2);
    // A card is coherent only when an opening row came before it with the same key at the
    // criteria's levels. A closing row without its own opening is incoherent.
    c.coherent = opening && opening_key == card_key(r, criteria->levels);
    if (opening && c.coherent) {
      c.opening_cur = xb::round_decimal(opening->cur_inv - opening->cur_paid, 2);
      c.prev_rev2 = opening->rev2;
      c.prev_prv2 = opening->prv2;
      c.due = opening->due;
    }
    // Document number and date come from the invoice row, else the opening row, else the closing
    // row itself.
    const Row& doc = invoice ? *invoice : (opening ? *opening : r);
    c.doc_number = doc.doc_number;
    c.doc_date = doc.doc_date;
    // Due date: the invoice row's first, then the opening's (only when coherent), then the closing
    // row's.
    if (invoice && !invoice->due.empty()) c.due = invoice->due;
    if (c.due.empty()) c.due = r.due;
    out.push_back(std::move(c));
    // Both are reset so that a following closing row without its own opening is incoherent.
    opening.reset();
    invoice.reset();
  }
  return out;
}

// --- Lookups in the documents ------------------------------------------------------------------

bool invoice_exists(const Side& side, const std::string& number) {
  nl::AreaRestore area;
  const char* alias = side.supplier ? "tran" : "fac";
  dbf::Table* t = table_of(alias);
  if (!t || !select_alias(alias)) return false;
  nl::KeepOrder keep(t);
  // Supplier receptions are sought in order 1 by the number padded to six. Client invoices use the
  // NRJUR+NRFAC index with the "MVF  " journal in front. A missing index gives false.
  const int order = side.supplier ? 1 : H_GETINDORD("NRJUR+NRFAC");
  if (order <= 0 || !t->set_order(order).ok()) return false;
  const std::string key = side.supplier ? pad(number, 6) : "MVF  " + pad(number, 6);
  return t->seek(Value(key), false).ok() && t->found();
}

namespace {

// Places the cash documents (their journal order) on the journal's last
// record; false when the journal has none.
bool on_last_of_journal(dbf::Table* t, const std::string& journal) {
  (void)t->set_order(1);
  // The key just past the journal: its fifth character is raised by one, for example MIR01 becomes
  // MIR02. The soft seek lands on the first record after the journal, and one step back reaches
  // the journal's last record. This needs a journal of at least five characters.
  const std::string next = journal.substr(0, 4) + static_cast<char>(journal[4] + 1);
  (void)t->seek(Value(next), true);
  // Past the end of the file, the last record is the journal's candidate.
  if (t->eof()) (void)t->go_bottom();
  else vd::nl::disk_ok(t->skip(-1));
  while (!t->bof() && !t->eof() && t->deleted()) vd::nl::disk_ok(t->skip(-1));
  // After skipping deleted records backwards, the record must still belong to the journal.
  return !t->bof() && !t->eof() && text_of(t, "NRJUR") == journal;
}

}  // namespace

std::string last_currency(const std::string& journal) {
  dbf::Table* t = table_of("inc");
  if (!t) return "";
  nl::KeepOrder keep(t);
  // A journal without records gives a one-character marker rather than "", so it cannot match a
  // blank currency.
  if (!on_last_of_journal(t, journal)) return "\x01";
  return xb::text::trim(text_of(t, "MONEDA"));
}

std::string journal_for(const std::string& prefix, const std::string& currency) {
  dbf::Table* j = table_of("tjur");
  if (!j) return "";
  nl::KeepOrder keep(j);
  nl::FilterLifted all(j);
  (void)j->set_order(1);
  const std::string appl = nl::var_text("H_APPLCODE");
  // Scans the journal codes that begin with prefix in code order and stops at the first one that
  // does not. It skips deleted codes and codes whose non-blank APLIC does not contain the
  // application code. The first remaining code whose last cash record has the currency wins,
  // padded to five.
  for (dbf::Status s = j->seek(Value(prefix), true); s.ok() && !j->eof(); s = j->skip(1)) {
    const std::string code = text_of(j, "NRJUR");
    if (code.rfind(prefix, 0) != 0) break;
    const std::string aplic = text_of(j, "APLIC");
    if (j->deleted() || (!appl.empty() && !trim(aplic).empty() && aplic.find(appl) == std::string::npos)) continue;
    if (last_currency(pad(code, 5)) == trim(currency)) return pad(code, 5);
  }
  return "";
}

std::optional<std::string> next_sheet(const std::string& journal, std::string* why) {
  dbf::Table* t = table_of("inc");
  if (!t) return std::nullopt;
  nl::KeepOrder keep(t);
  if (!on_last_of_journal(t, journal)) {
    *why = " " + journal + " -jurnalul nu este initializat in Incasari/Plati!";
    return std::nullopt;
  }
  const std::string sheet = text_of(t, "NRFILA");
  // A last record with TIPIP other than "S" has its sheet used as it is.
  if (text_of(t, "TIPIP") != "S") return sheet;
  const std::string following = pad(H_INCNRDOC(trim(sheet)), sheet.size());
  // H_INCNRDOC's number is padded to the sheet's width. A number that does not compare greater as
  // text, for example one that wrapped around, is refused.
  if (following <= sheet) {
    *why = " " + journal + "-" + sheet + " -nr.fila nu poate fi incrementata!";
    return std::nullopt;
  }
  return following;
}

bool sheet_exists(const std::string& journal, const std::string& sheet) {
  dbf::Table* t = table_of("inc");
  if (!t) return false;
  nl::KeepOrder keep(t);
  (void)t->set_order(1);
  // Callers pass the journal padded to five and a six-character sheet, the layout of order 1's
  // key.
  return t->seek(Value(journal + sheet), false).ok() && t->found();
}

std::string payment_after(const Side& side, const Row& card, const xb::Date& day) {
  dbf::Table* t = table_of("inc");
  if (!t) return "";
  nl::KeepOrder keep(t);
  (void)t->set_order(3);
  const std::string key = pad(card.number, 6) + pad(card.invoice_kind, 1);
  // Order 3 keeps the cash records of one invoice number and kind together. Only records of this
  // side's TIPIP whose STARE contains V are considered, and the first one dated after day is
  // returned.
  for (dbf::Status s = t->seek(Value(key), false); s.ok() && !t->eof(); s = t->skip(1)) {
    if (text_of(t, "NRFAC") + text_of(t, "TIPFACT") != key) break;
    if (t->deleted() || text_of(t, "TIPIP") != (side.supplier ? "P" : "I")) continue;
    if (text_of(t, "STARE").find('V') == std::string::npos) continue;
    const Value d = field(t, "DATA");
    if (d.is_date() && d.date() > day)
      return trim(text_of(t, "NRJUR")) + "-" + trim(text_of(t, "NRFILA")) + "-" + dmy(d.date()) + "-" +
             trim(text_of(t, "NRDOC"));
  }
  return "";
}

// --- The frame -------------------------------------------------------------------------------------

namespace {

// The cards' table and the documents' tables locked whole for the run.
class RunLocks {
 public:
  // Locks inc, then the invoices' table, and stops at the first refusal with ok_ left false. Only
  // the aliases actually locked are unlocked by the destructor.
  explicit RunLocks(const Side& side) {
    for (const char* alias : {"inc", side.supplier ? "tran" : "fac"}) {
      if (!select_alias(alias) || !H_FILLOCK()) return;
      locked_.push_back(alias);
    }
    ok_ = true;
  }
  ~RunLocks() {
    nl::AreaRestore area;
    for (const std::string& a : locked_)
      if (select_alias(a)) (void)H_UNLOCK();
  }
  RunLocks(const RunLocks&) = delete;
  RunLocks& operator=(const RunLocks&) = delete;
  bool ok() const { return ok_; }

 private:
  std::vector<std::string> locked_;
  bool ok_ = false;
};

bool access_for(const std::string& alias) {
  nl::AreaRestore area;
  return select_alias(alias) && X_ACCESTEST("O");
}

}  // namespace

bool run_period_end(const Side& side, const Criteria& c, const RunTexts& texts, const Verify& verify) {
  // The steps run in this order: confirmation, last level F, a private X_OPER for the run's scope,
  // opening the tables, the access tests and the whole-file locks. Only then come the verification
  // and, without any error line, the writes.
  if (H_OPTIONBOX(texts.box_title, texts.confirm, {" Da ", " Nu "}, 2, "WARNING") != 1) return false;
  if (c.last() != 'F') {
    H_MESERR(kLastLevelF, 0);
    return false;
  }
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  xb::Runtime::current().make_private("X_OPER", Value("O"));
  nl::AreaRestore kept_area;
  AliasGuard open({"inc", side.supplier ? "tran" : "fac", "tjur", "tdoc", "csch", "cf", "funi"});
  if (!open.ok()) return false;
  if (!access_for(side.alias) || !access_for("inc")) return false;
  nl::AreaRestore area;
  RunLocks locks(side);
  if (!locks.ok()) return false;
  ErrorList errors(side);
  H_MESWAR(texts.verifying, 0.1);
  std::vector<std::function<std::string()>> writers;
  const bool verified = verify(errors, writers);
  if (!verified || errors.count() > 0) {
    if (errors.count() > 0) errors.show(texts.box_title);
    H_MESERR(texts.abandoned, 0);
    return false;
  }
  H_MESWAR(texts.creating, 0.1);
  std::string why;
  {
    LogLock log;
    if (!log.ok()) return false;
    (void)select_alias(side.alias);
    H_LOG("<", LogKey::kNo, texts.log_text);
    // Writers run in card order and the first failure stops the rest. Documents already written
    // stay, each having ended its own transaction.
    for (auto& write : writers) {
      why = write();
      if (!why.empty()) break;
    }
    (void)select_alias(side.alias);
    H_LOG(">");
  }
  if (!why.empty()) H_MESERR(why, 0);
  // The closing message is shown after a stopped run too, following the error.
  H_MESWAR(texts.done, 0);
  return why.empty();
}

}  // namespace vd::facfl
