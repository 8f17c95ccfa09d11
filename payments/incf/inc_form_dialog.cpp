// The cash document's record operations: edit and add, each in its own
// private scope with the record buffer, and the validation choice after a
// save.
#include "documents/family/doc_form.h"
#include "documents/tdoc/tdoc_ui.h"
#include "framework/data/recbuf.h"
#include "framework/session/access.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_alloc.h"
#include "payments/incf/inc_form_internal.h"
#include "platform/console/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

namespace incform {

namespace {

// The form's own working variables beside the buffer.
const char* const kFormVariables[] = {"INC_RECNO", "INC_ALLOC", "INC_SHOWN", "INC_REFSEEN", "INC_PARTSEEN"};

bool succeeded(const xb::Value& v) { return !(v.is_logical() && !v.logical()); }

}  // namespace

OperationScope::OperationScope(const std::string& letter) : buffer_(letter) {
  for (const char* v : kFormVariables) rt().make_private(v, xb::Value());
  for (const char* v : {"INC_SUMARV", "INC_SRV0", "INC_SUMAR", "INC_SUMAR0"}) set(v, xb::Value::num(0, 2));
  set("INC_ALLOC", xb::Value(""));
}

bool run_named(const char* name, std::vector<xb::Value> args) {
  if (!function_available(name)) return false;
  return succeeded(call(name, std::move(args)));
}

bool is_final() {
  const std::string s = text("INC_STARE");
  return s.find('V') != std::string::npos || s.find('F') != std::string::npos;
}

bool validated() { return text("INC_STARE").find('V') != std::string::npos; }

bool run_form(bool closed, bool final, const std::string& state) {
  Window form = INC_GETS(closed, final, state);
  docform::resume_on_field(form);
  const xb::Value r = H_POPUPWINDOW(form).deref();
  return r.is_logical() && r.logical();
}

std::string choose(const std::vector<std::string>& items, int form_top, int form_right) {
  xb::Array cmds;
  for (const std::string& i : items) cmds.push_back(H_NEWPCMD(i));
  Window p = H_NEWPULLDOWN("", form_top + 1, form_right - 24, std::nullopt, xb::Value("VALIDARE/INVALIDARE"), {},
                           xb::Value::array(std::move(cmds)));
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  const int n = r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
  if (n < 1 || n > static_cast<int>(items.size())) return "";
  return trim(items[static_cast<size_t>(n - 1)]);
}

bool may_validate() { return !trim(text("INC_CONTCR")).empty() || text("INC_FL").find('C') != std::string::npos; }

}  // namespace incform

namespace {

using namespace incform;

// "VALIDARE/INVALIDARE" after an edit.
void validation_choice() {
  std::string item;
  if (!validated() && may_validate()) item = "Validare";
  if (validated()) item = "Invalidare";
  if (item.empty()) return;
  if (choose({item}, 1, 79).empty()) return;
  (void)run_named("INC_VALID", {xb::Value(item == "Validare" ? "V  " : "   ")});
}

struct Remembered {
  std::string journal, sheet, model, centre;
  xb::Date day;
  bool operator==(const Remembered&) const = default;
};

Remembered remember() {
  return {text("INC_NRJUR"), text("INC_NRFILA"), text("INC_MODEL"), text("INC_CENTDOC"), date("INC_DATA")};
}

}  // namespace

bool INC_EDIT() {
  if (!select_inc()) return false;
  incform::OperationScope scope("E");
  if (!X_ACCESTEST("E")) return true;
  dbf::Table* tb = table_of("inc");
  const uint32_t recno = tb->recno();
  set("INC_RECNO", xb::Value::num(recno));
  INC_READ();
  set("INC_REFSEEN", xb::Value(text("INC_NRFAC")));
  if (text("INC_TIPIP") == "S") {
    H_MESERR("Modificare sold INTERZISA !", 0);
    return true;
  }
  // A closed sheet is frozen: nothing of it may change.
  if (sheet_closed(text("INC_NRJUR"), text("INC_NRFILA"))) {
    H_MESERR("Fila este inchisa, MODIFICARE INTERZISA !", 0);
    return true;
  }
  if (registered("INC_INITIALIZARE")) (void)call("INC_INITIALIZARE");
  const Remembered before = remember();
  const bool was_validated = validated();
  // A partner or a document named that another station deleted since
  // its field sends the clerk back to that field, the rest of the form as
  // typed.
  std::string resume;
  for (bool retype = false, saved = false; !saved;) {
    docform::ResumeOn on(resume);
    if (!run_form(false, is_final(), "")) return true;
    saved = save_edit(recno, false, &retype, &resume);
    if (!saved && !retype) return true;
  }
  const Remembered after = remember();
  if (after.journal != before.journal) {
    // The document left the journal the browse shows: the browse stays
    // where the document was.
    stand_on_sheet(before.journal, before.sheet);
    return true;
  }
  const bool same_place = after.journal == before.journal && after.sheet == before.sheet && after.day == before.day;
  if (same_place && (!was_validated || after == before)) validation_choice();
  return true;
}

bool INC_ADD() {
  if (!select_inc()) return false;
  incform::OperationScope scope("A");
  if (!X_ACCESTEST("A")) return true;
  dbf::Table* tb = table_of("inc");
  nl::FilterLifted lifted(tb);
  incform::Allocation run;
  run.start();
  return true;
}


}  // namespace vd
