// The record operations of a document type on its form: view (paging
// through the browse), edit, add, delete and open/close.
#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_form.h"
#include "documents/tdoc/tdoc_internal.h"
#include "documents/tdoc/tdoc_rec.h"
#include "framework/session/access.h"
#include "platform/console/keys.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"

namespace vd {

namespace {

using namespace tdocx;

// Every buffer variable TDOC_<field>, including the page format fields that the table layout
// lacks, is made private per operation. The second list gives the GETN_ variables.
constexpr const char* kBufferFields[] = {"NRJUR", "COD",  "MODEL", "DENUM", "EMIT",  "EXP",  "DEST",  "OK",
                                         "DESCH", "DESCR", "NB_UPD", "LUPG", "LAPG",  "LUTXT", "LATXT", "MSUS",
                                         "MJOS",  "MSTI", "MSTP",  "MDRI",  "MDRP",  "NREX"};
constexpr const char* kFormFields[] = {"NRJUR", "COD",  "MODEL", "DENUM", "EMIT", "EXP",  "DEST", "NREX",
                                       "LUPG",  "LAPG", "LUTXT", "LATXT", "MSUS", "MSTI", "MSTP"};

// One record operation: its letter, the buffer and the form fields live
// as its private variables and end with it.
class OperationScope {
 public:
  // `scope_` is built in the initializer list before these calls, so every variable made private
  // here belongs to it and is released when the operation ends.
  explicit OperationScope(const std::string& letter) : scope_(rt()) {
    rt().make_private("X_OPER", xb::Value(letter));
    for (const char* f : kBufferFields) rt().make_private("TDOC_" + std::string(f));
    for (const char* f : kFormFields) rt().make_private("GETN_" + std::string(f));
    rt().make_private("TJUR_DENUM");
    rt().make_private("TJUR_NB_UPD");
  }

