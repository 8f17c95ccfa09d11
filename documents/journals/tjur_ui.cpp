// Journal types on the reference-table component: browse, form, listing
// and pick list, with the hierarchy's own rules for the form fields and
// its own save protocols.
#include "documents/accounts/account.h"
#include "documents/accounts/account_internal.h"
#include "documents/journals/tjur.h"
#include "framework/data/recbuf.h"
#include "framework/session/xparam.h"
#include "reference/dict/dict.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/pattern/valid.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "framework/session/vsolbeg.h"

namespace vd {

namespace {

using namespace ref;
using ref::detail::buffer_text;
using ref::detail::set_buffer;


// The account field is used only when both partner-card revaluations are
// of type 2; read once per run.
bool revaluation_accounts() {
  // Cached in a function-local optional; the default "1" makes a missing REEV_TIP count as not
  // type 2.
  static std::optional<bool> answer;
  if (!answer) {
    auto two = [](const char* section) {
      xb::Value v = XPARAM_V(section, "REEV_TIP", xb::Value("1"));
      // Only the trimmed first character is tested, so " 2" and "21" both count, while a
      // non-string value never does.
      return v.is_string() && acct::starts_with(acct::trim(v.str()), "2");
    };
    answer = two("FISE_CLIENTI") && two("FISE_FURNIZORI");
  }
  return *answer;
}

// The TJUR table must already be kept in the reference-table component, because the looked-up
// pointer is dereferenced without a check.
const RefTable& self() { return *find_reference_table("TJUR"); }

JournalValues buffer_values() {
  const RefTable& t = self();
  return {buffer_text(t, "NRJUR"), buffer_text(t, "DENUM"), buffer_text(t, "CONTBANCA"),
          buffer_text(t, "CONT"),  buffer_text(t, "MONEDA"), buffer_text(t, "APLIC")};
}

// The form-only fields from the application letters.
void split_aplic(Operation&) {
  const RefTable& t = self();
  const std::string aplic = acct::trim(buffer_text(t, "APLIC"));
  const std::string own = application_code();
  std::string lines[2];
  int listed = 0;
  for (char c : aplic) {
    if (std::string(1, c) == own || c == 'C') continue;
    std::string& line = lines[listed++ < 4 ? 0 : 1];
    line += (line.empty() ? "" : ", ") + tjur_app_name(std::string(1, c));
  }
  nl::make_private("TJUR_APLL", xb::Value(aplic.find(own) != std::string::npos ? "D" : "N"));
  nl::make_private("TJUR_APLC", xb::Value(aplic.find('C') != std::string::npos ? "D" : "N"));
  nl::make_private("TJUR_APL1", xb::Value(lines[0]));
  nl::make_private("TJUR_APL2", xb::Value(lines[1]));
}

void init_buffer(Operation& op) {
  const RefTable& t = self();
  set_buffer(t, "CONT", xb::Value(X_CONTINIT()));
  set_buffer(t, "REZ", xb::Value("N"));
  split_aplic(op);
  // Set after split_aplic, which gives "N" for the blank APLIC, so a new type belongs to the
  // running application by default.
  nl::make_private("TJUR_APLL", xb::Value("D"));
}

void join_aplic(Operation&) {
  const RefTable& t = self();
  const std::string own = application_code();
  // APLIC is rebuilt from the form's APLL and APLC answers, and own[0] needs a non-empty
  // application code.
  set_buffer(t, "APLIC", xb::Value(tjur_write_aplic(buffer_text(t, "APLIC"), own[0], buffer_text(t, "APLL") == "D",
                                                    buffer_text(t, "APLC") == "D")));
}

void set_open(const char* field, bool open) {
  xb::Value* f = xb::Runtime::current().var(get_field_name(field));
  if (!f || !is_field(f->deref())) return;
  // G_CARGO and GC_STATUS are 1-based, hence the -1; an open field gets kValidated and a closed
  // one kLocked.
  f->deref().arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(open ? kValidated : kLocked);
}

// Which of the fields after the code are open for this code; closed ones
// are emptied (the account reset).
void open_fields(const std::string& code) {
  const RefTable& t = self();
  // Only a last-level code opens anything; CONTBANCA also needs a key starting with "MIB", and
  // CONT needs both revaluations of type 2.
  const bool last = TJUR_UNIVEL(code);
  const bool bank = last && acct::starts_with(tjur_key(code), "MIB");
  const bool account = last && revaluation_accounts();
  set_open("CONTBANCA", bank);
  set_open("CONT", account);
  set_open("MONEDA", last);
  // Closed fields are reset so that no value left from an earlier code is saved.
  if (!bank) set_buffer(t, "CONTBANCA", xb::Value(std::string()));
  if (!account) set_buffer(t, "CONT", xb::Value(X_CONTINIT()));
  if (!last) set_buffer(t, "MONEDA", xb::Value(std::string()));
}

xb::Value check(std::function<std::string(const std::string&)> rule) {
  // A missing or non-string argument is checked as "". An empty refusal passes, and otherwise the
  // result is what H_VALID gives for a false condition with the refusal.
  return native_block([rule](xb::Runtime&, std::span<xb::Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    const std::string refusal = rule(v);
    return xb::Value(refusal.empty() || H_VALID(false, refusal));
  });
}

std::string code_rule(const std::string& code) {
  std::string refusal = tjur_code_refusal(code, false);
  // Fields are opened or closed only for an accepted code, so they follow the code as it is typed.
  if (refusal.empty()) open_fields(code);
  return refusal;
}

std::string bank_rule(const std::string& bank) {
  std::string err;
  // Only texts that start with a letter get the IBAN check, after trimming; for example, "123"
  // passes unchecked.
  if (bank.empty() || !std::isalpha(static_cast<unsigned char>(bank[0])) || H_VERIFIBAN(acct::trim(bank), &err))
    return "";
  return err + " !";
}

std::string account_rule(const std::string& account) {
  return acct::trim(account).empty() || VF_CONT(account) ? "" : "Cont inexistent!";
}

std::string currency_rule(const std::string& currency) {
  // The currency is looked up untrimmed, under the fixed "Moneda" dictionary prefix.
  return acct::trim(currency).empty() || VF_DICT("Moneda      " + currency) ? "" : "Moneda inexistenta!";
}

std::string yes_no(const std::string& v) { return v == "D" || v == "N" ? "" : "Eronat ! Tastati: D,N !"; }

// The form: the component's, with the open fields of the code's level.
Window form(Operation& op) {
  // The copy is static so the table the inner operation points at outlives this call. Clearing
  // gets makes ref_gets build the generic form instead of calling back here.
  static RefTable plain;
  plain = *op.table;
  plain.gets = nullptr;
  Operation inner = op;
  inner.table = &plain;
  Window w = ref_gets(inner);
  // On edit the fields follow the stored code; on add all three stay closed until code_rule
  // accepts a code.
  if (op.op == "E" || op.op == "A") {
    const std::string code = buffer_text(self(), "NRJUR");
    if (op.op == "E") open_fields(code);
    else for (const char* f : {"CONTBANCA", "CONT", "MONEDA"}) set_open(f, false);
  }
  return w;
}

void save(Operation& op) {
  std::string refusal;
  if (op.op == "D") {
    // The "0" prefix turns an empty NB_UPD into 0 rather than a std::stoi exception; for example,
    // " 12" becomes "012", which is read as 12.
    refusal = tjur_delete(std::stoi("0" + acct::trim(buffer_text(self(), "NB_UPD"))));
  } else {
    // APLIC is rebuilt before the values are read, so the saved letters include the form's
    // answers.
    join_aplic(op);
    JournalValues j = buffer_values();
    refusal = op.op == "A" ? tjur_save_add(j) : tjur_save_edit(j, ref::detail::buffer_int(self(), "NB_UPD"));
  }
  if (!refusal.empty()) ref::detail::refuse(refusal);
}

std::string delete_refusal(Operation&) {
  // Types marked reserved by REZ1 or REZ2 cannot be deleted.
  return TJUR_REZ1() || TJUR_REZ2() ? "Tip jurnalul este rezervat. STERGERE ABANDONATA !" : "";
}

xb::Value letter_in_aplic(char letter) {
  // Reads the current tjur record, so each browse row shows "D" or "N" for the letter.
  return xb::Value(acct::text(acct::table("tjur"), "APLIC").find(letter) != std::string::npos ? "D" : "N");
}

}  // namespace

RefTable tjur_table() {
  const std::string own = application_code();
  const std::string name = tjur_app_name(own);
  RefTable t;
  t.code = "TJUR";
  t.alias = "tjur";
  t.key_field = "NRJUR";
  t.title = "Tipuri de jurnale";
  t.entity = "TIP JURNAL";
  t.entity_word = "Jurnal";
  t.exists_text = "Jurnal EXISTENT !";
  t.empty_key_text = "Cod jurnal vid !";
  t.used_word = "existent";
  t.also_open = {"apl", "tdoc"};
  t.also_open_catalogued = {"cont", "dict"};
  t.form_rows = 19;
  t.form_cols = 64;
  FormItem key = key_item(1, 2, "Cod jurnal  :", "NRJUR", "@!", check(code_rule));
  FormItem account = form_item(4, 2, "Cont        :", "CONT", "@!", Editable::kAlways, check(account_rule));
  // Calls HLP_CONT when it is registered and otherwise returns an empty value.
  account.f1 = native_block([](xb::Runtime& r, std::span<xb::Value>) {
    std::vector<xb::Value> none;
    return r.registry().find("HLP_CONT") ? r.call("HLP_CONT", std::span<xb::Value>(none)) : xb::Value();
  });
  t.form = {key,
            name_item(2, 2, "Denumire    :", "DENUM"),
            form_item(3, 2, "Cont banca  :", "CONTBANCA", "@!", Editable::kAlways, check(bank_rule)),
            account,
            form_item(5, 2, "Moneda      :", "MONEDA", "@!", Editable::kAlways, check(currency_rule)),
            form_item(7, 2, "Tip " + name + ":", "APLL", "!", Editable::kAlways, check(yes_no))};
  // In application C the own-application row already covers letter C, so the accounting row is
  // left out, as is the VPLAX column.
  if (own != "C") t.form.push_back(form_item(8, 2, "Tip contabil:", "APLC", "!", Editable::kAlways, check(yes_no)));
  t.form.push_back(form_item(9, 2, "Alte apl.   :", "APL1", "", Editable::kNever));
  t.form.push_back(form_item(10, 16, "", "APL2", "", Editable::kNever));
  t.form.push_back(form_item(12, 2, "Sursa       :", "ICATFIS", "", Editable::kNever));
  t.form.push_back(form_item(13, 2, "Aplicatia:", "IAPLCOD", "", Editable::kNever));
  t.form.push_back(form_item(13, 16, "-->", "IAPLNAM", "", Editable::kNever));
  t.form.push_back(form_item(14, 2, "Rezervat    :", "REZ", "", Editable::kNever));
  t.columns = {column("Jurn.", "NRJUR", Filter::kCode, 1),
               column("           Denumire           ", "DENUM", Filter::kName),
               column("Cont Banca                   ", "CONTBANCA", Filter::kCode),
               column(acct::pad(name, 5), "", Filter::kNone, 0, [own] { return letter_in_aplic(own[0]); })};
  if (own != "C") t.columns.push_back(column("VPLAX", "", Filter::kNone, 0, [] { return letter_in_aplic('C'); }));
  t.print_columns = {
      print_column("Jurn.", "NRJUR"),
      print_column("           Denumire           ", "DENUM"),
      print_column("Cont Banca                   ", "CONTBANCA"),
      print_column("   Cont    ", "CONT"),
      print_column("Moneda", "MONEDA"),
      print_column("Aplicatii ", "APLIC"),
      print_column("Rezervat", "", 0, [] { return xb::Value(TJUR_REZ1() || TJUR_REZ2() ? "DA" : "NU"); })};
  t.picker_columns = {column("Jurn.", "NRJUR", Filter::kCode, 1),
                      column("           Denumire           ", "DENUM", Filter::kName)};
  t.view_key_word = "jurnal";
  // after_init fills a new buffer, after_read derives the form-only fields, gets builds the form,
  // save writes or deletes, and refusal blocks deleting reserved types.
  t.after_init = init_buffer;
  t.after_read = split_aplic;
  t.gets = form;
  t.save = save;
  t.refusal = delete_refusal;
  return t;
}

}  // namespace vd
