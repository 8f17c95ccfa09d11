// The XR_ variables: the receipt's header and the current lot as the
// document type's scripts, templates and report forms read them.
#include <cmath>

#include "framework/data/disk_status.h"
#include "goods/stock/doc_valid.h"
#include "documents/journals/month.h"
#include "framework/data/netlib.h"
#include "framework/data/place_restore.h"
#include "goods/stock/stock.h"
#include "goods/taxes/icm_rates.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/tranv/tran_valid.h"
#include "receipts/tranv/tran_valid_internal.h"
#include "reference/rates/legal.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;
using docvalid::fdate;
using xb::Value;

namespace tranvalid {

namespace {

// TRAN_INCEPUT fills these header variables from the tran record. declare_all makes each of them
// private and NIL in the running scope, so a script that runs in that scope starts from reset
// values.
const char* const kHeaderNames[] = {
    "XR_APLICATIE", "XR_JRN", "XR_NRREC", "XR_DATAREC", "XR_TIPREC", "XR_STAREREC", "XR_CODLISTA", "XR_OPTVA",
    "XR_NRCMD", "XR_CENTDOC", "XR_DELEGAT", "XR_GEST", "XR_CODFURN", "XR_FURNIZOR", "XR_TIPFURN", "XR_CODFISF",
    "XR_TVAIFURN", "XR_DOCFURN", "XR_DATAFURN", "XR_DATAFSCAD", "XR_TOTVAL", "XR_MONEDA", "XR_CURSSCH", "XR_TOT",
    "XR_TOTTVA", "XR_VALREV", "XR_VALREV2", "XR_TVANEDED", "XR_CONTFURN", "XR_CONTVAMA", "XR_CONTCHELT",
    "XR_EXPLFURN", "XR_EXPLVAMA", "XR_EXPLCHELT", "XR_CODFVAMA", "XR_FURNVAMA", "XR_TIPFVAMA", "XR_DOCVAMA",
    "XR_DATAVAMA", "XR_DATAVSCAD", "XR_TOTVAMA", "XR_TOTTXVAMA", "XR_TOTTVAVAMA", "XR_TOTACZ", "XR_CODFCHELT",
    "XR_FURNCHELT", "XR_TIPFCHELT", "XR_DOCCHELT", "XR_DATACHELT", "XR_DATACSCAD", "XR_TOTCHELT",
    "XR_TOTTVACHELT", "XR_LINIA1", "XR_LINIA2", "XR_LINIA3", "XR_LINIA4", "XR_LINIA5", "XR_LINIA6", "XR_LINIA7",
    "XR_LINIA8", "XR_LINIA9", "XR_UIT", "XR_ETFAZA", "XR_ETSTARE", "XR_ETTIP", "XR_ETMASA", "XR_ETVLIV",
    "XR_EXRISCET"};
// TRAN_RIND and article_vars set these lot variables again for every lot. XR_GEST is a header
// name, but TRAN_RIND also overwrites it with the lot's location.
const char* const kLotNames[] = {
    "XR_CODM", "XR_TIPM", "XR_PROV", "XR_CONTM", "XR_METSTOC", "XR_CODGR", "XR_CENTLOT", "XR_CANTIT",
    "XR_PUCMPVAL", "XR_PUCMP", "XR_PUINVAMA", "XR_PUVAMA", "XR_PUACZ", "XR_PUTVA", "XR_PUCHELT", "XR_PUINR",
    "XR_PUINIT", "XR_PULIVCAT", "XR_PUVINZCAT", "XR_PUCONT", "XR_VCMPVAL", "XR_VCMP", "XR_VVAMA", "XR_VACZ",
    "XR_VTVA", "XR_VCHELT", "XR_VINIT", "XR_VINR", "XR_VLIVCAT", "XR_VVINZCAT", "XR_VCONT", "XR_DENUMM",
    "XR_DESCRM", "XR_CODGRN", "XR_VAMAN", "XR_TVAN", "XR_ACZN", "XR_UM", "XR_UMN", "XR_MASAN", "XR_MASAB",
    "XR_NC", "XR_RISCET", "XR_DATAEXP", "XR_OBS"};
// These are declared together with the header and lot variables. Of them, the shown code writes
// only XPLAFURN, the running payment total that XR_PLATAFURN raises on a validation and lowers on
// a cancellation.
const char* const kOtherNames[] = {
    "XR_TOTINR", "XR_TOTCONT", "XR_CONTI", "XR_CONTID", "XR_CONTE", "XR_CONTED", "XR_GESTI", "XR_GESTID",
    "XR_GESTE", "XR_GESTED", "XR_CENT", "XR_CONTV", "XR_1", "XR_2", "XR_3", "XR_4", "XR_5", "XR_6", "XR_7",
    "XR_8", "XR_9", "XR_LOPTVA", "XR_UPD_ID", "XR_SF", "XR_NREX", "XR_SDCM", "XPLAFURN"};

}  // namespace

// Each part is padded to a fixed width (5, 5 and 1), so the key always has the same layout. For
// example, journal "AB", type "R" and model "1" give "AB   R    1".
std::string type_key(dbf::Table* tran) {
  return padr(text_of(tran, "NRJUR"), 5) + padr(text_of(tran, "TIPDCM"), 5) + padr(text_of(tran, "MODEL"), 1);
}

// Only the original index order is restored at the end; the record position is not. When lotm is
// not open, or the receipt has no lots, the result is true and each is never called.
bool for_each_lot(const std::string& number, const std::function<bool()>& each) {
  dbf::Table* lots = table_of("lotm");
  if (!lots) return true;
  const int order = lots->order();
  const std::string key = padr(number, 6);
  bool ok = true;
  // If either the order change or the seek fails, no lot is visited, and ok stays true.
  if (lots->set_order(4).ok() && lots->seek(Value(key), false).ok()) {
    // The walk ends at the first false from each, at end of file, or at the first record of
    // another receipt. The number is compared padded to 6, the same way it was sought.
    while (ok && !lots->eof() && text_of(lots, "NRTRAN") == key) {
      // The callback may change lotm's order or position. Order 4 and this record are put back
      // before skipping, so the walk continues from where it was.
      const uint32_t here = lots->recno();
      if (!lots->deleted()) ok = each();
      (void)lots->set_order(4);
      (void)lots->go_to(here);
      // A failed skip ends the walk but keeps the result each gave.
      if (!lots->skip(1).ok()) break;
    }
  }
  (void)lots->set_order(order);
  return ok;
}

// The three lists are declared in turn, and every name gets NIL.
void declare_all() {
  for (const char* n : kHeaderNames) make_private(n, Value());
  for (const char* n : kLotNames) make_private(n, Value());
  for (const char* n : kOtherNames) make_private(n, Value());
}

}  // namespace tranvalid

