// Firms beyond the common table shape: the next code proposed for a new
// firm and the copy of the current one, the bank-account and observation
// pages, the web page, the lookup by fiscal code (VF_FIRC), the F3 check
// of the company's status through the general command HCIF, the persons
// of the firm and its envelope (FIRM_PLIC).
#include <map>
#include <memory>

#include "framework/session/access.h"
#include "framework/commands/gcmd.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "platform/dbf/workareas.h"
#include "ui/browse/browse.h"
#include "platform/console/keys.h"
#include "reference/dict/dict.h"
#include "reference/partners/firm_accounts.h"
#include "reference/partners/plic.h"
#include "reference/pattern/ref_checks.h"
#include "reference/pattern/ref_layouts.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/pattern/refscreens.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::ref::firm {

bool FIRM_B123();

namespace {

using namespace detail;
using screens::set_buffered;

constexpr int kF3 = -2;  // the console's code of F3 (F2 is -1)

std::string trimmed(dbf::Table* t, const char* field) { return xb::text::trim(text_of(t, field)); }

dbf::Table* current_firm() {
  dbf::Table* f = table_of("firm");
  return f && !f->eof() && !f->bof() && !f->deleted() && f->recno() > 0 ? f : nullptr;
}

// --- New firm and copy ---------------------------------------------------------------------

// A copy starts from the current firm without its registered office and
// observations (and keeps its code, which must be changed to save);
// otherwise the next code is proposed.
void init_new(Operation& op) {
  if (op.sub == "o" && current_firm()) {
    ref_read(*op.table);
    for (const char* f : {"ADRS1", "ADRS2"}) set_buffered("firm", f, xb::Value(std::string()));
    set_buffered("firm", "OBS", xb::Value(std::string()));
    set_buffered("firm", "NB_UPD", xb::Value::num(0));
    return;
  }
  const std::string code = screens::next_code(table_of("firm"), "COD");
  if (!code.empty()) set_buffered("firm", "COD", xb::Value(padr(code, 7)));
}

// --- Pages ------------------------------------------------------------------------------------

// The rows every page shows first, shown only on the other pages.
std::vector<FormItem> heading_rows(const RefTable& t) {
  std::vector<FormItem> out;
  for (FormItem f : t.form)
    if (f.row <= 7) {
      f.editable = Editable::kNever;
      f.required = false;
      out.push_back(f);
    }
  return out;
}

xb::Value currency_check() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    if (rtrim(v).empty() || !catalogued("dict")) return xb::Value(true);
    return xb::Value(H_VALID(VF_DICT(padr("Moneda", 12) + rtrim(v)), "Moneda inexistenta!"));
  });
}

// Page B: one row per account the table has (n from 1 to 4), the VAT
// account under it when the table has that field too.
RefTable bank_page(const RefTable& t) {
  RefTable p = t;
  p.gets = nullptr;
  p.form = heading_rows(t);
  p.form.push_back(form_item(9, 1, "Banca                               Cont /Cont TVA                 Moneda", ""));
  int row = 10;
  for (int n = 1; n <= 4; ++n, row += 2) {
    using P = AccountPart;
    FormItem bank = form_item(row, 1, std::to_string(n) + ".", account_field(P::kBank, n));
    FormItem account = checked(form_item(row, 40, "", account_field(P::kAccount, n), "@!"), checks::iban());
    FormItem currency = checked(form_item(row, 70, "", account_field(P::kCurrency, n), "@!"), currency_check(),
                                checks::dictionary("Moneda      "));
    FormItem vat = checked(form_item(row + 1, 40, "", account_field(P::kVat, n), "@!"), checks::iban());
    const std::pair<FormItem*, P> parts[] = {{&bank, P::kBank}, {&account, P::kAccount},
                                             {&currency, P::kCurrency}, {&vat, P::kVat}};
    for (auto [f, part] : parts) {
      f->optional = true;
      // The further accounts are edited in the buffer's arrays.
      if (n > 1) f->data = account_slot_block(part, n);
      p.form.push_back(*f);
    }
  }
  p.form_rows = 100;  // the screen's height, no supplementary fields
  p.memo_field.clear();
  return p;
}

// Page O: the observations under the heading rows; its edit is the memo
// window alone (read_page below).
RefTable observations_page(const RefTable& t) {
  RefTable p = t;
  p.gets = nullptr;
  p.form = heading_rows(t);
  p.form.push_back(form_item(9, 1, "Observatii:", ""));
  p.memo_field.clear();
  p.form_rows = 100;
  return p;
}

