// The printed cash document: the type's MODEL template, "#INCEPUT" then
// "#SFIRSIT" with the page sections, once per copy.  The print command
// "DOC_PR" of the installation decides what happens around it and calls
// INC_PRINTD.
#include <algorithm>
#include <optional>
#include <span>

#include "documents/journals/template.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/gcmd.h"
#include "framework/data/netlib.h"
#include "framework/data/submemo.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/view/viewer.h"
#include "payments/incv/inc_valid.h"
#include "payments/incv/inc_valid_internal.h"
#include "platform/xbase/text.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace incvalid;
using xb::Value;

// SR_TDOC leaves tdoc on the type; the "PgDescr:" part of its DESCR memo gives the page format,
// and a DESCR that is not a string is read as empty.
std::optional<PageFormat> incvalid::type_page(const std::string& key) {
  if (!SR_TDOC(key)) {
    H_MESERR("Tip document: " + key + " INEXISTENT !", 0);
    return std::nullopt;
  }
  const Value d = field_of(table_of("tdoc"), "DESCR");
  return tdoc_page_format(H_GETSUBMEMO(d.is_string() ? d.str() : std::string(), "PgDescr:"));
}

namespace {

// "E" the screen listing of the station, else the destination given under
// the document's number.
Value print_job(dbf::Table* inc, const PageFormat& f, const std::string& dest) {
  // Printing to "E" goes to the station's screen listing in mode "D"; any other destination is
  // named after the first six characters of the document's number.
  const std::string number = text_of(inc, "NRDOC");
  const std::string title = "Document: " + text_of(inc, "TIPDOC") + " " + number;
  return dest == "E" ? tdoc_print_job(f, "D", "ECRAN" + H_STATID(), title)
                     : tdoc_print_job(f, dest, "I_" + number.substr(0, 6), title);
}

// Each copy numbers itself in XI_NREX from 1, rebuilds the text from the same record and prints
// it; the first failure stops the remaining copies and returns false.
bool print_copies(const Value& job) {
  dbf::Table* inc = table_of("inc");
  if (!inc || inc->eof()) return false;
  const uint32_t here = inc->recno();
  const Value copies = get_var("TDOC_NREX");
  // A count of 0, a negative count or a value that is not a number prints one copy; 3 prints
  // three.
  const int n = copies.is_number() ? std::max(1, static_cast<int>(copies.n())) : 1;
  for (int copy = 1; copy <= n; ++copy) {
    (void)inc->go_to(here);
    set_var("XI_NREX", Value::num(copy, 0));
    bool ok = false;
    const std::string text = INC_2STR(&ok);
    if (!ok || !H_PRINTMEMO(job, text, 4, true)) return false;
  }
  (void)inc->go_to(here);
  return true;
}

}  // namespace

// ok stays false unless both template passes ran; XI_SF is false during "#INCEPUT" and true during
// the closing and page sections, and the whole text is kept in XI_SDCM.
std::string INC_2STR(bool* ok) {
  if (ok) *ok = false;
  dbf::Table* inc = table_of("inc");
  if (!inc || inc->eof()) return "";
  const std::string key = type_key(inc);
  Value cache = Value::array();
  if (!prepare_template(rt(), key, cache)) return "";
  INC_INCEPUT();
  set_var("XI_SF", Value(false));
  std::string text = TDOC_FRMPROCESS(rt(), key, {"#INCEPUT"}, cache);
  set_var("XI_SF", Value(true));
  text += TDOC_FRMPROCESS(rt(), key, {"#SFIRSIT", "#SFIRSITPAGINA", "#INCEPUTPAGINA"}, cache);
  set_var("XI_SDCM", Value(text));
  if (ok) *ok = true;
  return text;
}

bool INC_PRINTD() {
  dbf::Table* inc = table_of("inc");
  if (!inc || inc->eof()) return false;
  xb::Runtime::PrivateScope scope(rt());
  const uint32_t here = inc->recno();
  const std::optional<PageFormat> f = type_page(type_key(inc));
  if (!f) return false;
  // The copy count comes from the page format's entry at index 10, raised to at least 1 and
  // private to this call.
  make_private("TDOC_NREX", Value::num(std::max(1, f->v[10]), 0));
  const std::string dest = upper(xb::text::trim(var_text("PRT_DEST")));
  const bool screen = dest == "E";
  const Value job = print_job(inc, *f, screen ? "E" : dest);
  // The block that X_LIST calls with the job returns inc to the record being printed before
  // print_copies reads it; without an argument it answers false.
  Value body = native_block(
      [here](xb::Runtime&, std::span<Value> args) {
        if (args.empty()) return Value(false);
        if (dbf::Table* t = table_of("inc")) (void)t->go_to(here);
        return Value(print_copies(args[0]));
      },
      "{|j| INC_PRINTOINC(j)}");
  // The print dialog comes up with its answer typed ahead.
  H_KEYBOARD(Value(screen ? "ECRAN\r" : "\r"));
  const bool printed = X_LIST(job, Value(), body, Value());
  (void)inc->go_to(here);
  return printed;
}

// Always true: each refusal shows a message and prints nothing; PRT_DEST is made private so that
// INC_PRINTD can read it.
bool INC_PMODEL(const std::string& dest, const std::string& mode) {
  dbf::Table* inc = table_of("inc");
  if (!inc || inc->eof()) return true;
  xb::Runtime::PrivateScope scope(rt());
  declare_all();
  const uint32_t here = inc->recno();
  make_private("PRT_DEST", Value(dest));
  bool missing = false;
  (void)find_settled(inc, &missing);
  (void)inc->go_to(here);
  if (missing) {
    H_MESERR(missing_text(inc), 0);
    return true;
  }
  // A state carrying 'X' marks an incomplete document, which is never printed.
  if (text_of(inc, "STARE").find('X') != std::string::npos) {
    H_MESERR("Document inc/plata incomplet. Nu poate fi listat !", 0);
    return true;
  }
  const std::string key = type_key(inc);
  if (!SR_TDOC(key)) {
    H_MESERR("Tip document: " + key + " INEXISTENT !", 0);
    return true;
  }
  // Mode "D" prints at once; otherwise the installation's "DOC_PR" command runs, and its result is
  // ignored.
  if (upper(xb::text::trim(mode)) == "D") {
    (void)INC_PRINTD();
  } else {
    std::string result;
    (void)GCMD_EXEC("DOC_PR", "", result);
  }
  // inc goes back to the starting record, whatever the printing did.
  if (dbf::Table* t = table_of("inc")) (void)t->go_to(here);
  return true;
}

}  // namespace vd
