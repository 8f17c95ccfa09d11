// What the document importers take alike from a package header.
#include "documents/family/buffer_vars.h"
#include "goods/packages/pac.h"
#include "platform/xbase/text.h"
#include "reference/partners/part.h"
#include "reference/rates/legal.h"

namespace vd::pac {

xb::Date due_date(xb::Date day, const char* parameter) {
  const xb::Date given = field_date("DOC_DSCAD");
  if (!given.empty() && given.jd >= day.jd) return given;
  std::string err;
  const xb::Value days = COFCT(xb::Value(parameter), xb::Value(), std::nullopt, &err);
  return xb::Date{day.jd + (days.is_number() ? static_cast<int32_t>(days.n()) : 0)};
}

PackagePartner document_partner(const std::string& who) {
  std::string kind = field_text("PART_TIP");
  if (kind.empty()) kind = "F";
  const std::string code = docbuf::pad(field_text("PART_COD"), 7);
  if (!VF_PART(kind + "-" + code)) refuse(who + " INEXISTENT: " + kind + "-" + xb::text::rtrim(code));
  return {kind, code};
}

}  // namespace vd::pac
