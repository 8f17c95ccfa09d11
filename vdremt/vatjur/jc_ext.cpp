// JC_EXT: the purchase journal's rows from the period's validated
// receipts.  A receipt gives a supplier row ("F", in lei) or a customs row
// ("V", in a currency), and an expenses row ("C") when a separate expenses
// invoice came with it.  Amounts are split by rate and kind lot by lot
// when the receipt has lots, else from the document's base and VAT.
#include <cmath>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "goods/taxes/optva.h"
#include "vdremt/vatjur/vatjur.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt {

namespace {

using namespace vatjur;
using xb::Value;

// i1 and i2 hold the two rates for the row's date, i11/i12 and i21/i22 the base and VAT at each
// rate; i3 takes C types or code s, and i4 takes C1 types or code n.
struct Split {
  double i1 = 0, i2 = 0, i11 = 0, i12 = 0, i21 = 0, i22 = 0, i3 = 0, i4 = 0;
};

// One row of a receipt before its split.
struct Doc {
  // Written to A21 as F, V or C; it also chooses which price parts and which split path apply.
  char origin = 'F';
  std::string code, b2, partner_kind, partner_code, e1, e2, e3, e4;
  xb::Date b3;
  double h1 = 0, h2 = 0, h21 = 0, h3 = 0;
  bool customs_price = false;  // K0
};

struct Context {
  Period period;
  Rates rates;
  Partners partners;
  // When a base recomputed from VAT lies within this distance of h1, h1 itself is taken.
  double x1 = 0;
  dbf::Table *tran = nullptr, *lotm = nullptr, *nomm = nullptr;
};

bool no_expenses(dbf::Table* t) { return trimmed(t, "FURCHEL").empty() && number(t, "VALCHEL") == 0; }

void add_by_type(Split& s, const std::string& type, double value) {
  // C1 is tested before C because every C1 type also begins with C. A lot of 100 typed AR, with i2
  // at 9, adds 100 to i21 and 9.00 to i22; other types add nothing.
  if (begins(type, "C1")) s.i4 += value;
  else if (begins(type, "C")) s.i3 += value;
  else if (begins(type, "AR")) s.i21 += value, s.i22 += round2(value * s.i2 / 100);
  else if (begins(type, "AS")) s.i11 += value, s.i12 += round2(value * s.i1 / 100);
}

std::string article_type(Context& c, const std::string& article) {
  // "" when the article file is absent or holds no such code.
  if (!c.nomm || !c.nomm->seek(Value(article), false).ok() || !c.nomm->found()) return "";
  return text(c.nomm, "TVAPOZ");
}

// The receipt's lots; false when it has none.
bool split_by_lots(Context& c, Doc& d, Split& s) {
  const std::string receipt = text(c.tran, "NRTRAN");
  dbf::Table* l = c.lotm;
  // The receipt's lots must lie together under its number; extract puts lotm in order 4 before any
  // lot is read.
  if (!l->seek(Value(receipt), false).ok() || !l->found()) return false;
  const bool plain = no_expenses(c.tran);
  for (; !l->eof() && text(l, "NRTRAN") == receipt; vd::nl::disk_ok(l->skip(1))) {
    if (l->deleted()) continue;
    double unit = number(l, "PACH");
    if (d.origin == 'F' && plain) unit += number(l, "PCHELT");
    // Customs rows with E in e2 use PINVAMA plus PVAMA instead of PACH, and they mark the row when
    // PINVAMA differs from PACH; every customs row adds PACCR.
    if (d.origin == 'V') {
      if (d.e2.find('E') != std::string::npos) {
        unit = number(l, "PINVAMA") + number(l, "PVAMA");
        if (number(l, "PINVAMA") != number(l, "PACH")) d.customs_price = true;
      }
      unit += number(l, "PACCR");
    }
    // E.g. STOCI 3 at 2.50 gives 7.50. Lots whose e3 starts with none of n, s, x, y, z, t, i add
    // nothing.
    const double value = round2(number(l, "STOCI") * unit);
    if (begins(d.e3, "n")) s.i4 += value;
    else if (begins(d.e3, "s")) s.i3 += value;
    else if (begins_any(d.e3, "xyzti"))
      add_by_type(s, c.rates.type_on(d.b3, article_type(c, text(l, "CODMAT"))), value);
  }
  return true;
}

void split_by_document(const Context& c, const Doc& d, Split& s) {
  const std::string codl = text(c.tran, "CODL");
  // Expenses rows count x, y, t and i as charged; other rows also count z.
  const bool charged = d.origin == 'C' ? begins_any(d.e3, "xyti") : begins_any(d.e3, "xyzti");
  if (begins(d.e3, "n")) {
    s.i4 = d.h1;
  } else if (begins(d.e3, "s") || d.h2 == 0) {
    s.i3 = d.h1;
  } else if ((begins(d.e3, "x") || (d.origin == 'F' && begins(d.e3, "z"))) && codl.find('-') != std::string::npos) {
    // The base is recomputed from the VAT when CODL holds "-", and the rest of h1 goes to i3: h1
    // 150, h2 19 and i1 19 give i11 100, i12 19 and i3 50.
    s.i11 = s.i1 != 0 ? round2(d.h2 * 100 / s.i1) : d.h1;
    if (std::fabs(s.i11 - d.h1) < c.x1) s.i11 = d.h1;
    s.i12 = d.h2;
    s.i3 = d.h1 - s.i11;
  } else if (charged) {
    // The rate whose VAT on h1 lies nearer h2 wins, and a VAT above h2 makes the base come from
    // h2. With h1 100, h2 15, i1 19 and i2 9, the standard rate is nearer (4 against 6), and 19 >
    // 15 gives base 78.95 with VAT 15.
    const bool standard = std::fabs(d.h1 * s.i1 / 100 - d.h2) < std::fabs(d.h1 * s.i2 / 100 - d.h2);
    const double r = standard ? s.i1 : s.i2;
    double base = d.h1, vat = round2(d.h1 * r / 100);
    if (std::fabs(d.h1 * r / 100) > std::fabs(d.h2)) base = round2(d.h2 * 100 / r), vat = d.h2;
    (standard ? s.i11 : s.i21) = base;
    (standard ? s.i12 : s.i22) = vat;
  }
}

Row journal_row(Context& c, Doc& d) {
  Row r;
  row_head(r, c.period, c.rates.on(c.period.first));
  r.set("A21", Value(std::string(1, d.origin)));
  r.set("A1", Value(text(c.tran, "NRJUR")));
  r.set("A2", Value(text(c.tran, "NRTRAN")));
  r.set("A3", Value(day(c.tran, "DATAINT")));
  r.set("B1", Value(text(c.tran, "TIPDCM")));
  r.set("B2", Value(d.b2));
  r.set("B3", Value(d.b3));
  row_partner(r, c.partners, d.partner_kind, d.partner_code);
  // Expenses rows show a code rebuilt from their adjusted e parts, so the forced e2 and the
  // corrected e3 appear in it.
  row_code(r, d.origin == 'C' ? d.e1 + d.e2 + d.e3 + d.e4 : d.code);
  Split s;
  std::tie(s.i1, s.i2) = c.rates.on(d.b3.empty() ? c.period.first : d.b3);
  // Expenses rows always split by the document's amounts; other rows split by lots when the
  // receipt has any.
  if (d.origin == 'C' || !split_by_lots(c, d, s)) split_by_document(c, d, s);
  // j1 adds the bases and the untaxed amounts, j2 the VAT, and J3 both.
  const double j1 = s.i11 + s.i21 + s.i3 + s.i4, j2 = s.i12 + s.i22;
  const std::pair<const char*, double> amounts[] = {
      {"H1", d.h1},   {"H2", d.h2},   {"H21", d.h21}, {"H3", d.h3},   {"I1", s.i1}, {"I2", s.i2},
      {"I11", s.i11}, {"I12", s.i12}, {"I21", s.i21}, {"I22", s.i22}, {"I3", s.i3}, {"I4", s.i4},
      {"J1", j1},     {"J2", j2},     {"J3", j1 + j2}};
  for (const auto& [code, v] : amounts) r.set(code, Value::num(round2(v), 2));
  r.set("K0", Value(d.customs_price ? "D" : " "));
  return r;
}

Doc base_doc(dbf::Table* t, char origin) {
  const std::string code = text(t, "OPTVA");
  Doc d{.origin = origin,
        .code = code,
        .b2 = text(t, "NRDOC"),
        .partner_kind = text(t, "TIPFURN"),
        .partner_code = text(t, "FURNIZOR"),
        .e1 = taxes::GET_OPTVA("1", code),
        .e2 = taxes::GET_OPTVA("A", code),
        .e3 = taxes::GET_OPTVA("a", code),
        .e4 = taxes::GET_OPTVA("*", code),
        .b3 = day(t, "DATADOC")};
  return d;
}

Doc supplier_doc(dbf::Table* t) {
  Doc d = base_doc(t, 'F');
  const double val = number(t, "VAL"), vat = number(t, "TVA");
  d.h1 = val - vat, d.h2 = vat, d.h21 = number(t, "TVANED"), d.h3 = val;
  return d;
}

Doc customs_doc(dbf::Table* t) {
  Doc d = base_doc(t, 'V');
  // A customs supplier moves the row to the customs document: number NRVAMA/NRDOC, its date and
  // that supplier.
  if (!trimmed(t, "FURVAMA").empty()) {
    d.b2 = trimmed(t, "NRVAMA") + "/" + text(t, "NRDOC");
    d.b3 = day(t, "DATAVAMA");
    d.partner_kind = "F", d.partner_code = text(t, "FURVAMA");
  }
  const double val = number(t, "VAL"), vat = number(t, "TVAVAMA");
  if (trimmed(t, "TIPDCM") == "NIRET") {
    d.h1 = val - vat, d.h2 = vat, d.h21 = number(t, "TVANED"), d.h3 = val;
  } else {
    const double customs = number(t, "VALVAMA");
    // The customs value enters both base and total: VAL 1000, VALVAMA 50 and TVAVAMA 200 give h1
    // 850 and h3 1050.
    d.h1 = val + customs - vat, d.h2 = vat, d.h21 = 0, d.h3 = val + customs;
  }
  return d;
}

Doc expenses_doc(dbf::Table* t) {
  Doc d = base_doc(t, 'C');
  d.b2 = text(t, "NRCHEL"), d.b3 = day(t, "DATACHEL");
  d.partner_kind = "F", d.partner_code = text(t, "FURCHEL");
  const double val = number(t, "VALCHEL"), vat = number(t, "TVACHEL");
  d.e2 = "I";
  // e3 is kept only when it agrees with the VAT (s or n with no VAT, x with VAT); otherwise the
  // VAT sets it to n or x, so z with VAT 19 becomes x.
  const bool keep = ((begins(d.e3, "s") || begins(d.e3, "n")) && vat == 0) || (begins(d.e3, "x") && vat != 0);
  if (!keep) d.e3 = vat == 0 ? "n" : "x";
  d.h1 = val - vat, d.h2 = vat, d.h21 = 0, d.h3 = val;
  return d;
}

const char* origin_name(char origin) {
  return origin == 'F' ? "Furnizor" : origin == 'V' ? "Vama" : "Cheltuieli";
}

bool write(Context& c, Journal& j, Progress& p, Doc d) {
  p.kind(origin_name(d.origin));
  return j.append(journal_row(c, d));
}

// false when the journal refused a row or the receipts could not be read
// to their end: the journal is then no whole journal of the period.
bool extract(Context& c, Journal& j) {
  dbf::Table* t = c.tran;
  Progress progress("Jurnal de cumparari");
  (void)t->set_order(2);
  (void)c.lotm->set_order(4);
  if (c.nomm->order_count() > 0) (void)c.nomm->set_order(1);
  (void)t->seek(Value(c.period.first.dtos()), true);
  bool ok = true;
  for (; ok && !t->eof() && day(t, "DATAINT") <= c.period.last; ok = ok && vd::nl::disk_ok(t->skip(1))) {
    // Only undeleted receipts that have V in STARE and a VAT code give rows.
    if (t->deleted() || text(t, "STARE").find('V') == std::string::npos || trimmed(t, "OPTVA").empty()) continue;
    progress.document(text(t, "TIPDCM") + " " + text(t, "NRTRAN") + " " + shown_day(day(t, "DATAINT")));
    ok = write(c, j, progress, trimmed(t, "MONEDA").empty() ? supplier_doc(t) : customs_doc(t));
    // The expenses row follows its receipt's row only when both the expenses supplier and the
    // expenses value are set.
    if (ok && !trimmed(t, "FURCHEL").empty() && number(t, "VALCHEL") != 0) ok = write(c, j, progress, expenses_doc(t));
  }
  return ok;
}

}  // namespace

bool JC_EXT() {
  Journal journal("t1");
  bool ok = false;
  {
    // The guard lives only in this block, so it ends before the journal's area is selected.
    const AliasGuard goods({"tran", "lotm", "nomm", "firm"}, "S");
    ok = goods.ok() && journal.table();
    if (ok) {
      Context c;
      c.period = current_period(), c.x1 = tolerance();
      c.tran = table_of("tran"), c.lotm = table_of("lotm"), c.nomm = table_of("nomm");
      ok = extract(c, journal);
    }
  }
  if (!ok) {
    (void)nl::areas().select(nl::areas().area_of("t1"));
    return false;
  }
  (void)nl::areas().select(journal.area());
  // The result is the journal's disk commit; the table is then put on its first record.
  const bool committed = vd::nl::disk_committed(*journal.table());
  (void)journal.table()->go_top();
  return committed;
}

}  // namespace vd::vdremt
