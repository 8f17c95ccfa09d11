/*
 * Defines the customs tariff layout, six fields with order VAMAPOZ, built once on first use and
 * then shared through a function-local static.
 */
#include "goods/taxes/vama_schema.h"

namespace vd::schema {

namespace {

TableLayout make_vama() {
  return {"vama",
          "VAMA",
          "Tarif vamal",
          {{"VAMAPOZ", 'C', 10, 0}, {"NIVEL", 'C', 1, 0}, {"DENUM", 'C', 60, 0}, {"VAMA", 'N', 5, 1},
           {"OBS", 'C', 20, 0}, {"NB_UPD", 'N', 3, 0}},
          {{"VAMA", "VAMAPOZ"}},
          "VAMAPOZ"};
}

}  // namespace

const TableLayout& vama() { static const TableLayout t = make_vama(); return t; }

}  // namespace vd::schema
