// vdremu DATADIR [ARG2]: the utility program.  Its exit code is the level
// of the end it reached; "/coer_gl" ends at 1 when the global check found
// errors or the journal holds an unfinished update.
#include <exception>
#include <iostream>
#include <string>

#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "platform/xbase/runtime.h"
#include "vdremu/vdremu.h"

int main(int argc, char** argv) {
  const std::string data_dir = argc > 1 ? argv[1] : "";
  const std::string arg2 = argc > 2 ? argv[2] : "";
#ifndef NDEBUG
  // A function registered twice without replace() is a mistake found here,
  // not a later one silently winning.
  xb::Runtime::current().registry().refuse_clashes();
#endif
  try {
    vd::vdremu::MAIN(data_dir, arg2);
  } catch (const vd::ProgramEnd& end) {
    return end.level;
  } catch (const std::exception& e) {
    if (con::Console* c = con::current_console(); c && !c->ended()) c->end();
    std::cerr << "vdremu: " << e.what() << '\n';
    return vd::kEndRuntime;
  }
  return vd::kEndNormal;
}
