// What the line's buffer, price and form files share: the buffer's values,
// the document the line belongs to, and the catalogue's and the lot's data
// the prices start from.
#pragma once

#include <string>
#include <vector>

#include "documents/family/buffer_vars.h"
#include "documents/family/doc_recheck.h"
#include "issues/facr/facr.h"
#include "issues/facr/facr_price.h"
#include "platform/xbase/value.h"
#include "reference/pattern/refpattern.h"

namespace vd::facr {

// facr on the reference component's buffer and supplementary fields.
const ref::RefTable& facr_ref();

// The buffer FACR_<NAME>.
std::string text(const std::string& name);
double number(const std::string& name);
void set(const std::string& name, xb::Value v);
void set_amount(const std::string& name, double v, int dec = 2);
using docbuf::pad;
using docbuf::trim;

// The document of the line, from the header buffer FAC_*.
struct Header {
  std::string journal, type, model, number, currency, optva, state, centre, client;
  bool vat = false;
  bool ref = false;  // a return whose invoice has lines
  double rate = 0;
  xb::Date date;
  std::string layout;  // the type's MACHETA
};
Header header();
Pricing pricing();
Document document(const Header& h);

// The catalogue's data of an article on a date ("found" false when none).
Article article_of(const std::string& code, const xb::Date& date);
// The lot NRTRAN+CODMAT+GEST with its location's stock type.
struct LotRecord {
  Lot lot;
  std::string tip, umamb, centre, unit;
  double stock = 0, factor = 0;
};
LotRecord lot_of(const std::string& nrtran, const std::string& codmat, const std::string& gest);
GroupMarkup group_markup(const std::string& group);

// What the line's fields checked, by their own lookups and messages: the
// article, the location and the lot, for the save to look up again under
// its lock (docsave::gone_reference).  A blank names nothing that could
// be gone and passes: whether it may be blank is the field's to judge.
std::vector<docsave::CheckedRef> line_references();

// The buffer's prices and back (with the derived values).
Line buffer_line();
void set_buffer_line(const Line& l);

// The lot's shown values from a lot record (an unknown lot empties them).
void note_lot(const LotRecord& r);
// The price rules run on the buffer.
void price_article(const Article& a);
void price_lot(const LotRecord& r, const Article& a);
void price_typed(Typed typed);

}  // namespace vd::facr
