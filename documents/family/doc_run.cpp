// The validations' roll-back and exception guard.
#include "documents/family/doc_run.h"

#include <optional>

#include "documents/accounts/formula.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/prgexec.h"
#include "framework/data/netlib_util.h"
#include "framework/data/journal.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd::docrun {

// A nested call throws without touching the journal or `began`. A run that opened no journal
// returns here without showing `message`.
void roll_back(bool nested, bool& began, const std::string& message) {
  if (nested) {
    if (!message.empty()) H_MESERR(message, 0);
    throw ScriptAbandon{"A"};
  }
  if (!began) return;
  // `began` is cleared before the rollback, so a later finish or guarded call does not roll back a
  // second time.
  began = false;
  std::optional<bool> back = H_ROLLBACKTRANSACTION();
  // An empty optional counts as a failed rollback, just like false.
  if (!back || !*back) {
    (void)dbf::WorkAreas::of(xb::Runtime::current()).close_all();  // the program ends below
    if (!message.empty()) H_MESERR(message, 0);
    H_END(kEndConfig, "Eroare restaurare tranzactie: JURMARFA !");
  }
}

void guarded(const std::function<void()>& update, bool& began, const std::function<void()>& release) {
  try {
    update();
  } catch (...) {
    // The rollback's result is ignored here: the exception being handled is the one that goes on.
    if (began) (void)H_ROLLBACKTRANSACTION();
    began = false;
    release();
    throw;
  }
}

bool finish(const std::optional<std::string>& failure, bool nested, bool& began,
            const std::function<void()>& release) {
  if (failure) {
    // When `nested` is set, roll_back leaves by exception, so neither release nor the message
    // below runs.
    roll_back(nested, began, *failure);
    release();
    // A failure given as an empty string refuses the update with no message shown.
    if (!failure->empty()) H_MESERR(*failure, 0);
    return false;
  }
  // The journal is ended only by the run that began it; a nested run leaves the outer update's
  // journal open.
  if (began) H_ENDTRANSACTION();
  began = false;
  release();
  return true;
}

namespace {

std::string buffered_key(const TypeStart& s) {
  const std::string p = s.prefix;
  // Each part is fixed to its width (5 + 5 + 1, so 11 characters), which keeps the three fields in
  // their places within the key.
  return xb::text::padr(nl::var_text(p + "NRJUR"), 5) + xb::text::padr(nl::var_text(p + s.type_field), 5) +
         xb::text::padr(nl::var_text(p + "MODEL"), 1);
}

void set_or_make(const std::string& name, xb::Value v) {
  // An existing variable is overwritten; otherwise a private one is created.
  if (xb::Value* cell = nl::rt().var(name)) *cell = std::move(v);
  else nl::rt().make_private(name, std::move(v));
}

}  // namespace

bool start_type(const TypeStart& s) {
  // A non-blank type field in the header buffer means a document is being added, and the key is
  // read from the buffer.
  const bool buffered = !xb::text::trim(nl::var_text(std::string(s.prefix) + s.type_field)).empty();
  const std::string key = buffered ? buffered_key(s) : s.table ? s.key_of(s.table) : std::string();
  // Without a table the start is refused even when the buffered key was built; `loptva` is left
  // untouched on refusal.
  if (!s.table || !SR_TDOC(key)) {
    H_MESERR("Tip document inexistent ! Validare/anulare interzisa", 0);
    return false;
  }
  set_or_make(s.loptva, xb::Value::array());
  (void)TDOC_INIPROCESS(key, "#INCEPUT", xb::Value());
  return true;
}

}  // namespace vd::docrun