// The edit of page O goes straight to the memo window, then to the save
// question; the other pages are read with the firm's checks.
std::function<bool(Operation&, const Window&)> read_page(std::function<bool(Operation&, const Window&)> read) {
  return [read](Operation& op, const Window& form) {
    if (op.sub != "O") {
      if (read) return read(op, form);
      const xb::Value r = H_READ(form).deref();
      return r.is_logical() && r.logical();
    }
    memo_window("firm", "OBS");
    return true;
  };
}

// The pages' tables, one per page of each kept firm table, live as long
// as the program: the checks of forms still open point at them.
const RefTable& page_table(const std::string& page, const RefTable& t) {
  static std::map<std::pair<const RefTable*, std::string>, std::unique_ptr<RefTable>> pages;
  std::unique_ptr<RefTable>& p = pages[{&t, page}];
  if (!p) {
    RefTable main = t;
    main.gets = nullptr;
    p = std::make_unique<RefTable>(page == "B" ? bank_page(main) : page == "O" ? observations_page(main) : main);
  }
  return *p;
}

bool lhcif();
void check_firm(const xb::Value& code, const xb::Value& fiscal);

// The firm's forms: F3 checks the firm of the buffer (a new one by its
// fiscal code only).
Window gets(Operation& op) {
  Operation here = op;
  here.table = &page_table(op.sub == "B" || op.sub == "O" ? op.sub : "F", *op.table);
  Window form = ref_gets(here);
  if (lhcif()) {
    const bool adding = op.op == "A";
    kind::set_func_key_action(form, kF3, "F3         - Verificare firma",
                              native_block([adding](xb::Runtime&, std::span<xb::Value>) {
                                check_firm(adding ? xb::Value(std::string()) : screens::buffered("firm", "COD"),
                                           screens::buffered("firm", "COD1"));
                                return xb::Value(true);
                              }));
  }
  return form;
}

// --- F3, persons, envelope -------------------------------------------------------------------

bool lhcif() { return rt().var("HCIF_CIF") != nullptr && rt().var("HCIF_DATA") != nullptr; }

// F3: the company-status command on the firm (its result is not used).
void check_firm(const xb::Value& code, const xb::Value& fiscal) {
  if (!lhcif()) return;
  rt().assign("HCIF_COD", code);
  rt().assign("HCIF_CIF", fiscal);
  std::string result;
  (void)GCMD_EXEC("HCIF", "", result);
  rt().assign("HCIF_COD", xb::Value(std::string()));
  rt().assign("HCIF_CIF", xb::Value(std::string()));
}

xb::Value f3_on_browse() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    dbf::Table* f = current_firm();
    if (!f) return xb::Value(H_BEEPERR());
    check_firm(field_of(f, "COD"), field_of(f, "COD1"));
    return xb::Value(true);
  });
}

// The browse's F3 key and the bar's items for the firm's persons.
std::vector<xb::Value> browse_extras(const RefTable&, const Window& browse) {
  if (lhcif()) kind::set_func_key_action(browse, kF3, "F3         - Verificare firma", f3_on_browse());
  std::vector<xb::Value> items;
  if (catalogued("per"))
    items.push_back(H_NEWBCMD("Persoane", native_block([](xb::Runtime&, std::span<xb::Value>) {
                                if (current_firm()) (void)call_named("OP_PER", {xb::Value("firm")});
                                return xb::Value(true);
                              })));
  return items;
}

// The firm's page, or its web page opened ("W"; a beep without one).
bool view_page(const RefTable& t, const std::string& page) {
  if (page != "W") return ref_view(t, page);
  dbf::Table* f = current_firm();
  const std::string web = f ? trimmed(f, "WEB") : std::string();
  if (web.empty()) return H_BEEPERR();
  if (!function_available("X_WWWRUND")) return false;
  (void)call_named("X_WWWRUND", {xb::Value(web)});
  return true;
}

