/*
 * Describes the VAT types table icm, with order ICM on type then dotted date and order ICMD on
 * dotted date then type. icm() builds the layout once. icm_date_key writes the same dotted date
 * from C++, so seeks in this program match the index keys.
 */
#include "goods/taxes/icm_schema.h"

namespace vd::schema {

namespace {

// DTOS cut into "aaaa.ll.zz": the same text whatever the date format set.
constexpr const char* kDateKey = "LEFT(DTOS(DATA),4)+\".\"+SUBSTR(DTOS(DATA),5,2)+\".\"+RIGHT(DTOS(DATA),2)";

TableLayout make_icm() {
  const std::string date_key = kDateKey;
  return {"icm",
          "ICM",
          "Cote TVA",
          {{"DATA", 'D', 8, 0}, {"ICMPOZ", 'C', 6, 0}, {"NIVEL", 'C', 1, 0}, {"DENUM", 'C', 60, 0},
           {"ICM", 'N', 3, 0}, {"CRT", 'L', 1, 0}, {"POZPRC", 'C', 6, 0}, {"POZURM", 'C', 6, 0},
           {"NB_UPD", 'N', 3, 0}},
          {{"ICM", "ICMPOZ+" + date_key}, {"ICMD", date_key + "+ICMPOZ"}},
          "ICMPOZ"};
}

}  // namespace

const TableLayout& icm() { static const TableLayout t = make_icm(); return t; }

std::string icm_date_key(const xb::Date& d) {
  // An empty date gives ten blanks, the key's width. Example: 2021-03-01 gives "2021.03.01", and
  // with type "A01" padded to 6 the key is "A01   2021.03.01".
  if (d.empty()) return std::string(10, ' ');
  const std::string s = d.dtos();
  return s.substr(0, 4) + "." + s.substr(4, 2) + "." + s.substr(6, 2);
}

}  // namespace vd::schema
