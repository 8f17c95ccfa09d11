// Partner cards: for one client (or supplier) and one period, the opening
// balance, every invoice and collection (receipt and payment) of the
// period, and the closing balance.  The cards are rebuilt on demand into
// the work table facf (clients) or furf (suppliers) by the extraction; the
// browse shows them and the listings and period-end runs work on them.
//
// The two sides are twins: everything here takes the side.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::facf {

enum class Side { kClient, kSupplier };

// The table alias of a side: "facf" or "furf".
const char* alias_of(Side s);

// The extraction's criteria, as FILTRU and GRUPARE keep them.
struct Criteria {
  xb::Date start, end;
  std::string supplier_kind;  // supplier side: F, V, C or blank
  std::string partner_kind;   // F, P, G, S or blank
  std::string partner_code;   // up to 7
  std::string firm_type;      // up to 10
  std::string account;        // up to 11
  std::string currency_kind;  // L, V or blank
  std::string journal;        // up to 5
  std::string doc_type;       // up to 5
  bool by_doc_date = false;   // client side: collections dated by their document date
  std::string levels;         // up to five level letters, blanks kept
};

// FILTRU of a side's rows (58 characters, 57 on the supplier side) and back.
std::string filter_text(const Criteria& c, Side s);
Criteria parse_filter(const std::string& filtru, const std::string& grupare, Side s);
// GRUPARE: the levels padded to 5.
std::string levels_text(const Criteria& c);
// The level letters without blanks.
std::string level_letters(const std::string& levels);
// Whether any criterion besides the period is given.
bool has_criteria(const Criteria& c);

// FACF_SELECTIE / FURF_SELECTIE over criteria.
std::string selection_text(const Criteria& c, Side s);

// The refusal the dialog's confirmation gives ("" when the criteria hold).
std::string check_criteria(const Criteria& c);

// The grouping levels: letter, dialog label.
struct Level {
  char letter;
  const char* label;
};
const std::vector<Level>& levels();
// The label of a letter (blank padded to the labels' width for ' ').
std::string level_label(char letter);

// A typical extraction: menu item, currency kind, letter, levels 1 to 4.
struct Typical {
  const char* item;
  char kind;
  char letter;
  const char* levels;
  bool client_only;
  bool provisions;  // offered only when the provisions are kept
};
const std::vector<Typical>& typicals(Side s);
// The criteria a typical extraction starts from in the working month.
Criteria typical_criteria(Side s, char kind, char letter, xb::Date working_month);

// The card key of a row's values under levels (FLDC_CHEIE).
struct KeyFields {
  std::string cont, moneda, nrcmd, tippart, partener, denumire, nr, tipfact;
};
std::string card_key(const KeyFields& f, const std::string& levels);

}  // namespace vd::facf

namespace dbf {
class Table;
}

namespace vd::facf {

// FLDC_CHEIE (FLDF_CHEIE): the card key of a card table's current row.
std::string row_key(dbf::Table* t, const std::string& levels);
// GRC_CHEIE0 (GRF_CHEIE0): the heading label of the levels ("Cont/Partener")
// and, per level, the fields its value is made of.
using HeadingSpec = std::vector<std::vector<std::string>>;
HeadingSpec heading_spec(const std::string& levels, bool with_name, std::string* label);
// GRC_CHEIE (GRF_CHEIE): the heading value of the current row.
std::string heading_value(dbf::Table* t, const HeadingSpec& spec);

// The criteria and levels of the side's table, read from its first row with
// the browse filter set aside (the position kept); false when it is empty.
bool stored_criteria(Side s, Criteria* out);

}  // namespace vd::facf
