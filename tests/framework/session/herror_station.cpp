// A program run as a real process by the error-handler tests: it starts on
// a database, provokes one error and ends with whatever exit code the
// error handler chose.  Unattended (ApelBat), so nothing waits for a key.
//
//   herror_station DATADIR CASE [ARG]
//
// Runs in DATADIR; error.log goes into its temporary folder.  Prints the value of the
// expression cases, and at the end the messages the batch run collected,
// on stdout.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "framework/session/batch.h"
#include "framework/functions.h"
#include "framework/commands/gcmd_hooks.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/commands/prgexec.h"
#include "framework/session/vsolbeg.h"
#include "platform/dbf/functions.h"
#include "platform/xbase/format.h"
#include "platform/xbase/runtime.h"

namespace {

void run_case(const std::string& which, const std::string& arg) {
  xb::Runtime& rt = xb::Runtime::current();
  if (which == "expr") {
    std::printf("%s\n", xb::display(rt.exec(arg), rt.settings()).c_str());
  } else if (which == "script") {
    std::string result;
    vd::PRG_EXEC(arg, result, {"CMD1", "INITIALIZARI", 10});
  } else if (which == "use") {
    vd::H_USEALIAS(arg);
  } else if (which == "batch") {
    if (auto failure = vd::run_batch_command(arg)) vd::H_END(vd::kEndConfig, *failure);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || ::chdir(argv[1]) != 0) return 100;
  xb::Runtime& rt = xb::Runtime::current();
  vd::register_framework_functions(rt.registry());
  dbf::register_table_functions(rt.registry());
  rt.make_public("H_APPLCODE");
  rt.assign("H_APPLCODE", xb::Value("M"));
  rt.make_public("ApelBat");
  rt.assign("ApelBat", xb::Value(true));
  try {
    vd::H_BEGIN(argv[1]);
    run_case(argv[2], argc > 3 ? argv[3] : "");
    vd::H_END();
  } catch (const vd::ProgramEnd& e) {
    for (const std::string& line : vd::batch_lines()) std::printf("batch: %s\n", line.c_str());
    std::fflush(stdout);
    return e.level;
  }
}
