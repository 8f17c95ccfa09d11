// The pick lists of return lines: HLP_FACRR over the client's earlier
// lines gathered in FACRR, HLP_FACRRET over the lines of the invoice a
// return refers to.  The chosen line becomes the FACR_ buffer's return line.
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "issues/facr/facr_regs_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/kind_support.h"

namespace vd::facr_regs {

namespace {

using xb::Value;

// kWork is the alias of the per-station work table of earlier return lines; on screens wider than
// kWideScreen columns, that list also shows GRUPA.
constexpr const char* kWork = "facrR";
constexpr int kWideScreen = 82;

// Builds a code block that reads the field from the alias's current record each time it is
// evaluated, padded to width; a non-text value shows as blanks of that width.
Value text_value(const char* alias, const char* field, size_t width) {
  return native_block([alias, field, width](xb::Runtime&, std::span<Value>) {
    Value v = field_of(table_of(alias), field);
    return Value(padr(v.is_string() ? v.str() : std::string(), width));
  }, std::string("{|| ") + field + "}");
}

// The field is returned unchanged rather than padded, so the column's picture can format the
// number or date.
Value number_value(const char* alias, const char* field) {
  return native_block([alias, field](xb::Runtime&, std::span<Value>) { return field_of(table_of(alias), field); },
                      std::string("{|| ") + field + "}");
}

// A null picture becomes an empty Value, so the column has no picture.
Value column(const char* heading, Value value, const char* picture = nullptr) {
  return H_NEWFCOLUMN(Value(heading), value, picture ? Value(picture) : Value());
}

// The key the browse keeps to: hidden, with the key's order.
Value document_key_column(const std::string& key) {
  Value value = native_block([](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = table_of("facr");
    return Value(text_of(t, "TIP") + text_of(t, "NRFAC"));
  }, "{|| TIP+NRFAC}");
  // Accepts when it gets fewer than two arguments or either one is not text; otherwise it accepts
  // while x starts with f. For example, x "AB123" and f "AB1" give true.
  Value keep = native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[0].is_string() || !a[1].is_string() || a[0].str().starts_with(a[1].str()));
  }, "{|x, f| x = f}");
  return H_NEWFCOLUMN(Value("Document"), value, {}, Value("N"), keep, Value(key), Value::num(1));
}

// The quantity, delivery and sale prices both lists end with.
void amount_columns(xb::Array& c, const char* alias) {
  // Quantity keeps three decimals and both unit prices keep two.
  c.push_back(column("  Cantitate ", number_value(alias, "CANT"), "99999999.999"));
  c.push_back(column(" PU livrare ", number_value(alias, "PULIV"), "999999999.99"));
  c.push_back(column(" PU vinzare ", number_value(alias, "PUVIN"), "999999999.99"));
}

Value work_columns() {
  xb::Array c{column(" Tip ", text_value(kWork, "TIP", 5)), column("NrFac ", text_value(kWork, "NRFAC", 6))};
  // GRUPA is added only when the screen is wider than 82 columns, before the date column.
  if (con::console().screen().cols() > kWideScreen) c.push_back(column("Grupa ", text_value(kWork, "GRUPA", 6)));
  c.push_back(column("   Data   ", number_value(kWork, "X_DATAFAC")));
  c.push_back(column("Gest", text_value(kWork, "GEST", 4)));
  c.push_back(column("Nr.rec", text_value(kWork, "NRTRAN", 6)));
  amount_columns(c, kWork);
  return Value::array(std::move(c));
}

// The hidden key column comes first, so the browse stays within this invoice's lines.
Value invoice_columns(const std::string& key) {
  xb::Array c{document_key_column(key), column("  Cod articol  ", text_value("facr", "CODMAT", 15)),
              column("Grupa ", text_value("facr", "GRUPA", 6)), column("Gest", text_value("facr", "GEST", 4)),
              column("Nr.rec", text_value("facr", "NRTRAN", 6))};
  amount_columns(c, "facr");
  return Value::array(std::move(c));
}

// Runs the pick list over alias in `order`; true when a line was chosen
// (the table then stands on it).
bool pick(const PickArgs& a, const char* alias, int order, const std::string& title, const Value& columns) {
  Window w = H_NEWFILEWINDOW("", a.top, a.left, a.bottom, {}, Value(title), Value("HELP"), columns,
                             Value::array({Value(alias), Value::num(1), Value::num(1), Value::num(order)}));
  // The private X_WFILE lasts only while the scope lives, so it is released when pick returns.
  xb::Runtime::PrivateScope scope(rt());
  nl::make_private("X_WFILE", w.value());
  // Enter ends the popup with true and Esc ends it with false; the popup's result carries this
  // flag.
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  Value r = H_POPUPWINDOW(w).deref();
  (void)select_alias(alias);
  // A line counts as chosen only when Enter closed the popup and the browse stands on a record;
  // record number 0 means none.
  return r.is_logical() && r.logical() && browse_recno(w) != 0;
}

std::string variable_text(const char* name) {
  const Value* v = rt().var(name);
  // Gives an empty string when the variable is missing or holds no text.
  return v && v->deref().is_string() ? v->deref().str() : "";
}

void soft_seek(dbf::Table* t, const std::string& key) {
  // Soft seek is switched on for this one seek and then restored, so a missing key leaves the
  // table on the next greater key. Past the end, the table is moved to its last record.
  bool& soft = rt().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)t->seek(Value(key), true);
  soft = before;
  if (t->eof()) (void)t->go_bottom();
}

}  // namespace

bool HLP_FACRR(const PickArgs& a, const std::string& start_key) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  dbf::Table* w = table_of(kWork);
  if (!w || !select_alias(kWork)) return false;
  // With a blank key, order 2 (by date) is used from the bottom, so the latest lines show first.
  // Otherwise order 1 is used, soft-sought from the key.
  const bool keyed = !rtrim(start_key).empty();
  const int order = keyed ? 1 : 2;
  (void)w->set_order(order);
  if (keyed) soft_seek(w, start_key);
  else (void)w->go_bottom();
  const std::string title = "Loturi de iesire pentru: " + padr(variable_text("FAC_TIPBENEF"), 1) + "-" +
                            rtrim(variable_text("FAC_CODBENEF")) + "/" + rtrim(variable_text("FACR_CODMAT"));
  const bool chosen = pick(a, kWork, order, title, work_columns());
  if (chosen) copy_to_buffer(kWork);
  (void)wa.select(area);
  return chosen;
}

bool HLP_FACRRET(const PickArgs& a) {
  dbf::Table* facr = table_of("facr");
  const std::string number = padr(variable_text("FAC_NRSEC"), 6);
  // The invoice's TIP is looked up in fac order 5 under "MVF  " plus the return's FAC_NRSEC,
  // padded to six characters.
  std::optional<Value> type = lookup_field("fac", 5, "MVF  " + number, "NRJUR+NRFAC", "TIP");
  if (!facr || !type || !type->is_string()) return false;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  // facr's record and order are saved because the seek and the browse move them; both are restored
  // before returning.
  const uint32_t here = facr->recno();
  const int was = facr->order();
  const std::string key = type->str() + number;
  (void)select_alias("facr");
  (void)facr->set_order(1);
  (void)facr->seek(Value(key), false);
  // The pick list opens only when the invoice has at least one line under TIP+NRFAC.
  const bool chosen = facr->found() && pick(a, "facr", 1, "Factura: " + key, invoice_columns(key));
  if (chosen) copy_to_buffer("facr");
  (void)facr->set_order(was);
  (void)facr->go_to(here);
  (void)wa.select(area);
  return chosen;
}

}  // namespace vd::facr_regs
