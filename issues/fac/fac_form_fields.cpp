// The checks of the header's fields, each on the buffer the field has just
// written, with the values they keep in step (rate, due date, allowed VAT
// operations, the client's description, a return's copy of its invoice).
#include <optional>

#include "documents/journals/month.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/disk_status.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "goods/stock/tvai.h"
#include "goods/taxes/icm_rates.h"
#include "goods/taxes/optva.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_form_internal.h"
#include "issues/fac/fac_internal.h"
#include "reference/rates/csch.h"
#include "reference/dict/dict.h"
#include "reference/rates/legal.h"
#include "reference/partners/part.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd::facform {

namespace {

// Returned by a rule whose check has already shown its own message; `check` then answers false
// without passing a second message to H_VALID.
constexpr const char* kRefusedShown = "!";  // the check showed its own message
using Rule = std::string (*)(bool changed);

// True only when the table exists and a seek of `key` on order `order` finds a record. A null
// table or any failing step gives false, so a lookup that cannot run counts as not found.
bool found_in(dbf::Table* tb, int order, const std::string& key) {
  return tb && nl::keeping(tb, [&] {
           return tb->set_order(order).ok() && tb->seek(xb::Value(key), false).ok() && tb->found();
         });
}

// Called by the date rule on every check and by the currency rule on a change. The rate is stored
// with six decimals from VF_CSCHD for the currency on the document date. With no currency,
// FAC_CURS keeps whatever it holds.
void reread_rate() {
  const std::string currency = trim(text("FAC_MONEDA"));
  if (currency.empty()) return;
  set("FAC_CURS", xb::Value::num(VF_CSCHD(currency, date("FAC_DATAFAC")), 6));
  refresh({"CURS"});
}

// NRSEC holds the invoice a return refers to. When it changed, or when the client kind is still
// blank, the invoice's fields are copied first. The invoice passes only if order 5 finds it under
// the invoices journal, SR_TDOC knows its type, STARE contains 'V', VALREV is not a nonzero number
// and OPTVA has no 'z'. Any failure, a blank number included, gives the one combined message.
std::string reference_rule(bool changed) {
  if (changed || trim(text("FAC_TIPBENEF")).empty()) copy_referenced_invoice();
  const std::string nr = text("FAC_NRSEC");
  dbf::Table* tb = table_of("fac");
  bool good = false;
  if (tb && !trim(nr).empty()) {
    good = nl::keeping(tb, [&] {
      // The key is the invoices journal code followed by the number padded to six characters, the
      // same key copy_referenced_invoice builds.
      if (!(tb->set_order(5).ok() && tb->seek(xb::Value(std::string(kInvoices) + pad(nr, 6)), false).ok() &&
            tb->found()))
        return false;
      const xb::Value rev = field_of(tb, "VALREV");
      return SR_TDOC(std::string(kInvoices) + pad(text_field(tb, "TIP"), 5)) &&
             text_field(tb, "STARE").find('V') != std::string::npos && !(rev.is_number() && rev.n() != 0) &&
             text_field(tb, "OPTVA").find('z') == std::string::npos;
    });
  }
  return good ? "" : "Fact.referita nu este finala/nu exista/este cu TVA la inc./este reevaluata ...";
}

// Acts only on a change. In range mode the validator is VAL_INTRSG, otherwise VAL_INTRS; an
// unregistered validator is skipped and the series accepted. After that, NRRS becomes typeable but
// unvalidated when FAC_MODRS is set, and locked otherwise.
std::string series_rule(bool changed) {
  if (!changed) return "";
  const char* fn = fac_range_mode() ? "VAL_INTRSG" : "VAL_INTRS";
  if (registered(fn) && !call_ok(fn)) return kRefusedShown;
  set_status("NRRS", flag("FAC_MODRS") ? kNotValidated : kLocked);
  refresh({"NRFAC", "NRRS"});
  // A number to type is the next field, though the key moved past it.
  if (flag("FAC_MODRS") && !form_field("NRRS").is_nil()) (void)H_SETNEXTGET(form_field("NRRS"));
  return "";
}

// With no series, the number is not checked. Otherwise the number, with trailing blanks removed,
// must end in a digit: "AB12" passes, while "AB" or a blank number is refused.
std::string regime_rule(bool) {
  if (trim(text("FAC_INTRS")).empty()) return "";
  const std::string nr = xb::text::rtrim(text("FAC_NRRS"));
  return !nr.empty() && nr.back() >= '0' && nr.back() <= '9' ? "" : "Nr.regim special eronat !";
}

// The field still holds the number the numbering offered.  Another
// station may take it before this one saves; the save then moves it on to
// the journal's next free number and says so.  Refusing it here would keep
// the cursor on the number, and the keys the clerk typed ahead for the
// next fields would become the number.
bool offered_number_kept(const std::string& nr) {
  // A blank offered number never counts as kept, so a number typed with nothing offered always
  // goes through the existence tests.
  const std::string offered = text("FAC_NRPROP");
  return !trim(offered).empty() && pad(offered, 6) == pad(nr, 6);
}

// A blank number is refused under every operation; only an add goes on past that point. Order 1 is
// searched for type (5) plus number (6). For the invoices and returns journals, order 5 is then
// searched for journal plus number, which catches the same number booked under another type.
std::string number_rule(bool) {
  const std::string nr = text("FAC_NRFAC");
  if (trim(nr).empty()) return "Nr. document vid !";
  if (text("X_OPER") != "A" || offered_number_kept(nr)) return "";
  dbf::Table* tb = table_of("fac");
  if (found_in(tb, 1, pad(text("FAC_TIP"), 5) + pad(nr, 6))) return "Document EXISTENT !";
  const std::string j = pad(text("FAC_NRJUR"), 5);
  if ((j == kInvoices || j == kReturns) && found_in(tb, 5, j + pad(nr, 6))) return "Factura EXISTENTA !";
  return "";
}

// The VAT type and rate of an article on a date.
taxes::VatInForce article_vat(const std::string& code, xb::Date when) {
  // The article is looked up by code on order 1 of nomm to read its VAT position. An unknown
  // article or a blank position gives an empty VatInForce, and lines_keep_vat skips such a line.
  dbf::Table* tb = table_of("nomm");
  std::string pos;
  if (tb)
    pos = nl::keeping(tb, [&] {
      return tb->set_order(1).ok() && tb->seek(xb::Value(code), false).ok() && tb->found() ? text_field(tb, "TVAPOZ")
                                                                                          : std::string();
    });
  if (trim(pos).empty()) return {};
  return taxes::GET_TVACT(when, pos);
}

// A new date must not change both the VAT type and the VAT rate of a line.
bool lines_keep_vat(xb::Date when) {
  // Walks the document's lines from a soft seek on type plus number, while TIP+NRFAC still equals
  // that key. A line fails only when both its type and its rate on the new date differ from the
  // stored TVAPOZ and TVAN. For example, stored "A"/19 with new "A"/9 passes, but new "B"/9 fails.
  // No table or a failing seek counts as passing.
  dbf::Table* tb = table_of("facr");
  if (!tb) return true;
  const std::string key = pad(text("FAC_TIP"), 5) + pad(text("FAC_NRFAC"), 6);
  return nl::keeping(tb, [&] {
    if (!(tb->set_order(1).ok() && tb->seek(xb::Value(key), true).ok())) return true;
    for (; !tb->eof() && text_field(tb, "TIP") + text_field(tb, "NRFAC") == key; vd::nl::disk_ok(tb->skip(1))) {
      const taxes::VatInForce now = article_vat(text_field(tb, "CODMAT"), when);
      if (trim(now.type).empty()) continue;
      const xb::Value rate = field_of(tb, "TVAN");
      const bool type_differs = trim(now.type) != trim(text_field(tb, "TVAPOZ"));
      const bool rate_differs = !rate.is_number() || rate.n() != now.rate;
      if (type_differs && rate_differs) return false;
    }
    return true;
  });
}

// The rate is reread first, on every check and before anything can refuse. The month test runs
// even when nothing changed. The lines test applies only to an edit, because an add has no stored
// lines. Only a changed, accepted date refreshes the allowed VAT operations and recomputes the due
// date.
std::string date_rule(bool changed) {
  reread_rate();
  // The month check shows its message; the field keeps it as its error.
  if (!VALIDLUNA(date("FAC_DATAFAC"))) return "Data nu este in luna curenta, F6 - modificare luna curenta";
  if (!changed) return "";
  if (text("X_OPER") == "E" && !lines_keep_vat(date("FAC_DATAFAC")))
    return "Modificare data factura implica cote TVA diferite !";
  vat_codes_refresh();
  refresh_due();
  return "";
}

// A blank due date is accepted. A due date equal to the document date passes; only an earlier one
// is refused.
std::string due_rule(bool) {
  const xb::Date due = date("FAC_DSCAD");
  return !due.empty() && due < date("FAC_DATAFAC") ? "Data scadenta < data document !" : "";
}

// The model is required, and the journal (5), type (5) and model (1) key must be known to SR_TDOC.
std::string model_rule(bool) {
  const std::string model = text("FAC_MODEL");
  if (trim(model).empty()) return "Cod model absent !";
  return SR_TDOC(pad(text("FAC_NRJUR"), 5) + pad(text("FAC_TIP"), 5) + pad(model, 1)) ? ""
                                                                                      : "Tip document INEXISTENT !";
}

// The delegate is optional; a typed code is looked up as the partner "P-" plus the code.
std::string delegate_rule(bool) {
  const std::string d = text("FAC_DELEG");
  if (trim(d).empty()) return "";
  return VF_PART("P-" + d) ? "" : "Persoana (Delegat) INEXISTENTA !";
}

// "=" on add: the free text of the client's last document of the same
// journal and type, among its last five.
std::optional<std::string> client_last_text() {
  // Looks back over at most five records of order 3 and stops at the first record of another
  // client. It returns the TXTLIB of the first record with the buffer's journal and type. No
  // table, a failing seek or no match gives nullopt.
  dbf::Table* tb = table_of("fac");
  if (!tb) return std::nullopt;
  const std::string client = text("FAC_TIPBENEF") + "-" + pad(text("FAC_CODBENEF"), 7);
  return nl::keeping(tb, [&]() -> std::optional<std::string> {
    // The soft seek stops on the first record after the built key, or at end of file. Going to the
    // bottom, or stepping back one record, puts the cursor on the record just before that point.
    if (!tb->set_order(3).ok() || !tb->seek(xb::Value(client + "\xFF"), true).ok()) return std::nullopt;
    if (tb->eof()) (void)tb->go_bottom();
    else vd::nl::disk_ok(tb->skip(-1));
    for (int n = 0; n < 5 && !tb->bof() && !tb->eof(); ++n, vd::nl::disk_ok(tb->skip(-1))) {
      if (text_field(tb, "TIPBENEF") + "-" + text_field(tb, "CODBENEF") != client) break;
      if (text_field(tb, "NRJUR") == pad(text("FAC_NRJUR"), 5) && text_field(tb, "TIP") == pad(text("FAC_TIP"), 5))
        return text_field(tb, "TXTLIB");
    }
    return std::nullopt;
  });
}

// Any found text, even an empty one, replaces FAC_TXTLIB and is shown. When nothing is found, the
// text is left alone.
void copy_client_text() {
  const std::optional<std::string> found = client_last_text();
  if (!found) return;
  set("FAC_TXTLIB", xb::Value(*found));
  show_text(*found);
}

// A blank or unknown client is refused on every check. describe_client also refreshes the shown
// details. On a change, an add whose type has "=" takes the client's last text. For kind "F", a
// failed fiscal-code check only warns and never refuses. The allowed VAT operations are then
// rebuilt for the new client.
std::string client_rule(bool changed) {
  if (trim(text("FAC_CODBENEF")).empty() || !describe_client()) return fac::kClientMissing;
  if (!changed) return "";
  if (text("X_OPER") == "A" && letters().has("=")) copy_client_text();
  std::string err;
  if (text("FAC_TIPBENEF") == "F" && !FIRM_VALCIF(text("FAC_CODBENEF"), &err) && !err.empty()) H_MESWAR(err);
  vat_codes_refresh();
  return "";
}

// A missing, non-array or empty list allows any code. Otherwise the code must match a string
// element after trimming both; for example, the list {"A ", "B"} accepts "A". Elements that are
// not strings are ignored.
bool in_list(const std::string& code, const char* var) {
  const xb::Value* allowed = nl::var(var);
  if (!allowed || !allowed->is_array() || allowed->arr().empty()) return true;
  for (const xb::Value& a : allowed->arr())
    if (a.deref().is_string() && trim(a.deref().str()) == trim(code)) return true;
  return false;
}

// There are three gates, and the first refusal wins. VAL_OPTVA for issues comes first, using its
// own message if it gives one. The allowed list XF_LOPTVA comes next. Only when the type has "J"
// does VAL_OPTVAI weigh the company's VAT status on the document date against the client's, and a
// message it returns alongside success is shown as a warning.
std::string optva_rule(bool) {
  const std::string code = text("FAC_OPTVA");
  std::string out;
  if (!taxes::VAL_OPTVA("E", code, &out)) return out.empty() ? "Operatie TVA nepermisa !" : out;
  if (!in_list(code, "XF_LOPTVA")) return "Operatie TVA nepermisa !";
  if (!letters().has("J")) return "";
  std::string err, msg;
  const std::string company = GET_STVAISOC(xb::Value(date("FAC_DATAFAC")), &err);
  const bool ok = VAL_OPTVAI(xb::Value("MV"), xb::Value(company), xb::Value(text("FAC_TVAIBENEF")), xb::Value(code),
                             xb::Value(), &msg);
  if (!ok) return msg.empty() ? "Operatie TVA nepermisa !" : msg;
  if (!msg.empty()) H_MESWAR(msg, 1);
  return "";
}

// A blank currency is accepted. A typed one must exist in the currency dictionary rubric. The rate
// is reread only when the currency changed.
std::string currency_rule(bool changed) {
  const std::string m = text("FAC_MONEDA");
  if (!trim(m).empty() && !VF_DICT("Moneda      " + trim(m))) return "Moneda INEXISTENTA !";
  if (changed) reread_rate();
  return "";
}

// A blank centre clears the shown description. Otherwise, the rubric named by GET_CENTRU plus the
// trimmed code must exist, and its name becomes CENTD_DENUM.
std::string centre_rule(bool) {
  const std::string c = text("FAC_CENTDOC");
  if (trim(c).empty()) {
    set("CENTD_DENUM", xb::Value(std::string()));
    return "";
  }
  std::string name;
  if (!VF_DICT(GET_CENTRU(xb::Value("CENTRU_V")) + trim(c), &name)) return "Termen INEXISTENT !";
  set("CENTD_DENUM", xb::Value(name));
  return "";
}

std::string always_ok(bool) { return ""; }

// The lookup is by the get name, not by the variable: the client field is PARTCOD and the centre
// field is CENTD. Any other name gets always_ok, so every field receives a check block.
Rule rule_of(const std::string& get) {
  static const std::vector<std::pair<std::string, Rule>> rules = {
      {"NRSEC", reference_rule}, {"INTRS", series_rule},     {"NRRS", regime_rule},     {"NRFAC", number_rule},
      {"DATAFAC", date_rule},    {"DSCAD", due_rule},        {"MODEL", model_rule},     {"DELEG", delegate_rule},
      {"PARTCOD", client_rule},  {"OPTVA", optva_rule},      {"MONEDA", currency_rule}, {"CENTD", centre_rule},
  };
  for (const auto& [name, rule] : rules)
    if (name == get) return rule;
  return always_ok;
}

}  // namespace

