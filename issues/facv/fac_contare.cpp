// The posting of issue documents into the posting run's work table: the
// type's CONTARE sections over every validated (final or proforma)
// document of the run's period; the documents not validated, the missing
// lots and the missing articles listed.
#include <cstdio>

#include "documents/accounts/formula.h"
#include "goods/stock/doc_valid.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "platform/xbase/text.h"
#include "receipts/tranv/posting_walk.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace facvalid;
using docvalid::posting_filter;
using docvalid::posting_line;
using docvalid::posting_progress;
using xb::Value;

namespace {


// Seeks a key in a table's order; the table's record stays where it was
// when the key is not there.
bool exists(const char* alias, int order, const std::string& key) {
  dbf::Table* t = table_of(alias);
  if (!t) return false;
  const int before = t->order();
  const uint32_t here = t->recno();
  const bool found = t->set_order(order).ok() && t->seek(Value(key), false).ok() && t->found();
  (void)t->set_order(before);
  if (!found) (void)t->go_to(here);
  return found;
}

bool has_sections(const std::string& key, const Value& cache) {
  return TDOC_CNTEXISTS(key, "#INCEPUT", cache) || TDOC_CNTEXISTS(key, "#RIND", cache) ||
         TDOC_CNTEXISTS(key, "#SFIRSIT", cache);
}

// The type whose sections post the document: its own, or for a return
// without any, the referenced invoice's.
std::string posting_key(dbf::Table* fac, const Value& cache) {
  const std::string own = type_key(fac);
  if (text_of(fac, "NRJUR") != "MVR  " || has_sections(own, cache)) return own;
  const uint32_t here = fac->recno();
  const int order = fac->order();
  std::string key = own;
  if (fac->set_order(5).ok() && fac->seek(Value("MVF  " + padr(text_of(fac, "NRSEC"), 6)), false).ok() &&
      fac->found())
    key = type_key(fac);
  (void)fac->set_order(order);
  (void)fac->go_to(here);
  return key;
}

// The line's lot and article, or the report of the missing one.
bool line_can_post() {
  dbf::Table* line = table_of("facr");
  const std::string lot = text_of(line, "NRTRAN"), code = text_of(line, "CODMAT"), gest = text_of(line, "GEST");
  if (!exists("lotm", 1, lot + code + gest)) {
    posting_line("*** Lotul: " + lot + "/" + code + "/" + gest + " NU EXISTA !");
    return false;
  }
  if (!exists("nomm", 1, code)) {
    posting_line("*** Articolul: " + code + " NU EXISTA in Nomenclator !");
    return false;
  }
  return true;
}

void post_document(dbf::Table* fac, const Value& cache) {
  const std::string key = posting_key(fac, cache);
  if (!has_sections(key, cache)) return;
  const uint32_t here = fac->recno();
  const std::string tip = text_of(fac, "TIP"), number = text_of(fac, "NRFAC");
  (void)for_each_line(tip, number, [] {
    FAC_RIND();
    return false;
  });
  (void)fac->go_to(here);
  FAC_INCEPUT();
  const std::string centre = text_of(fac, "CENTDOC");
  set_var("CEXP_CENTRU", Value(centre));
  set_var("CEXP_NRCMD", Value(text_of(fac, "NRCMD")));
  set_var("X_SUBOP", Value("MV-I"));
  (void)TDOC_CNTPROCESS(key, "#INCEPUT", cache);
  if (TDOC_CNTEXISTS(key, "#RIND", cache)) {
    (void)for_each_line(tip, number, [&] {
      if (!line_can_post()) return true;
      FAC_RIND();
      const std::string lot_centre = text_of(table_of("lotm"), "CENTLOT");
      set_var("CEXP_CENTRU", Value(xb::text::trim(lot_centre).empty() ? centre : lot_centre));
      set_var("X_SUBOP", Value("MV-R"));
      (void)TDOC_CNTPROCESS(key, "#RIND", cache);
      return true;
    });
  }
  (void)fac->go_to(here);
  set_var("CEXP_CENTRU", Value(centre));
  set_var("X_SUBOP", Value("MV-S"));
  (void)TDOC_CNTPROCESS(key, "#SFIRSIT", cache);
  (void)fac->go_to(here);
}

bool validated(dbf::Table* fac) {
  const std::string state = text_of(fac, "STARE");
  return !state.empty() && (state[0] == 'V' || state[0] == 'P');
}

}  // namespace

bool FAC_CONTARE(xb::Date from) {
  dbf::Table* fac = table_of("fac");
  if (!fac) return true;
  xb::Runtime::PrivateScope scope(rt());
  H_MESHLP("Contare iesiri");
  if (batch_mode()) (void)H_MESBAT("*   Contare iesiri:");
  const Value cache = Value::array();
  int not_validated = 0;
  posting::Walk w;
  w.filter = "FAC_FILTER";
  w.order = 2;  // keyed by the date as text
  w.start = Value(from.dtos());
  w.esc_line = "*   ESC apasat => Abandon";
  w.declare = declare_all;
  w.each = [&](dbf::Table* t, uint32_t) {
    if (!validated(t)) {
      ++not_validated;
      posting_line("*   Factura/iesirea : " + text_of(t, "NRJUR") + "/" + text_of(t, "NRFAC") + " nu este validata");
    } else {
      posting_progress(t, "TIP", "NRFAC", "DATAFAC");
      post_document(t, cache);
    }
    return true;
  };
  const bool done = posting::walk(fac, w);
  if (not_validated > 0) {
    char count[16];
    std::snprintf(count, sizeof count, "%3d", not_validated);
    posting_line(std::string("*   Documente de iesire nevalidate/anulate:") + count);
  }
  return done;
}

}  // namespace vd
