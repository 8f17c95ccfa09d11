#include "documents/family/doc_partner.h"

#include "documents/family/doc_form.h"
#include "platform/xbase/text.h"
#include "reference/partners/part.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::docsave {

std::string partner_refusal(const PartnerField& f) {
  if (xb::text::trim(f.code).empty() || VF_PART_NOW(f.kind + "-" + f.code)) return "";
  // Outside a form read there is no field to go back to.
  if (const xb::Value g = docform::form_field(f.get); !g.is_nil() && H_ACTWINDOW()) (void)H_SETNEXTGET(g);
  return f.missing;
}

}  // namespace vd::docsave