// The bar's view, edit and add pull-downs: the firm's pages, and the new
// firm created or copied from the current one.
xb::Value pulldown(const RefTable& t, size_t item) {
  struct Line {
    const char* text;
    const char* page;
    bool banks_only;
  };
  static const std::vector<Line> views = {{"Vizualizare Firma     ", "F", false},
                                          {"Vizualizare Observatii", "O", false},
                                          {"Conturi la banci", "B", true},
                                          {"Pagina web            ", "W", false}};
  static const std::vector<Line> edits = {{"Modificare Firma     ", "F", false},
                                          {"Modificare Observatii", "O", false},
                                          {"Conturi la banci", "B", true}};
  xb::Array items;
  if (item == 2) {
    items.push_back(H_NEWPCMD("Creare", record_item(t, ref_add, false, "r")));
    items.push_back(H_NEWPCMD("Copiere", record_item(t, ref_add, true, "o")));
    return xb::Value::array(std::move(items));
  }
  if (item > 1) return xb::Value();
  for (const Line& l : item == 0 ? views : edits)
    if (!l.banks_only || FIRM_B123())
      items.push_back(H_NEWPCMD(l.text, record_item(t, item == 0 ? view_page : ref_edit, true, l.page)));
  return xb::Value::array(std::move(items));
}

// The reports program's browse of its user file P5 may correct the firm
// it names from the picker.
bool from_p5_browse(const Window& caller) {
  if (!reports_program() || !caller || caller.kind() != 'f') return false;
  const xb::Value& params = caller.slot(W_PARAMS).deref();
  if (!params.is_array() || params.arr().size() < FP_AREA) return false;
  const xb::Value& area = params.arr()[FP_AREA - 1].deref();
  const std::string alias = area.is_number() ? dbf::WorkAreas::of(rt()).alias(xb::to_int(area.n()))
                            : area.is_string() ? area.str() : std::string();
  return upper(xb::text::trim(alias)) == "P5";
}

// Order 4 is the fiscal code's only when its key is COD1 alone.
bool fiscal_code_order(dbf::Table* f) {
  const std::string key = f && f->order_count() >= 4 ? upper(xb::text::trim(f->order_info(4).key)) : std::string();
  return key.rfind("COD1", 0) == 0 &&
         (key.size() == 4 || !(std::isalnum(static_cast<unsigned char>(key[4])) || key[4] == '_'));
}

// "Fereastra": the layouts by code, by fiscal code and of the codes, and
// with supplementary fields theirs; only the first without the
// fiscal-code order.
BrowseLayout layout(std::string text, std::vector<Column> columns) {
  BrowseLayout l;
  l.text = std::move(text);
  l.columns = std::move(columns);
  return l;
}

std::vector<BrowseLayout> layouts(const RefTable& t) {
  std::vector<BrowseLayout> out{layout("Cod       ", t.columns)};
  if (!fiscal_code_order(table_of("firm")) || t.columns.size() < 4) return out;
  const Column& code = t.columns[0];
  const Column& name = t.columns[1];
  const Column& type = t.columns[2];
  const Column& locality = t.columns[3];
  const Column fiscal = column("   Cod fiscal  ", "COD1", Filter::kCode, 4);
  out.push_back(layout("Cod fiscal", {fiscal, name, code, locality}));
  out.push_back(layout("Coduri    ", {code, type, fiscal, column("  Nr.Reg.Com.  ", "COD2"), column("Cont creanta", "CONTDB"),
                                      column("Cont datorie", "CONTCR")}));
  if (has_supplementary(t)) {
    BrowseLayout supl = layout("Campuri suplimentare", {code, name, fiscal, locality, type});
    supl.supplementary = true;
    supl.drop_first = {4, 3, 2, 1};  // the type first, then locality, fiscal code, name
    out.push_back(supl);
  }
  return out;
}

RefTable firms() {
  RefTable t = screens::kept("FIRM");
  auto init = t.after_init;
  t.after_init = [init](Operation& op) {
    if (init) init(op);
    init_new(op);
  };
  t.after_fill = [](const RefTable&) { accounts_into_arrays(); };
  t.before_store = [](const RefTable&) { arrays_into_accounts(); };
  t.buffer_variables = account_arrays();
  t.gets = gets;
  t.read_form = read_page(t.read_form);
  t.extra_items = browse_extras;
  t.browse = [](const RefTable& table, const std::string& op) { return ref_all_layouts(table, op, layouts(table)); };
  t.item_pulldown = pulldown;
  t.picker_more_columns = screens::hlp_columns(
      "FIRME", {{"codfiscal", column("   Cod fiscal  ", "COD1")}, {"localitate", column("     Localitate     ", "LOCALITATE")}});
  t.picker_columns.resize(2);  // code and short name; the rest by the parameter
  t.picker_edits = true;
  t.picker_copy_text = "Alt C      - Copiere firma";
  t.picker_page_edits = {{con::alt_key('N'), "Alt N      - Modificare firma -observatii", "O"}};
  t.picker_edits_elsewhere = from_p5_browse;
  t.picker_needs = {"loc", "jud", "tari"};
  t.picker_menu_help = "F10        - Meniu ";
  t.picker_keys = [](const Window& picker) {
    if (lhcif()) kind::set_func_key_action(picker, kF3, "F3         - Verificare firma", f3_on_browse());
  };
  return t;
}

}  // namespace

