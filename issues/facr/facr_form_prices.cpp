// The price rows of the line form, by the type's pricing variant.
#include "framework/data/netlib_util.h"
#include "goods/stock/stock.h"
#include "issues/facr/facr_form_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/form.h"

namespace vd::facr::form {

using namespace ref::detail;

namespace {

// Columns of the price rows: their labels are up to 31 wide.
constexpr int kPuCol = 34, kValueCol = 54;

}  // namespace

// Lays out one row: the prompt at column 2, "PU:" at kPuCol, and the price at column 38, editable
// only when open. An optional value is shown at column 63. The row then advances.
void Form::pu_row(const std::string& prompt, const char* name, Typed typed, bool open, const char* value) {
  label(row, 2, prompt);
  label(row, kPuCol, "PU:");
  if (open) field(row, kPuCol + 4, name, kPrice, Kind::kOther, price(typed));
  else shown(row, kPuCol + 4, name, kPrice);
  if (value) {
    label(row, kValueCol, "Valoare:");
    shown(row, kValueCol + 9, value, "999999999.99");
  }
  ++row;
}

// Skipped for the simplified form and for the book variant.
void Form::reference_row() {
  if (s_.simplified || s_.p.variant == Variant::kBook) return;
  label(row, 2, "RIDICATA:");
  label(row, kPuCol, "PU:");
  field(row, kPuCol + 4, "PUINI", kPrice, Kind::kNotes, price(Typed::kReference));
  // Locks the item just added by changing the status in the last item's cargo. This line must
  // follow the PUINI field directly, or another item would be locked.
  if (!s_.p.reference_open()) s_.items->back().arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(kLocked);
  ++row;
}

// Rows come in a fixed order: markup ('a'), delivery ('l'), VAT ('t'), sale ('v'). The VAT row
// also needs the header to carry VAT.
void Form::vat_rows() {
  const Pricing& p = s_.p;
  if (p.has('a')) {
    label(row, 2, "ADAOS:       Cota:        %");
    field(row, 21, "ADLIV", "9999.99", Kind::kOther, price(Typed::kMarkupPct));
    label(row, kPuCol, "PU:");
    shown(row, kPuCol + 4, "PUADLIV", kPrice);
    ++row;
  }
  if (p.has('l')) pu_row("LIVRARE:", "PULIV", Typed::kDelivery, true, "VLIV");
  if (p.has('t') && s_.h.vat) {
    label(row, 2, "TVA: tip:    Cota:        %");
    // The VAT type is checked by vat_type_rule and chosen through vat_type_f1.
    field(row, 12, "TVAPOZ", "@!", Kind::kVatType, check(vat_type_rule), vat_type_f1());
    shown(row, 21, "ICM", "999.99");
    label(row, kPuCol, "PU:");
    shown(row, kPuCol + 4, "PUICM", kPrice);
    ++row;
  }
  if (p.has('v')) pu_row("VINZARE:", "PUVIN", Typed::kSale, true, "VVIN");
}

void Form::export_rows() {
  label(row, 2, "LIVRARE/" + s_.h.currency + ":");
  label(row, kPuCol, "PU:");
  dbf::Table* tb = table_of("facr");
  const int i = tb ? tb->field_index("PUDOL") : -1;
  // The currency price's picture is built from PUDOL's length and decimals, with kPrice used when
  // the field is not found.
  const std::string pic = i < 0 ? std::string(kPrice) : BLD_PICT(tb->fields()[size_t(i)].len, tb->fields()[size_t(i)].dec);
  field(row, kPuCol + 4, "PUDOL", pic, Kind::kOther, price(Typed::kCurrency));
  label(row, kValueCol, "Valoare:");
  shown(row, kValueCol + 9, "VDOL", "999999999.99");
  ++row;
  label(row, 2, "LIVRARE/LEI:   AdC:       %");
  shown(row, 21, "ADLIV", "9999.99");
  // The delivery price in lei follows, shown but not editable.
  pu_row("", "PULIV", Typed::kDelivery, false, "VLIV");
}

// The row order depends on the first letter. With L: delivery, discount, then sale if 'V'. With V:
// sale, discount, then delivery if 'L'. With A: the discount row, then sale if 'V'.
void Form::discount_rows() {
  const Pricing& p = s_.p;
  const char first = p.first();
  auto delivery = [&] {
    label(row, 2, "LIVRARE:        AdC:         %");
    shown(row, 23, "ADLIV", "9999.99");
    pu_row("", "PULIV", Typed::kDelivery, true, "VLIV");
  };
  auto sale = [&] {
    label(row, 2, "VINZARE:        AdC:         %");
    shown(row, 23, "ADVIN", "9999.99");
    pu_row("", "PUVIN", Typed::kSale, true, "VVIN");
  };
  if (first == 'L') delivery();
  if (first == 'V') sale();
  if (p.has('R') || first == 'A') {
    // The same RABAT field is labelled as a markup when the pricing has 'A'.
    label(row, 2, p.has('A') ? "ADAOS:                       %" : "RABAT:                       %");
    field(row, 23, "RABAT", "9999.99", Kind::kOther, price(Typed::kDiscountPct));
    label(row, kValueCol, "Valoare:");
    shown(row, kValueCol + 9, "VRABAT", "999999999.99");
    ++row;
  }
  if (first == 'V' && p.has('L')) delivery();
  if ((first == 'L' || first == 'A') && p.has('V')) sale();
}

// The reference row always comes first, then the rows of the variant.
void Form::price_rows() {
  reference_row();
  switch (s_.p.variant) {
    case Variant::kVat: vat_rows(); break;
    case Variant::kExport: export_rows(); break;
    case Variant::kDiscount: discount_rows(); break;
    case Variant::kBook:
      // The book variant shows the delivery price as a read-only accounting price, except on the
      // simplified form.
      if (!s_.simplified) pu_row("CONTABIL:", "PULIV", Typed::kDelivery, false, "VLIV");
      break;
  }
}

}  // namespace vd::facr::form
