// The unpaid (receipts) and uncollected (invoices) listings share their
// layout: one row per open document, in lei or in currency, as of now or
// as of a date, or spread over the ageing intervals of an interval
// function; grouped by partner when the browse is in partner order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "receipts/tranp/row_report.h"

namespace vd::unpaid {

struct Doc {
  std::string number;  // receipt or invoice number
  xb::Date number_date;
  std::string doc;  // the document's kind and number
  xb::Date doc_date, due;
  std::string partner;  // kind + "-" + code
  std::string currency;
  double total = 0, total_cur = 0;  // lei, currency
  double paid = 0, paid_cur = 0;    // up to the date
  double paid_later = 0;            // after the date
  double stored_paid = 0;           // what the document itself says it was paid
};

// Who the documents are: receipts (suppliers) or invoices (clients).
struct Labels {
  std::string number_head, partner_head, group_title, group_total;
  std::string open_word;   // "neplatit" / "neincasat"
  std::string later_word;  // "Plati" / "Incasari"
};

enum class Mode { kNow, kAtDate, kOverdue };

struct Options {
  bool lei = true;
  Mode mode = Mode::kNow;
  xb::Date date;  // the listing's date (today for kNow)
  bool grouped = false;
  bool quick = false;          // overdue list from the stored amounts
  std::string intervals_code;  // interval function of the overdue list
};

double unpaid_amount(const Doc& d, const Options& o);  // in the listing's currency
// The report and the rows; rows are sorted by partner when grouped.
rowrep::Report report(const Labels& l, const Options& o, const std::string& list_code, const std::string& title,
                      const std::vector<std::string>& headings);
std::vector<rowrep::Row> rows(std::vector<Doc> docs, const Options& o);

// The tables of a listing of the documents of alias: the cash documents
// and the exchange rates only where the database has them.
std::vector<std::string> listing_tables(const std::string& alias);

// Runs a listing of the documents of alias: body is called, told whether
// the rows group by partner, with the private variables scoped, the
// listing's tables open and alias selected; not at all when listings are
// not allowed or the tables do not open.
void run(const std::string& alias, const std::function<void(bool grouped)>& body);

// "LEI" / "VALUTA" in a dialog's title, "lei" / "valuta" in a heading.
std::string money_word(bool lei, bool upper);
// Whether the listing of the documents of alias groups by partner: their
// browse (or the table as the caller left it) is in partner order.
bool grouped_by_partner(const std::string& alias);
// The options of the listing now (until empty) or at a date.
Options open_options(bool lei, const xb::Date& until, bool grouped);
// The options of the overdue listing at a date over the ageing intervals
// of an interval function; list type "2" is the quick one.
Options overdue_options(bool lei, const xb::Date& until, const std::string& type, const std::string& intervals,
                        bool grouped);

// The validated cash documents of kind cash_kind ("I" collections, "P"
// payments) settling document number of part letter part (' ' for an
// invoice): up to the date they count as paid and the revaluation they
// settled goes to the total; after it they count as paid later.
void add_cash(const std::string& number, char part, const std::string& cash_kind, xb::Date until, Doc& d);

// Prints the listing of code and title with one heading over the rows
// collect gives (rebuilt at the date or from the stored amounts), from
// the browse of alias.
bool print(const Labels& l, const Options& o, const std::string& code, const std::string& title,
           const std::string& heading, const std::string& alias,
           const std::function<std::vector<rowrep::Row>(const Options&, bool)>& collect, bool rebuild);

// What makes one side's two listings: the invoices issued and not yet
// collected, or the receipts received and not yet paid.
struct Side {
  std::string alias;         // "fac" / "tran"
  std::string kind;          // the date dialog's document kind
  std::string verb;          // "emise" / "primite"
  std::string state;         // "neincasate" / "neplatite"
  std::string open_code;     // list code of the listing now or at a date
  std::string overdue_code;  // list code of the overdue listing
  std::string intervals;     // the ageing intervals' function
  std::string quick_source;  // where the quick overdue list takes its sums
  const Labels* labels;
  std::function<std::vector<rowrep::Row>(const Options&, bool)> collect;
};
// The listing now or at the date the user gives.
void list_open(const Side& s, bool lei);
// The overdue listing at the date and of the list type the user gives.
void list_overdue(const Side& s, bool lei);

// "la " + the date as zz/ll/aaaa
std::string at_text(xb::Date d);

}  // namespace vd::unpaid
