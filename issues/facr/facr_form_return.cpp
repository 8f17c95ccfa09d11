// The fields of a return line inside an invoice: the lot comes from the
// client's earlier lines of the article (work table facrR, built and
// listed by the issue registers' functions, called by name).
#include "framework/data/netlib_util.h"
#include "goods/taxes/icm_rates.h"
#include "issues/facr/facr_form_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"

namespace vd::facr::form {

using namespace ref::detail;

namespace {

std::string lot_key() { return text("CODMAT") + text("GEST") + text("NRTRAN"); }

// The line as a return of what was taken: the document's own type and
// number, the quantity negative, the lot's values beside it.
void settle_return() {
  State& s = current();
  set("TIP", xb::Value(pad(s.h.type, 5)));
  set("NRFAC", xb::Value(pad(s.h.number, 6)));
  set_amount("CANT", -std::abs(number("CANT")), 3);
  note_lot(lot_of(text("NRTRAN"), text("CODMAT"), text("GEST")));
  Line l = buffer_line();
  derive(l, s.p);
  set_buffer_line(l);
  s.priced_lot = lot_key();
  check_return_rate();
  show_again();
}

// Empties the line, keeping the article and, when asked, the location.
void empty_return(bool keep_location) {
  const std::string code = text("CODMAT"), gest = text("GEST");
  for (const char* f : {"GRUPA", "NRTRAN", "CENT", "CENTLOT", "DESCR", "TVAPOZ"})
    set(f, xb::Value(pad("", text(f).size())));
  set("GEST", xb::Value(pad(keep_location ? gest : "", 4)));
  set("CODMAT", xb::Value(code));
  note_lot({});
  set_buffer_line(Line{});
  current().priced_lot.clear();
}

bool open_pick(const std::string& start) {
  if (!function_available("FACRR_EXTCLIENT") || !function_available("HLP_FACRR")) return false;
  xb::Value built = call_named("FACRR_EXTCLIENT", {xb::Value("<")});
  if (!built.is_logical() || !built.logical()) return false;
  xb::Value chosen = call_named("HLP_FACRR", {xb::Value::num(4), xb::Value::num(0), xb::Value::num(20), xb::Value(start)});
  if (!chosen.is_logical() || !chosen.logical()) return false;
  settle_return();
  return true;
}

// The first line of the client's earlier ones on this location and receipt.
bool copy_from_work(const std::string& gest, const std::string& nrtran) {
  dbf::Table* tb = table_of("facrR");
  if (!tb) return false;
  return nl::keeping(tb, [&] {
    const std::string key = pad(gest, 4) + pad(nrtran, 6);
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(key), false).ok() || !tb->found()) return false;
    for (const dbf::Field& f : tb->fields()) {
      const std::string name = f.name;
      if (name == "TIP" || name == "NRFAC" || name == "NB_UPD" || !rt().var("FACR_" + name)) continue;
      set(name, field_of(tb, name));
    }
    return true;
  });
}

}  // namespace

std::string return_article_rule(const std::string& code, bool) {
  State& s = current();
  if (!article_of(code, s.h.date).found) return "Articol INEXISTENT !";
  if (code == s.article) return "";
  s.article = code;
  set("CODMAT", xb::Value(code));
  empty_return(false);
  show_again();
  return "";
}

xb::Value return_location_entry() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (trim(text("GEST")).empty()) (void)open_pick("");
    return xb::Value(true);
  });
}

xb::Value return_location_f1() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const std::string typed = trim(text("GEST")).empty() ? "" : text("GEST") + trim(text("NRTRAN"));
    return xb::Value(open_pick(typed));
  });
}

std::string return_receipt_rule(const std::string& nrtran) {
  set("NRTRAN", xb::Value(pad(nrtran, 6)));
  if (lot_key() == current().priced_lot) return "";
  if (!copy_from_work(text("GEST"), nrtran)) {
    empty_return(true);
    show_again();
    return "Lot inexistent !";
  }
  settle_return();
  return "";
}

void check_return_rate() {
  const State& s = current();
  const std::string type = trim(text("TVAPOZ"));
  if (type.empty()) return;
  const double rate = number("TVAN");
  if (taxes::GET_TVAC(s.h.date, type) == rate) return;
  const taxes::VatInForce alt = taxes::GET_TVACT(s.h.date, type + "V");
  if (!trim(alt.type).empty() && alt.rate == rate) {
    set("TVAPOZ", xb::Value(pad(type + "V", 3)));
    return;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%2d", static_cast<int>(rate));
  // The user must correct the type before saving: the warning waits.
  (void)H_MESWAR(text("TVAPOZ") + buf + "% inexistent, corectati TipTVA !", 0.0);
}

}  // namespace vd::facr::form