using namespace tranvalid;

namespace {

// set_validating raises this flag for the length of a validation. tran_validation_running reports
// it, and fill_block reads it to decide whether a partner's credit account replaces the account
// typed on the document.
bool g_validating = false;

Value num(double v, int dec) { return Value::num(v, dec); }
// A field that is not numeric (missing or empty) is read as 0, then given dec decimals.
Value fnum(dbf::Table* t, const char* f, int dec = 2) {
  Value v = field_of(t, f);
  return num(v.is_number() ? v.n() : 0, dec);
}

std::string trimmed(const std::string& s) { return xb::text::trim(s); }

// The legal payment term of receipts added to a date.
xb::Date default_due(xb::Date doc, xb::Date receipt) {
  std::string err;
  // The legal payment term of receipts. When the lookup does not give a number, the term counts as
  // 0 days.
  Value days = COFCT(Value("SCADENTA-F"), Value(), std::nullopt, &err);
  // The document date comes first and the receipt date is the fallback. If both are empty, the due
  // date stays empty.
  const xb::Date from = doc.empty() ? receipt : doc;
  if (from.empty()) return from;
  // Dates are Julian day numbers, so adding the term is plain addition. For example, a receipt
  // date with jd 2460000 and a 30-day term gives jd 2460030.
  return xb::Date{from.jd + static_cast<int32_t>(days.is_number() ? days.n() : 0)};
}

// Always exactly 40 characters. The document and the name are joined by one space, then cut or
// padded. Document "F123" with no name gives "F123 " followed by padding.
std::string explanation(const std::string& doc, const std::string& name) {
  std::string s = trimmed(doc) + " " + trimmed(name);
  return padr(s.substr(0, 40), 40);
}

// One partner block: code, name, kind, document, date, due date, the
// account and its explanation.
struct Block {
  // Every member is the name of an XR_ variable to set, not a table field. The table fields are
  // passed to fill_block separately.
  const char* code;
  const char* name;
  const char* kind;
  const char* doc;
  const char* date;
  const char* due;
  const char* account;
  const char* expl;
};

// The partner is looked up by kind plus code only when the code is not blank. Without a match the
// name is blank and the fiscal data is not used. The document, date and due date come from the
// fields named by doc_f, date_f and due_f.
void fill_block(dbf::Table* t, const Block& b, const std::string& kind, const std::string& code,
                const char* doc_f, const char* date_f, const char* due_f, const char* acc_f, bool optional_due,
                double total) {
  Partner p;
  const bool found = !trimmed(code).empty() && VF_PART(kind + code, &p);
  set_var(b.code, Value(code));
  set_var(b.name, Value(found ? p.name : std::string()));
  set_var(b.kind, Value(kind));
  const std::string doc = text_of(t, doc_f);
  set_var(b.doc, Value(doc));
  const xb::Date date = fdate(t, date_f);
  set_var(b.date, Value(date));
  xb::Date due = fdate(t, due_f);
  // The supplier block passes optional_due false, so an empty due date always gets the default.
  // The customs and expenses blocks pass true: when a block has no code, no document, no date and
  // a zero total, its due date stays empty instead of getting a term.
  const bool all_empty = trimmed(code).empty() && trimmed(doc).empty() && date.empty() && total == 0;
  if (due.empty() && !(optional_due && all_empty)) due = default_due(date, fdate(t, "DATAINT"));
  set_var(b.due, Value(due));
  // A partner without a credit account keeps the document's own: a
  // validation must not blank an account the user entered.
  const bool partner_account = g_validating && found && !trimmed(p.acc_cr).empty();
  // The partner's credit account is padded to 11 characters, the width of the document's account
  // field.
  set_var(b.account, Value(partner_account ? padr(p.acc_cr, 11) : text_of(t, acc_f)));
  set_var(b.expl, Value(explanation(doc, found ? p.name : std::string())));
}

// The loop indexes rows 0 to 8, so free_text_rows must return at least nine entries. An empty row
// sets its XR_LINIAn to NIL instead of an empty string.
void free_text_lines(dbf::Table* t) {
  const std::vector<std::string> rows = free_text_rows(text_of(t, "TXTLIBER"), 9, 254);
  for (int i = 1; i <= 9; ++i) {
    const std::string& row = rows[i - 1];
    set_var("XR_LINIA" + std::to_string(i), row.empty() ? Value() : Value(row));
  }
}

// '7' is checked before '3', so an option containing both gives half the VAT. For example, VAT 190
// gives 95 under '7', 190 under '3', and 0 otherwise.
double tvaned(const std::string& optva, double vat) {
  if (optva.find('7') != std::string::npos) return round_to(vat / 2, 2);
  if (optva.find('3') != std::string::npos) return vat;
  return 0;
}

}  // namespace

