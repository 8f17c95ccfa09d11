// What the catalogue's record files share: the buffer's values, lookups
// in the tables an article names and the form's edit rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/xbase/text.h"
#include "goods/catalog/nomm.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "reference/pattern/refpattern.h"
#include "ui/window/window.h"

namespace vd::nomm {

// The buffer NOMM_<FIELD> and the form-only values.
std::string text(const std::string& name);   // "" when not a text
double number(const std::string& name);      // 0 when not a number
void set(const std::string& name, xb::Value v);
using xb::text::trim;
std::string pad(std::string s, size_t n);
double round_to(double v, int decimals);

// A width or decimals of a field of the open nomm (fallback when absent).
int field_len(const std::string& field, int fallback);
int field_dec(const std::string& field, int fallback);

// A record found by its order-1 key in an open table; the table's
// position and order are put back.
struct Found {
  bool ok = false;
  uint32_t recno = 0;
  int nb_upd = 0;
  std::string name;  // DENUM
};
Found find_key(const std::string& alias, const std::string& key);

// A VAT type in force (icm: the first current record of the type).
struct VatType {
  bool ok = false;
  std::string level;  // NIVEL: "C" a chapter
  double rate = 0;
};
VatType vat_type(const std::string& code);
// An excise position's rate (acc: ACC as text); nullopt when unknown.
std::optional<double> excise_rate(const std::string& position);
// The rate of a currency in force today (0 when none).
double rate_today(const std::string& currency);

// The article of the buffer's equivalence group other than the article
// itself: NOMM_ART_ECH, NOMMR_RECNO, NOMMR_NB_UPD.
void note_equivalent();
// The unit and group names with their counters (UM_*, GRM_*).
void note_unit();
void note_group();

// The browse view the operation runs under (X_FLGECRAN, 1 without one).
int view_number();

// The linked price values: after a change of one of them, the others as
// the form recomputes them (the buffer is changed).
enum class PriceChange { kCurrencyPrice, kRate, kLeiPrice, kSalePrice };
void recompute(PriceChange what);

// The form of an operation (NOMM_GETS).
Window gets(ref::Operation& op);
// The form read with the VNOMM hook: true when accepted.
bool read_form(ref::Operation& op, const Window& form);
// The saves of a confirmed edit, add or delete.
void save(ref::Operation& op);
// The record's view, edit and the rest prepared.
void after_init(ref::Operation& op);
void after_read(ref::Operation& op);

}  // namespace vd::nomm
