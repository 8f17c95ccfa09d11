// A station of the record window's key race: a program on a copy of the
// demo database that adds a trip sheet through its record window, as a
// clerk types it, and stops at the save's question until told to answer.
// One command a line, one answer a line.
//
//   begin DIR          the program started on DIR: "OK"
//   sheet PLATE NR     the sheet typed for the vehicle PLATE under number
//                      NR: "READY" once "Salvati ?" waits; at the next
//                      line the question is answered yes, and the answer
//                      is "SAVED", "REFUSED <message>" when the save sent
//                      the form back to a field with that message, or
//                      "ABANDONED" when the form was left unsaved
//   quit
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/tables.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/text.h"
#include "tests/support/station_loop.h"
#include "tests/support/userfile_start.h"
#include "userfiles/model/sal.h"

namespace {

using xb::Value;

con::VirtualBackend* screen = nullptr;

bool on_sheets() {
  if (!vd::H_USEALIAS("n6", Value(), "S")) return false;
  const Value at = vd::nl::call_named("SAL_FINDEX", {Value("N6")});
  return at.is_number() && at.n() > 0 && vd::sal::X_SETFIS(static_cast<int>(at.n())) > 0;
}

// The first line of the screens after the answer that names something
// EXISTENT (a key refused), as shown; "" when none does.
std::string refusal_in(const std::string& screens) {
  std::istringstream lines(screens);
  for (std::string l; std::getline(lines, l);)
    if (l.find("EXISTENT") != std::string::npos) return xb::text::trim(l);
  return "";
}

// The clerk at the station: types the sheet one step at each wait, waits at
// the save's question for the test's word, then leaves whatever follows
// with Esc.  A lock or a file another station holds is waited for (the
// retry's notice on the bottom row), nothing typed meanwhile.
class Clerk {
 public:
  explicit Clerk(std::vector<std::string> steps) : steps_(std::move(steps)) {}

  void idle(con::VirtualBackend& vb) {
    if (vb.shown_row(24).find("Incerc sa ") != std::string::npos) return;
    if (answered_) after_ += vb.dump() + "\n";
    if (++idles_ > 80) return;
    if (!answered_ && vb.dump().find("Salvati ?") != std::string::npos) {
      answered_ = true;
      std::cout << "READY" << std::endl;
      std::string go;
      std::getline(std::cin, go);
      vb.push_script("Enter");
      return;
    }
    if (!steps_.empty()) {
      vb.push_script(steps_.front());
      steps_.erase(steps_.begin());
      return;
    }
    vb.push_script("Esc");
  }

  bool answered() const { return answered_; }
  const std::string& after() const { return after_; }

 private:
  std::vector<std::string> steps_;
  bool answered_ = false;
  std::string after_;
  int idles_ = 0;
};

std::string sheet(const std::string& plate, const std::string& number) {
  if (!on_sheets()) return "ERR the trip sheets' kind is not chosen";
  // The fuel at departure covers the trip: the record leaves no message.
  auto clerk = std::make_shared<Clerk>(std::vector<std::string>{
      "\"" + plate + "\" Enter \"" + number + "\" Enter \"P0001\" \"25000\" Enter \"25150\" Enter \"08:00\"",
      "Enter Enter Enter Enter \"20\" Enter Enter Enter Enter",
      "Enter"});
  screen->set_idle_hook([clerk](con::VirtualBackend& vb) { clerk->idle(vb); });
  (void)vd::nl::call_named("SAL_ADD", {Value::num(1), Value("01")});
  screen->set_idle_hook(nullptr);
  if (!clerk->answered()) return "ERR the save was not asked";
  const std::string refused = refusal_in(clerk->after());
  if (!refused.empty()) return "REFUSED " + refused;
  return clerk->after().find("Abandon") == std::string::npos ? "SAVED" : "ABANDONED";
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "begin") {
    std::string dir;
    in >> dir;
    vdtest::start_userfile_station(dir);
    return "OK";
  }
  if (cmd == "sheet") {
    std::string plate, number;
    in >> plate >> number;
    return sheet(plate, number);
  }
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  // Lock retries really wait for the other station.
  screen = vdtest::silent_screen(true);
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
