// What the purge's files share: the run's context (the date, the options,
// the five tables, the counters and the screen), the journaled deletes and
// marks, and the stages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::purge {

// The counters' rows: goods receipts, stock lots, invoices and issue
// documents, issue lines, cash documents.
enum Counter { kReceipts, kLots, kInvoices, kLines, kCash };

struct Context {
  xb::Date before;  // documents dated strictly earlier go
  bool expenses = false, retail = false;  // lots of kind "C" / "MA" go whatever their stock
  long counts[5] = {0, 0, 0, 0, 0};
  dbf::Table *tran = nullptr, *lotm = nullptr, *fac = nullptr, *facr = nullptr, *inc = nullptr;
  // The record being examined on a counter's row.
  std::function<void(Counter, const std::string&)> show = [](Counter, const std::string&) {};
  // A coherence error: the document concerned stays.
  std::function<void(const std::string&)> error = [](const std::string&) {};
  // Whether a stage is to run (its explanation shown, the question asked).
  std::function<bool(int)> confirm = [](int) { return true; };
};

// Dated and dated before the purge's date (an undated record never goes).
bool is_before(const Context& c, const xb::Date& d);

std::string text(dbf::Table* t, const char* field);
double number(dbf::Table* t, const char* field);
xb::Date date(dbf::Table* t, const char* field);
bool validated(dbf::Table* t);
double round_to(double v, int decimals);
// "X" into the state in place of its first blank, unless it holds one.
std::string marked(const std::string& state);

// Journaled: the record deleted / marked incomplete (its counter raised).
bool erase(dbf::Table* t, const char* alias);
bool mark(dbf::Table* t, const char* alias);

// Runs fn on every live record dated (field) before the purge's date, in
// the date order 2, back on its record after fn whatever fn moved.
template <class Fn>
bool each_old(Context& c, dbf::Table* t, const char* field, Fn fn) {
  constexpr int kByDate = 2;
  (void)t->set_order(kByDate);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    const xb::Date d = date(t, field);
    if (d.empty()) continue;
    if (!is_before(c, d)) break;
    const uint32_t here = t->recno();
    if (!fn()) return false;
    (void)t->set_order(kByDate);
    (void)t->go_to(here);
  }
  return true;
}

// The live records whose key (in the order given) begins with key.
std::vector<uint32_t> records_of(dbf::Table* t, int order, const std::string& key);

// The stages; false when a write failed (the whole purge is rolled back).
bool purge_issue_lines(Context& c);
bool purge_lots(Context& c);
bool purge_receipts(Context& c);
bool purge_invoices(Context& c);
bool purge_cash(Context& c);

// The cash test of one settled document.  On success the records to go
// with it are added to cash / returns.
struct Settled {
  std::string reference;  // NRFAC + TIPFACT of the cash documents
  double currency_amount = 0, lei_amount = 0;
  std::string currency;
  bool invoice = false;
};
bool cash_test(Context& c, const Settled& s, std::vector<uint32_t>& cash, std::vector<uint32_t>& returns);

// What the screen shows of a record.
std::string receipt_text(dbf::Table* t);
std::string invoice_text(dbf::Table* t);
std::string line_text(dbf::Table* t);  // a lot or an issue line
std::string cash_text(dbf::Table* t);

}  // namespace vd::purge
