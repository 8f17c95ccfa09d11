// The form "TIP DOCUMENT" over the record buffer: the key (journal, code,
// model), the name, then the partner types or, in the page-format form,
// the page format with its two margins computed from the others.
#include <functional>
#include <memory>

#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_form.h"
#include "documents/tdoc/tdoc_internal.h"
#include "documents/journals/tjur.h"
#include "framework/data/disk_status.h"
#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "reference/dict/dict.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd {

namespace {

using namespace tdocx;
using Rule = std::function<std::string(const xb::Value&)>;

// Builds a form item as a four-element array: row, column, a block that calls `text` each time it
// is evaluated, and an empty fourth value. Because the text is rebuilt on every evaluation,
// `X_REFRESH` can redisplay computed values.
xb::Value say(int row, int col, std::function<std::string()> text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col),
                           native_block([text](xb::Runtime&, std::span<xb::Value>) { return xb::Value(text()); }),
                           xb::Value()});
}

// Has the same four-element shape as `say`, but the block returns a text fixed when the form is
// built, so labels never change.
xb::Value label(int row, int col, const std::string& text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

// Turns a value of the wrong type into "" here and into 0 in `number_of`. Numbers are cut to int,
// so 12.7 becomes 12, and the rules treat a missing or mistyped value as blank or zero.
std::string text_of(const xb::Value& v) { return v.is_string() ? v.str() : std::string(); }
int number_of(const xb::Value& v) { return v.is_number() ? static_cast<int>(v.n()) : 0; }

// The margins the others decide: bottom, right of odd and even pages.
void compute_margins() {
  // Index meanings follow the refusal check's wording: v[0] page length, v[1] page width, v[2]
  // text length, v[3] text width, v[4] top margin, v[6] and v[7] the odd and even left margins.
  // For example, length 72, text 60 and top 5 give a bottom of 7; width 80, text 65 and left 10
  // give a right of 5. A format that does not fit gives a negative margin, which
  // `tdoc_page_refusal` refuses.
  const PageFormat f = buffer_page();
  set_buf("MJOS", xb::Value::num(f.v[0] - f.v[4] - f.v[2]));
  set_buf("MDRI", xb::Value::num(f.v[1] - f.v[6] - f.v[3]));
  set_buf("MDRP", xb::Value::num(f.v[1] - f.v[7] - f.v[3]));
}

// ---- the rules of the fields -------------------------------------------------

std::string journal_rule(const xb::Value& v) {
  std::string name;
  int nb = 0;
  bool found = false;
  {
    // The inner block's end destroys `keep`, which restores `tjur`'s position before the variables
    // below are set. The lookup runs only with the table open and a code that is not blank after
    // trimming.
    acct::KeepPosition keep(journals());
    found = journals() && !acct::trim(text_of(v)).empty() && VF_TJUR(text_of(v), &name, &nb);
  }
  // These are set on failure too, so the journal name shown beside the field is cleared when the
  // code is refused.
  set_var("TJUR_DENUM", xb::Value(found ? name : std::string()));
  set_var("TJUR_NB_UPD", xb::Value::num(found ? nb : 0));
  return found ? "" : "Tip jurnal INEXISTENT !";
}

// A code of only spaces trims to empty and is refused.
std::string code_rule(const xb::Value& v) { return acct::trim(text_of(v)).empty() ? "Tip document vid !" : ""; }

std::string model_rule(const xb::Value& v) {
  const std::string m = text_of(v);
  // Accepts "", one space, or one capital letter; "a" and "AB" are refused.
  if (!(m.empty() || m == " " || (m.size() == 1 && m[0] >= 'A' && m[0] <= 'Z')))
    return "Cod model eronat. Introduceti ' ' sau 'A' ... 'Z'";
  // Checks the whole key the buffer holds (journal, code and model), not just the model, so an
  // existing type refuses the entry.
  return tdoc_key_exists(buffer_key()) ? "Tip document EXISTENT !" : "";
}

std::string partner_rule(const xb::Value& v) {
  const std::string kind = text_of(v);
  // A blank kind is allowed. Otherwise the dictionary entry is "Tip partener" followed by the kind
  // padded to 3, so "AB" is looked up with "AB ".
  if (acct::trim(kind).empty() || VF_DICT("Tip partener" + acct::pad(kind, 3))) return "";
  return "Tip partener INEXISTENT in DICTIONAR !";
}

// Both bounds are included. With range(1, 999), 0 or a non-number (read as 0) gives "Eroare
// interval: 1 - 999,  ESC - abandon".
Rule range(int low, int high) {
  return [low, high](const xb::Value& v) {
    const int n = number_of(v);
    if (n >= low && n <= high) return std::string();
    return "Eroare interval: " + std::to_string(low) + " - " + std::to_string(high) + ",  ESC - abandon";
  };
}

// A margin that closes a page check: its range, then the check.
Rule margin_rule(bool length) {
  // After the 0–99 range, the page refusal is returned only when its kind matches the field.
  // `rfind(..., 0) == 0` tests whether it starts with "Lungime". The top margin (`length` true)
  // reports only the length refusal and the left margins only the width refusal. So with a bad
  // width, MSUS is accepted and MSTI is refused.
  return [length](const xb::Value& v) {
    if (std::string r = range(0, 99)(v); !r.empty()) return r;
    const std::string refusal = tdoc_page_refusal(buffer_page());
    const bool about_length = refusal.rfind("Lungime", 0) == 0;
    return !refusal.empty() && about_length == length ? refusal : std::string();
  };
}

// ---- building the form ---------------------------------------------------------

struct Builder {
  // The operation letter, which decides each field's status in `field`.
  std::string op;
  xb::Array items;
  // The computed values, redisplayed after every field.
  std::shared_ptr<std::vector<xb::Value>> computed = std::make_shared<std::vector<xb::Value>>();

  void field(int row, int col, const std::string& name, const std::string& picture, Rule rule, bool key,
             xb::Value f1 = {}) {
    const std::string var = "TDOC_" + name;
    std::shared_ptr<std::vector<xb::Value>> shown = computed;
    // The post block derefs the first argument, runs the rule if there is one, then recomputes
    // margins and redisplays computed items even when the value is refused. It returns true on
    // acceptance, otherwise the result of `H_VALID(false, refusal)`.
    xb::Value post = native_block([rule, shown](xb::Runtime&, std::span<xb::Value> a) {
      const xb::Value v = a.empty() ? xb::Value() : a[0].deref();
      const std::string refusal = rule ? rule(v) : std::string();
      compute_margins();
      X_REFRESH(*shown);
      return xb::Value(refusal.empty() || H_VALID(false, refusal));
    });
    xb::Value f = GETNEW(row, col, variable_block(var), get_field_name(name), picture, {}, post, "", f1);
    // Fields are locked unless the operation is add (all fields must validate) or edit, where
    // non-key fields start validated and key fields stay locked.
    int status = kLocked;
    if (op == "A") status = kNotValidated;
    else if (op == "E" && !key) status = kValidated;
    // `G_CARGO` and `GC_STATUS` count from 1, hence the -1 on each index.
    f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status);
    // Also stored under `get_field_name(name)`, beside its place in the item list.
    set_var(get_field_name(name), f);
    items.push_back(f);
  }
  void shown(int row, int col, std::function<std::string()> text) {
    xb::Value s = say(row, col, std::move(text));
    computed->push_back(s);
    items.push_back(s);
  }
};

