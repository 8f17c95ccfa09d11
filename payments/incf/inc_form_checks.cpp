// The cash document form's checks of the heading, the explanation lines,
// the partner and the optional rows: each runs when its field is left and
// keeps the values that follow it (rate, names, account) in step.
#include "documents/journals/month.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/disk_status.h"
#include "goods/stock/stock.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/incf/inc_form_fields.h"
#include "payments/incf/inc_form_internal.h"
#include "reference/dict/dict.h"
#include "reference/partners/part.h"
#include "ui/form/form.h"

namespace vd::incform {

namespace {

// The dictionary rubric whose terms are the partner kinds; is_term pads it to 12 characters, so
// the padding here changes nothing.
const char* const kPartnerKinds = "Tip partener";
const char* const kCurrencies = "Moneda      ";

// Shows the message through H_VALID and returns its answer to false, so a check can end with
// `return refuse(...)`.
bool refuse(const std::string& message) { return H_VALID(false, message); }

// The key is the rubric padded to 12 followed by the trimmed term: rubric "Moneda" and term " EUR
// " give "Moneda      EUR".
bool is_term(const std::string& rubric, const std::string& term) { return VF_DICT(pad(rubric, 12) + trim(term)); }

// check_date uses this so that a new date leaves the rate of a validated document alone.
bool not_validated() { return text("INC_STARE").find('V') == std::string::npos; }

// The journal's first record, in order 1: false when it has none.
bool first_record(const std::string& journal, std::string* currency) {
  dbf::Table* tb = table_of("inc");
  if (!tb) return false;
  return nl::keeping(tb, [&] {
    // A failed set_order or soft seek on the journal key counts as no record, which
    // journal_refusal reports as a journal without an opening balance.
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(inc::journal_key(journal)), true).ok()) return false;
    for (; !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      // The walk returns false at the first record of another journal, so only records directly
      // after the seek are examined. Deleted ones are passed over, and the first live one supplies
      // the currency.
      if (field_text(tb, "NRJUR") != inc::journal_key(journal)) return false;
      if (tb->deleted()) continue;
      *currency = field_text(tb, "MONEDA");
      return true;
    }
    return false;
  });
}

template <class Fn>
auto keeping_alias(const char* alias, Fn fn) {
  dbf::Table* tb = table_of(alias);
  return tb ? nl::keeping(tb, fn) : fn();
}

bool check_journal(bool) {
  const std::string refusal = journal_refusal(text("INC_NRJUR"));
  // An empty refusal accepts the journal; any other text is shown as the refusal.
  return refusal.empty() || refuse(refusal);
}

// A new date of a document not validated brings the rate of that day.
bool check_date(bool changed) {
  const xb::Date d = date("INC_DATA");
  // An empty date is refused before VALIDLUNA is asked about it.
  if (d.empty()) return refuse("Data eronata !  ESC - abandon");
  if (!VALIDLUNA(d)) return false;  // it showed its message
  // The rate is replaced only when the date was typed and the state holds no 'V', and it is kept
  // to 6 decimals.
  if (changed && not_validated())
    set("INC_CURS", xb::Value::num(inc::rate_of(text("INC_MONEDA"), text("INC_TIPDOC"), d), 6));
  return true;
}

bool check_model(bool) {
  const std::string model = text("INC_MODEL");
  if (trim(model).empty()) return refuse("Cod model absent !");
  // Journal padded to 5, type to 5 and model to 1: "01", "CHIT" and "1" give "01   CHIT 1", the
  // same key that journal_refusal builds.
  const std::string key = pad(text("INC_NRJUR"), 5) + pad(text("INC_TIPDOC"), 5) + pad(model, 1);
  return keeping_alias("tdoc", [&] { return SR_TDOC(key); }) || refuse("Tip document INEXISTENT !");
}

// A balance's currency brings the rate of its day and the lei value.
bool check_currency(bool changed) {
  const std::string m = text("INC_MONEDA");
  // A blank currency is accepted without a dictionary lookup.
  if (!trim(m).empty() && !is_term(kCurrencies, m)) return refuse("Moneda INEXISTENTA !");
  if (!changed) return true;
  // Unlike a date, a typed currency resets the rate whatever the state. With a currency, the lei
  // amount follows: 100 at a rate of 4.975 gives 497.50.
  const double rate = inc::rate_of(m, text("INC_TIPDOC"), date("INC_DATA"));
  set("INC_CURS", xb::Value::num(rate, 6));
  if (!trim(m).empty()) set("INC_SUMA", xb::Value::num(round2(number("INC_SUMAVAL") * rate), 2));
  return true;
}

