// TRAN_PRPLA and TRAN_PRSCAD: the supplier documents of the receipts the
// browse shows that are unpaid now or at a date, or overdue at a date by
// ageing intervals.  A receipt owes up to three documents: the
// supplier's, the customs firm's and the expenses firm's.
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "goods/stock/stock.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/tranp.h"
#include "receipts/tranp/unpaid_list.h"
#include "reference/pattern/refpattern_internal.h"
#include "output/print/lst.h"

namespace vd {

namespace {

using namespace ref::detail;
using unpaid::Doc;
using rowrep::num;
using rowrep::date;
using xb::Value;
using xb::text::trim;

struct Part {
  char kind;
  // A null firm marks the supplier's document, whose partner comes from FURNIZOR and TIPFURN;
  // extra is added to the value only for that document.
  const char *firm, *value, *extra, *paid, *doc, *doc_date, *due;
};
// The supplier's entry must stay first, because a currency listing stops after it.
const Part kParts[] = {{'F', nullptr, "VAL", "VALREV", "PLA", "NRDOC", "DATADOC", "FDSCAD"},
                       {'V', "FURVAMA", "VALVAMA", nullptr, "PLAVAMA", "NRVAMA", "DATAVAMA", "VDSCAD"},
                       {'C', "FURCHEL", "VALCHEL", nullptr, "PLACHEL", "NRCHEL", "DATACHEL", "CDSCAD"}};

// The documents of the current receipt the listing takes.
void receipt_docs(dbf::Table* t, const unpaid::Options& o, bool rebuild, std::vector<Doc>& out) {
  // Only validated receipts ('V' in STARE) whose CODL holds 'F' owe documents.
  if (text_of(t, "STARE").find('V') == std::string::npos || text_of(t, "CODL").find('F') == std::string::npos) return;
  const std::string currency = trim(text_of(t, "MONEDA"));
  // A lei listing takes only receipts without a currency, a currency listing only receipts with
  // one.
  if (o.lei != currency.empty()) return;
  // When payments are rebuilt at a date, receipts entered after that date are left out.
  if (rebuild && date(t, "DATAINT") > o.date) return;
  for (const Part& p : kParts) {
    if (!o.lei && p.kind != 'F') break;
    const std::string firm = p.firm ? text_of(t, p.firm) : text_of(t, "FURNIZOR");
    // A customs or expenses document is skipped when its firm is blank.
    if (p.firm && trim(firm).empty()) continue;
    Doc d;
    d.number = text_of(t, "NRTRAN");
    d.number_date = date(t, "DATAINT");
    d.doc = std::string(1, p.kind) + " " + trim(text_of(t, p.doc));
    d.doc_date = date(t, p.doc_date), d.due = date(t, p.due);
    d.partner = (p.firm ? std::string("F") : text_of(t, "TIPFURN")) + "-" + firm;
    d.currency = currency;
    // VALREV is added to the supplier's total only when stored payments are used.
    d.total = num(t, p.value) + (p.extra && !rebuild ? num(t, p.extra) : 0);
    d.total_cur = p.kind == 'F' ? num(t, "VALDOL") : 0;
    d.stored_paid = num(t, p.paid);
    // When rebuilding, the paid amounts come from cash records up to o.date; otherwise they are
    // the stored PLA fields, and the currency paid amount is read only for the supplier's
    // document.
    if (rebuild) {
      unpaid::add_cash(d.number, p.kind, "P", o.date, d);
    } else {
      d.paid = d.stored_paid;
      d.paid_cur = p.kind == 'F' ? num(t, "PLADOL") : 0;
    }
    out.push_back(d);
  }
}

std::vector<rowrep::Row> collect(const unpaid::Options& o, bool rebuild) {
  std::vector<Doc> docs;
  dbf::Table* t = table_of("tran");
  if (!t) return {};
  // The walk runs from tran's current record to eof. The record is restored after each receipt,
  // then all documents go to unpaid::rows together.
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted()) continue;
    const uint32_t here = t->recno();
    receipt_docs(t, o, rebuild, docs);
    (void)t->go_to(here);
  }
  return unpaid::rows(std::move(docs), o);
}

const unpaid::Labels& labels() {
  static const unpaid::Labels l{"Nr.rec", "Furnizor", "Furnizor: ", "Total furnizor:", "neplatita", "Plati"};
  return l;
}


const unpaid::Side& side() {
  // Built once and shared by both listings; collect is the function they call to gather the rows.
  static const unpaid::Side s{"tran", "R", "primite", "neplatite", "FACNEPLA", "FACNEPLA", "INT-NEPLA",
                              "recepti", &labels(), collect};
  return s;
}

}  // namespace

bool TRAN_PRPLA(bool lei) {
  // Both entries return true whatever the listing does.
  unpaid::list_open(side(), lei);
  return true;
}

bool TRAN_PRSCAD(bool lei) {
  unpaid::list_overdue(side(), lei);
  return true;
}

}  // namespace vd
