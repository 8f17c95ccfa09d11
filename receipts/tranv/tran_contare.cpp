// The posting of receipts into the posting run's work table: the type's
// CONTARE sections over every validated receipt of the run's period, the
// receipts that are not validated and the missing articles listed.
#include <cstdio>

#include "documents/accounts/formula.h"
#include "goods/stock/doc_valid.h"
#include "platform/xbase/text.h"
#include "receipts/tranv/posting_walk.h"
#include "receipts/tranv/tran_valid.h"
#include "receipts/tranv/tran_valid_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace tranvalid;
using docvalid::posting_filter;
using docvalid::posting_line;
using docvalid::posting_progress;
using xb::Value;

namespace {


// Looks the code up in nomm's order 1 and is false when nomm is not open. A found article stays
// the current nomm record. A missing one puts nomm back on the record it was on. Either way the
// order is left at 1.
bool article_exists(const std::string& code) {
  dbf::Table* nomm = table_of("nomm");
  if (!nomm) return false;
  const uint32_t here = nomm->recno();
  bool found = nomm->set_order(1).ok() && nomm->seek(Value(code), false).ok() && nomm->found();
  if (!found) (void)nomm->go_to(here);
  return found;
}

// Returns at once when the type has none of the three CONTARE sections. Otherwise it runs
// #INCEPUT, then #RIND once for each lot whose article exists, then #SFIRSIT. Each section sees
// its own X_SUBOP and CEXP_CENTRU, and the one cache is shared by all of them.
void post_receipt(dbf::Table* t, const Value& cache) {
  const std::string key = type_key(t);
  // Kept apart so that the walk over the lots is skipped altogether when the type has no #RIND
  // section.
  const bool rind = TDOC_CNTEXISTS(key, "#RIND", cache);
  if (!rind && !TDOC_CNTEXISTS(key, "#INCEPUT", cache) && !TDOC_CNTEXISTS(key, "#SFIRSIT", cache)) return;
  // The lot walk and the sections may move tran. The receipt is brought back before #SFIRSIT reads
  // GEST and again at the end, so the posting walk goes on from the same record.
  const uint32_t here = t->recno();
  TRAN_INCEPUT();
  const std::string centre = text_of(t, "CENTDOC");
  set_var("CEXP_CENTRU", Value(centre));
  set_var("CEXP_NRCMD", Value(text_of(t, "NRCMD")));
  set_var("X_SUBOP", Value("MR-I"));
  (void)TDOC_CNTPROCESS(key, "#INCEPUT", cache);
  if (rind) {
    dbf::Table* lots = table_of("lotm");
    (void)for_each_lot(text_of(t, "NRTRAN"), [&] {
      const std::string code = text_of(lots, "CODMAT");
      if (!article_exists(code)) {
        posting_line("*** Articolul: " + code + " NU EXISTA in Nomenclator !");
        // A missing article is listed and its lot is skipped. Returning true lets the walk go on
        // to the next lot.
        return true;
      }
      TRAN_RIND();
      const std::string lot_centre = text_of(lots, "CENTLOT");
      // A blank CENTLOT falls back to the header's centre: CENTLOT "   " with CENTDOC "C1" posts
      // the line under "C1".
      set_var("CEXP_CENTRU", Value(xb::text::trim(lot_centre).empty() ? centre : lot_centre));
      set_var("X_SUBOP", Value("MR-R"));
      (void)TDOC_CNTPROCESS(key, "#RIND", cache);
      return true;
    });
  }
  (void)t->go_to(here);
  set_var("XR_GEST", Value(text_of(t, "GEST")));
  // Set again because the lot loop may have left a lot's centre in CEXP_CENTRU.
  set_var("CEXP_CENTRU", Value(centre));
  set_var("X_SUBOP", Value("MR-S"));
  (void)TDOC_CNTPROCESS(key, "#SFIRSIT", cache);
  (void)t->go_to(here);
}

}  // namespace

// Returns true when tran is not open. Otherwise it returns the walk's own result, which is false
// only when the walk was stopped.
bool TRAN_CONTARE(xb::Date from) {
  dbf::Table* t = table_of("tran");
  if (!t) return true;
  // Private variables declared for each document during the run are dropped when the scope ends.
  xb::Runtime::PrivateScope scope(rt());
  H_MESHLP("Contare intrari");
  // One cache for the whole run, passed to every section of every receipt.
  const Value cache = Value::array();
  int not_validated = 0;
  posting::Walk w;
  w.filter = "TRAN_FILTER";
  w.order = 2;  // keyed by the date as text
  w.start = Value(from.dtos());
  w.esc_line = "*** ESC apasat => Abandon";
  w.declare = declare_all;
  w.each = [&](dbf::Table* r, uint32_t) {
    // A receipt whose STARE has no 'V' is counted and listed, not posted.
    if (text_of(r, "STARE").find('V') == std::string::npos) {
      ++not_validated;
      posting_line("*   Receptie/intrare:" + text_of(r, "NRJUR") + "/" + text_of(r, "NRTRAN") + " nu este validata");
    } else {
      posting_progress(r, "TIPDCM", "NRTRAN", "DATAINT");
      post_receipt(r, cache);
    }
    // Never stops the walk itself; only the walk's own criteria or Esc end it.
    return true;
  };
  const bool done = posting::walk(t, w);
  if (not_validated > 0) {
    char count[16];
    // "%3d" right-aligns the count in three columns, so 7 gives "  7". Larger counts take more
    // columns.
    std::snprintf(count, sizeof count, "%3d", not_validated);
    posting_line(std::string("*   Documente de intrare nevalidate/anulate:") + count);
  }
  return done;
}

}  // namespace vd
