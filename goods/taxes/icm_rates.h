// The VAT rate in force on a date and the rate helpers that documents and
// scripts call by name (GET_TVACT and its family, VAL_TVAC, CAUT_CTVA).
//
// A type's history is its dated records in icm; a record applies from its
// DATA on, and POZPRC names the type that applied before it:
//
//   latest record of the type ──▶ DATA <= date ? ──yes──▶ its type and rate
//            ▲                         │ no
//            │                         ▼
//            └── POZPRC's record dated DATA-1, else the record before
//                that soft seek when it is of POZPRC's type (none: blank, 0)
//
// Every step must reach an older record: a chain that comes back to a
// record or goes forward in time (an index out of step with its table)
// raises an error instead of walking for ever.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::taxes {

struct VatInForce {
  std::string type;  // 6 characters; blanks when none
  int rate = 0;
};

// The type in force on date for type (padded to 6).  Opens icm when it is
// not open; the caller's work area, order and record come back.
VatInForce GET_TVACT(const xb::Date& date, const std::string& type);
inline int GET_TVAC(const xb::Date& d, const std::string& type) { return GET_TVACT(d, type).rate; }
inline std::string GET_TVAT(const xb::Date& d, const std::string& type) { return GET_TVACT(d, type).type; }

// Whether some record of a type beginning with type (padded to 3 when
// shorter) has this rate.
bool VAL_TVAC(const std::string& type, double rate);

// One entry per rate: {base, VAT, rate, difference}; only the best fitting
// rate (the first on a tie) keeps its base, VAT and difference.
struct RateFit {
  double base = 0, vat = 0, rate = 0, difference = 0;
};
std::vector<RateFit> CAUT_CTVA(double base, double vat, const std::vector<double>& rates);

}  // namespace vd::taxes
