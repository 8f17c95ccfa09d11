/*
 * Describes the excise positions table acc: four fields and one order, tagged ACC, on ACCPOZ.
 * acc() builds it once and returns the same layout to every caller.
 */
#include "goods/taxes/acc_schema.h"

namespace vd::schema {

namespace {

TableLayout make_acc() {
  return {"acc",
          "ACC",
          "Accize",
          {{"ACCPOZ", 'C', 4, 0}, {"DENUM", 'C', 60, 0}, {"ACC", 'C', 3, 0}, {"NB_UPD", 'N', 3, 0}},
          {{"ACC", "ACCPOZ"}},
          "ACCPOZ"};
}

}  // namespace

const TableLayout& acc() { static const TableLayout t = make_acc(); return t; }

}  // namespace vd::schema
