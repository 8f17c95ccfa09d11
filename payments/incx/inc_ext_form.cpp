// The confirmation of a generated cash document: the user sees the sheet,
// date, number, document date and amount the validation proposes and may
// change them before the document is written.  The checks of the form are
// also the refusals of a run nobody answers.
#include <memory>

#include "documents/journals/tjur.h"
#include "framework/session/batch.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_internal.h"
#include "payments/incf/inc_form.h"
#include "payments/incx/inc_ext_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd::incext {

using xb::Value;

namespace {

const char* const kAmountPicture = "999999999999.99";
const char* const kBadDate = "Data eronata !  ESC - abandon";
const char* const kOutsideMonth = "Data nu este in luna curenta, F6 - modificare luna curenta";
const char* const kNumberTaken = "Numar document existent !";

// The fields the user may confirm, in the form's order.
enum class Row { kSheet, kDate, kNumber, kDocDate, kAmount };

bool collection() { return inc::text("INC_TIPIP") != "P"; }

// Cash-desk collections are numbered under the journal family's rule.
bool numbered_by_rule() { return collection() && inc::text("INC_NRJUR").rfind("MIC", 0) == 0; }

bool in_working_month(xb::Date d) {
  const xb::Date month = nl::var_date("DATAMARFA");
  int y = 0, m = 0, dd = 0, my = 0, mm = 0;
  d.to_ymd(y, m, dd);
  month.to_ymd(my, mm, dd);
  return !month.empty() && !d.empty() && y == my && m == mm;
}

std::string sheet_refusal() {
  const std::string sheet = inc::text("INC_NRFILA");
  if (inc::trim(sheet).empty()) return "Nr.fila este vid !";
  if (inc_sheet_closed(inc::text("INC_NRJUR"), sheet)) return "Fila este inchisa !";
  return "";
}

std::string date_refusal(const char* var, bool in_month) {
  const xb::Date d = inc::date(var);
  if (d.empty()) return kBadDate;
  return in_month && !in_working_month(d) ? kOutsideMonth : "";
}

// add: the number must still be free once the document is written.
std::string number_refusal(bool add) {
  const std::string number = inc::text("INC_NRDOC");
  if (inc::trim(number).empty()) return "Nr.document absent !";
  if (numbered_by_rule() && !INC_UNRDOC(add, inc::text("INC_TIPDOC") + number)) return kNumberTaken;
  return "";
}

// A found document keeps its number and document date.
std::string refusal(Row r, bool found, bool accepting) {
  switch (r) {
    case Row::kSheet: return sheet_refusal();
    case Row::kDate: return date_refusal("INC_DATA", true);
    case Row::kNumber: return found ? "" : number_refusal(accepting);
    case Row::kDocDate: return found ? "" : date_refusal("INC_DATADOC", false);
    case Row::kAmount: return "";
  }
  return "";
}

const Row kRows[] = {Row::kSheet, Row::kDate, Row::kNumber, Row::kDocDate, Row::kAmount};

xb::Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

xb::Value shown(int row, int col, const std::string& var) {
  return Value::array({Value::num(row), Value::num(col),
                       native_block([var](xb::Runtime&, std::span<Value>) { return Value(inc::text(var)); }),
                       Value()});
}

std::string journal_name() {
  std::string name;
  (void)VF_TJUR(inc::text("INC_NRJUR"), &name);
  return inc::trim(name);
}

struct Form {
  bool found = false;
  xb::Array items;
  std::shared_ptr<std::vector<Value>> fields = std::make_shared<std::vector<Value>>();

