// The command loop of a second-station program: one command a line on
// stdin, one answer a line on stdout, until "quit" or the end of input.
// A fatal end of the program answers "ERR end <level> <message>", any
// other exception "ERR <what>", and the loop goes on.
#pragma once

#include <exception>
#include <iostream>
#include <string>

#include "framework/hend.h"

namespace vdtest {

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
