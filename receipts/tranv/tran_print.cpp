// The printed receipt: the type's template, "#INCEPUT" once, "#RIND" per
// lot and "#SFIRSIT", page breaks through the template's page sections.
#include "documents/journals/template.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/netlib.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/view/viewer.h"
#include "framework/data/submemo.h"
#include "platform/xbase/error.h"
#include "ui/form/block.h"
#include <algorithm>
#include "receipts/tranv/tran_valid.h"
#include "receipts/tranv/tran_valid_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace tranvalid;
using xb::Value;

// Builds one copy from the current receipt: #INCEPUT once, then #RIND with the page sections for
// each lot, then #SFIRSIT with them. XR_NREX carries the copy number, and XR_SF is true only while
// the closing part is built. Returns empty when tran is not open.
std::string tran_print_text(const std::string& key, int copy) {
  dbf::Table* t = table_of("tran");
  if (!t) return "";
  const uint32_t here = t->recno();
  // The cache is fresh for each copy.
  Value cache = Value::array();
  set_var("XR_NREX", Value::num(copy, 0));
  set_var("XR_SF", Value(false));
  TRAN_INCEPUT();
  std::string text = TDOC_FRMPROCESS(rt(), key, {"#INCEPUT"}, cache);
  (void)for_each_lot(text_of(t, "NRTRAN"), [&] {
    TRAN_RIND();
    text += TDOC_FRMPROCESS(rt(), key, {"#RIND", "#SFIRSITPAGINA", "#INCEPUTPAGINA"}, cache);
    return true;
  });
  (void)t->go_to(here);
  set_var("XR_SF", Value(true));
  set_var("XR_GEST", Value(text_of(t, "GEST")));
  text += TDOC_FRMPROCESS(rt(), key, {"#SFIRSIT", "#SFIRSITPAGINA", "#INCEPUTPAGINA"}, cache);
  return text;
}

namespace {

std::string tdoc_descr() {
  Value d = field_of(table_of("tdoc"), "DESCR");
  return d.is_string() ? d.str() : std::string();
}

}  // namespace

// Always true; every refusal or failure is told by a message. A receipt whose STARE holds 'X' is
// refused before anything is opened.
bool TRAN_MODEL(const std::string& dest) {
  dbf::Table* t = table_of("tran");
  if (!t || t->eof()) return true;
  if (text_of(t, "STARE").find('X') != std::string::npos) {
    H_MESHLP("Receptie incompleta. Nu poate fi listata !", 0);
    return true;
  }
  xb::Runtime::PrivateScope scope(rt());
  declare_all();
  Value save = Value::array();
  // nomm is opened only when it is not already open. It is recorded in save so that H_CLOSEALIAS
  // closes just what was opened here.
  if (!table_of("nomm") && !H_USEALIAS(AliasList{"nomm"}, save)) return true;
  const uint32_t here = t->recno();
  const std::string key = type_key(t);
  if (!SR_TDOC(key)) {
    H_MESERR("Tip document: " + key + " INEXISTENT !", 0);
    // The error path closes what was opened before it returns.
    H_CLOSEALIAS({}, save);
    return true;
  }
  const PageFormat f = tdoc_page_format(H_GETSUBMEMO(tdoc_descr(), "PgDescr:"));
  const std::string number = text_of(t, "NRTRAN");
  Value job = tdoc_print_job(f, dest, "R" + number, "Receptie: " + text_of(t, "TIPDCM") + " " + number);
  // The copy count is the page format's value at index 10, at least 1: a value of 0 prints one
  // copy.
  const int copies = std::max(1, f.v[10]);
  // Captures the key, the count and the record number by value. Each copy goes back to that record
  // first, so every copy starts from the same receipt.
  Value body = native_block([key, copies, here](xb::Runtime&, std::span<Value> args) {
    // Without the job argument nothing is printed.
    if (args.empty()) return Value(false);
    for (int copy = 1; copy <= copies; ++copy) {
      if (dbf::Table* tr = table_of("tran")) (void)tr->go_to(here);
      // Stops at the first copy whose printing fails.
      if (!H_PRINTMEMO(args[0], tran_print_text(key, copy), 4, true)) return Value(false);
    }
    return Value(true);
  }, "{|j| TRAN_PROM(j)}");
  // With a destination the job is begun and the block is called directly. Without one, X_LIST is
  // handed the job and the block.
  if (!dest.empty()) {
    std::vector<Value> args = {job};
    try {
      if (H_BEGPRINT(job)) (void)rt().call(body, std::span<Value>(args));
    } catch (const xb::BreakSignal&) {
      // Esc or the last page: the job is ended below all the same.
    }
    // Reached even when H_BEGPRINT failed or a BreakSignal ended the call.
    H_ENDPRINT(job);
  } else {
    (void)X_LIST(job, Value(), body, Value());
  }
  // Puts tran back on the receipt whatever the printing did to it.
  if (dbf::Table* tr = table_of("tran")) (void)tr->go_to(here);
  H_CLOSEALIAS({}, save);
  return true;
}

}  // namespace vd