// The only way scripts and XR_PLATAFURN learn whether a validation is under way.
bool tran_validation_running() { return g_validating; }

namespace tranvalid {
// The running mark, set for the length of a validation.
void set_validating(bool on) { g_validating = on; }
}  // namespace tranvalid

// Reads the current tran record and does nothing when tran is not open. It must run before the
// lots' TRAN_RIND calls, because it sets the starting values of XR_ETMASA, XR_ETVLIV and
// XR_EXRISCET, which TRAN_RIND adds to.
void TRAN_INCEPUT() {
  dbf::Table* t = table_of("tran");
  if (!t) return;
  set_var("XR_APLICATIE", Value(application_identity()));
  set_var("XR_JRN", Value(text_of(t, "NRJUR")));
  set_var("XR_NRREC", Value(text_of(t, "NRTRAN")));
  set_var("XR_DATAREC", Value(fdate(t, "DATAINT")));
  set_var("XR_TIPREC", Value(text_of(t, "TIPDCM")));
  set_var("XR_STAREREC", Value(text_of(t, "STARE")));
  set_var("XR_CODLISTA", Value(text_of(t, "CODL")));
  // The VAT option is kept here because tvaned derives XR_TVANEDED from it.
  const std::string optva = text_of(t, "OPTVA");
  set_var("XR_OPTVA", Value(optva));
  set_var("XR_NRCMD", Value(text_of(t, "NRCMD")));
  set_var("XR_CENTDOC", Value(text_of(t, "CENTDOC")));
  set_var("XR_DELEGAT", Value(text_of(t, "DELEG")));
  set_var("XR_GEST", Value(text_of(t, "GEST")));
  set_var("XR_TVAIFURN", Value(text_of(t, "TVAIFURN")));
  const std::string kind = text_of(t, "TIPFURN");
  fill_block(t, {"XR_CODFURN", "XR_FURNIZOR", "XR_TIPFURN", "XR_DOCFURN", "XR_DATAFURN", "XR_DATAFSCAD",
                 "XR_CONTFURN", "XR_EXPLFURN"},
             kind, text_of(t, "FURNIZOR"), "NRDOC", "DATADOC", "FDSCAD", "CONT", false, 0);
  Partner p;
  const std::string supplier = text_of(t, "FURNIZOR");
  // The fiscal code is looked up the same way fill_block looks up the supplier. A blank supplier
  // code gives an empty text.
  set_var("XR_CODFISF", Value(!trimmed(supplier).empty() && VF_PART(kind + supplier, &p) ? p.fiscal : ""));
  const double valdol = fnum(t, "VALDOL").n();
  set_var("XR_TOTVAL", num(valdol, 2));
  set_var("XR_MONEDA", Value(text_of(t, "MONEDA")));
  // The exchange rate is the local value divided by the currency value, to 6 decimals. For
  // example, VAL 4950 and VALDOL 1000 give 4.95. A zero currency value gives 0 instead of a
  // division by zero.
  set_var("XR_CURSSCH", num(valdol != 0 ? round_to(fnum(t, "VAL").n() / valdol, 6) : 0, 6));
  set_var("XR_TOT", fnum(t, "VAL"));
  const double vat = fnum(t, "TVA").n();
  set_var("XR_TOTTVA", num(vat, 2));
  set_var("XR_VALREV", fnum(t, "VALREV"));
  set_var("XR_VALREV2", fnum(t, "VALREV2"));
  set_var("XR_TVANEDED", num(tvaned(optva, vat), 2));
  const std::string customs = text_of(t, "FURVAMA");
  // The customs block gets kind "F" when a customs partner code is filled in, and a blank kind
  // otherwise. Its due date may stay empty (see fill_block).
  fill_block(t, {"XR_CODFVAMA", "XR_FURNVAMA", "XR_TIPFVAMA", "XR_DOCVAMA", "XR_DATAVAMA", "XR_DATAVSCAD",
                 "XR_CONTVAMA", "XR_EXPLVAMA"},
             trimmed(customs).empty() ? " " : "F", customs, "NRVAMA", "DATAVAMA", "VDSCAD", "CONTVAMA", true,
             fnum(t, "VALVAMA").n());
  set_var("XR_TOTVAMA", fnum(t, "VALVAMA"));
  set_var("XR_TOTTXVAMA", fnum(t, "TXVAMA"));
  set_var("XR_TOTTVAVAMA", fnum(t, "TVAVAMA"));
  set_var("XR_TOTACZ", fnum(t, "ACC"));
  const std::string expenses = text_of(t, "FURCHEL");
  // Same as the customs block, for the partner of the extra expenses.
  fill_block(t, {"XR_CODFCHELT", "XR_FURNCHELT", "XR_TIPFCHELT", "XR_DOCCHELT", "XR_DATACHELT", "XR_DATACSCAD",
                 "XR_CONTCHELT", "XR_EXPLCHELT"},
             trimmed(expenses).empty() ? " " : "F", expenses, "NRCHEL", "DATACHEL", "CDSCAD", "CONTCHEL", true,
             fnum(t, "VALCHEL").n());
  set_var("XR_TOTCHELT", fnum(t, "VALCHEL"));
  set_var("XR_TOTTVACHELT", fnum(t, "TVACHEL"));
  free_text_lines(t);
  // The transport declaration's code has no field of its own in f5 yet.
  set_var("XR_UIT", Value(std::string(16, ' ')));
  // Receipts are keyed in the f5 user file by document type followed by receipt number.
  const std::string key = text_of(t, "TIPDCM") + text_of(t, "NRTRAN");
  set_var("XR_ETFAZA", user_file_field("f5", key, "SF5B22", 4));
  set_var("XR_ETSTARE", user_file_field("f5", key, "SF5B23", 4));
  set_var("XR_ETTIP", Value(text_of(t, "ET_TIP")));
  // XR_ETMASA and XR_ETVLIV start from the receipt's own fields and XR_EXRISCET starts false. Each
  // lot with risk then adds its mass and value in TRAN_RIND.
  set_var("XR_ETMASA", fnum(t, "ETMASA", 6));
  set_var("XR_ETVLIV", fnum(t, "ETVLIV"));
  set_var("XR_EXRISCET", Value(false));
}

