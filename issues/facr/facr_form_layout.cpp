// The rows of the line form above and below its prices: heading, article,
// observations, lot, quantity and cost centres, and what each field's
// state is for the operation and the document.
#include <algorithm>

#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "issues/facr/facr_form_internal.h"
#include "reference/pattern/ref_checks.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::facr::form {

using namespace ref::detail;

int Form::status(Kind k) const {
  const std::string& op = s_.op;
  // Operation "t" opens the VAT type alone; every operation other than A, R, E and t locks every
  // field.
  if (op == "t") return k == Kind::kVatType ? kValidated : kLocked;
  if (op != "A" && op != "R" && op != "E") return kLocked;
  if (k == Kind::kVatType) return kLocked;
  const bool add = s_.adding();
  // Adding opens the other fields unless the line is a return or the document has FAC_REF set;
  // editing also needs the document to be not validated. For example, "E" on a validated document
  // gives false.
  const bool other_open = add ? !(s_.returning() || s_.h.ref) : !s_.validated && !s_.h.ref;
  // A validated document of a type with cost centres keeps its centres,
  // reference price and observations open.
  const bool late_changes = !add && s_.validated && (s_.has('c') || s_.has('2'));
  switch (k) {
    case Kind::kArticle:
    // Article and lot can be typed only while adding, and then with the kNotValidated status.
    case Kind::kLot: return add ? kNotValidated : kLocked;
    // Quantity stays open while adding, and while editing only as long as the document is not
    // validated.
    case Kind::kQuantity: return add || !s_.validated ? kValidated : kLocked;
    case Kind::kOther: return other_open ? kValidated : kLocked;
    // The group additionally needs 'O' in the MACHETA.
    case Kind::kGroup: return other_open && s_.has('O') ? kValidated : kLocked;
    case Kind::kNotes: return other_open || late_changes ? kValidated : kLocked;
    // Centres are also open while adding, but an archived date locks them in every case.
    case Kind::kCentre: return (other_open || late_changes || add) && !s_.archived ? kValidated : kLocked;
    case Kind::kVatType: return kLocked;
  }
  // Reached only for a Kind value outside the enumerators.
  return kLocked;
}

void Form::label(int r, int c, const std::string& t) {
  // Each item is an array of row, column, block and picture; a label has a constant block and a
  // nil picture.
  s_.items->push_back(
      xb::Value::array({xb::Value::num(r), xb::Value::num(c), constant_block(xb::Value(t)), xb::Value()}));
}
void Form::shown(int r, int c, const std::string& name, const std::string& picture) {
  s_.items->push_back(xb::Value::array(
      {xb::Value::num(r), xb::Value::num(c), variable_block("FACR_" + name), xb::Value(picture)}));
}
void Form::computed(int r, int c, std::function<xb::Value()> fn, const std::string& picture) {
  xb::Value block = native_block([fn](xb::Runtime&, std::span<xb::Value>) { return fn(); });
  s_.items->push_back(xb::Value::array({xb::Value::num(r), xb::Value::num(c), block, xb::Value(picture)}));
}
void Form::field(int r, int c, const std::string& name, const std::string& picture, Kind kind, xb::Value post,
                 xb::Value f1, xb::Value pre, xb::Value block) {
  // The default block is the buffer variable; the observation fields pass their own block instead.
  if (block.is_nil()) block = variable_block("FACR_" + name);
  xb::Value f = GETNEW(r, c, block, get_field_name(name), picture, pre, std::move(post), "", std::move(f1));
  // G_CARGO and GC_STATUS count from 1, hence the -1 when writing the status into the cargo.
  f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status(kind));
  make_private(get_field_name(name), f);
  s_.items->push_back(f);
}

xb::Value Form::check(std::function<std::string(const std::string&, bool)> rule) {
  return native_block([rule](xb::Runtime&, std::span<xb::Value> a) {
    // The rule gets the typed text and the changed flag; on acceptance every item is redrawn, and
    // a refusal is passed to H_VALID(false, ...), whose result the block returns.
    const std::string refusal = rule(arg_text(a), arg_changed(a));
    if (refusal.empty()) show_again();
    return xb::Value(refusal.empty() || H_VALID(false, refusal));
  });
}
xb::Value Form::price(Typed typed) {
  return native_block([typed](xb::Runtime&, std::span<xb::Value> a) {
    // An unchanged value passes without running the price rules, so moving through a price field
    // does not reprice the line.
    if (!arg_changed(a)) return xb::Value(true);
    price_typed(typed);
    show_again();
    return xb::Value(true);
  });
}


namespace {

// Counts the live facr records with this TIP+NRFAC and adds one; for example 3 live and 1 deleted
// give 4, and a closed table or a failed seek gives 1.
int line_number() {
  dbf::Table* tb = table_of("facr");
  if (!tb) return 1;
  const std::string key = text("TIP") + text("NRFAC");
  return nl::keeping(tb, [&] {
    int n = 0;
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(key), false).ok()) return 1;
    while (!tb->eof() && text_of(tb, "TIP") + text_of(tb, "NRFAC") == key) {
      if (!tb->deleted()) ++n;
      // A failing skip ends the count with what has been counted so far.
      if (!tb->skip(1).ok()) break;
    }
    return n + 1;
  });
}

}  // namespace

void Form::heading() {
  label(row, 2, "FACTURA:");
  shown(row, 11, "NRFAC", "");
  // The line number is shown only while adding, and not for types with 'S' in the MACHETA.
  if (s_.adding() && !s_.has('S')) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", line_number());
    label(row, 30, std::string("Numar rind: ") + buf);
  }
  ++row;
}

