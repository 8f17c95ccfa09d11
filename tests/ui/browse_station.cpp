// Another station of the browse tests: a program that edits records of a
// catalogued table through the generic browser, driven one command per
// line on stdin, answering one line on stdout.  Its screen is a virtual
// console fed with keys; messages are collected, not waited for.
//
//   begin DIR               start on the data directory DIR
//   use ALIAS               open a catalogued table
//   edit N TEXT             browse at record N, edit its first editable
//                           column to TEXT and accept: "OK <value> <NB_UPD>"
//   edit N TEXT wait        the same, but with the form open it answers
//                           "OK waiting" and accepts only after "resume"
//   quit
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/functions.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/support/station_loop.h"
#include "ui/browse/browse.h"
#include "ui/functions.h"

namespace {

xb::Runtime& rt() { return xb::Runtime::current(); }
con::VirtualBackend* screen_backend = nullptr;

std::string start(const std::string& dir) { return vdtest::start_station(dir); }

std::string field_text(dbf::Table& t, const char* name) {
  xb::Value v;
  (void)t.get(name, &v);
  if (v.is_string()) {
    std::string s = v.str();
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  return v.is_number() ? std::to_string(static_cast<int>(v.n())) : "?";
}

std::string edit(uint32_t recno, const std::string& text, bool wait) {
  dbf::Table* t = dbf::WorkAreas::of(rt()).table();
  if (!t || !t->go_to(recno).ok()) return "ERR no record";
  std::string error;
  screen_backend->push_script("Enter", &error);
  bool paused = false;
  screen_backend->set_idle_hook([&](con::VirtualBackend& b) {
    if (paused) return;
    paused = true;
    if (wait) {
      std::cout << "OK waiting" << std::endl;
      std::string line;
      std::getline(std::cin, line);
    }
    b.push_script("Ctrl-Y \"" + text + "\" Enter Esc", &error);
  });
  const xb::Value cols = xb::Value::array({xb::Value::array({xb::Value("DEN"), xb::Value("Denumire"), xb::Value("E")})});
  const bool ok = vd::H_DBFBROWSE(1, 0, 20, cols);
  screen_backend->set_idle_hook(nullptr);
  if (!ok || !t->go_to(recno).ok()) return "ERR browse";
  return "OK " + field_text(*t, "DEN") + " " + field_text(*t, "NB_UPD");
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string op, arg, text, mode;
  in >> op >> arg >> text >> mode;
  if (op == "begin") return start(arg);
  if (op == "use") return vd::H_USEALIAS(arg, xb::Value(), "", 0) ? "OK" : "ERR refused";
  if (op == "edit") return edit(static_cast<uint32_t>(std::stoul(arg)), text, mode == "wait");
  return "ERR unknown command " + op;
}

}  // namespace

int main() {
  auto backend = std::make_unique<con::VirtualBackend>(25, 80);
  screen_backend = backend.get();
  con::set_console(std::make_unique<con::Console>(std::move(backend)));
  vd::register_framework_functions(rt().registry());
  dbf::register_table_functions(rt().registry());
  vd::register_ui_functions(rt().registry());
  return vdtest::serve_commands(run);
}