 private:
  xb::Runtime::PrivateScope scope_;
};

bool answer_yes(const std::string& question, const std::string& proposed) {
  std::string answer = proposed;
  // Returns false when the query fails or is left, whatever the proposed answer.
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

// The form read until it is left or ends with a page format that holds
// together; true when accepted and confirmed.
bool read_and_confirm(const Window& form) {
  // The loop reads again while the form is accepted but the buffer's page format is refused,
  // whatever kind of form is shown. Leaving the form ends it with `ok` false.
  H_BEGWINDOW(form);
  bool ok = false;
  for (;;) {
    xb::Value r = H_READ(form).deref();
    ok = r.is_logical() && r.logical();
    if (!ok) break;
    const std::string refusal = tdoc_page_refusal(buffer_page());
    if (refusal.empty()) break;
    H_MESERR(refusal, 0);
  }
  // Confirmation is asked only after an accepted read, with "D" proposed; only the answer "D"
  // saves.
  ok = ok && answer_yes("Salvati ? [D/N] : ", "D");
  H_ENDWINDOW(form);
  return ok;
}

// The browse the operation was called from, when it stands on the type.
Window calling_browse() {
  const xb::Value* v = rt().var("X_WFILE");
  Window w = Window::from(v ? v->deref() : xb::Value());
  dbf::Table* t = types();
  // Returns an empty window when `X_WFILE` holds none, `tdoc` is not open or is at end, or the
  // browse stands on another record than the table.
  if (!w || !t || t->eof() || browse_recno(w) != t->recno()) return {};
  return w;
}

int wait_in_view(const Window& form, bool from_browse) {
  // With a mouse present, waiting is left to `X_READVWK`; otherwise a help line is shown and a key
  // is awaited.
  if (H_MPRESENT()) return X_READVWK(form, xb::Value(from_browse));
  const xb::Value* any = rt().var("H_MESANYKEY");
  const std::string text = from_browse ? "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire"
                                       : (any && any->deref().is_string() ? any->deref().str() : std::string());
  H_MESHLP(text);
  return H_INKEY(0);
}

// True only when `tdoc` is open and could be selected.
bool begin() { return types() != nullptr && select("tdoc"); }

}  // namespace

bool TDOC_VIEW(const std::string& kind) {
  // False only when the table is missing or at end; refused access below still returns true.
  if (!begin() || types()->eof()) return false;
  OperationScope scope("V");
  if (!X_ACCESTEST("V")) return true;
  const Window browse = calling_browse();
  for (;;) {
    (void)select("tdoc");
    TDOC_READ();
    Window form = tdoc_form("V", kind);
    H_BEGWINDOW(form);
    const int key = wait_in_view(form, browse.valid());
    H_ENDWINDOW(form);
    // PgDn/PgUp move the calling browse one record and redraw the form on it. Any other key, no
    // browse, or a skip that moves nothing ends viewing.
    if (!browse || (key != con::K_PGUP && key != con::K_PGDN)) break;
    if (HF_SKIP(key == con::K_PGDN ? 1 : -1, browse, false) == 0) break;
  }
  return true;
}

bool TDOC_EDIT(const std::string& kind) {
  if (!begin() || types()->eof()) return false;
  OperationScope scope("E");
  // The page format alone ("format") is a lesser change than the type.
  if (!X_ACCESTEST("E", kind)) return true;
  TDOC_READ();
  Window form = tdoc_form("E", kind);
  if (read_and_confirm(form)) (void)tdoc_save("");
  return true;
}

bool TDOC_ADD(const std::string& how) {
  if (!begin()) return false;
  dbf::Table* t = types();
  // "copiere" in any case and with spaces starts from the current record, which must exist.
  const bool copy = acct::trim(acct::upper(how)) == "COPIERE";
  if (copy && t->eof()) return false;
  // The filter is cleared while adding and restored only after the scope ends, and only if there
  // was one.
  const std::string filter = t->filter_text();
  {
    OperationScope scope("A");
    if (X_ACCESTEST("A")) {
      if (copy) TDOC_READ();
      else TDOC_INIT();
      // A new type starts with zero updates, even when copied.
      set_buf("NB_UPD", xb::Value::num(0));
      (void)t->set_filter(std::string());
      Window form = tdoc_form("A", "");
      if (read_and_confirm(form)) {
        // A refusal of "-" is not shown.
        if (const std::string refusal = tdoc_save_add(); !refusal.empty() && refusal != "-") H_MESERR(refusal, 0);
      }
    }
  }
  if (!filter.empty()) (void)t->set_filter(filter);
  return true;
}

bool TDOC_DELETE() {
  if (!begin() || types()->eof()) return false;
  OperationScope scope("D");
  if (!X_ACCESTEST("D")) return true;
  TDOC_READ();
  Window form = tdoc_form("D", "");
  H_BEGWINDOW(form);
  // "N" is proposed, so only an explicit "D" deletes.
  const bool yes = answer_yes("Stergeti ? [D/N] : ", "N");
  H_ENDWINDOW(form);
  if (yes)
    if (const std::string refusal = tdoc_save_delete(); !refusal.empty() && refusal != "-") H_MESERR(refusal, 0);
  return true;
}

bool TDOC_DESINC() {
  if (!begin() || types()->eof()) return false;
  OperationScope scope("E");
  if (!X_ACCESTEST("E")) return true;
  TDOC_READ();
  if (const std::string refusal = tdoc_desinc_refusal(); !refusal.empty()) {
    H_MESERR(refusal, 0);
    return true;
  }
  // Any value but "N" counts as open: open types become "N" and are saved as "Inchidere", closed
  // ones become "D" as "Deschidere". A refusal from `tdoc_desinc_refusal` leaves the type
  // unchanged.
  const bool open = var_text("TDOC_DESCH") != "N";
  set_buf("DESCH", xb::Value(open ? "N" : "D"));
  (void)tdoc_save(open ? "Inchidere" : "Deschidere");
  return true;
}

}  // namespace vd
