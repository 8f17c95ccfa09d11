// The print engine's functions for scripts.
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "output/print/prtlist.h"
#include "output/print/prtseq.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A job argument: anything but a job record is an argument error.
const Value& job_arg(const Args& a, size_t i) {
  const Value& v = a[i];
  if (!is_print_job(v)) a.fail();
  return v;
}

Value s_newprint(Args& a) {
  // Arguments 4 to 18 fill the optional settings in order, passed as given. Arguments 1 to 3 are
  // text and default to empty.
  NewPrintArgs n{a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18]};
  return H_NEWPRINT(a.str(1, ""), a.str(2, ""), a.str(3, ""), n);
}

Value s_newpcolumn(Args& a) { return H_NEWPCOLUMN(a[1], a[2], a.str(3, ""), a[4]); }

Value s_newgroup(Args& a) { return H_NEWGROUP(a[1], a[2], a[3], a.log(4, false), a[5], a[6]); }

Value s_begprint(Args& a) { return Value(H_BEGPRINT(job_arg(a, 1))); }

Value s_endprint(Args& a) {
  H_ENDPRINT(a[1]);
  return Value(true);
}

Value s_report(Args& a) { return Value(H_REPORT(job_arg(a, 1), a[2])); }

Value s_newpg(Args& a) {
  std::optional<int> lines;
  // Lines are used only when the argument is a number; otherwise a new page always starts.
  if (a[2].is_number()) lines = static_cast<int>(a.integer(2));
  return Value(H_NEWPG(job_arg(a, 1), lines, a.log(3, false), a[4]));
}

Value s_pdevout(Args& a) {
  // The picture defaults to none and raw to false.
  H_PDEVOUT(a[1], a.str(2, ""), a.log(3, false));
  return Value();
}

Value s_eject(Args& a) {
  H_EJECT(job_arg(a, 1));
  return Value();
}

Value s_priniseq(Args& a) { return Value(H_PRINISEQ(job_arg(a, 1))); }
Value s_pgoffset(Args& a) { return Value::num(H_PGOFFSET(job_arg(a, 1))); }

Value s_printwcb(Args& a) {
  H_PRINTWCB(job_arg(a, 1));
  return Value();
}

// The text argument is passed by reference: the line is removed from it.
Value s_strline(Args& a) {
  std::string text = a.str(1, "");
  // Width defaults to 80 and breaks to blank, dot, comma and semicolon. The remainder is written
  // back to the caller's variable.
  std::string line = H_STRLINE(text, static_cast<int>(a.integer(2, 80)), a.str(3, " .,;"));
  a.set_ref(1, Value(text));
  return Value(line);
}

Value s_stescsecv(Args& a) {
  // The state defaults to on, and an empty name clears every section.
  H_STESCSECV(a.str(1, ""), a.log(2, true));
  return Value();
}

Value s_escsecv(Args& a) {
  H_ESCSECV(a[1], a.str(2, ""));
  return Value();
}

Value s_printtest(Args& a) { return Value(H_PRINTTEST(a.log(1, false))); }

Value s_prnstatus(Args& a) {
  std::optional<int> n;
  // The status changes only when a number is given; the previous one is returned.
  if (a[1].is_number()) n = static_cast<int>(a.integer(1));
  return Value::num(H_PRNSTATUS(n));
}

Value s_pdevice(Args& a) { return Value(H_PDEVICE(a.str(1, ""), a.str(2, ""), a[3])); }
Value s_nulprn(Args&) { return Value(H_NULPRN()); }
Value s_prow(Args&) { return Value::num(PROW()); }
Value s_pcol(Args&) { return Value::num(PCOL()); }

// SETPRC(row, col): the print position's counters, nothing written.
Value s_setprc(Args& a) {
  // Later print_at calls measure from these values, so a lower row after SETPRC writes newlines
  // only up to it.
  print::engine().row = static_cast<int>(a.integer(1, 0));
  print::engine().col = static_cast<int>(a.integer(2, 0));
  return Value();
}

// Script names mapped to their handlers, registered together by register_print_functions.
const xb::FunctionEntry kFunctions[] = {
    {"H_NEWPRINT", s_newprint},   {"H_NEWPCOLUMN", s_newpcolumn}, {"H_NEWGROUP", s_newgroup},
    {"H_BEGPRINT", s_begprint},   {"H_ENDPRINT", s_endprint},     {"H_REPORT", s_report},
    {"H_NEWPG", s_newpg},         {"H_PDEVOUT", s_pdevout},       {"H_EJECT", s_eject},
    {"H_PRINISEQ", s_priniseq},   {"H_PGOFFSET", s_pgoffset},     {"H_PRINTWCB", s_printwcb},
    {"H_STRLINE", s_strline},     {"H_STESCSECV", s_stescsecv},   {"H_ESCSECV", s_escsecv},
    {"H_PRINTTEST", s_printtest}, {"H_PRNSTATUS", s_prnstatus},   {"H_PDEVICE", s_pdevice},
    {"H_NULPRN", s_nulprn},       {"PROW", s_prow},               {"PCOL", s_pcol},
    {"SETPRC", s_setprc},
};

}  // namespace

// Adds these functions and then the printer list and printer sequence functions to the registry.
XB_REGISTRATION void register_print_functions(xb::Registry& r) {
  r.add(kFunctions);
  register_printer_list_functions(r);
  register_printer_sequence_functions(r);
}

}  // namespace vd
