// INC_INIT: the buffer of a new cash document of the current journal and
// type (sheet, date and number proposed), or of a new balance record.
#include <cctype>

#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/inc/inc_internal.h"
#include "framework/data/tables.h"

namespace vd {

using namespace inc;
using nl::call_named;
using nl::rt;
using nl::table_of;
using nl::text_of;
using xb::Value;

namespace {

// NRDOC width, and the width of the text fields filled with dashes or spaces.
constexpr size_t kNumberWidth = 20;
constexpr size_t kTextWidth = 40;

// The sheet and date proposed for a new document.
struct SheetDate {
  std::string sheet;
  xb::Date date;
};

// The last live record of a key prefix in the table's current order.
bool last_of(dbf::Table* tb, const std::string& prefix) {
  (void)tb->seek(Value(prefix + "\xFF"), true);
  // A soft seek past every key of the prefix lands after them. At eof the bottom record is the
  // candidate, otherwise the record just before the landing point.
  if (tb->eof()) (void)tb->go_bottom();
  else vd::nl::disk_ok(tb->skip(-1));
  // Deleted records are stepped over backwards. The key found must still begin with the prefix,
  // otherwise the prefix has no live record.
  if (!live(tb, -1)) return false;
  std::string key;
  return tb->order_key(tb->order(), &key).ok() && key.compare(0, prefix.size(), prefix) == 0;
}

// A soft seek on journal + sheet, skipping deleted records forward, tests whether that sheet
// already holds a live record.
bool sheet_has_records(dbf::Table* tb, const std::string& j, const std::string& sheet) {
  const std::string key = sheet_key(j, sheet);
  (void)tb->seek(Value(key), true);
  return live(tb, 1) && text_of(tb, "NRJUR") + text_of(tb, "NRFILA") == key;
}

// The sheet after a balance is H_INCNRDOC of the balance's sheet. The date is the later of the
// balance date and today, compared by julian day.
SheetDate after_balance(dbf::Table* tb, const xb::Date& today) {
  const xb::Date when = field_date(tb, "DATA");
  return {H_INCNRDOC(field_text(tb, "NRFILA")), when.jd > today.jd ? when : today};
}

// The sheet and date a new document of the journal starts from.
SheetDate proposed_sheet(dbf::Table* tb, const std::string& j) {
  const xb::Date today = working_date();
  const uint32_t current = tb->recno();
  // With no order 1 or no record in the journal, the proposal is the working date's two-digit year
  // + "0001", dated today.
  if (!tb->set_order(1).ok() || !last_of(tb, j)) return {year2(today) + "0001", today};
  if (is_balance(tb)) {
    SheetDate next = after_balance(tb, today);
    // If the sheet after the last balance is already in use, the sheet is proposed blank.
    if (sheet_has_records(tb, j, next.sheet)) next.sheet = std::string(kSheetWidth, ' ');
    return next;
  }
  // Walks back through the journal. The nearest balance gives the sheet after it. Reaching the
  // record that was current at entry reuses that record's sheet and date.
  for (; !tb->bof() && tb->recno() != 0 && text_of(tb, "NRJUR") == j; vd::nl::disk_ok(tb->skip(-1))) {
    if (tb->deleted()) continue;
    if (is_balance(tb)) return after_balance(tb, today);
    if (tb->recno() == current) return {field_text(tb, "NRFILA"), field_date(tb, "DATA")};
  }
  // If neither is met, the sheet is blank and the date empty.
  return {std::string(kSheetWidth, ' '), {}};
}

std::string proposed_number(dbf::Table* tb, const std::string& j, const std::string& type) {
  // The second callable tests a candidate as type + number on order 2 within journal j.
  return offered_number([&] { return inc_following_number(j, type); },
                        [&](const std::string& n) { return key_holder(tb, 2, type + n, j); });
}

// Reads INC_DATA for the rate, so both callers set INC_DATA before calling.
void common_defaults(const std::string& kind, const std::string& type) {
  set("INC_CENTDOC", Value(std::string(11, ' ')));
  set("INC_TIPFACT", Value(kind == "P" ? "F" : " "));
  const std::string currency = pad(text("X_MONEDA"), 3);
  set("INC_MONEDA", Value(currency));
  set("INC_CURS", Value::num(rate_of(currency, type, date("INC_DATA")), 6));
  set("INC_NB_UPD", Value::num(0));
  set("INC_CONTIT", Value(std::string()));
  set("CENTD_DENUM", Value(std::string()));
  for (const char* v : {"INC_DEVAL", "INC_DE", "INC_DECURS", "INC_FTVANEEX"}) set(v, Value::num(0, 2));
  set("INC_DEMONEDA", Value(std::string(3, ' ')));
  note_allocation();
  load_supplementary();
}

// A balance opens sheet year + "0000", dated today. Its number and text fields are filled with
// dashes.
void balance_defaults() {
  const xb::Date today = working_date();
  set("INC_DATA", Value(today));
  set("INC_NRFILA", Value(year2(today) + "0000"));
  set("INC_TIPDOC", Value(kBalanceType));
  set("INC_NRDOC", Value(std::string(kNumberWidth, '-')));
  set("INC_MODEL", Value(" "));
  set("INC_TIPIP", Value("S"));
  set("INC_OBS1FAC", Value(std::string(kTextWidth, '-')));
  set("INC_OBSPART", Value(std::string(kTextWidth, '-')));
  set("INC_FL", Value(std::string()));
  common_defaults("S", kBalanceType);
}

void document_defaults(dbf::Table* tb, const std::string& j) {
  // The type and model come from tdoc's current record, and are blank when tdoc is not open.
  dbf::Table* types = table_of("tdoc");
  const std::string type = types ? pad(text_of(types, "COD"), 5) : std::string(5, ' ');
  const std::string model = types ? pad(text_of(types, "MODEL"), 1) : std::string(" ");
  const SheetDate sd = nl::keeping(tb, [&] { return proposed_sheet(tb, j); });
  set("INC_NRFILA", Value(pad(sd.sheet, kSheetWidth)));
  set("INC_DATA", Value(sd.date));
  set("INC_TIPDOC", Value(type));
  set("INC_MODEL", Value(model));
  const std::string flags = type_flags(j, type);
  set("INC_FL", Value(flags));
  // The flag "I" makes a collection. Any other flags make a payment.
  const std::string kind = contains(flags, "I") ? "I" : "P";
  set("INC_TIPIP", Value(kind));
  set("INC_NRCMD", Value(std::string(static_cast<size_t>(field_len("NRCMD", 12)), ' ')));
  // The flag "+" proposes a number, keeps it in INC_NRPROP and dates the document like the sheet.
  if (contains(flags, "+")) {
    set("INC_NRDOC", Value(nl::keeping(tb, [&] { return proposed_number(tb, j, type); })));
    set("INC_NRPROP", Value(text("INC_NRDOC")));
    set("INC_DATADOC", Value(sd.date));
  }
  // With the flag "c", the rubric's term length replaces 40, but only if the rubric exists.
  int width = static_cast<int>(kTextWidth);
  if (contains(flags, "c")) (void)INC_LOBSFAC(kind, &width);
  set("INC_OBS2FAC", Value(std::string(static_cast<size_t>(width), ' ')));
  common_defaults(kind, type);
}

}  // namespace

// A split document ("123/02") counts by its number before the part.
std::string inc_following_number(const std::string& journal, const std::string& type) {
  dbf::Table* tb = table();
  const Value today = call_named("DATE", {});
  // The fallback is DATE()'s two-digit year + "0001", used when the table is closed or the journal
  // and type have no record.
  std::string next = year2(today.is_date() ? today.date() : xb::Date{}) + "0001";
  if (!tb) return pad(next, kNumberWidth);
  (void)nl::keeping(tb, [&] {
    if (!tb->set_order(6).ok() || !last_of(tb, journal + type)) return 0;
    std::string last = trim(field_text(tb, "NRDOC"));
    // Only a trailing slash followed by exactly two digits counts as a part. "12/3" and "12/ab"
    // are taken whole.
    const size_t slash = last.rfind('/');
    const bool split = slash != std::string::npos && slash + 3 == last.size() &&
                       isdigit(static_cast<unsigned char>(last[slash + 1])) &&
                       isdigit(static_cast<unsigned char>(last[slash + 2]));
    next = H_INCNRDOC(split ? last.substr(0, slash) : last);
    return 0;
  });
  return pad(next, kNumberWidth);
}

// Returns false only when inc is not open. recbuf_init clears the buffer before the journal key
// and the defaults are set.
bool INC_INIT(const std::string& balance_kind) {
  dbf::Table* tb = table();
  if (!tb) return false;
  nl::AreaRestore keep;
  const std::string j = journal_key(text("X_JUR"));
  (void)recbuf_init(rt(), "inc");
  set("INC_NRJUR", Value(j));
  set("INC_NRPROP", Value(std::string(kNumberWidth, ' ')));
  if (balance_kind == "S") balance_defaults();
  else document_defaults(tb, j);
  return true;
}

}  // namespace vd
