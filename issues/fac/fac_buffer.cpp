// The issue header's record buffer: FAC_INIT (a new document of the type
// the caller chose, numbers proposed), FAC_READ and FAC_WRITE, with the
// special-regime number split in two, the supplementary fields and the
// client's description.
#include "documents/family/doc_buffer.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "goods/stock/stock.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "reference/dict/dict.h"
#include "reference/rates/legal.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "ui/form/form_supl.h"

namespace vd {

using namespace fac;
using nl::call_named;
using nl::catalogued;
using nl::field_of;
using nl::nb_upd_of;
using nl::rt;
using nl::select_alias;
using nl::text_of;

namespace {

// The fields the buffer carries; the others (e-documents, revaluation,
// the validation's mark) belong to the modules that write them.
constexpr const char* kBufferFields[] = {
    "NRJUR",  "TIP",    "NRFAC",  "NRRS",    "NRSEC",  "FACTVA", "DATAFAC", "DSCAD",   "DSCADTVA", "TIPBENEF",
    "CODBENEF", "TVAIBENEF", "DELEG", "STARE", "NRCMD",  "CENTDOC", "MODEL",   "VALINC",  "DOLINC",   "VALVIN",
    "VALLIV", "DOLLIV", "MONEDA", "CURS",    "VALPLA", "DOLPLA", "INCCURS", "VALINR",  "VALICM",   "TVAI",
    "VALACC", "CONT",   "TXTLIB", "CODL",    "OPTVA",  "ET_TIP", "NB_UPD"};

// FAC_WRITE writes a table field only when its name is in kBufferFields.
bool buffer_field(const std::string& name) {
  for (const char* f : kBufferFields)
    if (name == f) return true;
  return false;
}

// FAC_NRRS arrives holding series and number together. It is padded to their joint width, then the
// series moves to FAC_INTRS and the number stays in FAC_NRRS; FAC_WRITE joins them again from
// series() and nrrs().
void split_nrrs() {
  const std::string whole = pad(text("FAC_NRRS"), kSeriesWidth + kNrrsWidth);
  set("FAC_INTRS", xb::Value(whole.substr(0, kSeriesWidth)));
  set("FAC_NRRS", xb::Value(whole.substr(kSeriesWidth, kNrrsWidth)));
}

// The discount is the sale value minus the delivered value, rounded to two decimals: 120.00 and
// 100.50 give 19.50.
void note_discount() {
  set("FAC_VALRAB", xb::Value::num(xb::round_decimal(number("FAC_VALVIN") - number("FAC_VALLIV"), 2), 2));
}

// Both values come from the type's sub-memos; FAC_LATXT is the fourth element of the page format
// parsed from "PgDescr:".
void note_type() {
  set("FAC_FL", xb::Value(type_submemo(journal(), type(), "MACHETA")));
  set("FAC_LATXT", xb::Value::num(tdoc_page_format(type_submemo(journal(), type(), "PgDescr:")).v[3]));
}

void load_supplementary() { set("FAC_CS", docbuf::supplementary_descriptors("fac", "FAC_")); }

// The supplementary fields' values by their position after NB_UPD.
dbf::Status store_supplementary(dbf::Table* tb) { return docbuf::store_supplementary(tb, rt().var("FAC_CS")); }

// Empty when the centre is blank, the dictionary is not catalogued or the lookup fails. The key is
// GET_CENTRU's result padded to 12, followed by the centre code.
std::string centre_name(const std::string& centre) {
  if (trim(centre).empty() || !catalogued("dict")) return "";
  std::string name;
  return VF_DICT(pad(GET_CENTRU(xb::Value("CENTRU_V")), 12) + centre, &name) ? name : "";
}

// The DATACURENTA variable wins when it holds a date; otherwise the function of that name is
// called, and a non-date gives an empty date.
xb::Date working_date() {
  if (const xb::Value* v = rt().var("DATACURENTA"); v && v->deref().is_date()) return v->deref().date();
  const xb::Value d = call_named("DATACURENTA", {});
  return d.is_date() ? d.date() : xb::Date{};
}

// Adds the term from COFCT("SCADENTA-C") in days. A non-number or an error message adds nothing,
// so the due date equals the invoice date; an empty date stays empty.
xb::Date due_date(const xb::Date& from) {
  if (from.empty()) return {};
  std::string err;
  const xb::Value days = COFCT(xb::Value("SCADENTA-C"), xb::Value(), std::nullopt, &err);
  return xb::Date{from.jd + (days.is_number() && err.empty() ? static_cast<int32_t>(days.n()) : 0)};
}

// A return notes whether its invoice has lines (facr open).
bool invoice_has_lines() {
  // Only a return that names its invoice (FAC_NRSEC) is looked up.
  if (pad(text("FAC_NRJUR"), 5) != kReturns || trim(text("FAC_NRSEC")).empty()) return false;
  dbf::Table* tb = table();
  dbf::Table* lines = nl::table_of("facr");
  if (!tb || !lines) return false;
  // Finds the invoice through order 5 by the invoices journal plus the number, and takes its
  // TIP+NRFAC as the key of its lines; keeping leaves the table where it was.
  const std::string key = nl::keeping(tb, [&] {
    const std::string k = std::string(kInvoices) + pad(text("FAC_NRSEC"), kNumberWidth);
    if (!tb->set_order(5).ok() || !tb->seek(xb::Value(k), false).ok() || !tb->found()) return std::string();
    return text_of(tb, "TIP") + text_of(tb, "NRFAC");
  });
  if (key.empty()) return false;
  // Deleted lines do not count, so a scan that meets only deleted lines under the key reports
  // none.
  return nl::keeping(lines, [&] {
    if (!lines->set_order(1).ok() || !lines->seek(xb::Value(key), false).ok()) return false;
    for (; !lines->eof() && text_of(lines, "TIP") + text_of(lines, "NRFAC") == key; vd::nl::disk_ok(lines->skip(1)))
      if (!lines->deleted()) return true;
    return false;
  });
}

// fac_note_client runs last; it reads FAC_TIPBENEF and FAC_CODBENEF, which must already be set.
void working_variables() {
  note_type();
  note_discount();
  set("FAC_ADDRIND", xb::Value(false));
  load_supplementary();
  fac_note_client();
}

}  // namespace

// Every partner variable is cleared when the code is blank or not found. Bank and account are
// filled only for a partner of kind "F".
void fac_note_client() {
  const std::string kind = trim(text("FAC_TIPBENEF")), code = text("FAC_CODBENEF");
  Partner p;
  const bool found = !trim(code).empty() && VF_PART(kind + "-" + code, &p);
  const bool firm = found && kind == "F";
  set("PART_INITIALE", xb::Value(found ? p.name : std::string()));
  set("PART_LOC", xb::Value(found ? p.locality : std::string()));
  set("PART_CODFIS", xb::Value(found ? p.fiscal : std::string()));
  set("PART_NB_UPD", xb::Value::num(found ? p.nb_upd : 0));
  set("FIRM_BANCA", xb::Value(firm ? p.bank : std::string()));
  set("FIRM_CONT", xb::Value(firm ? p.account : std::string()));
  set("CENTD_DENUM", xb::Value(centre_name(text("FAC_CENTDOC"))));
}

// Fails without the fac table, without the type tables, or when the chosen journal, type and model
// have no type record.
bool FAC_INIT() {
  if (!table()) return false;
  nl::AreaRestore keep;
  const std::string j = journal(), t = type(), model = pad(text("FAC_MODEL"), 1);
  std::string recipient;
  {
    if (!catalogued("tdoc") || !catalogued("tjur")) return false;
    AliasGuard open({"tdoc", "tjur"}, "S");
    if (!open.ok() || !SR_TDOC(j + t + model)) return false;
    // The recipient kind comes from the type's model "A" record; its first letter becomes
    // FAC_TIPBENEF, and "F" is used when it is blank.
    if (SR_TDOC(j + t + "A")) recipient = trim(text_of(nl::table_of("tdoc"), "DEST"));
  }
  (void)recbuf_init(rt(), "fac");
  set("FAC_NRJUR", xb::Value(j));
  set("FAC_TIP", xb::Value(t));
  set("FAC_MODEL", xb::Value(model));
  // Splits the freshly blank number, so FAC_INTRS exists before the numbers are proposed.
  split_nrrs();
  note_type();
  set("FAC_FACTVA", xb::Value(contains(text("FAC_FL"), "T")));
  set("FAC_TXTLIB", xb::Value(type_submemo(j, t, "TXTLIBER")));
  set("FAC_TIPBENEF", xb::Value(recipient.empty() ? std::string("F") : recipient.substr(0, 1)));
  const xb::Date when = working_date();
  set("FAC_DATAFAC", xb::Value(when));
  set("FAC_NRCMD", xb::Value(std::string(static_cast<size_t>(field_len("NRCMD", 12)), ' ')));
  set("FAC_REF", xb::Value(false));
  set("FAC_MODRS", xb::Value(false));
  working_variables();
  FAC_GCMD_BEGIN("<");
  // The due date comes after numbering and is taken from the buffer's FAC_DATAFAC as it then
  // stands.
  fac_propose_numbers();
  set("FAC_DSCAD", xb::Value(due_date(date("FAC_DATAFAC"))));
  return true;
}

void FAC_READ() {
  dbf::Table* tb = table();
  if (!tb) return;
  nl::AreaRestore keep;
  docbuf::read_steady(tb, "fac", "FAC_NB_UPD");
  // Reads the stored combined value apart, as FAC_INIT does.
  split_nrrs();
  set("FAC_REF", xb::Value(invoice_has_lines()));
  set("FAC_MODRS", xb::Value(false));
  working_variables();
}

bool FAC_WRITE() {
  dbf::Table* tb = table();
  if (!tb) return false;
  // Walks the table's fields, not the list, so a listed name the table lacks is skipped, as is one
  // with no FAC_ variable.
  for (const dbf::Field& f : tb->fields()) {
    if (!buffer_field(f.name)) continue;
    const xb::Value* var = rt().var("FAC_" + f.name);
    if (!var) continue;
    xb::Value v = var->deref();
    if (f.name == "NRRS") v = xb::Value(series() + nrrs());
    if (f.name == "TXTLIB") {
      const xb::Value stored = field_of(tb, f.name);
      // The free text is left unwritten when it differs from the stored one only by trailing
      // blanks.
      if (stored.is_string() && v.is_string() && xb::text::rtrim(stored.str()) == xb::text::rtrim(v.str())) continue;
    }
    dbf::Status s = tb->put(f.name, v);
    // The first failed put raises a write error and stops; fields put before it stay changed.
    if (!s.ok()) {
      dbf::WorkAreas::of(rt()).raise(s, xb::EG_WRITE, "DBWRITE", "fac");
      return false;
    }
  }
  // The supplementary values go after the regular fields, and only when all of those succeeded.
  const dbf::Status s = store_supplementary(tb);
  if (!s.ok()) dbf::WorkAreas::of(rt()).raise(s, xb::EG_WRITE, "DBWRITE", "fac");
  return s.ok();
}

// These three report success without doing anything.
bool FAC_RELLOCK() { return true; }
bool FAC_RELUPD() { return true; }
void FAC_RELUNLOCK() {}

}  // namespace vd
