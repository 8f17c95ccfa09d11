// The receipts' record buffer: TRAN_INIT (a new receipt of the picked
// type), TRAN_READ and TRAN_WRITE, with the split document fields, the
// supplementary fields and the display names of what the header names.
#include <cmath>

#include "documents/family/doc_buffer.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_ui.h"
#include "documents/family/partner_vat.h"
#include "framework/data/netlib_util.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "framework/data/submemo.h"
#include "goods/stock/stock.h"
#include "goods/taxes/optva.h"
#include "platform/dbf/workareas.h"
#include "receipts/tran/tran.h"
#include "receipts/tran/tran_internal.h"
#include "reference/dict/dict.h"
#include "reference/partners/part.h"
#include "ui/form/form_supl.h"

namespace vd::tran {

using namespace ref::detail;

// Rounds halves away from zero, so 0.125 at 2 decimals becomes round(12.5)/100 = 0.13.
double round_to(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

dbf::Table* table() { return table_of("tran"); }

int field_len(const std::string& field, int fallback) { return nl::field_len(table(), field, fallback); }

// Returns ok false when either table is not catalogued, cannot be opened, or SR_TDOC finds no
// type. The key is the journal padded to 5, the code to 5 and the model to 1, so "J1", "NIR", "A"
// becomes "J1   NIR  A". DESCR is kept only when it is a string.
TypeInfo find_type(const std::string& journal, const std::string& code, const std::string& model) {
  if (!catalogued("tdoc") || !catalogued("tjur")) return {};
  AliasGuard open({"tdoc", "tjur"}, "S");
  if (!open.ok()) return {};
  if (!SR_TDOC(pad(journal, 5) + pad(code, 5) + pad(model, 1))) return {};
  dbf::Table* t = table_of("tdoc");
  xb::Value descr = field_of(t, "DESCR");
  return {true, descr.is_string() ? descr.str() : std::string(), text_of(t, "EXP")};
}

// A type that was not found gives an empty sub-memo without any lookup.
std::string submemo(const TypeInfo& t, const std::string& name) { return t.ok ? H_GETSUBMEMO(t.descr, name) : ""; }

namespace {

// A blank code or an unknown partner clears the name and sets the counter to 0, so names from an
// earlier receipt never remain. The key is the trimmed kind, a dash and the code.
void note_partner(const std::string& kind, const std::string& code, const std::string& name_var,
                  const std::string& counter_var) {
  Partner p;
  const bool found = !trim(code).empty() && VF_PART(trim(kind) + "-" + code, &p);
  set(name_var, xb::Value(found ? p.name : std::string()));
  set(counter_var, xb::Value::num(found ? p.nb_upd : 0));
}

// The dictionary key is GET_CENTRU's value for CENTRU_R, padded to 12, followed by the centre
// code. A blank centre, an uncatalogued dict or a missing entry all give "".
std::string centre_name(const std::string& centre) {
  if (trim(centre).empty() || !catalogued("dict")) return "";
  std::string name;
  return VF_DICT(pad(GET_CENTRU(xb::Value("CENTRU_R")), 12) + centre, &name) ? name : "";
}

}  // namespace

// The supplier is looked up with the receipt's own partner kind. The customs and expenses firms
// always use kind F, and the location uses kind G.
void note_names() {
  note_partner(text("TRAN_TIPFURN"), text("TRAN_FURNIZOR"), "PART_INITIALE", "PART_NB_UPD");
  note_partner("F", text("TRAN_FURVAMA"), "FIRM_2INITIALE", "FIRM_2NB_UPD");
  note_partner("F", text("TRAN_FURCHEL"), "FIRM_3INITIALE", "FIRM_3NB_UPD");
  note_partner("G", text("TRAN_GEST"), "GEST_DENUM", "GEST_NB_UPD");
  set("CENTD_DENUM", xb::Value(centre_name(text("TRAN_CENTDOC"))));
}


}  // namespace vd::tran

namespace vd {

using namespace tran;
using nl::field_of;
using nl::nb_upd_of;

namespace {

// The document fields whose first character is the document kind.
struct Split {
  // field is the tran field, and kind is the variable that holds its first character.
  const char* field;
  const char* kind;
};
constexpr Split kSplits[] = {{"NRDOC", "TRAN_FDOC"}, {"NRVAMA", "TRAN_FVAMA"}, {"NRCHEL", "TRAN_FCHEL"}};

// Fields only their owners write: the payments and the revaluation, the
// transport declaration's amounts and the validating update's mark.
bool never_written(const std::string& field) {
  // TRAN_WRITE skips these fields, so a buffer value can never overwrite them.
  for (const char* f : {"PLA", "PLADOL", "PLAVAMA", "PLACHEL", "TVAP", "VALREV", "VALREV2", "ETMASA", "ETVLIV",
                        "UPD_ID"})
    if (field == f) return true;
  return false;
}

// The first character of each stored field goes to its kind variable, padded to 1, and the rest
// stays in TRAN_<field>, padded to width - 1. With width 20, "F12345" gives kind "F" and "12345"
// padded to 19. An empty field gives a blank kind and 19 blanks.
void split_documents() {
  for (const Split& s : kSplits) {
    const std::string whole = text(std::string("TRAN_") + s.field);
    const size_t width = static_cast<size_t>(field_len(s.field, 20));
    set(s.kind, xb::Value(pad(whole.substr(0, std::min<size_t>(1, whole.size())), 1)));
    set(std::string("TRAN_") + s.field, xb::Value(pad(whole.size() > 1 ? whole.substr(1) : "", width - 1)));
  }
}

xb::Value joined_document(const Split& s) {
  const size_t width = static_cast<size_t>(field_len(s.field, 20));
  // This undoes split_documents: the kind padded to 1, then the number, padded back to the field's
  // width.
  return xb::Value(pad(pad(text(s.kind), 1) + text(std::string("TRAN_") + s.field), width));
}

// VAL divided by VALDOL and rounded to 6 decimals, so 4570 / 1000 gives 4.57. A VALDOL of 0 gives
// a rate of 0 instead of a division.
void note_rate() {
  const double valdol = number("TRAN_VALDOL");
  set("TRAN_CURS", xb::Value::num(valdol == 0 ? 0 : round_to(number("TRAN_VAL") / valdol, 6), 6));
}

// Sub-memos of the type: its MACHETA and the text width of its pages.
void note_type() {
  // MACHETA always comes from model A. The page layout prefers the receipt's own model and falls
  // back to A when that type is missing.
  TypeInfo a = find_type(text("TRAN_NRJUR"), text("TRAN_TIPDCM"), "A");
  set("TRAN_FL", xb::Value(submemo(a, "MACHETA")));
  TypeInfo own = find_type(text("TRAN_NRJUR"), text("TRAN_TIPDCM"), text("TRAN_MODEL"));
  // The fourth value of the page format becomes TRAN_LATXT.
  const std::string pages = own.ok ? submemo(own, "PgDescr:") : submemo(a, "PgDescr:");
  set("TRAN_LATXT", xb::Value::num(tdoc_page_format(pages).v[3]));
}

// The descriptors of the fields after NB_UPD, valued from the buffer;
// without the table open the buffer keeps the ones it has.
void load_supplementary() {
  if (table()) set("TRAN_CS", docbuf::supplementary_descriptors("tran", "TRAN_"));
}

// Copies each descriptor's value into TRAN_<name> so the field loop of TRAN_WRITE writes it.
// Descriptors that are not arrays, have fewer than CS_VALUE slots or have no string name are
// skipped. CS_NAME and CS_VALUE are 1-based slot numbers.
void store_supplementary() {
  const xb::Value* cs = rt().var("TRAN_CS");
  if (!cs || !cs->deref().is_array()) return;
  for (const xb::Value& d : cs->deref().arr()) {
    if (!d.deref().is_array() || d.deref().arr().size() < CS_VALUE) continue;
    const xb::Array& slots = d.deref().arr();
    if (slots[CS_NAME - 1].is_string()) set("TRAN_" + slots[CS_NAME - 1].str(), slots[CS_VALUE - 1]);
  }
}

xb::Date today() {
  // A DATACURENTA variable holding a date takes priority. Otherwise the function of that name is
  // called, and an answer that is not a date gives a default Date.
  if (const xb::Value* v = rt().var("DATACURENTA"); v && v->deref().is_date()) return v->deref().date();
  xb::Value d = call_named("DATACURENTA", {});
  return d.is_date() ? d.date() : xb::Date{};
}

// The type's initialisation and the VAT rules that follow its list.
void run_initialisation() {
  set("TRAN_OPTVA", xb::Value(taxes::READ_1OPTVA("I")));
  // The initialisation may change XR_LOPTVA, so the list is copied only after it runs. A missing
  // list or one that is not an array is saved as an empty array.
  if (registered("TRAN_INITIALIZARE")) (void)call_named("TRAN_INITIALIZARE", {});
  const xb::Value* list = rt().var("XR_LOPTVA");
  xb::Array copy;
  if (list && list->deref().is_array()) copy = list->deref().arr();
  set("XR_LOPTVA0", xb::Value::array(std::move(copy)));
  const xb::Value* initial = rt().var("XR_LOPTVA0");
  // TRAN_LOPTVA is asked only when the saved list has a VAT-on-collection entry and TRAN_FL
  // contains "J". Its code is padded back to 5.
  if (initial && docvat::list_has_tvai(*initial) && contains(text("TRAN_FL"), "J")) {
    std::string code = text("TRAN_OPTVA");
    (void)TRAN_LOPTVA(true, &code);
    set("TRAN_OPTVA", xb::Value(pad(code, 5)));
  }
}

}  // namespace

// Fails without touching the buffer when tran is not open or the type does not exist. The steps
// run in order: the buffer is reset, the key fields are set, the number is proposed, split fields
// and sub-memos are derived and names are looked up, and the initialisation runs last on the
// filled buffer.
bool tran_init_for(const std::string& journal, const std::string& type, const std::string& model) {
  if (!table()) return false;
  nl::AreaRestore keep;
  TypeInfo own = find_type(journal, type, model);
  if (!own.ok) return false;
  // A model-A receipt reuses its own type instead of a second lookup.
  TypeInfo a = model == "A" ? own : find_type(journal, type, "A");
  (void)recbuf_init(rt(), "tran");
  set("TRAN_NRJUR", xb::Value(pad(journal, 5)));
  set("TRAN_TIPDCM", xb::Value(pad(type, 5)));
  set("TRAN_MODEL", xb::Value(pad(model, 1)));
  const xb::Date when = today();
  set("TRAN_DATAINT", xb::Value(when));
  // A blank EXP means a supplier of kind F; otherwise its first letter is the partner kind.
  const std::string sender = trim(own.exp);
  set("TRAN_TIPFURN", xb::Value(sender.empty() ? std::string("F") : sender.substr(0, 1)));
  set("TRAN_TXTLIBER", xb::Value(submemo(a, "TXTLIBER")));
  // The number is also kept in TRAN_NRPROP, so the add can tell a proposed number from a typed
  // one.
  const std::string number = tran_new_number(journal, when);
  set("TRAN_NRTRAN", xb::Value(number));
  set("TRAN_NRPROP", xb::Value(number));
  split_documents();
  note_rate();
  note_type();
  set("TRAN_ADDRIND", xb::Value(false));
  load_supplementary();
  note_names();
  run_initialisation();
  return true;
}

bool TRAN_INIT() {
  const std::string journal = text("X_JUR");
  // The journal's own types and its family's, the nearest definition first.
  dbf::Table* current = table_of("tran");
  // The pick starts on the current receipt's type and model when tran is on a record; otherwise it
  // starts at "".
  const std::string start = current && !current->eof() ? pad(text_of(current, "TIPDCM"), 5) + pad(text_of(current, "MODEL"), 1) : "";
  if (!HLP_TDOCADD(std::nullopt, std::nullopt, std::nullopt, journal, true, start)) return false;
  dbf::Table* t = table_of("tdoc");
  if (!t) return false;
  const std::string type = text_of(t, "COD"), model = text_of(t, "MODEL");
  // A blank X_JUR takes the journal of the picked type.
  return tran_init_for(trim(journal).empty() ? text_of(t, "NRJUR") : journal, type, model);
}

// Derives the same variables as a new receipt in the same order, without the number and the
// initialisation, and clears TRAN_ADDRIND.
void TRAN_READ() {
  dbf::Table* tb = table();
  if (!tb) return;
  nl::AreaRestore keep;
  docbuf::read_steady(tb, "tran", "TRAN_NB_UPD");
  split_documents();
  note_rate();
  note_type();
  set("TRAN_ADDRIND", xb::Value(false));
  load_supplementary();
  note_names();
}

bool TRAN_WRITE() {
  dbf::Table* tb = table();
  if (!tb) return false;
  // Supplementary values go back into their TRAN_ variables first, so the loop below writes them.
  store_supplementary();
  for (const dbf::Field& f : tb->fields()) {
    if (never_written(f.name)) continue;
    const xb::Value* var = rt().var("TRAN_" + f.name);
    // Fields without a buffer variable keep their stored value.
    if (!var) continue;
    xb::Value v = var->deref();
    // The number is joined with its letter only when the kind variable exists; otherwise the
    // variable is written as it is.
    for (const Split& s : kSplits)
      if (f.name == s.field && rt().var(s.kind)) v = joined_document(s);
    // A memo equal to the stored one is not rewritten.
    if (f.type == 'M') {
      xb::Value stored = field_of(tb, f.name);
      if (stored.is_string() && v.is_string() && stored.str() == v.str()) continue;
    }
    dbf::Status s = tb->put(f.name, v);
    // The first failed put raises a write error and stops. Fields already put are not undone here.
    if (!s.ok()) {
      dbf::WorkAreas::of(rt()).raise(s, xb::EG_WRITE, "DBWRITE", "tran");
      return false;
    }
  }
  return true;
}

}  // namespace vd
