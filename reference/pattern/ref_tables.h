// The reference tables configured on the common maintenance component
// (refpattern.h): stock units, departments, counties, countries,
// localities, persons and firms, and their entry points for C++ callers.
#pragma once

#include <vector>

#include "reference/pattern/refpattern.h"

namespace vd::ref {

RefTable gest_table();
RefTable sect_table();
RefTable jud_table();
RefTable tari_table();
RefTable loc_table();
RefTable per_table();
RefTable firm_table();

// All of the above, in catalogue order.
std::vector<RefTable> member_tables();

// The existence test of a kept table by code (false when the code is not
// kept); name and nb_upd receive the record's values.
bool vf(std::string_view code, const xb::Value& key, xb::Value* name = nullptr, xb::Value* nb_upd = nullptr);
// OP_<code>; false when the code is not kept.
bool op(std::string_view code, const std::string& operation, const std::string& sub = "");

}  // namespace vd::ref

namespace vd {

inline bool VF_GEST(const xb::Value& k, xb::Value* n = nullptr, xb::Value* u = nullptr) { return ref::vf("GEST", k, n, u); }
inline bool VF_SECT(const xb::Value& k, xb::Value* n = nullptr, xb::Value* u = nullptr) { return ref::vf("SECT", k, n, u); }
inline bool VF_JUD(const xb::Value& k, xb::Value* n = nullptr, xb::Value* u = nullptr) { return ref::vf("JUD", k, n, u); }
inline bool VF_TARI(const xb::Value& k, xb::Value* n = nullptr, xb::Value* u = nullptr) { return ref::vf("TARI", k, n, u); }
inline bool VF_LOC(const xb::Value& k, xb::Value* n = nullptr, xb::Value* u = nullptr) { return ref::vf("LOC", k, n, u); }
inline bool VF_PER(const xb::Value& k, xb::Value* n = nullptr, xb::Value* u = nullptr) { return ref::vf("PER", k, n, u); }
inline bool VF_FIRM(const xb::Value& k, xb::Value* n = nullptr, xb::Value* u = nullptr) { return ref::vf("FIRM", k, n, u); }

inline bool OP_GEST(const std::string& o) { return ref::op("GEST", o); }
inline bool OP_SECT(const std::string& o) { return ref::op("SECT", o); }
inline bool OP_JUD(const std::string& o) { return ref::op("JUD", o); }
inline bool OP_TARI(const std::string& o) { return ref::op("TARI", o); }
inline bool OP_LOC(const std::string& o) { return ref::op("LOC", o); }
inline bool OP_PER(const std::string& o) { return ref::op("PER", o); }
inline bool OP_FIRM(const std::string& o, const std::string& sub = "") { return ref::op("FIRM", o, sub); }

}  // namespace vd
