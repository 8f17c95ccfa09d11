// The start and command loop of a second-station program: one command a line on
// stdin, one answer a line on stdout, until "quit" or the end of input.
// A fatal end of the program answers "ERR end <level> <message>", any
// other exception "ERR <what>", and the loop goes on.
#pragma once

#include <exception>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/runtime.h"
#include "tests/framework/data/colour_table.h"
#include "ui/form/block.h"

namespace vdtest {

// Starts the program on dir as a batch station of the goods application,
// its colours from the database's colour table when it has one; answers
// "OK".
inline std::string start_station(const std::string& dir) {
  xb::Runtime& rt = xb::Runtime::current();
  rt.make_public("H_APPLCODE");
  rt.assign("H_APPLCODE", xb::Value("M"));
  rt.make_public("ApelBat");
  rt.assign("ApelBat", xb::Value(true));
  vd::test::colours_from_the_table_if_any(dir);
  vd::H_BEGIN(dir);
  return "OK";
}

// The station's own 25 x 80 virtual terminal: nothing but the answers
// reach stdout.  With real_time its lock retries really wait for the other
// stations.  The backend stays owned by the console.
inline con::VirtualBackend* silent_screen(bool real_time = false) {
  auto backend = std::make_unique<con::VirtualBackend>(25, 80);
  if (real_time) backend->fake_clock().set_real_time(true);
  con::VirtualBackend* screen = backend.get();
  con::set_console(std::make_unique<con::Console>(std::move(backend)));
  return screen;
}

// Nobody sits at a station: its first `limit` waits are answered Esc.
inline void escape_waits(con::VirtualBackend& vb, int limit) {
  auto idles = std::make_shared<int>(0);
  vb.set_idle_hook([idles, limit](con::VirtualBackend& v) {
    if (++*idles < limit) v.push_key(27);
  });
}

// A script the test wrote stops the station in the middle of a command
// (registered as STATION_HOLD): it says "HOLDING" and goes on once it
// reads a line.
inline xb::Value hold_here(xb::Args&) {
  std::cout << "HOLDING" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return xb::Value(true);
}

// The text of the message hold_at_message stops at ("" none).
inline std::string& held_message() {
  static std::string text;
  return text;
}

// The next message the station is told whose text holds `text` stops it,
// as a clerk reading it would (a batch station's messages go to its batch
// block): it says "HOLDING" and goes on once it reads a line.
inline void hold_at_message(const std::string& text) {
  held_message() = text;
  static const bool installed = [] {
    vd::H_SETBAT(true, std::nullopt, vd::native_block([](xb::Runtime&, std::span<xb::Value> a) {
                   if (held_message().empty() || a.empty() || a[0].str().find(held_message()) == std::string::npos)
                     return xb::Value();
                   held_message().clear();
                   std::cout << "HOLDING" << std::endl;
                   std::string line;
                   std::getline(std::cin, line);
                   return xb::Value();
                 }));
    return true;
  }();
  (void)installed;
}

// While true, the first wait for a lock another station holds is said.
inline bool& watching_locks() {
  static bool watching = false;
  return watching;
}

// The retry loops show their notice on the last row and wait for a key:
// an idle hook that says "WAITING" at the first such wait watched for, a
// lock or the exclusive open that is an update's journal.
inline void watch_lock_waits(con::VirtualBackend& vb) {
  const std::string row = vb.shown_row(24);
  const bool waits = row.find("Incerc sa blochez") != std::string::npos ||
                     row.find("Incerc sa deschid EXCLUSIV") != std::string::npos;
  if (watching_locks() && waits) {
    watching_locks() = false;
    std::cout << "WAITING" << std::endl;
  }
}

// A station's command "watch" (answered "OK"): the command after it says
// "WAITING" when it first waits for another station; that command's end
// ends the watch.
struct CommandWatch {
  explicit CommandWatch(const std::string& cmd) : asked(cmd == "watch") {
    if (asked) watching_locks() = true;
  }
  ~CommandWatch() {
    if (!asked) watching_locks() = false;
  }
  CommandWatch(const CommandWatch&) = delete;
  CommandWatch& operator=(const CommandWatch&) = delete;
  const bool asked;
};

// "OP_" and the alias in capitals: the entry a record operation runs.
inline std::string entry_of(std::string alias) {
  for (char& c : alias) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "OP_" + alias;
}

template <typename Run>
int serve_commands(Run&& run) {
  std::string line;
  while (std::getline(std::cin, line) && line != "quit") {
    std::string reply;
    try {
      reply = run(line);
    } catch (const vd::ProgramEnd& e) {
      reply = "ERR end " + std::to_string(e.level) + " " + e.message;
    } catch (const std::exception& e) {
      reply = std::string("ERR ") + e.what();
    }
    std::cout << reply << std::endl;
  }
  return 0;
}

}  // namespace vdtest
