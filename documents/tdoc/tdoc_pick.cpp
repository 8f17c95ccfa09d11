// The pickers of document types the document modules use: the types
// visible from a journal family (HLP_TDOC), the open ones a document may
// be added with (HLP_TDOCADD) and the models of one type (HLP_TDOCMODEL).
#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_ui.h"
#include "documents/tdoc/tdoc_ui_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd {

using namespace tdocui;

namespace {

using xb::Value;

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

// The value of the form field being typed ("" outside a form).
std::string typed_value() {
  Window w = H_ACTWINDOW();
  // Only a window of kind 'g' with an active field whose value is text yields anything.
  if (!w || w.kind() != 'g') return "";
  Value f = GETACTIVE();
  Value v = is_field(f) ? field_value(f) : Value();
  return v.is_string() ? v.str() : "";
}

// The picker's tables: those not open yet are opened for its length (and
// closed after), those open already keep their area, order and record.
class PickerTables {
 public:
  // Opens `tdoc` and `tjur` only when one of them is missing, with `save_` recording what to close
  // afterwards. It then keeps `tdoc`'s order and record, selects its area and switches to the key
  // order.
  PickerTables() : area_(areas().current()) {
    std::vector<std::string> missing;
    for (const char* a : {"tdoc", "tjur"})
      if (areas().area_of(a) <= 0) missing.push_back(a);
    ok_ = missing.empty() || H_USEALIAS(AliasList(missing), save_, "S");
    t_ = ok_ ? types() : nullptr;
    if (t_) {
      order_ = t_->order();
      before_ = t_->recno();
      (void)areas().select(areas().area_of("tdoc"));
      (void)t_->set_order(1);
    }
  }
  ~PickerTables() {
    // The record goes back unless `keep` was called. The order, opened aliases and original area
    // are always restored, in that order.
    if (t_ && !keep_) (void)t_->go_to(before_);
    if (t_) (void)t_->set_order(order_);
    H_CLOSEALIAS({}, save_);
    (void)areas().select(area_);
  }
  // Copying is deleted because each copy's destructor would restore and close a second time.
  PickerTables(const PickerTables&) = delete;
  PickerTables& operator=(const PickerTables&) = delete;

  dbf::Table* table() const { return t_; }
  // The record chosen stays current.
  void keep() { keep_ = true; }

 private:
  Value save_ = Value::array();
  int area_;
  bool ok_ = false;
  dbf::Table* t_ = nullptr;
  int order_ = 1;
  uint32_t before_ = 0;
  bool keep_ = false;
};

bool live(dbf::Table* t) { return t && !t->eof() && !t->deleted(); }

// The simplified invoicing mode of the second program limits the types to
// those allowed at this station.
bool station_limited() {
  // Both functions must be registered, and `X_FSIMPL` must return logical true.
  if (!registered("X_FSIMPL") || !registered("H_TDOCALLOWED")) return false;
  const Value v = call("X_FSIMPL");
  return v.is_logical() && v.logical();
}

bool allowed_here() {
  // Passes the current record's journal and code, padded 5+5.
  const Value v = call("H_TDOCALLOWED", {Value(acct::pad(field("NRJUR"), 5) + acct::pad(field("COD"), 5))});
  return v.is_logical() && v.logical();
}

Value type_columns(bool limited, std::function<bool()> shown) {
  xb::Array c;
  // The first column is built from `shown`; the combined journal+code column appears only in
  // limited mode.
  c.push_back(only_column(std::move(shown)));
  if (limited)
    c.push_back(text_column(" Tip jrn+tdoc ", [] { return acct::pad(field("NRJUR"), 5) + field("COD"); }));
  c.push_back(text_column("Jurn.", [] { return field("NRJUR"); }, true, 1));
  c.push_back(text_column(" Tip ", [] { return field("COD"); }));
  c.push_back(text_column("Model", [] { return field("MODEL"); }));
  c.push_back(text_column(acct::pad("Denumire", 30), [] { return field("DENUM"); }, false));
  return Value::array(std::move(c));
}

// Runs the picker: true when Enter chose a record.
bool pick(Coord top, Coord left, Coord bottom, const std::string& title, const Value& columns) {
  Window w = H_NEWFILEWINDOW("", top, left, bottom, {}, Value(title), Value("HELP"), columns,
                             Value::array({Value("tdoc"), Value::num(1), Value::num(1), Value::num(1)}));
  // Browse operations find this window through `X_WFILE`, as `calling_browse` does.
  rt().make_private("X_WFILE", w.value());
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  const Value r = H_POPUPWINDOW(w).deref();
  const uint32_t recno = browse_recno(w);
  // Succeeds only when the popup returned logical true (Enter) and the browse stands on a record
  // that still exists and is live after going to it.
  if (!r.is_logical() || !r.logical() || recno == 0) return false;
  dbf::Table* t = types();
  return t && t->go_to(recno).ok() && live(t);
}

void type_back(std::string text, bool ret) {
  // Ctrl+Y, the text and optionally Enter are put into the keyboard, so the active field receives
  // the chosen key as if typed.
  xb::Array keys{Value::num(con::K_CTRL_Y), Value(std::move(text))};
  if (ret) keys.push_back(Value::num(con::K_ENTER));
  H_KEYBOARD(Value::array(std::move(keys)));
}

// A soft seek that leaves the table on a record (the last at the end).
void seek_near(dbf::Table* t, const std::string& key) {
  bool& soft = rt().settings().softseek;
  const bool was = soft;
  // Soft seek is forced on and the previous setting restored. A key past the last record leaves
  // end of file, so the last record is taken.
  soft = true;
  (void)t->seek(Value(key), true);
  soft = was;
  if (t->eof()) (void)t->go_bottom();
}

std::string title() { return catalog_user_name(catalog_entry("tdoc")); }

}  // namespace