void Form::article_rows() {
  const bool ret = s_.returning();
  label(row, 2, "ARTICOL:");
  field(row, 11, "CODMAT", "@!", Kind::kArticle,
        check(ret ? return_article_rule : article_rule), article_f1());
  // Looks up the unpadded CODMAT and shows "--> name" padded to 50, or 50 blanks, which clears any
  // previous name.
  computed(row, 28, [] {
    std::string name;
    dbf::Table* tb = table_of("nomm");
    if (tb && !trim(text("CODMAT")).empty())
      name = nl::keeping(tb, [&] {
        const bool ok = tb->set_order(1).ok() && tb->seek(xb::Value(text("CODMAT")), false).ok() && tb->found();
        return ok ? trim(text_of(tb, "DENUM")) : std::string();
      });
    return xb::Value(pad(name.empty() ? "" : "--> " + name, 50));
  });
  ++row;
  field(row, 2, "DESCR", "@S66", Kind::kOther);
  ++row;
  // The observations take four rows: three for DESC2..DESC4, then one for the three observation
  // fields.
  if (s_.has('o')) observation_rows();
  label(row, 2, "Grupa:");
  field(row, 9, "GRUPA", "@!", Kind::kGroup);
  ++row;
}

void Form::observation_rows() {
  for (const char* d : {"DESC2", "DESC3", "DESC4"}) shown(row++, 2, d, "");
  for (int n = 1; n <= 3; ++n) {
    // The observation fields sit at columns 2, 27 and 52, with each field 7 columns after its
    // label.
    const int col = 2 + (n - 1) * 25;
    label(row, col, "Obs." + std::to_string(n) + ":");
    const size_t slot = static_cast<size_t>(n - 1);
    // The block returns the slot's value; a non-nil argument is written into the slot first, and a
    // missing or short FACR_OBS reads as "".
    xb::Value block = native_block([slot](xb::Runtime&, std::span<xb::Value> a) {
      xb::Value* obs = rt().var("FACR_OBS");
      if (!obs || !obs->deref().is_array() || obs->deref().arr().size() <= slot) return xb::Value(std::string());
      if (!a.empty() && !a[0].is_nil()) obs->deref().arr()[slot] = a[0];
      return obs->deref().arr()[slot];
    });
    field(row, col + 7, "OBS" + std::to_string(n), "@S16", Kind::kNotes,
          check([n](const std::string& v, bool) { return observation_rule(n, v); }), observation_f1(n), {}, block);
  }
  ++row;
}

void Form::lot_rows() {
  const bool ret = s_.returning();
  label(row, 2, "LOT:     Gestiunea:");
  // On a return line the location is never refused here; its F1 key and its entry come from the
  // return rules instead.
  field(row, 22, "GEST", "@!", Kind::kLot, check([ret](const std::string& v, bool) {
          return ret ? std::string() : location_rule(v);
        }),
        ret ? return_location_f1() : location_f1(), ret ? return_location_entry() : location_entry());
  label(row, 28, "Receptie:");
  field(row, 38, "NRTRAN", "@!", Kind::kLot, check([ret](const std::string& v, bool) {
          return ret ? return_receipt_rule(v) : receipt_rule(v);
        }));
  label(row, 46, "Tip:");
  shown(row, 51, "TIPL", "");
  ++row;
  label(row, 2, "Stoc:");
  shown(row, 8, "STOC", "99999999.999");
  label(row, 22, "UM:");
  shown(row, 26, "UM", "");
  ++row;
  // Simplified mode ends the lot rows after the stock, without the price row.
  if (s_.simplified) return;
  // With 'l' or 'L' in the MACHETA the row shows the lot's delivery price, otherwise its sale
  // price.
  const bool delivery = s_.has('l') || s_.has('L');
  label(row, 2, "PRid:");
  shown(row, 8, "LPUINI");
  label(row, 19, delivery ? "PL:" : "PV:");
  shown(row, 23, delivery ? "LPULIV" : "LPUVIN");
  label(row, 34, s_.h.vat ? "TVA:   %" : "ICM:   %");
  shown(row, 39, "TVAN", "999");
  label(row, 43, "Acc:    %");
  shown(row, 48, "ACC", "999");
  label(row, 53, "Centru stoc:");
  shown(row, 66, "CENTST", "");
  ++row;
}

void Form::quantity_row() {
  label(row, 2, "CANTITATE:");
  // A changed quantity reprices the line as Typed::kQuantity and redraws the form.
  field(row, 13, "CANT", "99999999.999", Kind::kQuantity, price(Typed::kQuantity));
  shown(row, 27, "UM2", "");
  ++row;
}

void Form::centre_rows() {
  if (s_.has('c')) {
    label(row, 2, "CENTRU GEST:");
    field(row, 15, "CENT", "@!", Kind::kCentre, check([](const std::string& v, bool) { return centre_rule(v); }),
          ref::checks::picker("HLP_GEST", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)}));
    ++row;
  }
  dbf::Table* tb = table_of("facr");
  // The lot centre row needs '2' in the MACHETA and a CENTLOT column in facr.
  if (s_.has('2') && tb && tb->field_index("CENTLOT") >= 0) {
    label(row, 2, "CENTRU LOT:");
    field(row, 15, "CENTLOT", "@!", Kind::kCentre,
          check([](const std::string& v, bool) { return lot_centre_rule(v); }), ref::checks::dictionary(lot_centre_rubric()));
    ++row;
  }
}

}  // namespace vd::facr::form
