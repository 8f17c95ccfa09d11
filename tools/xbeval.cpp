// xbeval: evaluates each argument, or each line of standard input when
// there is none, as an xBase expression in one session, and prints one
// line per expression: the value as "?" shows it, or "E " and the error.
//
// Lines run in statement mode, so "x = 1" assigns as well as "x := 1";
// a variable a line creates is seen by the lines after it.
// Exit code 0, or 1 when any line failed.  A function that ends the
// program (a missing table, a broken index) ends the session as well,
// after printing "E " and its message.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "framework/session/hend.h"
#include "platform/xbase/format.h"
#include "platform/xbase/runtime.h"
#include "tools/xbeval_registry.h"

namespace {

bool eval_line(xb::Runtime& rt, const std::string& line) {
  try {
    xb::Value v = rt.exec(line);
    std::cout << xb::display(v, rt.settings()) << '\n';
    return true;
  } catch (const xb::ScriptError& e) {
    std::cout << "E " << e.error.message() << '\n';
  } catch (const vd::ProgramEnd& e) {
    std::cout << "E " << e.message;
    for (const std::string& l : e.lines) std::cout << ' ' << l;
    std::cout << std::endl;
    std::exit(1);
  } catch (const xb::BreakSignal& b) {
    std::cout << "E BREAK " << xb::display(b.value, rt.settings()) << '\n';
  } catch (const std::exception& e) {
    std::cout << "E " << e.what() << '\n';
  }
  return false;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

int main(int argc, char** argv) {
  xb::Runtime& rt = xb::Runtime::current();
#ifndef NDEBUG
  rt.registry().refuse_clashes();  // a name registered twice unawares fails here
#endif
  xb::register_all(rt.registry());
  bool ok = true;
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) ok = eval_line(rt, argv[i]) && ok;
  } else {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!blank(line)) ok = eval_line(rt, line) && ok;
    }
  }
  std::cout.flush();
  return ok ? 0 : 1;
}