namespace {

// The article's data for the lot; false when it is missing.
bool article_vars(const std::string& code, xb::Date receipt_date, const std::string& stock_type) {
  // nomm is sought in order 1 on the code padded to 15. The article counts as found only when the
  // seek lands on a record that is not past the end.
  dbf::Table* nomm = table_of("nomm");
  bool found = false;
  if (nomm) {
    const int order = nomm->order();
    if (nomm->set_order(1).ok() && nomm->seek(Value(padr(code, 15)), false).ok())
      found = nomm->found() && !nomm->eof();
    (void)order;
  }
  if (!found) {
    for (const char* n : {"XR_DENUMM", "XR_DESCRM", "XR_CODGRN", "XR_UM", "XR_UMN"}) set_var(n, Value("???"));
    for (const char* n : {"XR_VAMAN", "XR_TVAN", "XR_ACZN", "XR_MASAN", "XR_MASAB"}) set_var(n, num(0, 2));
    set_var("XR_NC", Value(std::string(12, ' ')));
    set_var("XR_RISCET", Value(false));
    return false;
  }
  set_var("XR_DENUMM", Value(text_of(nomm, "DENUM")));
  set_var("XR_DESCRM", Value(text_of(nomm, "DESCR")));
  set_var("XR_CODGRN", Value(text_of(nomm, "GRUPA")));
  set_var("XR_VAMAN", fnum(nomm, "VAMA", 1));
  // The VAT rate normally comes from the article. For stock type "MA" it comes from GET_TVAC,
  // using the receipt date and the article's TVAPOZ.
  double rate = fnum(nomm, "TVA", 0).n();
  if (stock_type == "MA") rate = taxes::GET_TVAC(receipt_date, text_of(nomm, "TVAPOZ"));
  set_var("XR_TVAN", num(rate, 0));
  set_var("XR_ACZN", fnum(nomm, "ACZ"));
  const std::string um = text_of(nomm, "UM");
  set_var("XR_UM", Value(um));
  std::string codn;
  // The unit's code is read from the um table in order 1, and um's record position is restored
  // afterwards. When um is missing, or the unit is not found, XR_UMN becomes three blanks.
  if (dbf::Table* u = table_of("um")) {
    const uint32_t here = u->recno();
    if (u->set_order(1).ok() && u->seek(Value(um), false).ok() && u->found()) codn = text_of(u, "CODN");
    (void)u->go_to(here);
  }
  set_var("XR_UMN", Value(padr(codn, 3)));
  set_var("XR_MASAN", fnum(nomm, "MASAN", 6));
  set_var("XR_MASAB", fnum(nomm, "MASAB", 6));
  set_var("XR_NC", Value(padr(text_of(nomm, "NC"), 12)));
  // Risk is recorded in user file u3, keyed by the article's NC padded to 12. Only the text "D"
  // marks the article as risky.
  const Value risk = user_file_field("u3", padr(text_of(nomm, "NC"), 12), "SU3A12", 1);
  set_var("XR_RISCET", Value(risk.is_string() && risk.str() == "D"));
  return true;
}

// The unit-price variable, the value variable (unit price times quantity), and the lotm field they
// are read from.
struct PriceVar {
  const char* unit;
  const char* value;  // nullptr: no value variable
  const char* field;
};
// Only PINVAMA has no value variable. Every other price gets a value rounded to 2 decimals.
const PriceVar kPrices[] = {
    {"XR_PUCMPVAL", "XR_VCMPVAL", "PACHDOL"}, {"XR_PUCMP", "XR_VCMP", "PACH"},
    {"XR_PUINVAMA", nullptr, "PINVAMA"},      {"XR_PUVAMA", "XR_VVAMA", "PVAMA"},
    {"XR_PUACZ", "XR_VACZ", "PACCR"},         {"XR_PUTVA", "XR_VTVA", "PTAXE"},
    {"XR_PUCHELT", "XR_VCHELT", "PCHELT"},    {"XR_PUINR", "XR_VINR", "PINR"},
    {"XR_PUINIT", "XR_VINIT", "PINI"},        {"XR_PULIVCAT", "XR_VLIVCAT", "PLIV"},
    {"XR_PUVINZCAT", "XR_VVINZCAT", "PVIN"},  {"XR_PUCONT", "XR_VCONT", "PCONT"},
};

}  // namespace

