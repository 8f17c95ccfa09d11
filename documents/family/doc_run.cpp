// The validations' roll-back and exception guard.
#include "documents/family/doc_run.h"

#include <optional>

#include "framework/commands/prgexec.h"
#include "framework/data/journal.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "ui/window/messages.h"

namespace vd::docrun {

void roll_back(bool nested, bool& began, const std::string& message) {
  if (nested) {
    if (!message.empty()) H_MESERR(message, 0);
    throw ScriptAbandon{"A"};
  }
  if (!began) return;
  began = false;
  std::optional<bool> back = H_ROLLBACKTRANSACTION();
  if (!back || !*back) {
    dbf::WorkAreas::of(xb::Runtime::current()).close_all();
    if (!message.empty()) H_MESERR(message, 0);
    H_END(kEndConfig, "Eroare restaurare tranzactie: JURMARFA !");
  }
}

void guarded(const std::function<void()>& update, bool& began, const std::function<void()>& release) {
  try {
    update();
  } catch (...) {
    if (began) (void)H_ROLLBACKTRANSACTION();
    began = false;
    release();
    throw;
  }
}

bool finish(const std::optional<std::string>& failure, bool nested, bool& began,
            const std::function<void()>& release) {
  if (failure) {
    roll_back(nested, began, *failure);
    release();
    if (!failure->empty()) H_MESERR(*failure, 0);
    return false;
  }
  if (began) H_ENDTRANSACTION();
  began = false;
  release();
  return true;
}

}  // namespace vd::docrun
