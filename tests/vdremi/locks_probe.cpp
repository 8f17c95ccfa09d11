// locks_probe DATADIR [ARG2]: the goods program on a database folder that
// keeps its locks on this machine, as the check at start would find on a
// share mounted without locking.
#include <exception>
#include <string>

#include "framework/session/hend.h"
#include "framework/session/lockshare.h"
#include "vdremi/vdremi.h"

int main(int argc, char** argv) {
  vd::set_lock_sharing_check([](const std::string&) { return std::string("montat nfs cu optiunea nolock"); });
  try {
    vd::MAIN(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
  } catch (const vd::ProgramEnd& end) {
    return end.level;
  } catch (const std::exception&) {
    return vd::kEndRuntime;
  }
  return vd::kEndNormal;
}