// Reads the current lotm record and does nothing when lotm is not open. The order of steps
// matters: prices (XR_VINR) and then article_vars (XR_RISCET, XR_MASAB) must be set before the
// risk totals below read them.
void TRAN_RIND() {
  dbf::Table* l = table_of("lotm");
  if (!l) return;
  set_var("XR_GEST", Value(text_of(l, "GEST")));
  const std::string code = text_of(l, "CODMAT");
  set_var("XR_CODM", Value(code));
  const std::string stock_type = trimmed(text_of(l, "TIPGEST"));
  set_var("XR_TIPM", Value(stock_type));
  set_var("XR_PROV", Value(text_of(l, "TIP")));
  set_var("XR_CONTM", Value(text_of(l, "CONT")));
  set_var("XR_METSTOC", Value(text_of(l, "METSTOC")));
  set_var("XR_CODGR", Value(text_of(l, "GRUPA")));
  set_var("XR_CENTLOT", Value(text_of(l, "CENTLOT")));
  // The quantity is taken to 3 decimals and is used in every value below.
  const double qty = fnum(l, "STOCI", 3).n();
  set_var("XR_CANTIT", num(qty, 3));
  for (const PriceVar& p : kPrices) {
    const double unit = fnum(l, p.field, 4).n();
    set_var(p.unit, num(unit, 4));
    // Value equals quantity times unit price, rounded to 2 decimals. For example, quantity 3 at
    // 1.2347 gives 3.7041, stored as 3.70.
    if (p.value) set_var(p.value, num(round_to(qty * unit, 2), 2));
  }
  dbf::Table* t = table_of("tran");
  article_vars(code, fdate(t, "DATAINT"), stock_type);
  set_var("XR_DATAEXP", Value(fdate(l, "DATAEXP")));
  set_var("XR_OBS", Value(text_of(l, "OBS")));
  // Each risky lot adds its gross mass times quantity to XR_ETMASA and its XR_VINR to XR_ETVLIV.
  // Calling TRAN_RIND twice for the same lot counts it twice. For example, XR_ETMASA 0, XR_MASAB
  // 1.5 and quantity 4 give 6.
  const Value risk = get_var("XR_RISCET");
  if (risk.is_logical() && risk.logical()) {
    set_var("XR_EXRISCET", Value(true));
    set_var("XR_ETMASA", num(round_to(var_number("XR_ETMASA") + var_number("XR_MASAB") * qty, 6), 6));
    set_var("XR_ETVLIV", num(round_to(var_number("XR_ETVLIV") + var_number("XR_VINR"), 2), 2));
  }
}