// Pads on the left to `width` without cutting: 7 becomes "  7", -12 becomes "-12", and 1234 stays
// "1234".
std::string number_text(const char* var, size_t width) {
  std::string s = std::to_string(var_int(std::string("TDOC_") + var));
  return std::string(s.size() < width ? width - s.size() : 0, ' ') + s;
}

void key_items(Builder& b) {
  xb::Value f1 = native_block([](xb::Runtime& r, std::span<xb::Value>) {
    std::vector<xb::Value> none;
    // Calls `HLP_TJUR` only when it is registered, otherwise returns an empty value; it is passed
    // to the journal field as GETNEW's last argument.
    return r.registry().find("HLP_TJUR") ? r.call("HLP_TJUR", std::span<xb::Value>(none)) : xb::Value();
  });
  b.items.push_back(label(1, 2, "Jurnal:"));
  b.field(1, 16, "NRJUR", "@!", journal_rule, true, f1);
  b.shown(1, 23, [] { return "--> " + acct::pad(var_text("TJUR_DENUM"), 30); });
  b.items.push_back(label(2, 2, "Tip document:"));
  b.field(2, 16, "COD", "@!", code_rule, true);
  b.items.push_back(label(3, 2, "Cod model:"));
  b.field(3, 16, "MODEL", "!", model_rule, true);
  b.items.push_back(label(4, 2, "Denumire:"));
  b.field(4, 16, "DENUM", "", nullptr, false);
}