  void field(int row, int col, const char* var, Row r, const char* picture, bool editable) {
    const bool is_found = found;
    Value post = native_block([r, is_found](xb::Runtime&, std::span<Value>) {
      const std::string why = refusal(r, is_found, false);
      return Value(H_VALID(why.empty(), why));
    });
    Value g = GETNEW(row, col, variable_block(var), std::string("GETX_") + (var + 4), picture, {}, post);
    int status = editable ? kValidated : kLocked;
    if (editable && r == Row::kSheet && inc::trim(inc::text(var)).empty()) status = kNotValidated;
    (void)H_SETGETSTATUS(g, status, true, true);
    items.push_back(g);
    fields->push_back(g);
  }
};

// The cursor goes where the user has something to type: a blank sheet, a
// number still to be given, a document date still empty.
int start_item(const Form& f) {
  auto index_of = [&](Row r) {
    const Value& g = (*f.fields)[static_cast<size_t>(r)];
    for (size_t i = 0; i < f.items.size(); ++i)
      if (f.items[i].is_array() && &f.items[i].arr() == &g.arr()) return static_cast<int>(i) + 1;
    return 1;
  };
  if (inc::trim(inc::text("INC_NRFILA")).empty()) return index_of(Row::kSheet);
  const std::string number = inc::trim(inc::text("INC_NRDOC"));
  if (!f.found && (number.empty() || number.find("...") != std::string::npos)) return index_of(Row::kNumber);
  if (!f.found && inc::date("INC_DATADOC").empty()) return index_of(Row::kDocDate);
  return 1;
}

// Positions are the window's, its frame at column 0; the form's contents
// begin inside the frame.
Form build(bool found) {
  Form f;
  f.found = found;
  f.items.push_back(say(1, 0, "JURNAL  :"));
  f.items.push_back(shown(1, 11, "INC_NRJUR"));
  f.items.push_back(say(1, 19, "Nr.fila  :"));
  f.field(1, 30, "INC_NRFILA", Row::kSheet, "@!", true);
  f.items.push_back(say(1, 53, "Data:"));
  f.field(1, 59, "INC_DATA", Row::kDate, "", true);
  f.items.push_back(say(2, 0, "DOCUMENT:"));
  f.items.push_back(shown(2, 11, "INC_TIPDOC"));
  f.items.push_back(say(2, 19, "Nr.docum.:"));
  f.field(2, 30, "INC_NRDOC", Row::kNumber, "@!", !found);
  f.items.push_back(say(2, 53, "Data:"));
  f.field(2, 59, "INC_DATADOC", Row::kDocDate, "", !found);
  f.items.push_back(say(4, 0, std::string("SUMA ") + (collection() ? "INCASATA:" : "PLATITA:")));
  f.field(4, 30, "INC_SUMA", Row::kAmount, kAmountPicture, true);
  f.items.push_back(say(4, 46, "lei"));
  return f;
}

// Accepting checks every field again; a refused one takes the cursor with
// its message (a cash-desk number taken meanwhile among them).
Value end_check(std::shared_ptr<std::vector<Value>> fields, bool found) {
  return native_block([fields, found](xb::Runtime&, std::span<Value>) {
    for (Row r : kRows) {
      const std::string why = refusal(r, found, true);
      if (why.empty()) continue;
      const Value& g = (*fields)[static_cast<size_t>(r)];
      g.arr()[G_CARGO - 1].arr()[GC_ERROR - 1] = Value(why);
      (void)H_SETGETSTATUS(g, kInvalid, true);
      (void)H_SETNEXTGET(g);
      H_MESERR(why);
      return Value(false);
    }
    return Value(true);
  });
}

}  // namespace

bool confirm(bool found) {
  Form f = build(found);
  const int start = start_item(f);
  const std::string title = std::string(collection() ? "INCASARE IN NUMERAR" : "PLATA IN NUMERAR") + " / " +
                            journal_name();
  Window form = H_NEWGETWINDOW("", 9, 4, 18, 74, Value(title), {}, Value::array(std::move(f.items)), start);
  form.set(W_ENDCHECK, end_check(f.fields, found));
  const Value r = H_POPUPWINDOW(form).deref();
  return r.is_logical() && r.logical();
}

std::optional<std::string> unattended_refusal(bool found) {
  for (Row r : kRows) {
    std::string why = refusal(r, found, true);
    if (why.empty()) continue;
    // The caller's message names the sheet that is closed.
    if (r == Row::kSheet && why == "Fila este inchisa !")
      why = closed_text(inc::text("INC_NRJUR"), inc::text("INC_NRFILA"));
    return why;
  }
  return std::nullopt;
}

bool nobody_answers() { return batch_mode(); }

}  // namespace vd::incext