bool check_second_line(bool) {
  const std::string v = text("INC_OBS2FAC");
  // The line is checked only when the type takes it from a rubric and it isn't blank.
  if (!second_line_from_rubric() || trim(v).empty()) return true;
  const std::string rubric = text("INC_TIPIP") == "I" ? "Tip incasare" : "Tip plata   ";
  return is_term(rubric, v) || refuse("Termen INEXISTENT !");
}

// The part of a receipt a payment pays; a new kind takes the named
// receipt's part again.
bool check_payment_kind(bool changed) {
  const bool lei = facts(false, false, "").lei;
  const std::string k = text("INC_TIPFACT");
  // The size test refuses an empty value and one longer than one character. Lei documents allow F,
  // V, C or a space; the others allow F or a space.
  if (k.size() != 1 || std::string(lei ? "FVC " : "F ").find(k) == std::string::npos)
    return refuse(std::string("Tastati: ") + (lei ? "F,V,C" : "F") + " sau spatiu !");
  // INC_REFSEEN is emptied before check_receipt runs, so the receipt named no longer matches the
  // one last seen.
  if (!changed || trim(text("INC_NRFAC")).empty()) return true;
  set("INC_REFSEEN", xb::Value(std::string()));
  return check_receipt();
}

bool check_partner_kind(bool changed) {
  const std::string k = text("INC_TIPPART");
  if (!trim(k).empty() && !is_term(kPartnerKinds, k)) return refuse("Tip partener INEXISTENT !");
  if (!changed) return true;
  // Slot G_PICTURE of the partner field's array, which is 1-based, takes PICT_PART's picture for
  // the new kind.
  if (xb::Value g = form_field("PARTENER"); !g.is_nil()) g.arr()[G_PICTURE - 1] = xb::Value(PICT_PART(k));
  return true;
}

// With the type's "=" the partner's last document of the type up to the
// document date lends its two explanation lines.
void repeat_explanations() {
  dbf::Table* tb = table_of("inc");
  if (!tb) return;
  const std::string prefix = text("INC_TIPPART") + "-" + text("INC_PARTENER");
  const xb::Date until = date("INC_DATADOC");
  // In order 4 the keys start with kind-code. Seeking that prefix plus the day after the document
  // date, or "99999999" when there is no date, lands just past the partner's records up to that
  // day.
  const std::string bound = until.empty() ? "99999999" : xb::Date{until.jd + 1}.dtos();
  const std::string type = text("INC_TIPDOC");
  std::string first, second;
  const bool found = nl::keeping(tb, [&] {
    if (!tb->set_order(4).ok() || !tb->seek(xb::Value(prefix + bound), true).ok()) return false;
    // At eof the last record is the newest candidate; otherwise it is the record before the one
    // found. The walk then goes backward.
    if (tb->eof()) (void)tb->go_bottom();
    else vd::nl::disk_ok(tb->skip(-1));
    for (; !tb->bof() && tb->recno() != 0; vd::nl::disk_ok(tb->skip(-1))) {
      // Reaching another partner's records ends the search with nothing found.
      if (field_text(tb, "TIPPART") + "-" + field_text(tb, "PARTENER") != prefix) return false;
      if (tb->deleted() || field_text(tb, "TIPDOC") != type) continue;
      first = field_text(tb, "OBS1FAC");
      second = field_text(tb, "OBS2FAC");
      return true;
    }
    return false;
  });
  if (!found) return;
  set("INC_OBS1FAC", xb::Value(pad(first, 40)));
  set("INC_OBS2FAC", xb::Value(pad(second, std::max<size_t>(text("INC_OBS2FAC").size(), 1))));
  if (xb::Value g = form_field("OBS1FAC"); !g.is_nil()) H_SETNEXTGET(g);
}

