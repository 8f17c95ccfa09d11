// Reading the bank's feed: download, structure checks and the days kept
// in memory, with the rate of a day and of a month.
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/data/textfile.h"
#include "framework/session/xparam.h"
#include "reference/rates/bnr.h"

// Passed to posix_spawnp so that wget inherits the process environment.
extern char** environ;

namespace vd {

namespace {

// A single state shared by initialisation and lookups; while `year` is 0, every lookup refuses.
struct BnrState {
  int year = 0;  // 0: not initialised
  xb::Date last_pub;
  BnrDays days;
  // These defaults stay in force unless read_parameters finds a non-empty parameter.
  std::string latest = kBnrLatestAddress;
  std::string yearly = kBnrYearAddress;
  xb::Date min_date = xb::Date::from_ymd(2010, 1, 1);
};

BnrState& st() {
  static BnrState s;
  return s;
}

std::string dmy(xb::Date d) { return H_DTOC(d, "zz.ll.aaaa"); }

// Rounds to six decimals: 1.2641 for 100 units gives 0.012641.
double round6(double v) { return std::round(v * 1e6) / 1e6; }

xb::Date iso_date(const std::string& s) {
  // Only the form yyyy-mm-dd is read; anything else gives an empty date, which makes the caller
  // skip the day or reject the feed.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return {};
  return xb::Date::from_dtos(s.substr(0, 4) + s.substr(5, 2) + s.substr(8, 2));
}

void add_day(const pugi::xml_node& cube, BnrDays& days) {
  xb::Date d = iso_date(cube.attribute("date").value());
  // A day already held is not replaced, so the file loaded first wins for that day.
  if (d.empty() || days.count(d.dtos())) return;
  auto& rates = days[d.dtos()];
  for (pugi::xml_node rate : cube.children()) {
    if (std::string(rate.name()) != "Rate") continue;
    // A missing multiplier means 1; a zero multiplier stores rate 0, which day_rate later reports
    // as a zero rate.
    double multiplier = rate.attribute("multiplier") ? rate.attribute("multiplier").as_double() : 1;
    // atof reads non-numeric text as 0.
    double value = std::atof(rate.child_value());
    rates[rate.attribute("currency").value()] = multiplier ? round6(value / multiplier) : 0;
  }
}

// Runs wget quietly into the file, with no command interpreter between.
void run_wget(const std::string& address, const std::string& file) {
  // Bounded waits: an unreachable server must not hold the station.
  std::vector<std::string> args = {"wget", "-q", "--tries=2", "--timeout=20", "-O", file, "--", address};
  std::vector<char*> argv;
  // The pointers point into `args`, which must outlive the spawn; the vector ends with the null
  // that exec-style calls need.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A spawn failure returns silently; the missing file is then reported as an access error by
  // H_GETBNRXML.
  if (posix_spawnp(&pid, "wget", nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  // Waits again when a signal interrupts the wait, so the download has ended before the file is
  // read.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

bool getweb_exists() {
  if (!catalog_entry("gcmd")) return false;
  AliasGuard open({"gcmd"}, "S");
  return open.ok() && VF_GCMD("GETWEB");
}

std::string temp_file() {
  const int n = catalog_entry("tmp");
  // Uses the catalog's "tmp" folder, or the system temporary folder when the catalog has none.
  std::string folder = n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
  // One file per station, so stations sharing the folder do not overwrite each other's download.
  return folder + "BNRSTRING" + station_file_code() + ".TXT";
}

bool load(const std::string& address, BnrDays& days, xb::Date* published, std::string* error) {
  std::string text;
  return H_GETBNRXML(address, temp_file(), &text, error) && parse_bnr_xml(text, address, days, published, error);
}

void read_parameters() {
  BnrState& s = st();
  xb::Value v = XPARAM_V("CURS_SCHIMB", "BNRLINKULT", xb::Value(s.latest));
  if (v.is_string() && !v.str().empty()) s.latest = v.str();
  v = XPARAM_V("CURS_SCHIMB", "BNRLINKAN", xb::Value(s.yearly));
  if (v.is_string() && !v.str().empty()) s.yearly = v.str();
  v = XPARAM_V("CURS_SCHIMB", "BNRDATAMIN", xb::Value(s.min_date));
  if (v.is_date() && !v.date().empty()) s.min_date = v.date();
}

std::string year_address(int year) {
  std::string a = st().yearly;
  // Replaces the first "aaaa" with the year, for example "...nbrfxrates2023.xml".
  if (size_t at = a.find("aaaa"); at != std::string::npos) a.replace(at, 4, std::to_string(year));
  return a;
}

int year_of(xb::Date d) {
  int y, m, dd;
  d.to_ymd(y, m, dd);
  return y;
}

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// The rate of a currency on a day held in memory.
double day_rate(const std::string& day, const std::string& currency, std::string* error) {
  // at() requires the day to be present; both callers check count() first.
  const auto& rates = st().days.at(day);
  auto it = rates.find(currency);
  const std::string shown = dmy(xb::Date::from_dtos(day));
  // The comma expression records the message and returns 0 as the rate.
  if (it == rates.end()) return fail(error, currency + " absenta in " + shown + "!"), 0;
  if (it->second == 0) return fail(error, currency + " in " + shown + " are curs 0!"), 0;
  return it->second;
}

}  // namespace

bool parse_bnr_xml(const std::string& xml, const std::string& address, BnrDays& days, xb::Date* published,
                   std::string* error) {
  pugi::xml_document doc;
  const std::string structure = "Eroare structura(" + address + ")!";
  if (!doc.load_string(xml.c_str())) return fail(error, structure);
  pugi::xml_node set = doc.child("DataSet");
  // The feed is refused when the XML does not parse, the root is not DataSet or its namespace
  // differs from the bank's.
  if (!set || std::string(set.attribute("xmlns").value()) != kBnrNamespace) return fail(error, structure);
  xb::Date pub = iso_date(set.child("Header").child("PublishingDate").child_value());
  if (pub.empty()) return fail(error, structure);
  if (published) *published = pub;
  for (pugi::xml_node cube : set.child("Body").children("Cube")) add_day(cube, days);
  return true;
}

bool H_GETBNRXML(const std::string& address, const std::string& file, std::string* text, std::string* error) {
  std::error_code ec;
  // Removing the old file first keeps a failed download from reading an earlier call's text as a
  // success.
  std::filesystem::remove(file, ec);
  if (getweb_exists()) {
    xb::Runtime& rt = xb::Runtime::current();
    // PGETWEB (address and file) is private to this scope and visible to the GETWEB command while
    // it runs; its result is ignored and only the file counts.
    xb::Runtime::PrivateScope scope(rt);
    rt.make_private("PGETWEB", xb::Value::array({xb::Value(address), xb::Value(file)}));
    std::string result;
    (void)GCMD_EXEC("GETWEB", "", result);
  } else {
    run_wget(address, file);
  }
  *text = std::filesystem::exists(file, ec) ? H_MEMOREAD(file) : "";
  // A missing or empty file is an access error.
  if (text->empty()) return fail(error, "Eroare acces(" + address + ") !");
  return true;
}

bool H_INITBNRCURS(int year, xb::Date* min_date, xb::Date* last_pub, std::string* error) {
  BnrState& s = st();
  // The state is cleared before loading, so lookups refuse until this call succeeds.
  s.year = 0;
  s.days.clear();
  s.last_pub = {};
  read_parameters();
  // On failure the days are dropped and the year reset; the minimum date and last publication are
  // returned in both cases.
  auto done = [&](bool ok) {
    if (!ok) s.days.clear(), s.year = 0;
    if (min_date) *min_date = s.min_date;
    if (last_pub) *last_pub = s.last_pub;
    return ok;
  };
  BnrDays latest;
  // The latest file is loaded first to learn the last publication date that the range checks need.
  if (!load(s.latest, latest, &s.last_pub, error)) return done(false);
  if (year > year_of(s.last_pub))
    return done(fail(error, "An " + std::to_string(year) + " > ultima publicare:" + dmy(s.last_pub) + " !"));
  if (year < year_of(s.min_date))
    return done(fail(error, "An " + std::to_string(year) + " < data minima:" + dmy(s.min_date) + " !"));
  // The earliest-keyed day of the latest file goes in before the yearly file, so its rates win
  // over the yearly file's for that day.
  if (year == year_of(s.last_pub) && !latest.empty()) s.days.insert(*latest.begin());
  if (!load(year_address(year), s.days, nullptr, error)) return done(false);
  // The previous year is also loaded, because lookups of the first days of January step back into
  // December.
  if (year > 2007 && !load(year_address(year - 1), s.days, nullptr, error)) return done(false);
  // The year is set only after every load succeeded.
  s.year = year;
  return done(true);
}

double H_GETBNRCURS(xb::Date date, const std::string& currency, xb::Date* pub_date, std::string* error) {
  const BnrState& s = st();
  if (pub_date) *pub_date = {};
  if (s.year == 0) return fail(error, "Cursuri BNR neinitializate !"), 0;
  if (date.empty() || currency.empty()) return fail(error, "Parametrii incorecti !"), 0;
  if (year_of(date) != s.year)
    return fail(error, "An " + dmy(date) + " # anul initializat:" + std::to_string(s.year) + " !"), 0;
  if (date < s.min_date) return fail(error, "Data " + dmy(date) + " < data minima:" + dmy(s.min_date) + " !"), 0;
  // A date may be at most one day after the last publication.
  if (date.jd > s.last_pub.jd + 1) return fail(error, "Data " + dmy(date) + " > ultima publicare+1 zile!"), 0;
  // The date itself is never used: a Monday finds the Friday before it at back = 3.
  for (int back = 1; back <= 5; ++back) {
    xb::Date d{date.jd - back};
    if (!s.days.count(d.dtos())) continue;
    if (pub_date) *pub_date = d;
    return day_rate(d.dtos(), currency, error);
  }
  return fail(error, "Date absente(" + dmy(xb::Date{date.jd - 5}) + "-" + dmy(xb::Date{date.jd - 1}) +
                         "), incoerenta structura cursuri!"), 0;
}

double H_GETBNRREEV(const std::string& month, const std::string& currency, xb::Date* pub_date, std::string* error) {
  const BnrState& s = st();
  if (pub_date) *pub_date = {};
  if (s.year == 0) return fail(error, "Cursuri BNR neinitializate !"), 0;
  // "2023.05" gives 20230501; any other length gives an empty date and a parameter error.
  xb::Date first = month.size() == 7 ? xb::Date::from_dtos(month.substr(0, 4) + month.substr(5, 2) + "01") : xb::Date{};
  if (first.empty() || currency.empty()) return fail(error, "Parametrii incorecti !"), 0;
  if (year_of(first) != s.year)
    return fail(error, "An " + month + " # anul initializat:" + std::to_string(s.year) + " !"), 0;
  const std::string min_month = H_DTOC(s.min_date, "aaaa.ll"), pub_month = H_DTOC(s.last_pub, "aaaa.ll");
  // Plain text comparison works because "aaaa.ll" is zero-padded. The month must come before the
  // month of the last publication.
  if (month < min_month) return fail(error, "Luna " + month + " < luna datei minime:" + min_month + " !"), 0;
  if (month >= pub_month) return fail(error, "Luna " + month + " >= luna ultimei publicari:" + pub_month + " !"), 0;
  // Walks back from the month's last day to its first, so the last publication day of the month is
  // found.
  for (xb::Date d = H_LDOM(first); d >= first; d = xb::Date{d.jd - 1}) {
    if (!s.days.count(d.dtos())) continue;
    if (pub_date) *pub_date = d;
    return day_rate(d.dtos(), currency, error);
  }
  return fail(error, "Date absente(" + month + "), incoerenta structura cursuri!"), 0;
}

int bnr_initialised_year() { return st().year; }
void reset_bnr_state() { st() = BnrState{}; }

}  // namespace vd