// VF_FIRC: the firm whose fiscal code begins with the value, by order 4
// when it is the fiscal code's, else by a scan.
bool VF_FIRC(const std::string& fiscal, xb::Value* name, xb::Value* nb_upd) {
  dbf::Table* f = table_of("firm");
  if (name) *name = xb::Value(std::string(30, ' '));
  if (nb_upd) *nb_upd = xb::Value::num(0);
  if (!f || rtrim(fiscal).empty()) return false;
  const uint32_t at = f->recno();
  const int order = f->order();
  const std::string want = rtrim(fiscal);
  bool found = false;
  const bool by_order = fiscal_code_order(f);
  if (by_order && f->set_order(4).ok()) {
    found = f->seek(xb::Value(want), false).ok() && f->found() && !f->deleted() &&
            text_of(f, "COD1").rfind(want, 0) == 0;
  } else {
    (void)f->set_order(0);
    for (dbf::Status s = f->go_top(); s.ok() && !f->eof(); s = f->skip(1))
      if (!f->deleted() && text_of(f, "COD1").rfind(want, 0) == 0) {
        found = true;
        break;
      }
  }
  const uint32_t hit = f->recno();
  if (found) {
    if (name) *name = field_of(f, "INITIALE");
    if (nb_upd) *nb_upd = xb::Value::num(nb_upd_of(f));
  }
  // The firm found stays current, in the order the caller had.
  (void)f->set_order(order);
  (void)f->go_to(found ? hit : at);
  return found;
}

// FIRM_B123: the table has a further account (BANCA, CONT and MONEDA with
// one digit from 2 to 4).
bool FIRM_B123() {
  dbf::Table* f = table_of("firm");
  if (!f) return false;
  for (const char* d : {"2", "3", "4"})
    if (f->field_index(std::string("BANCA") + d) >= 0 && f->field_index(std::string("CONT") + d) >= 0 &&
        f->field_index(std::string("MONEDA") + d) >= 0)
      return true;
  return false;
}

// FIRM_PLIC: the envelope of the current firm, to its postal address or,
// without one, to its registered office.
bool FIRM_PLIC() {
  dbf::Table* f = current_firm();
  if (!f) return false;
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", xb::Value("ADDPLIC"));
  if (!select_alias("firm") || !X_ACCESTEST("ADDPLIC")) return false;
  // Without an envelope table there is nothing to add to: no envelope,
  // and the program goes on.
  if (!catalogued("plic")) return false;
  AliasGuard loc({"loc"}, "S");
  AliasGuard plic({"plic"}, "E");
  if (!plic.ok()) return false;
  const bool postal = !trimmed(f, "ADRP1").empty();
  plic::Envelope e;
  e.initiale = trimmed(f, "INITIALE");
  e.codpostal = trimmed(f, "CODPOSTAL");
  e.localitate = trimmed(f, "LOCALITATE");
  e.adr1 = trimmed(f, postal ? "ADRP1" : "ADRS1");
  e.adr2 = trimmed(f, postal ? "ADRP2" : "ADRS2");
  return plic::append(e);
}

