// The form "FUNCTIE DE CONTURI" of the stock account functions: warehouse,
// group and article type, then the four accounts of each accounting, each
// with its picker and the chart's title after "--> ".  The lookups of the
// warehouse and the group remember their records' counters, which the
// save compares under the related-record locks.
#include "documents/accounts/account.h"
#include "documents/accounts/account_internal.h"
#include "documents/accounts/cnts.h"
#include "framework/data/recbuf.h"
#include "platform/dbf/workareas.h"
#include "platform/console/console.h"
#include "reference/dict/dict.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd {

namespace {

using ref::Operation;
using ref::RefTable;
using namespace ref::detail;

constexpr int kFieldCol = 18;       // where the fields start
constexpr int kTitleCol = 31;       // "--> " + title
constexpr size_t kTitleWidth = 40;  // what fits of a title in the form

const char* const kAccountLabels[kStockAccountCount] = {"-Intrare/stoc:", "-Diferente:",    "-Iesire/venit:",
                                                        "-Descarcare:",   "-Intrare/stoc:", "-Decontare:",
                                                        "-Iesire/venit:", "-Descarcare:"};

std::string buffer_of(const std::string& field) { return buffer_text(cnts_ref(), field); }

// Seeks a key in order 1 of an open table and remembers the record found
// as the form's lookup of a related record: <ALIAS>_NB_UPD, _RECNO, _RKEY.
// An absent table finds nothing and remembers no record.
bool note_related(const std::string& alias, const std::string& key) {
  xb::Runtime& rt = xb::Runtime::current();
  const std::string prefix = upper(alias) + "_";
  dbf::Table* t = table_of(alias);
  uint32_t recno = 0;
  int counter = 0;
  if (t) {
    acct::KeepPosition keep(t);
    (void)t->set_order(1);
    if (t->seek(xb::Value(key), false).ok() && t->found() && !t->deleted()) {
      recno = t->recno();
      counter = nb_upd_of(t);
    }
  }
  rt.assign(prefix + "NB_UPD", xb::Value::num(counter));
  rt.assign(prefix + "RECNO", xb::Value::num(recno));
  rt.assign(prefix + "RKEY", xb::Value(key));
  return recno != 0;
}

bool chart_has(const std::string& account, std::string* title = nullptr) { return VF_CONT(account, title); }

xb::Value say(int row, int col, const std::string& text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

// "--> " and the title of the account the field holds (blank when empty
// or not in the chart).
xb::Value account_title(int row, const std::string& field) {
  xb::Value shown = native_block([field](xb::Runtime&, std::span<xb::Value>) {
    const std::string account = buffer_of(field);
    std::string title;
    std::string text;
    if (!acct::trim(account).empty() && chart_has(account, &title)) text = "--> " + acct::pad(title, kTitleWidth);
    return xb::Value(acct::pad(text, kTitleWidth + 4));
  });
  return xb::Value::array({xb::Value::num(row), xb::Value::num(kTitleCol), shown, xb::Value()});
}

// A post-validation from a rule giving the refusal ("" accepted).
xb::Value check(std::function<std::string(const std::string&)> rule) {
  return native_block([rule](xb::Runtime&, std::span<xb::Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    const std::string refusal = rule(v);
    return xb::Value(refusal.empty() || H_VALID(false, refusal));
  });
}

// An F1 action calling a picker by name (inert while it is not there).
xb::Value picker(std::string name, std::vector<xb::Value> args) {
  return native_block([name, args](xb::Runtime&, std::span<xb::Value>) { return call_named(name, args); });
}

std::string warehouse_rule(const std::string& v) {
  if (acct::trim(v).empty()) return "Gestiune vida !";
  return note_related("gest", acct::pad(v, 4)) ? "" : "Gestiune INEXISTENTA !";
}

// Without the groups' table a group cannot be checked; it is taken as
// typed, as the related-record lock skips it.
std::string group_rule(const std::string& v, bool adding) {
  if (!acct::trim(v).empty() && !note_related("grm", acct::pad(v, 6)) && table_of("grm"))
    return "Grupa de articole INEXISTENTA !";
  if (!adding) return "";
  dbf::Table* t = table_of("cnts");
  if (!t) return "";
  acct::KeepPosition keep(t);
  const RefTable& self = cnts_ref();
  return ref::ref_vf(self, self.buffer_key(self)) ? self.exists_text : "";
}

std::string type_rule(const std::string& v) {
  return !acct::trim(v).empty() && VF_DICT("Tip articol " + v) ? "" : "Tip articol INEXISTENT in DICTIONAR !";
}

std::string account_rule(const std::string& v) {
  return acct::trim(v).empty() || chart_has(v) ? "" : "Cont inexistent !";
}

struct FormBuilder {
  const std::string op;
  xb::Array items;

  bool editing() const { return op == "A" || op == "E"; }

  // A field of the buffer: editable by operation (key fields only when
  // adding), with the status that makes the form visit it.
  xb::Value field(int row, const std::string& name, const std::string& picture, xb::Value post, xb::Value f1,
                  bool key, bool must_visit) {
    xb::Value f = GETNEW(row, kFieldCol, variable_block(buffer_name("cnts", name)), get_field_name(name), picture,
                         {}, std::move(post), "", std::move(f1));
    int status = kLocked;
    if (op == "A") status = must_visit ? kNotValidated : kValidated;
    else if (op == "E" && !key) status = kValidated;
    f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status);
    make_private(get_field_name(name), f);
    items.push_back(f);
    return f;
  }

  void key_fields() {
    const bool adding = op == "A";
    items.push_back(say(1, 2, "Gestiunea:"));
    xb::Value group_ref = xb::Value::array({xb::Value()});
    xb::Value gest_post = native_block([group_ref](xb::Runtime&, std::span<xb::Value> a) {
      const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
      const std::string refusal = warehouse_rule(v);
      if (!refusal.empty()) return xb::Value(H_VALID(false, refusal));
      // The pair is checked on the group; a warehouse changed afterwards
      // checks it again.
      const xb::Value group = group_ref.arr()[0];
      if (is_field(group)) X_REVALID({group});
      return xb::Value(true);
    });
    field(1, "GEST", "@!", gest_post, picker("HLP_GEST", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20),
                                                          xb::Value(false)}), true, true);
    items.push_back(say(2, 2, "Grupa:"));
    group_ref.arr()[0] = field(2, "GRUPA", "@!", check([adding](const std::string& v) { return group_rule(v, adding); }),
                               picker("HLP_GRM", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20),
                                                  xb::Value(false)}), true, true);
    items.push_back(say(3, 2, "Tip articol:"));
    xb::Value type_block = native_block([](xb::Runtime&, std::span<xb::Value> a) { return a.empty() ? xb::Value() : a[0]; });
    field(3, "TIP", "@!", check(type_rule),
          picker("HELP_DICT", {xb::Value::array({xb::Value::num(5), xb::Value(), xb::Value::num(19), type_block,
                                                 xb::Value("Tip articol "), xb::Value(), xb::Value(true)})}),
          false, true);
  }

  void account_fields() {
    items.push_back(say(5, 2, "CONTURI in contabilitatea financiara:"));
    items.push_back(say(11, 2, "CONTURI in contabilitatea de gestiune:"));
    for (size_t i = 0; i < kStockAccountCount; ++i) {
      const int row = static_cast<int>(i < 4 ? 6 + i : 8 + i);
      const std::string name = kStockAccountFields[i];
      items.push_back(say(row, 3, kAccountLabels[i]));
      xb::Value title = account_title(row, name);
      xb::Value post = check([title](const std::string& v) {
        std::string refusal = account_rule(v);
        X_REFRESH({title});
        return refusal;
      });
      field(row, name, "@!", post, picker("HLP_CONT", {xb::Value::num(5), xb::Value::num(2), xb::Value::num(20),
                                                       xb::Value(false)}), false, false);
      items.push_back(title);
    }
  }
};

}  // namespace

Window cnts_gets(Operation& op) {
  const RefTable& t = *op.table;
  FormBuilder b{op.op, {}};
  b.key_fields();
  b.account_fields();
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  const int h = std::min(t.form_rows, rows - 1), w = std::min(t.form_cols, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  return H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, xb::Value(form_operation_word(op.op) + t.entity), {},
                        xb::Value::array(std::move(b.items)));
}

void cnts_after_init(Operation& op) {
  if (op.sub != "o") return;
  dbf::Table* t = table_of("cnts");
  if (!t || t->eof()) return;
  xb::Runtime& rt = xb::Runtime::current();
  (void)recbuf_read(rt, "cnts");
  set_buffer(cnts_ref(), "NB_UPD", xb::Value::num(0));
  note_related("gest", acct::pad(buffer_of("GEST"), 4));
  note_related("grm", acct::pad(buffer_of("GRUPA"), 6));
}

}  // namespace vd
