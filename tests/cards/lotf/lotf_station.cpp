// Another station of the stock cards' multi-station tests: a program on the
// same data directory that holds tables the way another user's window or
// operation would, one command a line, one answer a line.
//
//   begin DIR       start on the data directory DIR
//   hold lotf       open the card table exclusively (another card window)
//   lock lotm       open the lots and lock the whole table
//   quit
#include <memory>
#include <sstream>
#include <string>

#include "framework/data/netlib.h"
#include "tests/support/station_loop.h"

namespace {

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, arg;
  in >> cmd >> arg;
  if (cmd == "begin") return vdtest::start_station(arg);
  if (cmd == "hold") return vd::H_USEALIAS(arg, xb::Value(), "EW", 1) ? "OK" : "ERR cannot open " + arg;
  if (cmd == "lock") {
    if (!vd::H_USEALIAS(arg, xb::Value(), "SW", 1)) return "ERR cannot open " + arg;
    return vd::H_FILLOCK(1) ? "OK" : "ERR cannot lock " + arg;
  }
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  (void)vdtest::silent_screen();
  return vdtest::serve_commands(run);
}
