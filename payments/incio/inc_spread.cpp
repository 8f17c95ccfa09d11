// The spread of an amount over a client's open lei invoices, oldest first:
// every firm when none is given, the firm alone when its group code is
// blank or "0 " (a payment never goes to other clients' invoices), else
// every firm of its group.  Only invoice documents count.
#include <cmath>
#include <map>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "payments/inc/inc_internal.h"
#include "payments/incio/inc_io.h"
#include "payments/incio/inc_io_internal.h"
#include "framework/data/tables.h"

namespace vd {

using namespace incio;
using nl::field_of;
using nl::table_of;
using nl::text_of;

namespace {

double round2(double v) { return std::round(v * 100) / 100; }

double num(dbf::Table* t, const char* field) {
  const xb::Value v = field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

struct Firm {
  std::string initials, group;
};

// The firm of a code, nullopt when there is none.
std::optional<Firm> firm_of(dbf::Table* firms, const std::string& code) {
  (void)firms->set_order(1);
  if (!firms->seek(xb::Value(pad(code, 7)), false).ok() || !firms->found() || firms->deleted()) return std::nullopt;
  return Firm{rtrim(text_of(firms, "INITIALE")), rtrim(text_of(firms, "COD1"))};
}

// firm_of rtrims group codes, so "0 " arrives here as "0".
bool own_only(const std::string& group) { return group == "0" || group.empty(); }

// Whether an invoice record is a candidate of the spread.
bool candidate(dbf::Table* fac) {
  // An invoice qualifies only when all of these hold: its journal is inc::kInvoices, the currency
  // is blank, CODL contains F, STARE contains V or P, the beneficiary kind is F, and VALINC +
  // VALREV - VALPLA is above zero after rounding. For example, 100 + 0 - 100 drops out, while 100
  // + 20 - 50 stays with 70 due.
  return text_of(fac, "NRJUR") == inc::kInvoices && rtrim(text_of(fac, "MONEDA")).empty() &&
         text_of(fac, "CODL").find('F') != std::string::npos &&
         text_of(fac, "STARE").find_first_of("VP") != std::string::npos && text_of(fac, "TIPBENEF") == "F" &&
         round2(num(fac, "VALINC") + num(fac, "VALREV") - num(fac, "VALPLA")) > 0;
}

void collect(dbf::Table* fac, dbf::Table* firms, const std::string& firm, const std::string& group, xb::Date date,
             std::vector<IncAllocation>& rows) {
  // Caches each client's firm lookup, misses included, so the firm table is sought once per
  // client.
  std::map<std::string, std::optional<Firm>> seen;
  (void)fac->set_order(2);
  // The walk on order 2 stops at the first invoice dated after the spread date. An invoice with no
  // date never stops it.
  for (vd::nl::disk_ok(fac->go_top()); !fac->eof(); vd::nl::disk_ok(fac->skip(1))) {
    const xb::Value day = field_of(fac, "DATAFAC");
    if (day.is_date() && day.date() > date) break;
    if (fac->deleted() || !candidate(fac)) continue;
    const std::string client = rtrim(text_of(fac, "CODBENEF"));
    // For a firm of its own, other clients are dropped before any lookup.
    if (!firm.empty() && own_only(group) && client != firm) continue;
    auto it = seen.find(client);
    if (it == seen.end()) it = seen.emplace(client, firm_of(firms, client)).first;
    const std::optional<Firm>& f = it->second;
    // For a group, a client with no firm record or another group is dropped.
    if (!firm.empty() && !own_only(group) && (!f || f->group != group)) continue;
    IncAllocation r;
    r.kind = "F";
    r.client = pad(client, 7);
    r.initials = f ? f->initials : "";
    r.group = f ? f->group : "";
    r.type = text_of(fac, "TIP");
    r.number = text_of(fac, "NRFAC");
    r.date = day.is_date() ? day.date() : xb::Date{};
    r.total = round2(num(fac, "VALINC") + num(fac, "VALREV"));
    r.collected = round2(num(fac, "VALPLA"));
    rows.push_back(r);
  }
}

}  // namespace

double IncAllocation::due() const { return round2(total - collected); }

bool inc_spread(const std::string& firm_code, double sum, xb::Date date, std::vector<IncAllocation>& rows,
                double& rest, std::string& err) {
  rows.clear();
  // A zero or negative sum, or an empty date, is refused before any table opens.
  if (sum <= 0 || date.empty()) {
    err = "Functia h_IncMRepS - parametri incorecti!";
    return false;
  }
  const std::string firm = rtrim(firm_code);
  xb::Value save = xb::Value::array();
  nl::AreaRestore area;
  if (!H_USEALIAS(AliasList(std::vector<std::string>{"fac"}), save) ||
      !H_USEALIAS(AliasList(std::vector<std::string>{"firm"}), save, "S")) {
    // Closes what save recorded as opened, including a first table opened before the second
    // failed.
    H_CLOSEALIAS({}, save);
    err = "Nu se pot deschide fisierele necesare";
    return false;
  }
  dbf::Table *fac = table_of("fac"), *firms = table_of("firm");
  std::string group;
  bool ok = true;
  nl::keeping(fac, [&] {
    return nl::keeping(firms, [&] {
      if (!firm.empty()) {
        const std::optional<Firm> f = firm_of(firms, firm);
        // An unknown firm stops the spread before any invoice is read.
        if (!f) {
          err = "Firma negasita " + firm + " in firme";
          ok = false;
          return 0;
        }
        group = f->group;
      }
      collect(fac, firms, firm, group, date, rows);
      return 0;
    });
  });
  H_CLOSEALIAS({}, save);
  if (!ok) return false;
  rest = round2(sum);
  // Rows take their due greedily in walk order. With a sum of 150 and dues of 100 and 80, they get
  // 100 and 50, rest becomes 0, and any later row gets 0.
  for (IncAllocation& r : rows) {
    r.allocated = std::min(r.due(), rest);
    rest = round2(rest - r.allocated);
  }
  return true;
}

}  // namespace vd
