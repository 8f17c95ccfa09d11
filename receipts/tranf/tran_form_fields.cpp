// The checks of the header's fields, each on the buffer the field has just
// written, with the values they keep in step (rate and lei value, due
// dates, partner names).
#include <cmath>

#include "documents/journals/month.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/disk_status.h"
#include "goods/stock/stock.h"
#include "goods/stock/tvai.h"
#include "goods/taxes/icm_rates.h"
#include "goods/taxes/optva.h"
#include "platform/dbf/workareas.h"
#include "receipts/tranf/tran_form_fields.h"
#include "receipts/tranf/tran_form_internal.h"
#include "receipts/tran/tran_internal.h"
#include "reference/rates/csch.h"
#include "reference/dict/dict.h"
#include "reference/partners/part.h"
#include "reference/pattern/ref_tables.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::tranform {

namespace {

// A refusal equal to this marker makes check() return false without H_VALID, so the message the
// check already showed stays as the field's error.
constexpr const char* kRefusedShown = "!";  // the check showed its own message

// Looks up the table open under the alias in the runtime's work areas. It gives null when the area
// number is 0 or less, and every caller then accepts or skips.
dbf::Table* table_of(std::string_view alias) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.area_of(alias);
  return area > 0 ? wa.table(area) : nullptr;
}

// The rubric keeps its own padding and only the term is trimmed. For example, "Moneda      "
// (twelve characters) followed by "EUR" gives the dictionary key.
bool is_term(const std::string& rubric, const std::string& term) {
  return VF_DICT(rubric + trim(term));
}

// The partner's name and counter for the form's display variables.
bool partner_found(const std::string& kind, const std::string& code, const std::string& name_var) {
  // The lookup key is kind, dash, code, as in "F-123". The name variable is written only when the
  // partner is found, so a miss leaves the old name shown.
  Partner p;
  if (!VF_PART(kind + "-" + code, &p)) return false;
  set(name_var, xb::Value(p.name));
  return true;
}

// Lei value = currency value × rate, rounded to 2 decimals. For example, 100.00 × 4.975000 gives
// 497.50.
void recompute_value() {
  set("TRAN_VAL", xb::Value::num(round2(number("TRAN_VALDOL") * number("TRAN_CURS")), 2));
  refresh({"VAL"});
}

// The rate is taken at the receipt date with 6 decimals, or 0 without a currency. The lei value is
// recomputed only when a currency is set, so clearing the currency leaves TRAN_VAL as it was.
void reread_rate() {
  const std::string currency = trim(text("TRAN_MONEDA"));
  set("TRAN_CURS", xb::Value::num(currency.empty() ? 0 : VF_CSCHD(currency, date("TRAN_DATAINT")), 6));
  refresh({"CURS"});
  if (!currency.empty()) recompute_value();
}

void vat_codes_refresh() {
  const Letters l = letters();
  // Only the import and domestic layouts keep a VAT code list, and only when TRAN_LOPTVA is
  // registered. TRAN_OPTVA is passed by reference, so the callee may change the code itself.
  if (!(l.import() || l.domestic()) || !registered("TRAN_LOPTVA")) return;
  call("TRAN_LOPTVA", {xb::Value(true), xb::Value(rt().var_ref("TRAN_OPTVA"))});
  refresh({"OPTVA"});
}

// A document kind to be typed again after its partner changed.
void kind_again(const std::string& field) {
  // A locked field stays locked. Any other status becomes not validated, so the form asks for the
  // field again.
  if (status_of(field) != kLocked) set_status(field, kNotValidated);
}

// The field still holds the number the journal offered.  Another station
// may take it before this one saves; the save then moves it on to the
// journal's next free number and says so.  Refusing it here would keep the
// cursor on the number, and the keys the clerk typed ahead for the next
// fields would become the number.
bool offered_number_kept(const std::string& nr) {
  const std::string offered = text("TRAN_NRPROP");
  // Both sides are padded to 6, so "12" matches "12    ". An empty offered number never matches.
  return !trim(offered).empty() && pad(offered, 6) == pad(nr, 6);
}

std::string number_rule(const std::string&, bool) {
  const std::string nr = text("TRAN_NRTRAN");
  // An empty number is refused in every mode. The duplicate search runs only when adding and only
  // when the number differs from the offered one.
  if (trim(nr).empty()) return "Nr.receptie vid !";
  if (text("X_OPER") != "A" || offered_number_kept(nr)) return "";
  dbf::Table* tb = table_of("tran");
  // Without an open tran table the number is accepted.
  if (!tb) return "";
  const uint32_t at = tb->recno();
  const int order = tb->order();
  // The search is an exact seek on order 1. The order and the record are restored afterwards so
  // the caller's position in tran is unchanged; failures of the restore are ignored.
  bool exists = tb->set_order(1).ok() && tb->seek(xb::Value(nr), false).ok() && tb->found();
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return exists ? "Receptie EXISTENTA !" : "";
}