// keep lives for the whole call. When the current work area is lotm, tran is first placed on the
// lot's receipt, then the header and that lot are filled. In any other area, only the header is
// filled, from tran's current record. The result is always true.
bool XR_VARIABILE() {
  nl::PlaceRestore keep;
  auto& wa = dbf::WorkAreas::of(rt());
  dbf::Table* current = wa.table(wa.current());
  dbf::Table* lots = table_of("lotm");
  dbf::Table* tran = table_of("tran");
  if (current && current == lots) {
    const std::string number = text_of(lots, "NRTRAN");
    bool found = false;
    if (tran) {
      const int order = tran->order();
      // tran is sought in order 1 on the lot's NRTRAN, then its previous order is put back. The
      // record found stays current.
      if (tran->set_order(1).ok() && tran->seek(Value(number), false).ok()) found = tran->found();
      (void)tran->set_order(order);
      // With no matching receipt, tran is moved past its last record, so the header is filled from
      // an empty record.
      if (!found) (void)tran->go_bottom(), vd::nl::disk_ok(tran->skip(1));  // an empty receipt
    }
    TRAN_INCEPUT();
    TRAN_RIND();
    return true;
  }
  TRAN_INCEPUT();
  return true;
}

// Needs XR_UM to be a string; otherwise the result is empty, for example after declare_all has
// reset it to NIL. The packing unit and its conversion factor come from the current lotm record.
std::string XR_UMAMB() {
  const Value um = get_var("XR_UM");
  if (!um.is_string()) return "";
  dbf::Table* l = table_of("lotm");
  return packing_unit_text(um.str(), text_of(l, "UMAMB"), fnum(l, "FCTCV", 3).n());
}

// The quantity comes from XR_CANTIT, which the last TRAN_RIND set. The packing unit and factor
// come from the current lotm record.
std::string XR_CANTAMB() {
  dbf::Table* l = table_of("lotm");
  return packing_quantity_text(var_number("XR_CANTIT"), text_of(l, "UMAMB"), fnum(l, "FCTCV", 3).n());
}

}  // namespace vd
