// What the purchase and the sales VAT journals share: the period, the two
// rates, the rule that matches a VAT amount to a rate, and the errors,
// shown one by one or gathered into a file and listed at the end.
//
// Matching a VAT amount to a rate.  A document's VAT fits rate r when
//
//     | base x r / 100 - VAT |  <=  max(0.01, |base| x DIF_NESEMN / 100)
//
// that is when its effective rate lies within DIF_NESEMN percentage
// points of r (one ban at least, for the rounding of very small bases).
// An amount of lei would not do: 100 lei covers the whole VAT of any
// document with a base below 1,000 lei, which would put reduced-rate
// documents into the standard-rate columns.  DIF_NESEMN is read from the
// journal's parameter section; the default is 1 (percent of the base),
// and a value that is not a number above 0 and at most 5 - such as an
// amount of lei kept from an older setting - counts as the default, since
// above 5 points two rates could fit one document.  The consistency
// checks (lines against document, bases plus VAT against total) use the
// same tolerance.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::vatj {

inline constexpr double kDefaultTolerancePercent = 1;
inline constexpr double kMaxTolerancePercent = 5;

struct Period {
  xb::Date first, last;    // first and last day
  std::string line;        // "luna: ..." or "trimestrul: ..."
  std::string last_month;  // "aaaa.ll"
};
// The working month, or with quarter its calendar quarter.
Period journal_period(xb::Date working_month, bool quarter);
// The working month of the run (DATAMARFA).
xb::Date working_month();

struct Rates {
  double standard = 0, reduced = 0;
};
// The rates of types "AS" and "AR" in force on a date; nullopt when
// either has none.
std::optional<Rates> journal_rates(xb::Date on);

// The tolerance in percent of the base from a parameter's value.
double tolerance_percent(const xb::Value& parameter);
double tolerance(double base, double percent);
// Whether vat fits base at the rate (the rule above).
bool fits(double base, double vat, double rate, double percent);
// Whether two amounts differ by the tolerance of the base or more.
bool differs(double a, double b, double base, double percent);

// The errors of one journal run.
class Errors {
 public:
  // to_file: gathered into prefix + station + ".txt" of the temporary
  // folder; otherwise shown as they come.
  Errors(bool to_file, const std::string& prefix);
  ~Errors();
  Errors(const Errors&) = delete;
  Errors& operator=(const Errors&) = delete;
  void add(const std::string& text);
  int count() const { return count_; }
  const std::vector<std::string>& texts() const { return texts_; }
  // After the journal: the question and the listing of the gathered
  // errors; the file is erased.
  void offer(const std::string& question, const std::string& list_code, const std::string& title,
             const std::vector<std::string>& headings);

 private:
  bool to_file_;
  std::string path_;
  int count_ = 0;
  std::vector<std::string> texts_;
};

// "D..." (any case) of a text parameter.
bool yes(const xb::Value& v);
// PERIOADA of the section: "T..." the calendar quarter (any other value,
// or none, the month).
bool quarterly(const std::string& section);
// A parameter of the section with its default.
xb::Value parameter(const std::string& section, const std::string& key, const xb::Value& def);

// DIF_NESEMN of the section as a tolerance in percent of the base.
double section_tolerance(const std::string& section);

// What every journal run starts from: its kind (the first letter of the
// argument, "1" when none), the period, the rates in force at its end and
// the tolerance of the section.
struct Run {
  std::string kind;
  Period period;
  Rates rates;
  double pct = kDefaultTolerancePercent;
};
// nullopt, after showing missing_rates, when either rate is undefined.
std::optional<Run> start_run(const std::string& kind_arg, const std::string& section,
                             const std::string& missing_rates);

}  // namespace vd::vatj