void partner_items(Builder& b) {
  const char* const labels[] = {"Emitent:", "Expeditor:", "Destinatar:"};
  const char* const fields[] = {"EMIT", "EXP", "DEST"};
  for (int i = 0; i < 3; ++i) {
    b.items.push_back(label(6 + i, 2, labels[i]));
    b.field(6 + i, 16, fields[i], "@!", partner_rule, false);
  }
}

void page_items(Builder& b) {
  b.items.push_back(label(6, 2, "Numar exemplare: "));
  b.field(6, 20, "NREX", "999", range(1, 999), false);
  b.items.push_back(label(8, 2, "Pagina:  - lungime:"));
  b.field(8, 22, "LUPG", "999", range(1, 999), false);
  b.items.push_back(label(8, 28, "- latime:"));
  b.field(8, 38, "LAPG", "999", range(1, 999), false);
  b.items.push_back(label(9, 2, "Text:    - lungime:"));
  b.field(9, 22, "LUTXT", "999", range(1, 999), false);
  b.items.push_back(label(9, 28, "- latime:"));
  b.field(9, 38, "LATXT", "999", range(1, 999), false);
  b.items.push_back(label(11, 22, "Pg.impare Pg.pare"));
  b.items.push_back(label(12, 2, "Margini: - sus:"));
  // The top margin closes the length check; the two left margins below close the width check for
  // odd and even pages.
  b.field(12, 22, "MSUS", "99", margin_rule(true), false);
  b.items.push_back(label(13, 11, "- jos:"));
  // The bottom and right margins are computed, not typed, so they are shown items under the
  // odd/even columns labelled on row 11.
  b.shown(13, 21, [] { return number_text("MJOS", 3); });
  b.items.push_back(label(14, 11, "- stinga:"));
  b.field(14, 22, "MSTI", "99", margin_rule(false), false);
  b.field(14, 32, "MSTP", "99", margin_rule(false), false);
  b.items.push_back(label(15, 11, "- dreapta:"));
  b.shown(15, 21, [] { return number_text("MDRI", 3); });
  b.shown(15, 31, [] { return number_text("MDRP", 3); });
}

}  // namespace

bool tdoc_key_exists(const std::string& key) {
  dbf::Table* t = types();
  if (!t) return false;
  // Order 1 is the key order NRJUR+COD+MODEL, and `keep` restores the table's position on return.
  acct::KeepPosition keep(t);
  (void)t->set_order(1);
  if (!t->seek(xb::Value(key), false).ok() || !t->found()) return false;
  // Walks through records with the same key, because a deleted record can come first. The first
  // live one gives true; a different key or end of file gives false. The key is padded 5+5+1, for
  // example "J1   FACTA".
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    const std::string k = acct::pad(acct::text(t, "NRJUR"), 5) + acct::pad(acct::text(t, "COD"), 5) +
                          acct::pad(acct::text(t, "MODEL"), 1);
    if (k != key) return false;
    if (!t->deleted()) return true;
  }
  return false;
}

Window tdoc_form(const std::string& op, const std::string& kind) {
  Builder b;
  b.op = op;
  // Sets the margins from the buffer before the shown items are first drawn.
  compute_margins();
  key_items(b);
  const bool format = kind == "format";
  if (format) page_items(b);
  else partner_items(b);
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  // Borders and title take four rows; one blank row under the last field.
  const int h = std::min((format ? 15 : 8) + 6, rows - 1), w = std::min(64, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  return H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, xb::Value(form_operation_word(op) + "TIP DOCUMENT"), {},
                        xb::Value::array(std::move(b.items)));
}

}  // namespace vd
