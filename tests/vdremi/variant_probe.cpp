// variant_probe DATADIR [ARG2]: the goods program's main module run as a
// program that takes its second argument as the utility program does, so
// that the hooks are tested before that program exists.  Its unattended
// work notes that it ran in work.txt and ends with the level in the
// environment's PROBE_LEVEL (0 when unset).
#include <cstdlib>
#include <exception>
#include <string>

#include "framework/session/hend.h"
#include "platform/xbase/runtime.h"
#include "vdremi/vdremi.h"
#include "vdremi/variant.h"

namespace {

vd::ProgramVariant probe_variant() {
  vd::ProgramVariant v = vd::goods_program_variant();
  v.second_argument = vd::SecondArgument::kUtility;
  v.read_archive_date = false;
  v.end_commands = false;
  v.pending_journal_message = "Incident in ultima op.de actualizare. Exista tranzactii jurnalizate !";
  v.unattended_work = [] {
    xb::Runtime::current().eval("MEMOWRIT('work.txt', 'ran ' + IIF(ApelBat, 'T', 'F'))");
    const char* level = std::getenv("PROBE_LEVEL");
    const int n = level ? std::atoi(level) : 0;
    return vd::UnattendedOutcome{n, n ? "Verificare terminata cu erori." : ""};
  };
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  static const vd::ProgramVariant variant = probe_variant();
  try {
    vd::run_program(variant, argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
  } catch (const vd::ProgramEnd& end) {
    return end.level;
  } catch (const std::exception&) {
    return vd::kEndRuntime;
  }
  return vd::kEndNormal;
}
