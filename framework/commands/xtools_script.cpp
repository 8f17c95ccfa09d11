// Script bindings of the outside-program functions.
#include "framework/commands/xtools_outside.h"

namespace vd {

// The miscellaneous functions are declared here and registered from
// register_outside_program_functions, so one call adds both sets.
XB_REGISTRATION void register_xtools_misc(xb::Registry& r);  // xtools_misc.cpp

namespace {

using xb::Args;
using xb::Value;

// H_QUOTEARG(text[, "L" shell word | "W" script argument | "E" echo text]):
// "" when the text cannot be quoted safely.
Value s_quotearg(Args& a) {
  // Only the first letter of the second argument counts, in either case; a missing argument, "L"
  // or any other letter keeps the shell word, so "word" selects BatchArg and "echo" selects
  // BatchText.
  std::string target = a.str(2, "L");
  QuoteFor q = QuoteFor::Shell;
  if (!target.empty() && (target[0] == 'W' || target[0] == 'w')) q = QuoteFor::BatchArg;
  if (!target.empty() && (target[0] == 'E' || target[0] == 'e')) q = QuoteFor::BatchText;
  // A text that cannot be quoted becomes "", which the script can test for.
  return Value(quote_argument(a.str(1), q).value_or(""));
}

Value s_h_dos(Args& a) {
  const Value& cmd = a[1];
  // Any command that is neither text nor an array goes to a.fail().
  if (!cmd.is_string() && !cmd.is_array()) a.fail();
  return Value(H_DOS(cmd, a.log(2, true), a.log(3, false)));
}

Value s_runvpunte(Args& a) {
  std::string result;
  bool ok = H_RUNVPUNTE(a.str(1), a.str(2), a.str(3, ""), a.num(4, 0), result, a.log(6, false));
  // Argument 5 is set even on failure, when it holds the error message rather than the exit level.
  a.set_ref(5, Value(result));
  return Value(ok);
}

Value s_stfileex(Args& a) {
  std::string error;
  bool ok = H_STFILEEX(a.str(1), error, a.log(3, false));
  a.set_ref(2, Value(error));
  return Value(ok);
}

Value s_trimiteremail(Args& a) {
  // Arguments 1 to 10 fill the message's fields in order; any missing one is "".
  MailMessage m{a.str(1, ""), a.str(2, ""), a.str(3, ""), a.str(4, ""), a.str(5, ""),
                a.str(6, ""), a.str(7, ""), a.str(8, ""), a.str(9, ""), a.str(10, "")};
  return Value(send_mail(m));
}

const xb::FunctionEntry kXtoolsFunctions[] = {
    {"H_QUOTEARG", s_quotearg},       {"H_DOS", s_h_dos},           {"H_RUNVPUNTE", s_runvpunte},
    {"H_STFILEEX", s_stfileex},       {"H_TRIMITEREMAIL", s_trimiteremail},
};

}  // namespace

XB_REGISTRATION void register_outside_program_functions(xb::Registry& r) {
  r.add(kXtoolsFunctions);
  register_xtools_misc(r);
}

}  // namespace vd