// The block's second argument is the changed flag, and only a logical true counts. The display is
// refreshed after every rule, refused or not. An empty refusal gives true, the marker gives a
// silent false, and any other text goes through H_VALID as a refusal.
xb::Value check(const std::string& get) {
  const Rule rule = rule_of(get);
  return native_block([rule](xb::Runtime&, std::span<xb::Value> a) {
    const bool changed = a.size() > 1 && a[1].is_logical() && a[1].logical();
    const std::string refusal = rule(changed);
    refresh_shown();
    if (refusal.empty()) return xb::Value(true);
    if (refusal == kRefusedShown) return xb::Value(false);
    return xb::Value(H_VALID(false, refusal));
  });
}

// All six display variables are written on every call, and they are blank or zero when the partner
// is not found. The partner is looked up as kind, "-", code; a blank code never reaches VF_PART.
bool describe_client() {
  Partner p;
  const std::string code = text("FAC_CODBENEF");
  const bool found = !trim(code).empty() && VF_PART(text("FAC_TIPBENEF") + "-" + code, &p);
  set("PART_INITIALE", xb::Value(found ? p.name : std::string()));
  set("PART_LOC", xb::Value(found ? p.locality : std::string()));
  set("PART_CODFIS", xb::Value(found ? p.fiscal : std::string()));
  set("FIRM_BANCA", xb::Value(found ? p.bank : std::string()));
  set("FIRM_CONT", xb::Value(found ? p.account : std::string()));
  set("PART_NB_UPD", xb::Value::num(found ? p.nb_upd : 0));
  return found;
}

