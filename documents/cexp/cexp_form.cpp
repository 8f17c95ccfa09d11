// The manual entry form "INREGISTRARE CONTABILA": journal, document, the
// debit and credit rows (account, unit, title, cost centre) and the value,
// which is a quantity as soon as either side carries a unit.
#include <functional>
#include <memory>

#include "documents/accounts/account.h"
#include "documents/cexp/cexp.h"
#include "documents/cexp/cexp_internal.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "reference/dict/dict.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::cexp {

namespace {

using xb::Value;
using Rule = std::function<std::string(const Value&)>;
using xb::text::padr;
using nl::rtrim;

// Both pictures are 15 characters wide. The quantity picture trades one integer digit for a third
// decimal.
constexpr const char* kValuePicture = "999999999999.99";
constexpr const char* kQuantityPicture = "99999999999.999";
constexpr int kTitleWidth = 48;

const ref::RefTable& self() { return *ref::find_reference_table("CEXP"); }
std::string buf(const char* field) { return ref::detail::buffer_text(self(), field); }
std::string text_of(const Value& v) { return v.is_string() ? v.str() : std::string(); }

Value say(int row, int col, std::function<std::string()> text) {
  return Value::array({Value::num(row), Value::num(col),
                       native_block([text](xb::Runtime&, std::span<Value>) { return Value(text()); }), Value()});
}

Value label(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// The chart carries units when it has the unit column.
bool chart_units() {
  dbf::Table* c = nl::table_of("cont");
  // Looks for a UM column in the chart; without the cont table open, units are off.
  return c && c->field_index("UM") >= 0;
}

// A unit typed on either side is enough to make the value a quantity.
bool with_units() { return !rtrim(buf("UMDB")).empty() || !rtrim(buf("UMCR")).empty(); }

// --- Rules: "" accepts; a text starting with "!" only warns ------------------------

std::string journal_rule(const Value& v) {
  const std::string code = rtrim(text_of(v));
  // An empty code passes, and so does any code when the journal table is not open. An unknown
  // journal only warns and is accepted.
  if (code.empty() || !nl::table_of("tjur")) return "";
  if (!VF_TJUR(code)) {
    H_MESWAR("Jurnal contabil INEXISTENT !", 0);
    return "";
  }
  return TJUR_REZ2() ? "Jurnalul nu poate fi importat in vPLAX !" : "";
}

std::string type_rule(const Value& v) {
  const std::string code = rtrim(text_of(v));
  if (code.empty() || !nl::table_of("tdoc")) return "";
  // The lookup key is the journal padded to 5, the type padded to 5, then "A". For example,
  // journal "12" and type "FAC" give "12   FAC  A". An unknown type only warns.
  if (!SR_TDOC(padr(buf("NRJUR"), 5) + padr(code, 5) + "A")) H_MESWAR("Tip document INEXISTENT !", 0);
  return "";
}

std::string centre_rule(const Value& v) {
  const std::string centre = rtrim(text_of(v));
  // The centre is looked up in the dictionary under the centre rubric prefix. Only a non-empty
  // unknown centre refuses.
  if (centre.empty() || VF_DICT(centre_rubric() + centre)) return "";
  return "Termen inexistent !";
}

std::string journal_name() {
  std::string name;
  const std::string code = rtrim(buf("NRJUR"));
  if (!code.empty() && nl::table_of("tjur")) (void)VF_TJUR(code, &name);
  // With no journal, or no name found, this shows "--> " followed by 30 blanks.
  return "--> " + padr(name, 30);
}

// The chart's title of account + unit, else the stored one in brackets.
std::string account_title(bool debit) {
  const std::string account = buf(debit ? "CONTDB" : "CONTCR");
  std::string title;
  // A blank account shows kTitleWidth blanks, so the title left by an earlier account is
  // overwritten.
  if (rtrim(account).empty()) return std::string(kTitleWidth, ' ');
  // The chart key is the account padded to kAccountWidth followed by the side's unit padded to
  // kUnitWidth. Without the chart, or on a failed lookup, the stored TITDB/TITCR is shown in
  // brackets.
  if (!(nl::table_of("cont") && VF_CONT(padr(account, kAccountWidth) +
                                                     padr(buf(debit ? "UMDB" : "UMCR"), kUnitWidth), &title)))
    title = "(" + rtrim(buf(debit ? "TITDB" : "TITCR")) + ")";
  return padr(rtrim(title), kTitleWidth);
}

std::string centre_name(bool debit) {
  std::string name;
  const std::string centre = rtrim(buf(debit ? "CENTDB" : "CENTCR"));
  if (!centre.empty()) (void)VF_DICT(centre_rubric() + centre, &name);
  return padr(rtrim(name), kTitleWidth);
}

Value named_f1(std::string function, std::function<std::vector<Value>()> args) {
  return native_block([function, args](xb::Runtime&, std::span<Value>) {
    // F1 beeps when the help function is not registered. The arguments are built at key time, so
    // HLP_TDOC gets the journal currently in the buffer.
    if (!nl::registered(function)) return Value(H_BEEPKEY());
    return nl::call_named(function, args());
  });
}

Value dictionary_f1() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    if (!nl::registered("HELP_DICT")) return Value(H_BEEPKEY());
    // The callback hands the chosen term back to the field; HELP_DICT is opened on the centre
    // rubric.
    Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
    return nl::call_named("HELP_DICT", {Value::array({Value(), Value(), Value(), back, Value(centre_rubric()),
                                                               Value(), Value(true)})});
  });
}

struct Builder {
  std::string op;
  xb::Array items;
  // The computed texts and the value field, shown again after every field.
  std::shared_ptr<std::vector<Value>> computed = std::make_shared<std::vector<Value>>();
  Value value_field;

