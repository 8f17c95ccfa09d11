// The dialog of the unpaid ("R", receipts) and uncollected ("F", invoices)
// listings: up to which date, and whether the quick list (from the amounts
// the documents carry) may be used, which needs a date on or after the
// last payment or document.
#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "goods/stock/dialog.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using stock::Cell;
using xb::Value;

constexpr int kCashByDate = 5;      // inc: DATA as "aaaa.ll.zz"
constexpr int kReceiptsByDate = 2;  // tran: DATAINT
constexpr int kInvoicesByDate = 2;  // fac: DATAFAC

xb::Date date_field(dbf::Table& t, const char* name) {
  Value v;
  return t.get(name, &v).ok() && v.is_date() ? v.date() : xb::Date{};
}

// The last non-empty date of a table in a date order, among the records
// that pass keep (nullptr: all).
xb::Date last_date(const char* alias, int order, const char* field, bool (*keep)(dbf::Table&, char), char kind) {
  if (catalog_entry(alias) == 0) return {};
  nl::AreaRestore restore;
  AliasGuard guard({alias}, "R");
  dbf::Table* t = guard.ok() ? nl::areas().table(catalog_entry(alias)) : nullptr;
  if (!t || !t->set_order(order).ok()) return {};
  for (dbf::Status s = t->go_bottom(); s.ok() && !t->eof() && !t->bof(); s = t->skip(-1)) {
    const xb::Date d = date_field(*t, field);
    if (!d.empty() && (!keep || keep(*t, kind))) return d;
    if (t->recno() == 0) break;
  }
  return {};
}

bool validated_cash(dbf::Table& t, char kind) {
  return nl::text_field(t, "TIPIP") == std::string(1, kind) && nl::text_field(t, "STARE").find('V') != std::string::npos;
}

std::string list_text(const std::string& kind, int n) {
  if (kind == "R") return n == 1 ? "1 - lista pe baza de receptii si plati" : "2 - lista rapida pe baza sumelor neplatite din receptii";
  return n == 1 ? "1 - lista pe baza de facturi si incasari" : "2 - lista rapida pe baza sumelor neincasate din facturi";
}

std::string quick_list_refusal(const std::string& kind, xb::Date last) {
  const char* what = kind == "R" ? "receptie/plata" : "factura/incasare";
  return std::string("Tip lista 2 admis pt.o data >= data ultimei ") + what + " (" + H_DTOC(last, "zz/ll/aaaa") + ")";
}

}  // namespace

xb::Date last_document_date(const std::string& kind) {
  const bool receipts = kind == "R";
  const xb::Date paid = last_date("inc", kCashByDate, "DATA", validated_cash, receipts ? 'P' : 'I');
  const xb::Date doc = receipts ? last_date("tran", kReceiptsByDate, "DATAINT", nullptr, ' ')
                                : last_date("fac", kInvoicesByDate, "DATAFAC", nullptr, ' ');
  return std::max(paid, doc);
}

bool GETDATATIPL(const std::string& kind_arg, const std::string& title, xb::Date& date, std::string& type) {
  const std::string kind = kind_arg == "R" ? "R" : "F";
  const xb::Date last = last_document_date(kind);
  Cell until = stock::cell(Value(date)), list = stock::cell(Value(last <= date ? "2" : "1"));
  auto date_ok = [until] { return H_VALID(until->is_date() && !until->date().empty(), "Data eronata !"); };
  // The type is judged with the date when the type is left and again at
  // the end, so moving from the date to the type is free.
  auto refusal = [=]() -> std::string {
    const std::string t = list->is_string() ? list->str() : "";
    if (t != "1" && t != "2") return "Tip lista eronata. Introduceti 1 sau 2 !";
    if (t == "2" && until->is_date() && until->date() < last) return quick_list_refusal(kind, last);
    return "";
  };
  auto type_ok = [refusal] {
    const std::string why = refusal();
    return H_VALID(why.empty(), why);
  };
  Value end_check = native_block([refusal](xb::Runtime&, std::span<Value>) {
    const std::string why = refusal();
    if (!why.empty()) H_MESERR(why);
    return Value(why.empty());
  });
  Value f_date = GETNEW(1, 16, stock::bind(until), "GETN_DATAL", "", {}, stock::check(date_ok));
  Value f_type = GETNEW(3, 16, stock::bind(list), "GETN_TIPL", "9", {}, stock::check(type_ok));
  Value items = Value::array({stock::say(1, 2, "Pina la data:"), f_date, stock::say(1, 27, "(inclusiv)"),
                              stock::say(3, 2, "Tip lista:"), f_type, stock::say(5, 2, list_text(kind, 1)),
                              stock::say(6, 2, list_text(kind, 2))});
  if (!stock::run_form(H_WTOP(11), H_WLEFT(59), 11, 59, Value(title), items, end_check)) return false;
  date = until->date();
  type = list->str();
  return true;
}

namespace {

Value s_getdatatipl(xb::Args& a) {
  xb::Date d = a[3].is_date() ? a[3].date() : xb::Date{};
  std::string type = stock::text_of(a[4]);
  const bool ok = GETDATATIPL(stock::text_of(a[1]), stock::text_of(a[2]), d, type);
  if (ok) {
    a.set_ref(3, Value(d));
    a.set_ref(4, Value(type));
  }
  return Value(ok);
}

const xb::FunctionEntry kUnpaidFunctions[] = {{"GETDATATIPL", s_getdatatipl}};

}  // namespace

XB_REGISTRATION void register_unpaid_functions(xb::Registry& r) { r.add(kUnpaidFunctions); }

}  // namespace vd
