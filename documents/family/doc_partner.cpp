/*
 * Judges at save time whether the partner a header names still exists. partner_refusal looks it up
 * by kind and code. edited_partner_refusal calls it only when the locked record's kind or code
 * differs from the buffer's, comparing the values trimmed.
 */
#include "documents/family/doc_partner.h"

#include "documents/family/doc_form.h"
#include "framework/data/tables.h"
#include "platform/xbase/text.h"
#include "reference/partners/part.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::docsave {

std::string partner_refusal(const PartnerField& f) {
  // The lookup key is the kind, a dash and the code; a blank code passes without any lookup.
  if (xb::text::trim(f.code).empty() || VF_PART_NOW(f.kind + "-" + f.code)) return "";
  // Outside a form read there is no field to go back to.
  if (const xb::Value g = docform::form_field(f.get); !g.is_nil() && H_ACTWINDOW()) (void)H_SETNEXTGET(g);
  return f.missing;
}

std::string edited_partner_refusal(const PartnerField& f, dbf::Table* record, const char* kind_field,
                                   const char* code_field) {
  using xb::text::trim;
  const bool same = trim(nl::text_of(record, kind_field)) == trim(f.kind) &&
                    trim(nl::text_of(record, code_field)) == trim(f.code);
  return same ? "" : partner_refusal(f);
}

}  // namespace vd::docsave
