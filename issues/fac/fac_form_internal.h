// What the issue header form's files share: the buffer's values, calls of
// other modules by name, the letters of the type's MACHETA and the field
// states.
#pragma once

#include <string>
#include <vector>

#include "framework/data/tables.h"
#include "documents/family/doc_form.h"
#include "documents/family/buffer_vars.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::facform {

using nl::registered;
using nl::rt;
using xb::text::trim;

inline const char* const kInvoices = "MVF  ";
inline const char* const kReturns = "MVR  ";

// Buffer and form variables by full name ("FAC_VALINC").
using docbuf::date;
using docbuf::number;
using docbuf::pad;
using docbuf::set;
using docbuf::text;
bool flag(const std::string& name);  // false when not a logical

// A function of another module (NIL when it is not in the program).
xb::Value call(const std::string& name, std::vector<xb::Value> args = {});
bool call_ok(const std::string& name, std::vector<xb::Value> args = {});

using nl::table_of;
xb::Value field_of(dbf::Table* tb, const char* name);
std::string text_field(dbf::Table* tb, const char* name);
// The width of a field of the open fac (fallback when absent).
int field_len(const std::string& field, int fallback);
bool has_field(const std::string& field);
char field_type(const std::string& field);  // 0 when absent

// The MACHETA of a type of a journal (its model "A"), "" when none.
std::string type_letters(const std::string& journal, const std::string& type);

// The type's MACHETA letters (FAC_FL).
struct Letters : docform::Letters {
  bool vat() const { return has("T"); }
  bool currency() const { return has("E"); }
};
Letters letters();

// The operation's facts the field states follow.
struct Facts {
  std::string op;           // X_OPER
  std::string journal;      // FAC_NRJUR, 5 characters
  bool blank_state = true;  // STARE blank
  bool final = false;       // STARE holds "V"
  bool lines = false;       // the document has lines
};
Facts facts();
bool document_has_lines(const std::string& type, const std::string& number);

// What a field is, for its state.
enum class Kind {
  kNumber,      // referenced invoice, series, invoice number
  kRegime,      // special-regime number: with the numbers, and only when FAC_MODRS
  kMain,        // date, client
  kMoney,       // currency document: date, currency, rate (no lines on edit)
  kModel,       // model, due date, cost centre
  kOrder,       // order number ("C")
  kDelegate,    // delegate ("d")
  kCollection,  // collection in progress
  kOptva,       // VAT operation
};
int field_status(Kind k, const Facts& f, const Letters& l);

// The form's fields by get name and their statuses.
using docform::form_field;
using docform::refresh;
using docform::refresh_shown;
using docform::set_status;
using docform::status_of;

// Checks of the fields (fac_form_fields.cpp): the post-validation of a
// field by its get name.
xb::Value check(const std::string& get);
// The client's description into PART_* / FIRM_*; false when unknown.
bool describe_client();
// The allowed VAT operations again (FAC_LOPTVA) and the field redrawn.
void vat_codes_refresh();
// The due date from the document date (SCADENTA-C).
void refresh_due();
// The return takes what its invoice says.
void copy_referenced_invoice();

// The free text copied into the text window being shown (fac_form_text.cpp).
void show_text(const std::string& t);

// Helps (fac_form_helps.cpp).
xb::Value picker(const std::string& name, std::vector<xb::Value> args);
xb::Value invoice_picker();
xb::Value range_picker();
xb::Value document_picker();
xb::Value due_calculator();
xb::Value model_picker();
xb::Value person_picker();
xb::Value client_picker();
xb::Value vat_code_picker();
xb::Value rate_picker();
xb::Value centre_picker();
xb::Value calendar_picker();
// F2 (uncollected documents of the client), F3 (company status).
bool uncollected();
bool company_status();
// The warnings after the form is read.
void read_warnings();

// The header form from row top, its supplementary fields kept above
// limit_bottom; with_text names the free-text window in the Tab help.
Window build_form(int top, int limit_bottom, bool with_text);
bool text_wanted(const std::string& op);
bool select_fac();

}  // namespace vd::facform
