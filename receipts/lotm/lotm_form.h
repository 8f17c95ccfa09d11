// What the lot's buffer and form files share: the buffer's values, the
// receipt the lot belongs to and the catalogue's data of its article.
#pragma once

#include <string>
#include <vector>

#include "documents/family/buffer_vars.h"
#include "documents/family/doc_recheck.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "receipts/lotm/lotm.h"
#include "reference/pattern/refpattern.h"

namespace vd::lotm {

// lotm on the reference component's buffer and supplementary-field
// helpers (its operations are not the component's).
const ref::RefTable& lotm_ref();

// The buffer LOTM_<NAME>.
std::string text(const std::string& name);
double number(const std::string& name);
void set(const std::string& name, xb::Value v);
void set_amount(const std::string& name, double v, int dec = 2);
using docbuf::pad;
using docbuf::trim;

// Any visible variable's text ("" when none or not a text).
std::string var_text(const std::string& name);

// The receipt of the lot: the receipt buffer when it is the lot's, else
// the tran record (found: false when neither).
struct Receipt {
  bool found = false;
  std::string journal, type, gest, currency, state, centre;
  xb::Date date;
  double rate = 0;     // lei for one currency unit; 0 without currency
  std::string layout;  // the type's MACHETA
};
Receipt receipt_of(const std::string& nrtran, bool table_only = false);

// Whether a live lot has the key (receipt number, article padded to 15,
// location padded to 4): one receipt holds one lot of an article in a
// location.
bool lot_exists(const std::string& key);

// The catalogue's record of an article.
struct Article {
  bool found = false;
  std::string name, unit, group, vat_type;
  double vat = 0, excise = 0, duty = 0, pvin = 0, pvina = 0;
};
Article article_of(const std::string& code);

// What the lot's fields checked, by their own lookups and messages: the
// article and the location, for the save to look up again under its lock
// (docsave::gone_reference).  A blank names nothing that could be gone and
// passes: whether it may be blank is the field's to judge.
std::vector<docsave::CheckedRef> lot_references();

// The VAT rate of the lot's article: for stock type "MA" the rate of its
// VAT type at the receipt date.
double lot_vat_rate(const Article& a, const std::string& stock_type, const xb::Date& date);

// The origin a lot's TIP prices it as: "I", "P", "S", else "C".
char origin_of(const std::string& tip);

// The lot's sale-price mark and the values the form shows from the prices.
void note_derived();

}  // namespace vd::lotm
