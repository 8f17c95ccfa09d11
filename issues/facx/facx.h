// Issue documents travelling in packages: the export of fac and the import
// of documents whose lines draw their quantities from the stock lots.
//
// Lot assignment of an import line: the lots of the article's validated
// receipts (in the line's location when it names one) are scanned once per
// location + article + sign.  A positive quantity walks them from the
// first, taking from lots with stock what earlier lines of the import left
// them; the fallback lot (the last with stock; without any, the last that
// received nothing, else the last over-issued, else the last at zero)
// takes what the others cannot, handing over once to another fallback.
// A negative quantity works alike with over-issued lots in place of lots
// with stock.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "goods/packages/pac.h"
#include "platform/xbase/runtime.h"

namespace vd {

// Export package `code` over fac.
bool FAC_EXPORT(const std::string& code);
// The import; false when it stopped: PAC_ERRMSG says why.
bool FAC_IMPORT(const std::string& code);

void register_facx_functions(xb::Registry& r);

namespace facx {

// A lot as the walk sees it.
struct WalkLot {
  uint32_t recno = 0;
  std::string receipt, location;
  double received = 0, issued = 0;
  double stock() const { return received - issued; }
};
// One line of the walk: the lot (index in the scanned list) and the quantity.
struct Take {
  size_t lot;
  double quantity;
};
// The walk's memory over the import's lines.
class LotWalk {
 public:
  // The lots of a new key (in their order), or the same key again.
  bool same_key(const std::string& key) const { return key == key_; }
  void scan(const std::string& key, std::vector<WalkLot> lots, bool positive);
  // The lines a quantity makes.
  std::vector<Take> take(double quantity);
  const std::vector<WalkLot>& lots() const { return lots_; }
  void clear();

 private:
  std::optional<size_t> last_where(bool (*test)(const WalkLot&, double), bool positive) const;
  std::string key_;
  std::vector<WalkLot> lots_;
  size_t start_ = 0, fallback_ = 0;
  std::map<uint32_t, double> taken_;
};

bool open_tables(const xb::Value& save, bool import);
void begin_import();
// The lot filter of the document's type given back (also when the import
// stops).
void end_document();
void end_import();
bool store_header();
void store_line();
// How refusals name a document and the fields its forms upper-case.
void judged_like_the_forms(pac::ImportKind& kind);

}  // namespace facx

}  // namespace vd
