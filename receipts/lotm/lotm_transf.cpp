// LOTM_TRANSF: the window "TRANSFER LOT" over the current lot, then the
// question and the save.  The window's values are kept in the operation's
// variables (LOTM_1VEC, LOTM_2GEST, LOTM_2STI, LOTM_CANT ...) for scripts.
#include <memory>

#include "framework/session/access.h"
#include "receipts/lotm/lotm_transf.h"
#include "receipts/lotm/lotm_transf_internal.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using namespace ref::detail;
using namespace lotm_transf;
using xb::Value;
using xb::text::padr;
using xb::text::rtrim;

// Picture shared by every quantity shown or typed in the window: up to 8 integer digits and 3
// decimals.
constexpr const char* kQuantity = "99999999.999";
constexpr int kWidth = 74;

// An undefined or non-text variable gives "", and number_var gives 0 in the same cases.
std::string text_var(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

double number_var(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_number() ? v->deref().n() : 0;
}

// The location is padded to 4 before VF_GEST. A location that is not found gives an empty name.
std::string location_name(const std::string& gest) {
  Value name;
  return VF_GEST(Value(padr(gest, 4)), &name) && name.is_string() ? name.str() : std::string();
}

// Reads the receipt's DATAINT from order 1 of tran and restores tran's order and record. Nil is
// returned when tran is not open, the receipt is not found or the read fails.
Value receipt_date(const std::string& nrtran) {
  dbf::Table* t = table_of("tran");
  if (!t) return Value();
  const uint32_t here = t->recno();
  const int order = t->order();
  Value d;
  if (!(t->set_order(1).ok() && t->seek(Value(nrtran), false).ok() && t->found() && t->get("DATAINT", &d).ok()))
    d = Value();
  (void)t->set_order(order);
  (void)t->go_to(here);
  return d;
}

// The operation's variables of the transfer from its state.
void publish(const Transfer& t) {
  // Every variable is recomputed from the Transfer, so scripts and shown blocks always match its
  // state. LOTM_2STF is target_after minus target_issued: for example 10 - 4 = 6.
  rt().assign("LOTM_1VEC", Value::num(t.received, 3));
  rt().assign("LOTM_1RECNO", Value::num(t.source));
  rt().assign("LOTM_STOCI", Value::num(t.source_after(), 3));
  rt().assign("LOTM_2GEST", Value(padr(t.target, 4)));
  Value name, counter;
  // A blank target skips VF_GEST, leaving an empty name and a counter of 0.
  const bool found = !rtrim(t.target).empty() && VF_GEST(Value(padr(t.target, 4)), &name, &counter);
  rt().assign("GEST_2DENUM", Value(found && name.is_string() ? name.str() : std::string()));
  rt().assign("GEST_2NB_UPD", Value::num(found && counter.is_number() ? counter.n() : 0));
  rt().assign("LOTM_2VEC", Value::num(t.target_received, 3));
  rt().assign("LOTM_2STI", Value::num(t.target_after(), 3));
  rt().assign("LOTM_2IES", Value::num(t.target_issued, 3));
  rt().assign("LOTM_2STF", Value::num(t.target_after() - t.target_issued, 3));
  rt().assign("LOTM_2RECNO", Value::num(t.target_recno));
  rt().assign("LOTM_2NB_UPD", Value::num(t.target_counter));
  rt().assign("LOTM_CANT", Value::num(t.quantity, 3));
}

// The variables are made private in the operation's scope before publish assigns them. They
// disappear when LOTM_TRANSF's PrivateScope ends.
void declare(const Transfer& t) {
  for (const char* n : {"LOTM_1VEC", "LOTM_1RECNO", "LOTM_STOCI", "LOTM_2GEST", "GEST_2DENUM", "GEST_2NB_UPD",
                        "LOTM_2VEC", "LOTM_2STI", "LOTM_2IES", "LOTM_2STF", "LOTM_2RECNO", "LOTM_2NB_UPD", "LOTM_CANT"})
    make_private(n, Value());
  publish(t);
}

// The Transfer is shared with the validation and display blocks. The checks hold the items only
// weakly, because the items array contains those same blocks and a strong reference would form a
// cycle.
struct Window_ {
  std::shared_ptr<Transfer> t;
  std::shared_ptr<xb::Array> items = std::make_shared<xb::Array>();

  void label(int r, int c, const std::string& s) {
    items->push_back(Value::array({Value::num(r), Value::num(c), constant_block(Value(s)), Value()}));
  }
  // fn runs again at each refresh, so the shown value follows the Transfer.
  void shown(int r, int c, std::function<Value()> fn, const std::string& picture = "") {
    items->push_back(Value::array({Value::num(r), Value::num(c),
                                   native_block([fn](xb::Runtime&, std::span<Value>) { return fn(); }),
                                   Value(picture)}));
  }
  // "Intrari:", "Iesiri:" and "Stoc:" of a row.
  void quantities(int r, std::function<double()> in, std::function<double()> out) {
    label(r, 2, "      Intrari:");
    shown(r, 17, [in] { return Value::num(in(), 3); }, kQuantity);
    label(r, 31, "Iesiri:");
    shown(r, 39, [out] { return Value::num(out(), 3); }, kQuantity);
    label(r, 53, "Stoc:");
    shown(r, 59, [in, out] { return Value::num(in() - out(), 3); }, kQuantity);
  }
  void refresh() { X_REFRESH(*items); }

  Value target_check() {
    auto t_ = t;
    std::weak_ptr<xb::Array> all = items;
    return native_block([t_, all](xb::Runtime&, std::span<Value>) {
      const std::string typed = text_var("LOTM_2GEST");
      // Typing the current target again is accepted without a new check.
      if (!rtrim(t_->target).empty() && rtrim(typed) == rtrim(t_->target)) return Value(true);
      // The check runs on a copy, so a refused location leaves the state and the variables as they
      // were.
      Transfer next = *t_;
      const std::string refusal = check_target(next, typed);
      if (!refusal.empty()) return Value(H_VALID(false, refusal));
      *t_ = next;
      publish(*t_);
      if (auto a = all.lock()) X_REFRESH(*a);
      return Value(true);
    });
  }

  Value quantity_check() {
    auto t_ = t;
    std::weak_ptr<xb::Array> all = items;
    return native_block([t_, all](xb::Runtime&, std::span<Value>) {
      // The quantity becomes part of the Transfer only after check_quantity returns no refusal.
      const double q = number_var("LOTM_CANT");
      const std::string refusal = check_quantity(*t_, q);
      if (!refusal.empty()) return Value(H_VALID(false, refusal));
      t_->quantity = q;
      publish(*t_);
      if (auto a = all.lock()) X_REFRESH(*a);
      return Value(true);
    });
  }

  // Rows 1 and 2 show the article and receipt, rows 4 and 5 the source, rows 7 and 8 the target,
  // and row 10 the quantity. The receipt date is fetched once here and captured.
  void build() {
    const Transfer& s = *t;
    auto t_ = t;
    label(1, 2, "Articol:");
    label(1, 11, padr(s.codmat, 15));
    std::optional<Value> name = article_field(s.codmat, "DENUM"), um = article_field(s.codmat, "UM");
    label(1, 27, padr(name && name->is_string() ? name->str() : "", 28));
    label(1, 57, "UM:");
    label(1, 61, um && um->is_string() ? um->str() : "");
    label(2, 2, "Nr.recep.:");
    label(2, 13, s.nrtran);
    label(2, 21, "din");
    shown(2, 25, [d = receipt_date(s.nrtran)] { return d; });
    label(4, 2, "DE LA Gestiunea:");
    label(4, 19, padr(s.gest, 4));
    label(4, 25, location_name(s.gest));
    quantities(5, [t_] { return t_->source_after(); }, [t_] { return t_->issued; });
    label(7, 2, "LA    Gestiunea:");
    // Bound to the variable LOTM_2GEST and upper-cased by "@!". target_check validates each entry.
    items->push_back(GETNEW(7, 19, variable_block("LOTM_2GEST"), "GETN_2GEST", "@!", {}, target_check()));
    shown(7, 25, [] { return Value(padr(text_var("GEST_2DENUM"), 30)); });
    quantities(8, [t_] { return t_->target_after(); }, [t_] { return t_->target_issued; });
    label(10, 2, "SE TRANSFERA :");
    items->push_back(GETNEW(10, 17, variable_block("LOTM_CANT"), "GETN_CANT", kQuantity, {}, quantity_check()));
  }
};

// The window is 15 rows by kWidth columns and is placed by H_WTOP and H_WLEFT. Saving requires the
// read to end with logical true and the answer "D". The answer defaults to "N".
bool run_window(std::shared_ptr<Transfer> t) {
  Window_ w{t};
  w.build();
  const int height = 15;
  const int top = H_WTOP(height), left = H_WLEFT(kWidth);
  Window form = H_NEWGETWINDOW("", top, left, top + height - 1, left + kWidth - 1, Value("TRANSFER LOT"), Value(),
                               Value::array(*w.items));
  H_BEGWINDOW(form);
  Value r = H_READ(form).deref();
  bool save = false;
  if (r.is_logical() && r.logical()) {
    std::string answer = "N";
    save = H_MESQRY("Salvati ? [D/N] : ", "DN", answer) && answer == "D";
  }
  // The window is closed on every path after the read.
  H_ENDWINDOW(form);
  return save;
}

}  // namespace

bool LOTM_TRANSF() {
  dbf::Table* lots = table_of("lotm");
  // With no open lot, no current record or end of file, only H_BEEPKEY's result is returned.
  if (!lots || !select_alias("lotm") || lots->eof() || lots->recno() == 0) return H_BEEPKEY();
  // X_OPER and the LOTM_* variables are released when this scope ends.
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", Value("A"));
  // Access denied ends the operation with true and nothing changed.
  if (!X_ACCESTEST("A")) return true;
  // The register's filter is lifted during the transfer and restored afterwards, but only if one
  // was set.
  const std::string filter = lots->filter_text();
  (void)lots->set_filter(std::string());
  auto t = std::make_shared<Transfer>(read_source());
  declare(*t);
  if (run_window(t)) {
    const std::string refusal = save_transfer(*t);
    // A failed save shows its refusal. The register is still restored below.
    if (!refusal.empty()) refuse(refusal);
  }
  (void)select_alias("lotm");
  if (!filter.empty()) (void)lots->set_filter(filter);
  (void)lots->go_to(t->source);
  return true;
}

}  // namespace vd