std::string model_rule(const std::string&, bool) {
  const std::string model = text("TRAN_MODEL");
  if (trim(model).empty()) return "Cod model absent !";
  // The key is the journal padded to 5, the document type padded to 5 and the model as 1
  // character.
  const std::string key = pad(text("TRAN_NRJUR"), 5) + pad(text("TRAN_TIPDCM"), 5) + pad(model, 1);
  return SR_TDOC(key) ? "" : "Tip document INEXISTENT !";
}

xb::Value field_of(dbf::Table* tb, const char* name) {
  xb::Value v;
  // A field that cannot be read gives a nil value.
  return tb->get(name, &v).ok() ? v : xb::Value();
}

std::string text_field(dbf::Table* tb, const char* name) {
  xb::Value v = field_of(tb, name);
  // A field that is not a string reads as "".
  return v.is_string() ? v.str() : std::string();
}

// The VAT position of an article (nomm open), "" when unknown.
std::string article_vat_position(const std::string& code) {
  // Without an open nomm table, or when the article is not found, the result is "". The nomm order
  // and record are restored like the other lookups here.
  dbf::Table* tb = table_of("nomm");
  if (!tb) return "";
  const uint32_t at = tb->recno();
  const int order = tb->order();
  std::string pos;
  if (tb->set_order(1).ok() && tb->seek(xb::Value(code), false).ok() && tb->found()) pos = text_field(tb, "TVAPOZ");
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return pos;
}

// A new receipt date must leave the VAT of every lot of goods ("MA") as
// it was: the same VAT type and rate for its article's position.
bool lots_keep_vat(const std::string& number, xb::Date before, xb::Date after) {
  dbf::Table* tb = table_of("lotm");
  // Nothing to compare without lots, without a stored date (for example a record with no date
  // yet), or when the date did not change.
  if (!tb || before.empty() || before == after) return true;
  const uint32_t at = tb->recno();
  const int order = tb->order();
  bool same = true;
  // A soft seek on the receipt number, then the lots are walked while NRTRAN still equals it. The
  // walk stops at the first lot whose VAT type or rate differs between the two dates.
  if (tb->set_order(1).ok() && tb->seek(xb::Value(number), true).ok()) {
    for (; same && !tb->eof() && text_field(tb, "NRTRAN") == number; vd::nl::disk_ok(tb->skip(1))) {
      if (trim(text_field(tb, "TIPGEST")) != "MA") continue;
      const std::string pos = article_vat_position(text_field(tb, "CODMAT"));
      // An article without a VAT position cannot differ and is skipped.
      if (trim(pos).empty()) continue;
      const taxes::VatInForce a = taxes::GET_TVACT(before, pos), b = taxes::GET_TVACT(after, pos);
      same = a.type == b.type && a.rate == b.rate;
    }
  }
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return same;
}

// The receipt date of the record being edited.
xb::Date stored_date() {
  dbf::Table* tb = table_of("tran");
  // Relies on the tran cursor standing on the edited record. It gives an empty date at eof,
  // without the table, or when DATAINT is not a date.
  xb::Value v = tb && !tb->eof() ? field_of(tb, "DATAINT") : xb::Value();
  return v.is_date() ? v.date() : xb::Date{};
}

// The order matters. Lots are checked against the stored date before anything is written;
// VALIDLUNA shows its own refusal; only then are the rate, the document date and the supplier's
// due date brought in step.
std::string date_rule(const std::string&, bool changed) {
  const xb::Date d = date("TRAN_DATAINT");
  if (d.empty()) return "Data eronata !  ESC - abandon";
  if (changed && text("X_OPER") == "E" && !lots_keep_vat(text("TRAN_NRTRAN"), stored_date(), d))
    return "Modificare data receptie implica cote TVA diferite !";
  if (!VALIDLUNA(d)) return kRefusedShown;
  if (!trim(text("TRAN_MONEDA")).empty()) reread_rate();
  // The document date follows the receipt date while it is empty or not yet validated. Once the
  // user has validated it, it is left alone.
  if (date("TRAN_DATADOC").empty() || status_of("DATADOC") == kNotValidated) {
    set("TRAN_DATADOC", xb::Value(d));
    refresh({"DATADOC"});
    refresh_due("f");
  }
  if (changed) vat_codes_refresh();
  return "";
}