  void shown(int row, int col, std::function<std::string()> text) {
    Value s = say(row, col, std::move(text));
    computed->push_back(s);
    items.push_back(s);
  }

  Value field(int row, int col, const std::string& name, const std::string& picture, Rule rule, Value f1 = {},
              bool visit = false) {
    std::shared_ptr<std::vector<Value>> again = computed;
    // Post-check of each field: run its rule, then redraw every computed text. The vector is
    // shared, so texts added after this field are redrawn too. The field is accepted when the rule
    // gives "" or H_VALID accepts the refusal.
    Value post = native_block([rule, again](xb::Runtime&, std::span<Value> a) {
      const Value v = a.empty() ? Value() : a[0].deref();
      const std::string refusal = rule ? rule(v) : std::string();
      X_REFRESH(*again);
      return Value(refusal.empty() || H_VALID(false, refusal));
    });
    Value f = GETNEW(row, col, variable_block(buffer_name("cexp", name)), get_field_name(name), picture, {}, post, "", f1);
    // Fields stay locked unless adding or editing. When adding, a field marked visit (only NRJUR
    // here) starts not validated so its check has to run; every other field starts validated.
    int status = kLocked;
    if (op == "A") status = visit ? kNotValidated : kValidated;
    else if (op == "E") status = kValidated;
    f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status);
    // The field is also kept as a private variable under its get-field name.
    nl::make_private(get_field_name(name), f);
    items.push_back(f);
    return f;
  }
};

// The value field's picture follows the units typed above it.  The value
// field is redrawn here rather than among the texts every field redraws:
// those are held by every field's check, the value field's own among them,
// and a field holding itself would never be freed.
Rule unit_rule(std::shared_ptr<Value> value_field) {
  return [value_field](const Value&) {
    // Does nothing until cexp_gets has stored the value field, which is built after the unit
    // fields.
    if (!value_field->is_array()) return std::string();
    value_field->arr()[G_PICTURE - 1] = Value(with_units() ? kQuantityPicture : kValuePicture);
    X_REFRESH({*value_field});
    return std::string();
  };
}

// Debit takes rows 7–8 and credit rows 9–10: account and unit on the first row, cost centre on the
// second, each with its computed name at column 26.
void side_items(Builder& b, bool debit, int row, std::shared_ptr<Value> value_field) {
  const std::string side = debit ? "DB" : "CR";
  b.items.push_back(label(row, 1, side + ":"));
  b.field(row, 5, "CONT" + side, X_CONTPICTURE(), nullptr,
          named_f1("HLP_CONT", [] { return std::vector<Value>{Value(), Value(), Value(), Value(false)}; }));
  // The unit field exists only when the chart has a UM column. with_units still reads UMDB/UMCR
  // from the buffer.
  if (chart_units()) b.field(row, 22, "UM" + side, "!!!", unit_rule(value_field));
  b.shown(row, 26, [debit] { return account_title(debit); });
  b.field(row + 1, 5, "CENT" + side, "@!", centre_rule, dictionary_f1());
  b.shown(row + 1, 26, [debit] { return centre_name(debit); });
}

void header_items(Builder& b) {
  b.items.push_back(label(1, 1, "Jurnal:"));
  b.field(1, 9, "NRJUR", "@!", journal_rule, named_f1("HLP_TJUR", [] {
    return std::vector<Value>{Value(), Value(), Value(), Value(false)};
  }), true);
  b.shown(1, 16, journal_name);
  b.items.push_back(label(2, 1, "Document:"));
  b.field(2, 11, "CODDCM", "@!", type_rule, named_f1("HLP_TDOC", [] {
    return std::vector<Value>{Value(), Value(), Value(), Value(false), Value(), Value(buf("NRJUR")), Value(false),
                              Value(false)};
  }));
  b.items.push_back(label(2, 18, "Nr."));
  b.field(2, 22, "NRDOC", "", nullptr);
  b.items.push_back(label(2, 30, "din"));
  b.field(2, 34, "DATADOC", "", nullptr);
  b.items.push_back(label(3, 1, "Explicatii:"));
  b.field(3, 13, "REF", "", nullptr);
  b.items.push_back(label(5, 5, "Cont/Centru      Um  Titlu"));
  b.items.push_back(label(6, 1, std::string(73, '\xC4')));
}

}  // namespace

Window cexp_gets(ref::Operation& op) {
  Builder b;
  b.op = op.op;
  // Filled in once the value field exists, so both unit rules, created earlier, can reach it.
  auto value_field = std::make_shared<Value>();
  header_items(b);
  side_items(b, true, 7, value_field);
  side_items(b, false, 9, value_field);
  // This label is a computed text, so it switches between Cantitate and Valoare as units are typed
  // or cleared.
  b.shown(12, 1, [] { return with_units() ? std::string("Cantitate:") : std::string("Valoare:  "); });
  *value_field = b.field(12, 12, "VAL", with_units() ? kQuantityPicture : kValuePicture, nullptr);
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  // Borders and title take four rows; one blank row under the value.
  const int h = std::min(12 + 5, rows - 1), w = std::min(78, cols);
  // The window is centred. On a 24×80 screen, h = 17 and w = 78, so top = 3 and left = 1.
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  // The buffer's year and month give the title, e.g. a blank month leaves the title ending in
  // "LUNA: ".
  const std::string title = "INREGISTRARE CONTABILA / LUNA: " + cexp_month_title(buf("AN"), buf("LUNA"));
  return H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, Value(title), {}, Value::array(std::move(b.items)));
}

}  // namespace vd::cexp
