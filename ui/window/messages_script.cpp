// The message, question, batch and help functions for scripts.
#include "platform/xbase/runtime.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using ui_args::coord;
using ui_args::wait_arg;
using ui_args::win_list;

// Gives back the logical at argument i, or no value for any other type, including an absent
// argument. The callee can then tell a script that passed nothing from one that passed false.
std::optional<bool> flag_arg(const Args& a, size_t i) {
  if (!a[i].is_logical()) return std::nullopt;
  return a[i].logical();
}

// Element n (1-based) of an array argument, NIL when absent.
Value element(const Args& a, size_t i, size_t n) {
  // A non-array, or an array shorter than n, gives NIL. For example, n = 2 on a one-element array
  // returns NIL rather than reading past its end.
  if (!a[i].is_array() || a[i].arr().size() < n) return {};
  return a[i].arr()[n - 1].deref();
}

// An empty reply from the message functions reaches the script as NIL; any other text is passed
// through unchanged.
Value message_result(const std::string& r) { return r.empty() ? Value() : Value(r); }

Value s_meserr(Args& a) { return message_result(H_MESERR(a.str(1, ""), wait_arg(a, 2))); }
Value s_meswar(Args& a) { return message_result(H_MESWAR(a.str(1, ""), wait_arg(a, 2))); }
Value s_meshlp(Args& a) { return message_result(H_MESHLP(a.str(1, ""), wait_arg(a, 2))); }

Value s_mesqry(Args& a) {
  // Argument 3 is by reference. Its string seeds the answer, and any other type starts the answer
  // empty. The edited answer is written back whether or not the query returned true.
  std::string answer = a[3].is_string() ? a[3].str() : std::string();
  bool ok = H_MESQRY(a.str(1, ""), a.str(2, ""), answer);
  a.set_ref(3, Value(answer));
  return Value(ok);
}

Value s_setbat(Args& a) {
  // Only a code block is passed on as the third setting; any other value is sent as NIL.
  return Value(H_SETBAT(flag_arg(a, 1), flag_arg(a, 2), a[3].is_block() ? a[3] : Value()));
}

// Writes the batch flag, stop-on-error and message block back through by-reference arguments 1 to
// 3, and also returns the batch flag.
Value s_getbat(Args& a) {
  BatchSettings s = H_GETBAT();
  a.set_ref(1, Value(s.batch));
  a.set_ref(2, Value(s.stop_on_error));
  a.set_ref(3, s.on_message);
  return Value(s.batch);
}

Value s_mesbat(Args& a) {
  // With argument 1, its text goes to H_MESBAT. Without it, the lines collected so far are
  // returned as an array.
  return kind::array_of(a.has(1) ? H_MESBAT(a.str(1)) : batch_lines());
}

Value s_errbat(Args&) { return Value::num(H_ERRBAT()); }

Value s_newoptions(Args& a) {
  // Argument 8 carries both the lines (its first element) and the buttons (its second). The first
  // element of argument 9 is the default button, 1 when it is missing or not a number.
  return H_NEWOPTIONS(a.str(1, ""), coord(a, 2), coord(a, 3), a[6], a[7],
                      kind::texts_of(element(a, 8, 1)), kind::texts_of(element(a, 8, 2)),
                      element(a, 9, 1).is_number() ? static_cast<int>(element(a, 9, 1).n()) : 1)
      .value();
}

Value s_newmessage(Args& a) {
  return H_NEWMESSAGE(a.str(1, ""), coord(a, 2), coord(a, 3), a[6], a[7], kind::texts_of(a[8])).value();
}

Value s_messages(Args& a) {
  // start defaults to 1, and argument 2 receives its value after H_MESSAGES; the return value is
  // the result of H_MESSAGES.
  int start = static_cast<int>(a.integer(2, 1));
  int last = H_MESSAGES(win_list(a, 1), start);
  a.set_ref(2, Value::num(start));
  return Value::num(last);
}

Value s_pmessages(Args& a) {
  int chosen = static_cast<int>(a.integer(2, 1));
  H_PMESSAGES(win_list(a, 1), chosen);
  a.set_ref(2, Value::num(chosen));
  return Value::num(chosen);
}

Value s_utvermorvent(Args&) { return Value(H_UTVERMORVENT()); }

// Maps each script name to its adaptor; register_message_functions adds the table as a whole.
const xb::FunctionEntry kMessageFunctions[] = {
    {"H_MESERR", s_meserr},         {"H_MESWAR", s_meswar},       {"H_MESHLP", s_meshlp},
    {"H_MESQRY", s_mesqry},         {"H_SETBAT", s_setbat},       {"H_GETBAT", s_getbat},
    {"H_MESBAT", s_mesbat},         {"H_ERRBAT", s_errbat},       {"H_NEWOPTIONS", s_newoptions},
    {"H_NEWMESSAGE", s_newmessage}, {"H_MESSAGES", s_messages},   {"H_PMESSAGES", s_pmessages},
    {"H_UTVERMORVENT", s_utvermorvent},
};

}  // namespace

XB_REGISTRATION void register_message_functions(xb::Registry& r) { r.add(kMessageFunctions); }

}  // namespace vd