std::string gest_rule(const std::string&, bool) {
  const std::string g = text("TRAN_GEST");
  // An empty warehouse is accepted and clears the shown name.
  if (trim(g).empty()) {
    set("GEST_DENUM", xb::Value(std::string()));
    return "";
  }
  xb::Value name;
  if (!VF_GEST(xb::Value(g), &name)) return "Gestiune INEXISTENTA !";
  set("GEST_DENUM", name);
  return "";
}

std::string kind_letter_rule(const std::string&, bool changed) {
  // A new kind letter makes the supplier code be typed again, since the code may not exist under
  // the new kind.
  if (changed) kind_again("FURNIZOR");
  return "";
}

std::string supplier_rule(const std::string&, bool changed) {
  const std::string kind = text("TRAN_TIPFURN"), code = text("TRAN_FURNIZOR");
  // The supplier is required and must exist under its kind. Its name goes to PART_INITIALE.
  if (trim(code).empty() || !partner_found(kind, code, "PART_INITIALE")) return tran::kSupplierMissing;
  // An unchanged supplier keeps its document kind and VAT codes.
  if (!changed) return "";
  kind_again("FDOC");
  vat_codes_refresh();
  std::string err;
  // Left on the bottom row: a timed warning would eat the keys typed ahead.
  if (kind == "F" && !FIRM_VALCIF(code, &err) && !err.empty()) H_MESWAR(err);
  return "";
}

// A document kind: checked against the kinds the supplier may use.
std::string kind_rule(const std::string& which, const std::string& firm_var, const std::string& missing) {
  // "f", "v" and "c" pick the supplier, customs and expenses kind fields. Any letter other than
  // "f" or "v" falls to expenses.
  const std::string kind = text(which == "f" ? "TRAN_FDOC" : which == "v" ? "TRAN_FVAMA" : "TRAN_FCHEL");
  // A kind typed without its firm is refused. The supplier passes no message, so it never takes
  // this branch.
  if (!missing.empty() && !trim(kind).empty() && trim(text(firm_var)).empty()) return missing;
  if (!registered("VAL_TDOCFURN")) return "";
  xb::Value ok = call("VAL_TDOCFURN", {xb::Value("V"), xb::Value(which)});
  // Only an explicit false from VAL_TDOCFURN refuses, with the message the callee showed. An
  // unregistered callee or a non-logical answer accepts.
  return ok.is_logical() && !ok.logical() ? kRefusedShown : "";
}

std::string doc_date_rule(const std::string&, bool changed) {
  if (date("TRAN_DATADOC").empty()) return "Data eronata !  ESC - abandon";
  if (!changed) return "";
  refresh_due("f");
  vat_codes_refresh();
  return "";
}

std::string due_rule(const std::string&, bool) {
  const xb::Date due = date("TRAN_FDSCAD");
  if (due.empty()) return "Data eronata !  ESC - abandon";
  // A due date equal to the document date is accepted.
  return due < date("TRAN_DATADOC") ? "Data scadenta < data document !" : "";
}

std::string optva_rule(const std::string&, bool) {
  const std::string code = text("TRAN_OPTVA");
  // With the VAT rules letter, the code is first checked against the company's VAT status at the
  // receipt date. A refusal uses the callee's message or the generic one; an acceptance with a
  // message shows it for 1 second and goes on.
  if (letters().vat_rules()) {
    std::string err, msg;
    const std::string status = GET_STVAISOC(xb::Value(date("TRAN_DATAINT")), &err);
    const bool ok = VAL_OPTVAI(xb::Value("MR"), xb::Value(status), xb::Value(text("TRAN_TVAIFURN")), xb::Value(code),
                               xb::Value(), &msg);
    if (!ok) return msg.empty() ? "Operatie TVA nepermisa !" : msg;
    if (!msg.empty()) H_MESWAR(msg, 1);
  }
  std::string text_out;
  if (!taxes::VAL_OPTVA("I", code, &text_out)) return text_out.empty() ? "Operatie TVA nepermisa !" : text_out;
  // When XR_LOPTVA holds a non-empty array, the code must equal one of its string elements after
  // trimming. A missing or empty list accepts any code that passed the checks above.
  const xb::Value* allowed = rt().var("XR_LOPTVA");
  if (allowed && allowed->deref().is_array() && !allowed->deref().arr().empty()) {
    for (const xb::Value& a : allowed->deref().arr())
      if (a.deref().is_string() && trim(a.deref().str()) == trim(code)) return "";
    return "Operatie TVA nepermisa !";
  }
  return "";
}

