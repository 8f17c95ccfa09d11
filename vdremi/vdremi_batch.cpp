// VDREMI's unattended work (see vdremi_batch.h).
#include "vdremi/vdremi_batch.h"

#include <cctype>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/gcmd_hooks.h"
#include "framework/data/hlog.h"
#include "goods/packages/pac.h"
#include "goods/packages/pac_dispatch.h"
#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::text::upper_ascii;

}  // namespace

bool is_impexp_code(std::string_view code) {
  return upper_ascii(code).rfind("IMPEXP", 0) == 0 || pac::package_kind(code) != nullptr;
}

std::string impexp_function(std::string_view code) {
  const pac::PackageKind* k = pac::package_kind(code);
  return k ? k->batch_fn : "";
}

std::string impexp_log_text(std::string_view code) {
  if (!code.empty() && (code[0] == 'E' || code[0] == 'e')) return "Export: " + std::string(code);
  if (!code.empty() && (code[0] == 'I' || code[0] == 'i')) return "Import: " + std::string(code);
  return std::string(code);
}

namespace vdremi {

namespace {

using xb::Value;

// A failure the run reports: collected with the other messages, then the
// end at level 1.
[[noreturn]] void fail(const std::string& message) {
  H_MESERR(message, 0);
  stop(message);
}

enum class Hook { kMissing, kRan, kFailed };

// The general command IMPEXP, which chooses the next code.
Hook run_impexp_command() {
  if (catalog_entry("gcmd") == 0 || !GCMD_BEGIN("IMPEXP")) return Hook::kMissing;
  std::string result;
  bool ok = false;
  {
    struct End {
      ~End() { GCMD_END(); }
    } end;
    ok = GCMD_RUN("", result);
  }
  return ok ? Hook::kRan : Hook::kFailed;
}

// The end of a package that stopped names why, as the package said it.
void dispatch(const std::string& code) {
  const std::string fn = impexp_function(code);
  if (fn.empty()) return;
  pac::forget_failure();
  std::optional<Value> r = call_if_present(fn, {Value(code)});
  if (!r) fail("Functia " + fn + " nu exista in acest program !");
  if (r->is_logical() && !r->logical()) {
    const std::string why = pac::last_failure();
    fail("Operatia " + code + " nu s-a terminat normal !" + (why.empty() ? "" : " " + why));
  }
}

// One code between its two event-log entries.
void process_code(const std::string& code) {
  rt().assign("X_OPER", Value("O"));
  if (!H_LOGLOCK()) stop();
  const bool logged = H_LOG("<", LogKey::kDefault, impexp_log_text(code));
  const LogEntryMark mine = log_entry_mark();
  H_LOGUNLOCK();
  if (!logged) stop();
  dispatch(code);
  // The package has written entries of its own meanwhile.
  resume_log_entry(mine);
  if (H_LOGLOCK("R")) {
    H_LOG(">");
    H_LOGUNLOCK();
  }
  close_all_tables();
}

void run_packages() {
  Hook hook = run_impexp_command();
  const bool driven = hook != Hook::kMissing;
  for (;;) {
    if (hook == Hook::kFailed) fail("Comanda generala IMPEXP nu s-a terminat normal !");
    if (program().batch_code.empty()) return;
    process_code(program().batch_code);
    if (!driven) return;
    hook = run_impexp_command();
  }
}

}  // namespace

void run_batch() {
  const std::string code = program().batch_code;
  if (is_impexp_code(code)) {
    run_packages();
  } else {
    ::vd::program::run_unattended_command(code);
  }
  ::vd::program::check_unattended_errors();
}

}  // namespace vdremi

}  // namespace vd