bool HLP_TDOC(Coord top, Coord left, Coord bottom, bool ret, std::optional<bool> nearest,
              const std::string& journal, bool put_journal, bool put_model) {
  xb::Runtime::PrivateScope scope(rt());
  // Read before the tables are opened.
  const std::string typed = typed_value();
  PickerTables tables;
  dbf::Table* t = tables.table();
  if (!t) return false;
  const bool limited = station_limited();
  auto shown = [journal, nearest, limited] {
    return live(types()) && tdoc_visible(journal, nearest) && (!limited || allowed_here());
  };
  // With `put_journal` the typed text already starts with the journal; otherwise the journal
  // padded to 5 is put before it.
  const std::string start = put_journal ? typed : acct::pad(journal, 5) + typed;
  // Falls back to the nearest record of the journal when the exact start is not found.
  if (!SR_TDOC(start)) seek_near(t, acct::pad(journal, 5));
  if (!pick(top, left, bottom, title(), type_columns(limited, shown))) return false;
  // For example, journal "J1", code "FACT" and model "A" with both flags give "J1   FACT A".
  std::string text = put_journal ? acct::pad(field("NRJUR"), 5) : "";
  text += acct::pad(field("COD"), 5);
  if (put_model) text += acct::pad(field("MODEL"), 1);
  tables.keep();
  type_back(text, ret);
  return true;
}

namespace {

// The first shown definition of a type code + model, else the top.
template <class Shown>
void start_on(dbf::Table* t, const std::string& start, const Shown& shown) {
  // Scans from the top for the first shown record whose code(5)+model(1) equals `start`; an empty
  // or unmatched start leaves the table at the top.
  if (!start.empty())
    for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
      if (shown() && acct::pad(field("COD"), 5) + acct::pad(field("MODEL"), 1) == start) return;
  (void)t->go_top();
}

}  // namespace

bool HLP_TDOCADD(Coord top, Coord left, Coord bottom, const std::string& family, std::optional<bool> nearest,
                 const std::string& start) {
  xb::Runtime::PrivateScope scope(rt());
  PickerTables tables;
  dbf::Table* t = tables.table();
  if (!t) return false;
  auto shown = [family, nearest] {
    dbf::Table* tb = types();
    // Only open types can be added, and the type code "FILA " is never offered.
    return live(tb) && acct::logical(tb, "DESCH") && acct::pad(field("COD"), 5) != "FILA " &&
           tdoc_visible(family, nearest);
  };
  start_on(t, start, shown);
  if (!pick(top, left, bottom, "Adaugare document", type_columns(false, shown))) return false;
  tables.keep();
  return true;
}

bool HLP_TDOCMODEL(Coord top, Coord left, Coord bottom, bool ret, const std::string& journal,
                   const std::string& code, const std::string& model) {
  xb::Runtime::PrivateScope scope(rt());
  PickerTables tables;
  dbf::Table* t = tables.table();
  if (!t) return false;
  // Beeps and gives nothing when the journal and code are not found.
  if (!SR_TDOC(acct::pad(journal, 5) + acct::pad(code, 5))) {
    H_BEEPKEY();
    return false;
  }
  // The journal is taken from the record found, and only records whose key starts with it plus the
  // code are shown.
  const std::string key = acct::pad(field("NRJUR"), 5) + acct::pad(code, 5);
  auto shown = [key] { return live(types()) && record_key().substr(0, key.size()) == key; };
  seek_near(t, key + acct::pad(model, 1));
  // When the soft seek on the model lands outside this type, the seek is repeated on the type
  // alone, landing on its first model.
  if (record_key().substr(0, key.size()) != key) seek_near(t, key);
  xb::Array c;
  c.push_back(only_column(shown));
  c.push_back(text_column("Model", [] { return field("MODEL"); }));
  c.push_back(text_column(acct::pad("Denumire", 30), [] { return field("DENUM"); }, false));
  if (!pick(top, left, bottom, title(), Value::array(std::move(c)))) return false;
  // Only the chosen model, one character, is typed back.
  type_back(acct::pad(field("MODEL"), 1), ret);
  return true;
}

}  // namespace vd
