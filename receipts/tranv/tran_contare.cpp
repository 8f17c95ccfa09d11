// The posting of receipts into the posting run's work table: the type's
// CONTARE sections over every validated receipt of the run's period, the
// receipts that are not validated and the missing articles listed.
#include <cstdio>

#include "documents/accounts/formula.h"
#include "goods/stock/doc_valid.h"
#include "platform/xbase/text.h"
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

constexpr int kEsc = 27;

bool article_exists(const std::string& code) {
  dbf::Table* nomm = table_of("nomm");
  if (!nomm) return false;
  const uint32_t here = nomm->recno();
  bool found = nomm->set_order(1).ok() && nomm->seek(Value(code), false).ok() && nomm->found();
  if (!found) (void)nomm->go_to(here);
  return found;
}

void post_receipt(dbf::Table* t, const Value& cache) {
  const std::string key = type_key(t);
  const bool rind = TDOC_CNTEXISTS(key, "#RIND", cache);
  if (!rind && !TDOC_CNTEXISTS(key, "#INCEPUT", cache) && !TDOC_CNTEXISTS(key, "#SFIRSIT", cache)) return;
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
        return true;
      }
      TRAN_RIND();
      const std::string lot_centre = text_of(lots, "CENTLOT");
      set_var("CEXP_CENTRU", Value(xb::text::trim(lot_centre).empty() ? centre : lot_centre));
      set_var("X_SUBOP", Value("MR-R"));
      (void)TDOC_CNTPROCESS(key, "#RIND", cache);
      return true;
    });
  }
  (void)t->go_to(here);
  set_var("XR_GEST", Value(text_of(t, "GEST")));
  set_var("CEXP_CENTRU", Value(centre));
  set_var("X_SUBOP", Value("MR-S"));
  (void)TDOC_CNTPROCESS(key, "#SFIRSIT", cache);
  (void)t->go_to(here);
}

}  // namespace

bool TRAN_CONTARE(xb::Date from) {
  dbf::Table* t = table_of("tran");
  if (!t) return true;
  xb::Runtime::PrivateScope scope(rt());
  H_MESHLP("Contare intrari");
  const Value cache = Value::array();
  int not_validated = 0;
  bool stopped = false;
  const int order = t->order();
  // Order 2 is keyed by the date as text.
  (void)t->set_order(2);
  (void)t->seek(Value(from.dtos()), true);
  while (!t->eof() && posting_filter("TRAN_FILTER", "D")) {
    const uint32_t here = t->recno();
    declare_all();
    if (H_INKEY() == kEsc) {
      posting_line("*** ESC apasat => Abandon");
      stopped = true;
      break;
    }
    if (!t->deleted() && posting_filter("TRAN_FILTER", "C")) {
      if (text_of(t, "STARE").find('V') == std::string::npos) {
        ++not_validated;
        posting_line("*   Receptie/intrare:" + text_of(t, "NRJUR") + "/" + text_of(t, "NRTRAN") + " nu este validata");
      } else {
        posting_progress(t, "TIPDCM", "NRTRAN", "DATAINT");
        post_receipt(t, cache);
      }
    }
    (void)t->set_order(2);
    (void)t->go_to(here);
    if (!t->skip(1).ok()) break;
  }
  if (not_validated > 0) {
    char count[16];
    std::snprintf(count, sizeof count, "%3d", not_validated);
    posting_line(std::string("*   Documente de intrare nevalidate/anulate:") + count);
  }
  (void)t->set_order(order);
  return !stopped;
}

}  // namespace vd
