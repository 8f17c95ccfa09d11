// FAC_PRNEINC and FAC_PRSCAD: the invoices of the browse that are
// uncollected now or at a date, or overdue at a date by ageing intervals.
// At a date the amounts are rebuilt from the returns and the cash
// documents dated up to it; later ones are the collections after it.
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "goods/stock/stock.h"
#include "issues/facp/facp.h"
#include "platform/xbase/text.h"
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

bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }
bool validated(const std::string& state) { return has(state, 'V') || has(state, 'P'); }

// Returns referring to the invoice: what they gave back counts against
// the collected amount.
void add_returns(dbf::Table* t, const std::string& number, xb::Date until, Doc& d) {
  const uint32_t here = t->recno();
  const int order = t->order();
  (void)t->set_order(4);
  (void)t->seek(Value(number), true);
  for (; !t->eof() && text_of(t, "NRSEC") == number; vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted() || text_of(t, "NRJUR").rfind("MVR", 0) != 0 || !validated(text_of(t, "STARE"))) continue;
    if (date(t, "DATAFAC") <= until)
      d.paid -= num(t, "VALPLA"), d.paid_cur -= num(t, "DOLPLA");
    else
      d.paid_later -= num(t, "VALPLA");
  }
  (void)t->set_order(order);
  (void)t->go_to(here);
}

bool counts(dbf::Table* t, const unpaid::Options& o) {
  return text_of(t, "NRJUR") == "MVF  " && validated(text_of(t, "STARE")) && has(text_of(t, "CODL"), 'F') &&
         o.lei == trim(text_of(t, "MONEDA")).empty();
}

std::vector<rowrep::Row> collect(const unpaid::Options& o, bool rebuild) {
  std::vector<Doc> docs;
  dbf::Table* t = table_of("fac");
  if (!t) return {};
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted() || !counts(t, o) || (rebuild && o.date < date(t, "DATAFAC"))) continue;
    Doc d;
    d.number = text_of(t, "NRFAC");
    d.number_date = d.doc_date = date(t, "DATAFAC");
    d.doc = trim(text_of(t, "TIP")) + " " + trim(d.number);
    d.due = date(t, "DSCAD");
    d.partner = text_of(t, "TIPBENEF") + "-" + text_of(t, "CODBENEF");
    d.currency = trim(text_of(t, "MONEDA"));
    d.total_cur = num(t, "DOLINC");
    d.stored_paid = num(t, "VALPLA");
    if (rebuild) {
      d.total = num(t, "VALINC");
      add_returns(t, d.number, o.date, d);
      unpaid::add_cash(d.number, ' ', "I", o.date, d);
    } else {
      d.total = num(t, "VALINC") + num(t, "VALREV");
      d.paid = d.stored_paid;
      d.paid_cur = num(t, "DOLPLA");
    }
    docs.push_back(d);
  }
  return unpaid::rows(std::move(docs), o);
}

const unpaid::Labels& labels() {
  static const unpaid::Labels l{"Nr.fac", "Client", "Client: ", "Total client:", "neincasata", "Incasari"};
  return l;
}

const unpaid::Side& side() {
  static const unpaid::Side s{"fac", "F", "emise", "neincasate", "FACNEINC", "FAC_SCAD", "INT-NEINC",
                              "facturi", &labels(), collect};
  return s;
}

}  // namespace

bool FAC_PRNEINC(bool lei) {
  unpaid::list_open(side(), lei);
  return true;
}

bool FAC_PRSCAD(bool lei) {
  unpaid::list_overdue(side(), lei);
  return true;
}

}  // namespace vd
