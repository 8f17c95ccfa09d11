// vdremt_locks_probe DATADIR [ARG2]: the reports program on a database
// folder that keeps its locks on this machine, as the check at start would
// find on a share mounted without locking.
#include <exception>
#include <string>

#include "framework/session/hend.h"
#include "framework/session/lockshare.h"
#include "platform/xbase/runtime.h"
#include "vdremt/functions.h"
#include "vdremt/vdremt.h"

int main(int argc, char** argv) {
  vd::set_lock_sharing_check([](const std::string&) { return std::string("montat cifs cu optiunea nobrl"); });
  try {
    vd::register_vdremt_program(xb::Runtime::current().registry());
    vd::vdremt::MAIN(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
  } catch (const vd::ProgramEnd& end) {
    return end.level;
  } catch (const std::exception&) {
    return vd::kEndRuntime;
  }
  return vd::kEndNormal;
}
