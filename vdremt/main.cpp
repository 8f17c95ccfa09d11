// vdremt DATADIR [ARG2]: the reports program.  Its exit code is the level
// of the end it reached (0 orderly, 1 configuration or data, 2 programming
// sequence, 3 run-time error).
#include <exception>
#include <iostream>
#include <string>

#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "platform/xbase/runtime.h"
#include "vdremt/functions.h"
#include "vdremt/vdremt.h"

int main(int argc, char** argv) {
  const std::string data_dir = argc > 1 ? argv[1] : "";
  const std::string arg2 = argc > 2 ? argv[2] : "";
#ifndef NDEBUG
  // A function registered twice without replace() is a mistake found here,
  // not a later one silently winning.
  xb::Runtime::current().registry().refuse_clashes();
#endif
  try {
    vd::register_vdremt_program(xb::Runtime::current().registry());
    vd::vdremt::MAIN(data_dir, arg2);
  } catch (const vd::ProgramEnd& end) {
    return end.level;
  } catch (const std::exception& e) {
    // Nothing of ours should get here; the terminal is given back anyway.
    if (con::Console* c = con::current_console(); c && !c->ended()) c->end();
    std::cerr << "vdremt: " << e.what() << '\n';
    return vd::kEndRuntime;
  }
  return vd::kEndNormal;
}
