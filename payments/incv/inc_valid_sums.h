// The sums of validated cash documents behind the template functions.
#pragma once

#include <string>

#include "platform/xbase/value.h"

namespace vd {

// The SUMA of the validated documents of kind ("I" or "P") of the journal
// (a prefix), with the date, the partner (kind "-" code, a prefix) and the
// reference (NRFAC + TIPFACT, a prefix) when given; their number in count.
// fn names the template function in the refusal of a wrong argument.
double XI_SUMAIP(const std::string& fn, char kind, const xb::Value& journal, const xb::Value& date,
                 const xb::Value& partner, const xb::Value& reference, int* count);

}  // namespace vd
