// XF_CALCCMP: the weighted-average book price of an article, optionally
// in one location: what the validated receipts' lots brought in at their
// book price, less what the validated documents' lines took out at theirs,
// each within its date limit and its condition.
#include <optional>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_xf_funcs.h"
#include "issues/facv/fac_xf_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace facxf;
using xb::Value;

namespace {

constexpr int kLotsByArticle = 3;     // lotm: CODMAT
constexpr int kLinesByArticle = 2;    // facr: CODMAT+GEST+NRTRAN
constexpr int kByNumber = 1;          // tran: NRTRAN; fac: TIP+NRFAC

std::optional<xb::Date> date_arg(const Value& v) {
  const Value& d = v.deref();
  if (!d.is_date() || d.date().empty()) return std::nullopt;
  return d.date();
}

// The limits: issues up to the first date and receipts up to the later
// one; with only the second no issue counts.
struct Limits {
  std::optional<xb::Date> receipts, issues;
  bool count_issues = true;
};

Limits limits_of(std::optional<xb::Date> issues, std::optional<xb::Date> receipts) {
  Limits l;
  if (issues && receipts) {
    l.issues = issues;
    l.receipts = receipts->jd > issues->jd ? receipts : issues;
  } else if (receipts) {
    l.receipts = receipts;
    l.count_issues = false;
  } else if (issues) {
    l.issues = l.receipts = issues;
  }
  return l;
}

bool within(const std::optional<xb::Date>& limit, xb::Date d) { return !limit || d.jd <= limit->jd; }

// Condition i of the array, evaluated on the selected area's record; an
// empty or missing one accepts.
bool accepts(const Value& conditions, size_t i) {
  const Value& c = conditions.deref();
  if (!c.is_array() || c.arr().size() < i) return true;
  const Value& text = c.arr()[i - 1].deref();
  if (!text.is_string() || xb::text::trim(text.str()).empty()) return true;
  const Value ok = rt().eval(text.str());
  return ok.is_logical() && ok.logical();
}

// A document (receipt or issue) found by its number: whether validated,
// and its date; nullopt when it is missing.
struct Doc {
  bool validated = false;
  xb::Date date;
};
std::optional<Doc> find_doc(dbf::Table* t, const std::string& key, const char* date_field) {
  if (!t || !t->set_order(kByNumber).ok() || !t->seek(Value(key), false).ok() || !t->found() || t->eof())
    return std::nullopt;
  return Doc{xb::text::trim(text_of(t, "STARE")) == "V", fdate(t, date_field)};
}

struct Sums {
  double value = 0, qty = 0;
};

// Adds the lots; false with the message shown when a receipt is missing.
bool add_lots(const std::string& article, const std::string& location, const Limits& lim, const Value& conds,
              Sums& s) {
  dbf::Table* lots = table_of("lotm");
  dbf::Table* receipts = table_of("tran");
  if (!lots->set_order(kLotsByArticle).ok() || !lots->seek(Value(article), false).ok()) return true;
  (void)nl::areas().select(nl::areas().area_of("lotm"));
  for (; !lots->eof() && text_of(lots, "CODMAT") == article; vd::nl::disk_ok(lots->skip(1))) {
    if (lots->deleted() || (!location.empty() && text_of(lots, "GEST") != location)) continue;
    const std::string number = text_of(lots, "NRTRAN");
    const std::optional<Doc> receipt = find_doc(receipts, number, "DATAINT");
    if (!receipt) {
      H_MESERR("Receptie:" + number + " absenta !");
      return false;
    }
    if (!receipt->validated || !within(lim.receipts, receipt->date) || !accepts(conds, 1)) continue;
    const double qty = fval(lots, "STOCI");
    s.value += fval(lots, "PCONT") * qty;
    s.qty += qty;
  }
  return true;
}

// Takes the issue lines off; false with the message shown when a document
// is missing.
bool take_issues(const std::string& key, const Limits& lim, const Value& conds, Sums& s) {
  dbf::Table* lines = table_of("facr");
  dbf::Table* docs = table_of("fac");
  if (!lines->set_order(kLinesByArticle).ok() || !lines->seek(Value(key), false).ok()) return true;
  (void)nl::areas().select(nl::areas().area_of("facr"));
  for (; !lines->eof() && (text_of(lines, "CODMAT") + text_of(lines, "GEST")).starts_with(key);
       vd::nl::disk_ok(lines->skip(1))) {
    if (lines->deleted()) continue;
    const std::string number = text_of(lines, "TIP") + text_of(lines, "NRFAC");
    const std::optional<Doc> doc = find_doc(docs, number, "DATAFAC");
    if (!doc) {
      H_MESERR("Doc.iesire:" + number + " absent !");
      return false;
    }
    if (!doc->validated || !within(lim.issues, doc->date) || !accepts(conds, 2)) continue;
    const double qty = fval(lines, "CANT");
    s.value -= fval(lines, "PUCONT") * qty;
    s.qty -= qty;
  }
  return true;
}

}  // namespace

double XF_CALCCMP(const Value& article_arg, const Value& location_arg, const Value& issues_until,
                  const Value& receipts_until, const Value& decimals, const Value& conditions) {
  const Value& a = article_arg.deref();
  if (!a.is_string() || xb::text::trim(a.str()).empty()) {
    H_MESERR("Eroare argument sCodmat in functia xF_CalcCmp() !");
    return 0;
  }
  const std::string article = xb::text::padr(a.str(), 15);
  const Value& g = location_arg.deref();
  const std::string location = g.is_string() && !xb::text::trim(g.str()).empty() ? xb::text::padr(g.str(), 4) : "";
  const Limits lim = limits_of(date_arg(issues_until), date_arg(receipts_until));
  for (const char* alias : {"lotm", "tran", "facr", "fac"})
    if (catalog_entry(alias) <= 0) return 0;
  nl::AreaRestore area;
  AliasGuard open({"lotm", "tran", "facr", "fac"}, "R");
  if (!open.ok()) return 0;
  Sums s;
  if (!add_lots(article, location, lim, conditions, s)) return 0;
  if (lim.count_issues && !take_issues(article + location, lim, conditions, s)) return 0;
  if (s.qty == 0) return 0;
  const double price = s.value / s.qty;
  const Value& d = decimals.deref();
  return d.is_number() ? facvalid::round_to(price, static_cast<int>(d.n())) : price;
}

}  // namespace vd