std::string value_dol_rule(const std::string&, bool changed) {
  if (changed) recompute_value();
  return "";
}

std::string currency_rule(const std::string&, bool changed) {
  const std::string m = text("TRAN_MONEDA");
  // An empty currency is accepted. Clearing it with a change rereads the rate as 0.
  if (!trim(m).empty() && !is_term("Moneda      ", m)) return "Moneda INEXISTENTA !";
  if (changed) reread_rate();
  return "";
}

std::string rate_rule(const std::string&, bool changed) {
  if (changed) recompute_value();
  return "";
}

std::string lei_rule(const std::string&, bool changed) {
  // Rate = lei value / currency value, rounded to 6 decimals. For example, 497.50 / 100.00 gives
  // 4.975000. A currency value of 0 leaves the rate as it is, so no division by zero happens.
  if (changed && number("TRAN_VALDOL") != 0) {
    set("TRAN_CURS", xb::Value::num(std::round(number("TRAN_VAL") / number("TRAN_VALDOL") * 1e6) / 1e6, 6));
    refresh({"CURS"});
  }
  return "";
}

// The customs or expenses firm: empty or an existing firm.
std::string side_firm_rule(const std::string& var, const std::string& name_var) {
  const std::string code = text(var);
  // An empty firm is accepted; a filled one must exist as "F-" followed by the code.
  if (trim(code).empty()) return "";
  return partner_found("F", code, name_var) ? "" : "Firma INEXISTENTA !";
}

// A payment already recorded against the receipt's customs ("V") or
// expenses ("C") document names the partner it was paid to; the firm of
// that document may not become another one.
std::string paid_to_other(const std::string& kind, const std::string& firm) {
  dbf::Table* tb = table_of("inc");
  // Without an open inc table, or with an empty firm, nothing is compared.
  if (!tb || trim(firm).empty()) return "";
  const uint32_t at = tb->recno();
  const int order = tb->order();
  // For example, receipt "12" and customs give the key "12    V", which is sought on order 3 and
  // compared with NRFAC+TIPFACT.
  const std::string key = pad(text("TRAN_NRTRAN"), 6) + kind;
  std::string other;
  if (tb->set_order(3).ok() && tb->seek(xb::Value(key), false).ok() && tb->found()) {
    for (; !tb->eof() && text_field(tb, "NRFAC") + text_field(tb, "TIPFACT") == key; vd::nl::disk_ok(tb->skip(1))) {
      const std::string partner = text_field(tb, "TIPPART") + "-" + trim(text_field(tb, "PARTENER"));
      // The first payment made to any partner other than this firm is named in the refusal.
      if (partner != "F-" + trim(firm)) {
        other = partner;
        break;
      }
    }
  }
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return other.empty() ? "" : "Exista incasari inscrise pentru partenerul: " + other + " !";
}

std::string customs_firm_rule(const std::string&, bool changed) {
  std::string r = side_firm_rule("TRAN_FURVAMA", "FIRM_2INITIALE");
  if (r.empty()) r = paid_to_other("V", text("TRAN_FURVAMA"));
  // The kind and the due date are reset only after both the existence and the payment checks pass.
  if (r.empty() && changed) {
    kind_again("FVAMA");
    refresh_due("v");
  }
  return r;
}

std::string expenses_firm_rule(const std::string&, bool changed) {
  std::string r = side_firm_rule("TRAN_FURCHEL", "FIRM_3INITIALE");
  if (r.empty()) r = paid_to_other("C", text("TRAN_FURCHEL"));
  if (!r.empty()) return r;
  if (changed) {
    kind_again("FCHEL");
    refresh_due("c");
  }
  // A firm without an expenses date makes that date be asked again, even when the firm did not
  // change.
  if (!trim(text("TRAN_FURCHEL")).empty() && date("TRAN_DATACHEL").empty()) kind_again("DATACHEL");
  return "";
}

std::string side_due(const std::string& firm, const std::string& day, const std::string& due,
                     const std::string& incomplete) {
  const xb::Date d = date(due);
  // With neither firm nor date, the due date must stay empty. For example, an empty customs firm
  // and date with a due date of 10.05 gives the incomplete message.
  if (trim(text(firm)).empty() && date(day).empty()) return d.empty() ? "" : incomplete;
  if (d.empty()) return "Data eronata ! ESC - abandon";
  return d < date(day) ? "Data scadenta < data document !" : "";
}