// Skipped when FAC_LOPTVA is not registered. It receives a reference to FAC_OPTVA, so it can
// rewrite the code, which is why OPTVA is refreshed afterwards.
void vat_codes_refresh() {
  if (!registered("FAC_LOPTVA")) return;
  (void)call("FAC_LOPTVA", {xb::Value(true), xb::Value(rt().var_ref("FAC_OPTVA"))});
  refresh({"OPTVA", "TVAIBENEF"});
}

// Runs only when the form has a due-date field. A COFCT result that is not a number counts as zero
// days, making the due date equal to the document date. Otherwise the date is shifted by that many
// days, for example 30 days after the document date. A blank document date leaves the due date
// blank.
void refresh_due() {
  if (form_field("DSCAD").is_nil()) return;
  const xb::Date from = date("FAC_DATAFAC");
  std::string err;
  const xb::Value days = COFCT(xb::Value("SCADENTA-C"), xb::Value(), std::nullopt, &err);
  const int n = days.is_number() ? static_cast<int>(days.n()) : 0;
  set("FAC_DSCAD", xb::Value(from.empty() ? from : xb::Date{from.jd + n}));
  refresh({"DSCAD"});
}

// Reads the referenced invoice by journal plus number on order 5. When it is found, its VAT
// operation, client, order number, currency and rate are copied, and the type letters come from
// its type. When it is not found, the fields are reset to blanks of their widths, with kind "F"
// and a rate of 0.
void copy_referenced_invoice() {
  dbf::Table* tb = table_of("fac");
  if (!tb) return;
  const std::string key = std::string(kInvoices) + pad(text("FAC_NRSEC"), 6);
  struct Copy {
    bool found = false;
    std::string optva, kind, code, order, currency, type;
    xb::Value rate;
  };
  const Copy c = nl::keeping(tb, [&] {
    Copy r;
    if (trim(text("FAC_NRSEC")).empty() ||
        !(tb->set_order(5).ok() && tb->seek(xb::Value(key), false).ok() && tb->found()))
      return r;
    r = {true, text_field(tb, "OPTVA"), text_field(tb, "TIPBENEF"), text_field(tb, "CODBENEF"),
         text_field(tb, "NRCMD"), text_field(tb, "MONEDA"), text_field(tb, "TIP"), field_of(tb, "CURS")};
    return r;
  });
  // FAC_FACTVA follows a 'T' among these letters, and FAC_REF records whether the invoice has
  // lines.
  const std::string fl = c.found ? type_letters(kInvoices, c.type) : "";
  set("FAC_OPTVA", xb::Value(c.found ? c.optva : pad("", 5)));
  set("FAC_TIPBENEF", xb::Value(c.found ? c.kind : std::string("F")));
  set("FAC_CODBENEF", xb::Value(c.found ? c.code : pad("", 7)));
  set("FAC_NRCMD", xb::Value(c.found ? c.order : pad("", static_cast<size_t>(field_len("NRCMD", 12)))));
  set("FAC_MONEDA", xb::Value(c.found ? c.currency : pad("", 3)));
  set("FAC_CURS", c.found && c.rate.is_number() ? c.rate : xb::Value::num(0, 6));
  set("FAC_FL", xb::Value(fl));
  set("FAC_FACTVA", xb::Value(fl.find('T') != std::string::npos));
  set("FAC_REF", xb::Value(c.found && document_has_lines(c.type, text("FAC_NRSEC"))));
  (void)describe_client();
  refresh({"OPTVA", "PARTCOD", "NRCMD", "MONEDA", "CURS"});
}

}  // namespace vd::facform
