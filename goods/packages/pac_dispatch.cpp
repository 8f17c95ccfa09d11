#include "goods/packages/pac_dispatch.h"

#include <array>
#include <cctype>

namespace vd::pac {

namespace {

constexpr std::array<PackageKind, 11> kKinds{{
    {"INOMM", "NOMM_IMPORT", "NOMM_IMPORT", false},
    {"ENOMM", "NOMM_EXPORT", "NOMM_EXPORT", false},
    {"ITRAN", "TRAN_IMPORT", "TRAN_JIMPORT", true},
    {"ETRAN", "TRAN_EXPORT", "TRAN_EXPORT", true},
    {"IFAC_", "FAC_IMPORT", "FAC_IMPORT", false},
    {"EFAC_", "FAC_EXPORT", "FAC_EXPORT", false},
    {"IINC_", "INC_IMPORT", "INC_JIMPORT", true},
    {"EINC_", "INC_EXPORT", "INC_EXPORT", true},
    {"EFURF", "FURF_EXPORT", "FURF_EXPORT", false},
    {"EFACF", "FACF_EXPORT", "FACF_EXPORT", false},
    {"ELOTF", "LOTF_EXPORT", "LOTF_EXPORT", false},
}};

}  // namespace

const PackageKind* package_kind(std::string_view code) {
  std::string head(code.substr(0, 5));
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const PackageKind& k : kKinds)
    if (head == k.prefix) return &k;
  return nullptr;
}

}  // namespace vd::pac