// A customs or expenses date: its due date follows it.
std::string side_date(const std::string& which, bool changed) {
  // The date itself is not checked; only its due date follows it.
  if (changed) refresh_due(which);
  return "";
}

std::string centre_rule(const std::string&, bool) {
  const std::string c = text("TRAN_CENTDOC");
  if (trim(c).empty()) {
    set("CENTD_DENUM", xb::Value(std::string()));
    return "";
  }
  std::string name;
  // The dictionary rubric comes from GET_CENTRU("CENTRU_R"), followed by the trimmed centre code.
  if (!VF_DICT(GET_CENTRU(xb::Value("CENTRU_R")) + trim(c), &name)) return "Termen INEXISTENT !";
  set("CENTD_DENUM", xb::Value(name));
  return "";
}

std::string delegate_rule(const std::string&, bool) {
  const std::string d = text("TRAN_DELEG");
  if (trim(d).empty()) return "";
  // An empty delegate is accepted; a filled one must exist as a person partner ("P-").
  return VF_PART("P-" + d) ? "" : "Persoana (Delegat) INEXISTENTA !";
}

std::string always_ok(const std::string&, bool) { return ""; }

}  // namespace

xb::Value check(std::string field, Rule rule) {
  return native_block([field, rule](xb::Runtime&, std::span<xb::Value> a) {
    // The second argument of the post-validation block counts as changed only when it is logical
    // true.
    const bool changed = a.size() > 1 && a[1].is_logical() && a[1].logical();
    const std::string refusal = rule(field, changed);
    // Runs after every rule, refused or not, so the names and values a rule set are shown either
    // way.
    refresh_shown();
    if (refusal.empty()) return xb::Value(true);
    // A refusal that left its own message keeps it as the field's error.
    if (refusal == kRefusedShown) return xb::Value(false);
    return xb::Value(H_VALID(false, refusal));
  });
}

Rule rule_of(const std::string& field) {
  // Names are buffer fields without "TRAN_". The four customs fields share one rule, as do the two
  // expenses fields, so leaving any one of them rechecks the whole total.
  static const std::vector<std::pair<std::string, Rule>> rules = {
      {"NRTRAN", number_rule},
      {"MODEL", model_rule},
      {"DATAINT", date_rule},
      {"GEST", gest_rule},
      {"TIPFURN", kind_letter_rule},
      {"FURNIZOR", supplier_rule},
      {"FDOC", [](const std::string&, bool) { return kind_rule("f", "TRAN_FURNIZOR", ""); }},
      {"DATADOC", doc_date_rule},
      {"FDSCAD", due_rule},
      {"OPTVA", optva_rule},
      {"VALDOL", value_dol_rule},
      {"MONEDA", currency_rule},
      {"CURS", rate_rule},
      {"FURVAMA", customs_firm_rule},
      {"FVAMA", [](const std::string&, bool) { return kind_rule("v", "TRAN_FURVAMA", "Furnizor vama necompletat !"); }},
      {"DATAVAMA", [](const std::string&, bool changed) { return side_date("v", changed); }},
      {"VDSCAD",
       [](const std::string&, bool) {
         return side_due("TRAN_FURVAMA", "TRAN_DATAVAMA", "TRAN_VDSCAD",
                         "Informatii vama incomplete. Nu poate avea o data de scadenta !");
       }},
      {"VALVAMA", customs_rule},
      {"TXVAMA", customs_rule},
      {"ACC", customs_rule},
      {"TVAVAMA", customs_rule},
      {"FURCHEL", expenses_firm_rule},
      {"FCHEL",
       [](const std::string&, bool) { return kind_rule("c", "TRAN_FURCHEL", "Furnizor cheltuieli necompletat !"); }},
      {"DATACHEL", [](const std::string&, bool changed) { return side_date("c", changed); }},
      {"CDSCAD",
       [](const std::string&, bool) {
         return side_due("TRAN_FURCHEL", "TRAN_DATACHEL", "TRAN_CDSCAD",
                         "Informatii cheltuieli incomplete. Nu poate avea o data de scadenta !");
       }},
      {"VALCHEL", expenses_rule},
      {"TVACHEL", expenses_rule},
      {"CENTDOC", centre_rule},
      {"DELEG", delegate_rule},
  };
  // A linear search where the first match wins. A field missing from the table gets always_ok.
  for (const auto& [name, rule] : rules)
    if (name == field) return rule;
  return always_ok;
}

// The lei value of the import layout recomputes the rate.
Rule lei_value_rule() { return lei_rule; }

}  // namespace vd::tranform
