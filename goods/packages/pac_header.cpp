// The header fields a document import keeps the same over its lines.
#include "framework/session/xparam.h"
#include "goods/packages/pac.h"

namespace vd::pac {

HeaderCheck::HeaderCheck(std::vector<std::string> names) : names_(std::move(names)) {}

void HeaderCheck::configure() { on_ = XPARAM_GDANU("IMPORT", "VERIF_ANTETD", "DA"); }

void HeaderCheck::remember() {
  values_.clear();
  for (const std::string& n : names_) values_.push_back(PAC_READFLD(n));
}

bool HeaderCheck::changed() const {
  if (!on_ || values_.size() != names_.size()) return false;
  for (size_t i = 0; i < names_.size(); ++i) {
    const xb::Value now = PAC_READFLD(names_[i]);
    const xb::Value& was = values_[i];
    if (now.type() != was.type()) return true;
    if (now.is_string() && now.str() != was.str()) return true;
    if (now.is_number() && now.n() != was.n()) return true;
    if (now.is_date() && now.date().jd != was.date().jd) return true;
    if (now.is_logical() && now.logical() != was.logical()) return true;
  }
  return false;
}

}  // namespace vd::pac
