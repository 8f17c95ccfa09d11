// The printed receipt: the type's template, "#INCEPUT" once, "#RIND" per
// lot and "#SFIRSIT", page breaks through the template's page sections.
#include "documents/template.h"
#include "documents/tdoc.h"
#include "framework/netlib.h"
#include "output/print.h"
#include "receipts/tran_valid.h"
#include "receipts/tran_valid_internal.h"
#include "reference/refpattern_internal.h"
#include "ui/messages.h"

namespace vd {

using namespace ref::detail;
using namespace tranvalid;
using xb::Value;

std::string tran_print_text(const std::string& key, int copy) {
  dbf::Table* t = table_of("tran");
  if (!t) return "";
  // The tran record is saved here and restored after the lot walk, so the closing section and
  // XR_GEST read this same receipt.
  const uint32_t here = t->recno();
  // One cache is shared by every TDOC_FRMPROCESS call of this copy.
  Value cache = Value::array();
  set_var("XR_NREX", Value::num(copy, 0));
  // XR_SF stays false while the opening and lot sections render. It turns true only for the
  // closing section.
  set_var("XR_SF", Value(false));
  TRAN_INCEPUT();
  std::string text = TDOC_FRMPROCESS(rt(), key, {"#INCEPUT"}, cache);
  (void)for_each_lot(text_of(t, "NRTRAN"), [&] {
    TRAN_RIND();
    // TRAN_RIND sets each lot's variables before its row renders, together with any page end and
    // page start sections.
    text += TDOC_FRMPROCESS(rt(), key, {"#RIND", "#SFIRSITPAGINA", "#INCEPUTPAGINA"}, cache);
    // Returning true keeps the walk going through every lot.
    return true;
  });
  (void)t->go_to(here);
  set_var("XR_SF", Value(true));
  set_var("XR_GEST", Value(text_of(t, "GEST")));
  text += TDOC_FRMPROCESS(rt(), key, {"#SFIRSIT", "#SFIRSITPAGINA", "#INCEPUTPAGINA"}, cache);
  return text;
}

bool TRAN_MODEL(const std::string&) { return true; }

}  // namespace vd
