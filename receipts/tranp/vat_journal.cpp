// The VAT journals' period, rates, matching rule and errors.
#include "platform/xbase/file_rights.h"
#include "receipts/tranp/vat_journal.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "goods/taxes/icm_rates.h"
#include "platform/xbase/format.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/row_report.h"
#include "ui/window/messages.h"

namespace vd::vatj {

using xb::Value;

namespace {

xb::Date first_of(int y, int m) { return xb::Date::from_ymd(y, m, 1); }

std::string month_year(int m, int y) { return month_name(m) + " " + std::to_string(y); }

}  // namespace

xb::Date working_month() {
  // An empty date when DATAMARFA is not set or holds no date.
  const Value* v = xb::Runtime::current().var("DATAMARFA");
  return v && v->deref().is_date() ? v->deref().date() : xb::Date{};
}

Period journal_period(xb::Date month, bool quarter) {
  int y = 0, m = 0, d = 0;
  month.to_ymd(y, m, d);
  // An empty month falls to January, of 2000 when the year is 0 too.
  if (m < 1) m = 1, y = y ? y : 2000;
  // The quarter starts at (m - 1) / 3 * 3 + 1: August (8) gives July (7) to September (9), so 1
  // July to 30 September.
  const int first = quarter ? (m - 1) / 3 * 3 + 1 : m, last = quarter ? first + 2 : m;
  Period p;
  p.first = first_of(y, first);
  p.last = xb::Date::from_ymd(y, last, days_in_month(y, last));
  p.line = quarter ? "trimestrul: " + month_name(first) + "-" + month_year(last, y) : "luna: " + month_year(m, y);
  p.last_month = H_DTOC(p.last, "aaaa.ll");
  return p;
}

std::optional<Rates> journal_rates(xb::Date on) {
  const taxes::VatInForce s = taxes::GET_TVACT(on, "AS"), r = taxes::GET_TVACT(on, "AR");
  // Both types must have a non-empty type in force, or the journal has no rates.
  if (xb::text::trim(s.type).empty() || xb::text::trim(r.type).empty()) return std::nullopt;
  return Rates{static_cast<double>(s.rate), static_cast<double>(r.rate)};
}

double tolerance_percent(const Value& p) {
  const Value v = p.deref();
  // Text is parsed with atof; a value that is neither number nor text takes the default.
  double n = v.is_number() ? v.n() : kDefaultTolerancePercent;
  if (v.is_string()) n = std::atof(v.str().c_str());
  // Anything outside (0, 5] falls back to 1, so "100" or -2 both give 1.
  return n > 0 && n <= kMaxTolerancePercent ? n : kDefaultTolerancePercent;
}

// At least one ban: base 50 at 1% gives 0.50, base 0.50 gives 0.01.
double tolerance(double base, double percent) { return std::max(0.01, std::fabs(base) * percent / 100); }

bool fits(double base, double vat, double rate, double percent) {
  // The 1e-9 margin keeps an exact boundary case, such as a gap equal to the tolerance, from
  // failing on rounding noise.
  return std::fabs(base * rate / 100 - vat) <= tolerance(base, percent) + 1e-9;
}

bool differs(double a, double b, double base, double percent) {
  // Both conditions must hold, so a gap below half a ban never counts, whatever the base.
  return std::fabs(a - b) >= tolerance(base, percent) - 1e-9 && std::fabs(a - b) > 0.005;
}

bool yes(const Value& v) {
  const Value x = v.deref();
  return x.is_string() && !x.str().empty() && (x.str()[0] == 'D' || x.str()[0] == 'd');
}

Value parameter(const std::string& section, const std::string& key, const Value& def) {
  return XPARAM_V(section, key, def);
}

bool quarterly(const std::string& section) {
  const Value v = parameter(section, "PERIOADA", Value("L")).deref();
  const std::string text = v.is_string() ? xb::text::trim(v.str()) : std::string();
  return !text.empty() && (text[0] == 'T' || text[0] == 't');
}

Errors::Errors(bool to_file, const std::string& prefix) : to_file_(to_file) {
  if (!to_file_) return;
  const int tmp = catalog_entry("tmp");
  // Without a "tmp" catalog entry the path has no folder part; the file is emptied at the start of
  // the run.
  path_ = (tmp ? catalog_path(tmp) : std::string()) + prefix + station_file_code() + ".txt";
  xb::rights::new_stream(path_, std::ios::trunc);
}

Errors::~Errors() {
  // The gathered file is erased when the run's Errors goes away.
  if (to_file_ && !path_.empty()) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
}

void Errors::add(const std::string& text) {
  // Every error is counted and kept, whichever way it is reported; in a file each line ends in CR
  // LF.
  ++count_;
  texts_.push_back(text);
  if (to_file_)
    xb::rights::new_stream(path_, std::ios::app) << text << "\r\n";
  else
    H_MESERR(text, 0);
}

void Errors::offer(const std::string& question, const std::string& list_code, const std::string& title,
                   const std::vector<std::string>& headings) {
  // Nothing is asked when errors are shown as they come or when there are none; any answer but "D"
  // skips the listing.
  if (!to_file_ || count_ == 0) return;
  std::string answer = "D";
  if (!H_MESQRY(question + xb::str_number(count_, 4, 0) + " Listati erorile ? [DN]", "DN", answer) || answer != "D")
    return;
  rowrep::Report r;
  r.list_code = list_code;
  r.title = title;
  r.headings = headings;
  r.columns = {{{"ERORI"}, 78, "", false, 0}};
  r.total_label = "";
  r.signatures = "";
  std::vector<rowrep::Row> rows;
  std::ifstream in(path_);
  for (std::string line; std::getline(in, line);) {
    // The CR of each CR LF line is dropped, and each line becomes a row of the single 78-wide
    // column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rows.push_back({Value(line)});
  }
  (void)rowrep::list_rows(
      r, [rows] { return rows; }, Window());
}

double section_tolerance(const std::string& section) {
  return tolerance_percent(parameter(section, "DIF_NESEMN", Value::num(kDefaultTolerancePercent)));
}

std::optional<Run> start_run(const std::string& kind_arg, const std::string& section,
                             const std::string& missing_rates) {
  Run run;
  // The kind is the first letter of the trimmed argument, "1" when the argument is blank.
  const std::string kind = xb::text::trim(kind_arg).substr(0, 1);
  run.kind = kind.empty() ? "1" : kind;
  run.period = journal_period(working_month(), quarterly(section));
  // The rates are the ones in force on the period's last day; without both of them the run does
  // not start.
  const std::optional<Rates> rates = journal_rates(run.period.last);
  if (!rates) {
    H_MESERR(missing_rates, 0);
    return std::nullopt;
  }
  run.rates = *rates;
  run.pct = section_tolerance(section);
  return run;
}

}  // namespace vd::vatj