// A partner's name fills the explanation; without a named document the
// partner's own account follows it.
bool check_partner(bool changed) {
  const Facts f = facts(false, false, "");
  const std::string kind = text("INC_TIPPART"), code = text("INC_PARTENER");
  // A kind and code that differ from the last accepted pair also count as moved, even when nothing
  // was typed.
  const bool moved = changed || text("INC_PARTSEEN") != kind + code;
  Partner p;
  // A blank code is accepted without a lookup.
  if (!trim(code).empty() && !VF_PART(kind + "-" + code, &p))
    return refuse(partner_missing());
  set("INC_PARTSEEN", xb::Value(kind + code));
  if (!moved || trim(code).empty()) return true;
  set("INC_OBSPART", xb::Value(pad(p.name, 40)));
  // A named document keeps its own account. Otherwise a collection takes acc_db and a payment
  // takes acc_cr, and only when that account isn't blank.
  if (f.ref) return true;
  const std::string account = f.collection ? p.acc_db : p.acc_cr;
  if (!trim(account).empty()) {
    set("INC_CONTCR", xb::Value(pad(account, 11)));
    inc::note_names();
  }
  // Only when the type has "=" and the operation is an add.
  if (f.has("=") && f.op == "A") repeat_explanations();
  return true;
}

bool check_account(bool) {
  inc::note_names();
  return true;
}

bool check_centre(bool) {
  const std::string c = text("INC_CENTDOC");
  // A blank centre clears the shown name and is accepted.
  if (trim(c).empty()) {
    set("CENTD_DENUM", xb::Value(std::string()));
    return true;
  }
  const std::string rubric = GET_CENTRU(xb::Value("CENTRU_I"));
  std::string name;
  if (!VF_DICT(pad(rubric, 12) + trim(c), &name)) return refuse("Termen INEXISTENT !");
  set("CENTD_DENUM", xb::Value(name));
  (void)CENT_HLPKEY(xb::Value(rubric), xb::Value(c), xb::Value("s"));
  return true;
}

}  // namespace

std::string journal_refusal(const std::string& journal) {
  const std::string code = trim(journal);
  // The checks run in this order and the first failure's message is returned: the journal exists,
  // it is of the last level, it has a first record, its currency matches the buffer's, and its
  // document type is accessible.
  if (!keeping_alias("tjur", [&] { return VF_TJUR(journal); })) return code + " - tip jurnal eronat !";
  if (!TJUR_UNIVEL(journal)) return code + " - nu este de ultimul nivel !";
  std::string currency;
  if (!first_record(journal, &currency)) return code + " - fara sold inceput !";
  if (trim(currency) != trim(text("INC_MONEDA"))) return "Moneda jurnalului # moneda inregistrarii !";
  const std::string key = pad(journal, 5) + pad(text("INC_TIPDOC"), 5) + pad(text("INC_MODEL"), 1);
  if (!keeping_alias("tdoc", [&] { return SR_TDOC(key); })) return trim(text("INC_TIPDOC")) + " - tip document inaccesibil !";
  return "";
}

bool second_line_from_rubric() {
  const std::string kind = text("INC_TIPIP");
  // A balance ("S"), or flags without 'c', never take the second line from a rubric.
  if (kind == "S" || text("INC_FL").find('c') == std::string::npos) return false;
  // The rubrics are read again: the dictionary may have changed since.
  (void)INC_LOBSFAC();
  return INC_LOBSFAC(kind);
}

std::string second_line_picture() {
  int len = 0;
  bool upper = false;
  // The picture is empty when no rubric applies, the lookup fails or the length is below 1. A
  // length of 3 gives "!!!" for upper case and "XXX" otherwise.
  if (!second_line_from_rubric() || !INC_LOBSFAC(text("INC_TIPIP"), &len, &upper) || len < 1) return "";
  return std::string(static_cast<size_t>(len), upper ? '!' : 'X');
}

Rule heading_rule(const std::string& name) {
  // post_of falls back to these rules when it has none of its own. A name not listed gets nullptr.
  static const std::pair<const char*, Rule> rules[] = {
      {"NRJUR", check_journal},       {"DATA", check_date},          {"MODEL", check_model},
      {"MONEDA", check_currency},     {"OBS2FAC", check_second_line}, {"TIPFACT", check_payment_kind},
      {"TIPPART", check_partner_kind}, {"PARTENER", check_partner},    {"CONTCR", check_account},
      {"CENTDOC", check_centre},
  };
  for (const auto& [n, rule] : rules)
    if (name == n) return rule;
  return nullptr;
}

}  // namespace vd::incform
