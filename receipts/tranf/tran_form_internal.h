// What the receipt form's files share: the buffer's values, calls of other
// modules by name, the letters of the type's MACHETA and the field states.
#pragma once

#include <string>
#include <vector>

#include "documents/family/buffer_vars.h"
#include "documents/family/doc_form.h"
#include "platform/xbase/runtime.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::tranform {

xb::Runtime& rt();

// Buffer and form variables by full name ("TRAN_VAL").
using docbuf::date;
using docbuf::number;
using docbuf::pad;
using docbuf::set;
using docbuf::text;
using docbuf::trim;
void make_private(const std::string& name, xb::Value v);
double round2(double v);

// Functions of other modules: whether one is in the program, and a call
// (NIL when it is not).
using nl::registered;
xb::Value call(const std::string& name, std::vector<xb::Value> args = {});

// The width of a field of the open tran (fallback when absent).
int field_len(const std::string& field, int fallback);
bool has_field(const std::string& field);
char field_type(const std::string& field);  // 0 when absent

// The type's MACHETA letters (TRAN_FL).
struct Letters : docform::Letters {
  bool import() const { return has("I"); }
  bool domestic() const { return !import() && has("C"); }
  bool expenses() const { return (import() || domestic()) && has("H"); }
  bool due_dates() const { return has("s"); }
  bool vat_rules() const { return has("J"); }
};
Letters letters();

// The operation's facts the field states follow.
struct Facts {
  std::string op;          // X_OPER
  bool validated = false;  // STARE holds "V"
  bool lines = false;      // the receipt has stock lots
};
Facts facts();
bool receipt_has_lines(const std::string& number);

// What a field is, for its state.
enum class Kind {
  kNumber,    // NRTRAN
  kModel,     // model, document kinds, due dates, cost centre, order, delegate
  kMain,      // date, partners, numbers, dates and amounts
  kNoLines,   // stock location: only while the receipt has no lines
  kCurrency,  // currency and rate: add only, no lines
  kDate,      // receipt date (import layout: no lines either)
  kOptva,     // VAT operation code
  kDue,       // a due date (locked when computed)
};
int field_status(Kind k, const Facts& f, const Letters& l);

// The form's fields by buffer field (GETN_<field>) and their statuses;
// refresh_shown shows the names beside the fields (location, partners,
// cost centre) again, after a rule that may have changed them.
using docform::form_field;
using docform::refresh;
using docform::refresh_shown;
using docform::set_status;
using docform::status_of;

// The cross-field checks (tran_form_checks.cpp): the refusal, "" when
// accepted (postponed while another field of the check is to be entered).
std::string customs_rule(const std::string& field, bool changed);
std::string expenses_rule(const std::string& field, bool changed);
// The warnings of a confirming key and the deferred cross-field checks;
// false keeps the user in the form.
bool confirm_checks();
void confirm_warnings();

// Due dates: the document's due date recomputed from its date.
void refresh_due(const std::string& which);  // "f", "v", "c"

// F3: the company status general command for the supplier.
bool company_status();

// The supplementary fields' rows that fit.
int supplementary_rows(int available);

}  // namespace vd::tranform

namespace vd::tranform {

// The header form from row top, its supplementary fields kept above
// limit_bottom; with_text names the free-text window in the Tab help.
Window build_form(int top, int limit_bottom, bool with_text);
// Selects the work area of tran; false when it is not open.
bool select_tran();

}  // namespace vd::tranform
