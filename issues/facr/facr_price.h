// The unit prices of an issue line, without tables or screens: which
// variant a document type prices its lines by, the prices an article or a
// lot brings, and how a typed price moves the others.
//
// The variant is read from the type's MACHETA without a leading "r":
//
//   first letter  a l t v ─▶ VAT       delivery + VAT at ICM = sale
//                 E       ─▶ export    currency price x rate = delivery = sale
//                 L R A V ─▶ discount  sale - delivery = discount
//                 other   ─▶ book      delivery = sale = book price
//
// The discount variant "AV" (first letter "A" with "V" anywhere after it)
// measures its discount on the delivery value, the others on the sale
// value.  Amounts are kept to 2 decimals unless a rule says otherwise; a
// division by zero gives 0.
#pragma once

#include <string>

namespace vd::facr {

enum class Variant { kVat, kExport, kDiscount, kBook };

struct Pricing {
  std::string layout;  // the type's MACHETA as stored
  std::string text;    // without its leading "r"
  Variant variant = Variant::kBook;

  bool has(char c) const { return text.find(c) != std::string::npos; }
  char first() const { return text.empty() ? ' ' : text[0]; }
  // Discount variant led by "A" with "V" in the text.
  bool av() const { return variant == Variant::kDiscount && first() == 'A' && text.find('V', 1) != std::string::npos; }
  // The reference price may be typed.
  bool reference_open() const { return layout.find('r') != std::string::npos; }
  // A changed reference price moves the delivery price by the markup %.
  bool markup_case() const { return has('a') || has('A'); }
};

Pricing pricing_of(const std::string& layout);

// The VAT operation code makes the line exempt: one of its lower-case
// letters is b, d, t, i, f or n.
bool exempt_operation(const std::string& code);

// What the document gives the prices.
struct Document {
  bool vat = false;       // the document carries VAT
  bool exempt = false;    // its VAT operation is exempt
  std::string currency;   // blank: lei
  double rate = 0;        // lei for one currency unit
};

// A line's prices and the values derived from them.
struct Line {
  double qty = 0;
  double pucont = 0, puini = 0, puliv = 0, puvin = 0, pudol = 0;
  double tvan = 0, icm = 0, acc = 0;
  bool ps = false;  // the lot's stock location is of type "P" or "S"
  // derived
  double puadliv = 0, adliv = 0, vliv = 0, puicm = 0, advin = 0, vvin = 0, vrabat = 0, rabat = 0, vdol = 0;
};

// The catalogue's data of an article.
struct Article {
  bool found = false;
  std::string descr, group, currency, vat_type, unit;
  double pvin = 0, pvinv = 0, icm = 0, acc = 0, acz = 0;
  // The VAT type in force on the document date and its rate.
  std::string vat_type_now;
  double vat_rate = 0;
};

// The stock lot chosen.
struct Lot {
  bool found = false;
  std::string stock_type;  // of its location: "MA", "P", "S" ...
  char origin = 'C';       // TIP of the lot: I, P, S, C
  double pcont = 0, pini = 0, pliv = 0, pvin = 0;
};

// The article's markups of its group (0: none or no such fields).
struct GroupMarkup {
  double adcg = 0, adcd = 0;
};

// The lot's prices as the form shows them beside the line's.
struct LotShown {
  double pliv = 0, pvin = 0;
};

double round_to(double v, int decimals);
double round2(double v);
double ratio(double a, double b);

// Every derived value from the prices and the quantity.
void derive(Line& l, const Pricing& p);

// Prices of a chosen article (an unknown one empties them).  Sets TVAPOZ
// through vat_type.
void article_chosen(Line& l, const Pricing& p, const Document& d, const Article& a, std::string* vat_type);

// Prices of a chosen lot of the article; the lot's prices as shown.
LotShown lot_chosen(Line& l, const Pricing& p, const Document& d, const Article& a, const Lot& lot,
                    const GroupMarkup& g, std::string* vat_type);

// The value a user typed.
enum class Typed { kQuantity, kMarkupPct, kReference, kDelivery, kSale, kCurrency, kDiscountPct };

// The values that follow a typed one (already set in l).
void recompute(Line& l, const Pricing& p, const Document& d, Typed typed);

// A chosen VAT type: rate, applied rate, VAT per unit and the sale price.
void vat_type_chosen(Line& l, const Document& d, double rate);

}  // namespace vd::facr