namespace {

xb::Value s_VF_FIRC(xb::Args& a) {
  xb::Value name, nb_upd;
  const bool found = VF_FIRC(a.str(1, ""), &name, &nb_upd);
  a.set_ref(2, name);
  a.set_ref(3, nb_upd);
  return xb::Value(found);
}
xb::Value s_FIRM_B123(xb::Args&) { return xb::Value(FIRM_B123()); }
xb::Value s_FIRM_LHCIF(xb::Args&) { return xb::Value(lhcif()); }
xb::Value s_FIRM_PLIC(xb::Args&) { return xb::Value(FIRM_PLIC()); }

// A picker's coordinate argument (none when not a number).
std::optional<int> number_arg(xb::Args& a, size_t i) {
  return a[i].deref().is_number() ? std::optional<int>(xb::to_int(a[i].deref().n())) : std::nullopt;
}

// HLP_FIRC: the firm picker by fiscal code, typing the fiscal code back.
// Its table lives as long as the program, one per kept firm table.
const RefTable& by_fiscal_code(const RefTable& t) {
  static std::map<const RefTable*, std::unique_ptr<RefTable>> pickers;
  std::unique_ptr<RefTable>& p = pickers[&t];
  if (!p) {
    p = std::make_unique<RefTable>(t);
    p->key_field = "COD1";
    p->picker_order = 4;
    p->picker_columns = {column("   Cod fiscal  ", "COD1", Filter::kCode, 4),
                         column("           Initiale           ", "INITIALE", Filter::kName, 2),
                         column("     Localitate     ", "LOCALITATE")};
    p->picker_more_columns = nullptr;
    p->picker_edits = true;
    p->picker_copy_text = "Alt C      - Creare firma";
    p->picker_page_edits.clear();
    p->picker_edits_elsewhere = nullptr;
    p->operations_table = &t;
  }
  return *p;
}

xb::Value s_HLP_FIRC(xb::Args& a) {
  const RefTable* t = find_reference_table("FIRM");
  if (!t) return xb::Value(false);
  return xb::Value(ref_hlp(by_fiscal_code(*t), number_arg(a, 1), number_arg(a, 2), number_arg(a, 3), a[4].deref()));
}

// HLP_FIRM: the common picker; its F3 checks the firm as of dDate (the
// sixth argument), the company-status variables emptied afterwards.
xb::Value s_HLP_FIRM(xb::Args& a) {
  const RefTable* t = find_reference_table("FIRM");
  if (!t) return xb::Value(false);
  const bool status = lhcif();
  if (status) rt().assign("HCIF_DATA", a[6].deref().is_date() ? a[6].deref() : xb::Value(xb::Date()));
  const bool chosen = ref_hlp(*t, number_arg(a, 1), number_arg(a, 2), number_arg(a, 3), a[4].deref(), a.str(5, ""));
  if (status)
    for (const char* v : {"HCIF_DATA", "HCIF_CIF"}) rt().assign(v, xb::Value(std::string()));
  return xb::Value(chosen);
}

// FIRM_VIEW("W") opens the firm's web page; the other pages are the
// common view's.
xb::Value s_FIRM_VIEW(xb::Args& a) {
  const RefTable* t = find_reference_table("FIRM");
  return xb::Value(t && view_page(*t, upper(a.str(1, ""))));
}

}  // namespace

}  // namespace vd::ref::firm

namespace vd {

namespace {

// FIRM_INS() -> .T. (.F. after a beep): the Ins key of the firms' browse or picker running
// now (the name column's switch between order and containment); a beep
// where the window has none.
xb::Value s_FIRM_INS(xb::Args&) {
  const xb::Value* current = xb::Runtime::current().var("X_WFILE");
  Window w = current ? Window::from(current->deref()) : Window();
  if (!w) w = H_ACTWINDOW();
  xb::Value key;
  if (!w || !find_key_in(w.func_keys(), con::K_INS, &key)) return xb::Value(H_BEEPKEY());
  (void)run_key_action(key);
  return xb::Value(true);
}

}  // namespace

XB_REGISTRATION void register_firm_functions(xb::Registry& r) {
  r.add("FIRM_INS", s_FIRM_INS);
  ref::add_reference_table(r, ref::firm::firms());
  r.add("VF_FIRC", ref::firm::s_VF_FIRC);
  r.add("FIRM_B123", ref::firm::s_FIRM_B123);
  r.add("FIRM_LHCIF", ref::firm::s_FIRM_LHCIF);
  r.add("FIRM_PLIC", ref::firm::s_FIRM_PLIC);
  r.add("HLP_FIRC", ref::firm::s_HLP_FIRC);
  // The partners' own card and pick list take the place of the pattern's.
  r.replace("FIRM_VIEW", ref::firm::s_FIRM_VIEW);
  r.replace("HLP_FIRM", ref::firm::s_HLP_FIRM);
}

}  // namespace vd
