// VDREMO's variant switches: the simplified mode and LOTM_PU, read once per
// run from the parameter section [VDREMO].
#include <optional>

#include "framework/data/netlib.h"
#include "framework/session/hend.h"
#include "framework/session/xparam.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "vdremi/vdremi.h"
#include "vdremo/vdremo.h"

namespace vd::vdremo {

namespace {

constexpr const char* kSection = "VDREMO";

struct Switches {
  bool simplified = false;
  bool lots_without_prices = false;
};

// nullopt means the switches have not been read yet in this run.
std::optional<Switches>& switches() {
  static std::optional<Switches> s;
  return s;
}

// Logical values are used as they are. Strings are trimmed and upper-cased, then count as yes when
// they start with "DA", so " da " is yes while "NU" and nil are no.
bool yes(const xb::Value& v) {
  if (v.is_logical()) return v.logical();
  return v.is_string() && xb::text::upper_ascii(xb::text::trim(v.str())).starts_with("DA");
}

// The station's own key wins over the installation's.
bool simplified_mode_set() {
  const std::string station = xb::text::trim(H_STATID());
  if (!station.empty()) {
    const xb::Value own = XPARAM_V(kSection, "SIMPLIFICAT_" + station, xb::Value());
    // A station key that is set decides alone. "NU" there turns the mode off even when the
    // installation says "DA".
    if (!own.is_nil()) return yes(own);
  }
  // With no installation key, the default "NU" leaves the mode off.
  return yes(XPARAM_V(kSection, "SIMPLIFICAT", xb::Value("NU")));
}

const Switches& read_switches() {
  if (!switches()) {
    Switches s;
    s.simplified = simplified_mode_set();
    // Lots hide prices only in simplified mode, and only when LOTM_PU is not yes; "DA" is passed
    // as its default.
    s.lots_without_prices = s.simplified && !XPARAM_GDANU(kSection, "LOTM_PU", "DA");
    switches() = s;
  }
  return *switches();
}

}  // namespace

void reset_switches() { switches().reset(); }

bool X_VDREMO() { return true; }

bool X_FSIMPL(const std::optional<std::string>& what) {
  const Switches& s = read_switches();
  // "s" counts as "S" because the argument is upper-cased first.
  if (what && xb::text::upper_ascii(*what) == "S") return s.lots_without_prices;
  return s.simplified;
}

bool X_OPTLOC(const std::string& letter) {
  // "$" is always false; every other letter gets the goods program's answer.
  if (letter == "$") return false;
  return vd::X_OPTLOC(letter);
}

bool X_DEPANARE() { return false; }
bool T_PERIOD() { return true; }
void OP_CART() {}
void HLP_CLAS() {}
bool VF_CLAS() { return false; }
void HLP_COR(const std::string& caller) { H_END(kEndConfig, caller + " implementat local !"); }
void VF_COR(const std::string& caller) { H_END(kEndConfig, caller + " implementat local !"); }

}  // namespace vd::vdremo
