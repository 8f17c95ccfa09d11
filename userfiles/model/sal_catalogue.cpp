// What the kinds learn from the catalogue table itself: their list and
// singular names (USER, USER_SG) and their key expressions (INDK1..INDK8),
// columns the catalogue's arrays do not keep.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"

namespace vd::sal {

using xb::Value;

namespace detail {

bool each_catalogue_row(const std::function<void(dbf::Table&)>& fn) {
  if (catalog_size() < 1) return false;
  nl::AreaRestore area;
  AliasGuard open({"file"}, "RS");
  dbf::Table* t = open.ok() ? nl::areas().table(1) : nullptr;
  if (!t) return false;
  nl::KeepOrder keep(t);
  (void)t->set_order(0);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted()) fn(*t);
  return true;
}

}  // namespace detail

namespace {

bool in_filter(std::string_view filter, const std::string& prefix) {
  if (filter.empty()) return true;
  size_t from = 0;
  while (from <= filter.size()) {
    size_t to = filter.find(';', from);
    if (to == std::string_view::npos) to = filter.size();
    if (nl::trim(filter.substr(from, to - from)) == prefix) return true;
    from = to + 1;
  }
  return false;
}

bool opened_here(const std::string& open) {
  const std::string code = nl::var_text("H_APPLCODE");
  return open.empty() || (!code.empty() && open.find(code) != std::string::npos);
}

}  // namespace

bool SAL_GETNAMEXFIS(std::string_view filter) {
  return detail::each_catalogue_row([&](dbf::Table& t) {
    const std::string alias = nl::text_field(t, "ALIAS");
    if (alias.size() != 2 || !opened_here(nl::text_field(t, "OPEN"))) return;
    const std::string prefix = nl::upper(alias);
    if (export_kind(prefix)) mark_derived(prefix);
    if (!in_filter(filter, prefix)) return;
    const int position = SAL_FINDEX(prefix);
    Value* e = position ? detail::entry(position) : nullptr;
    if (!e) return;
    detail::set_slot(*e, 2, Value(nl::text_field(t, "USER")));
    // Catalogues written before the singular names existed lack the column.
    if (t.field_index("USER_SG") >= 0) detail::set_slot(*e, 3, Value(nl::text_field(t, "USER_SG")));
  });
}

bool CMPS_ISIKEY(std::string_view code) {
  const std::string prefix = nl::lower(detail::current_prefix());
  const std::string wanted = nl::trim(code);
  if (prefix.empty() || wanted.empty()) return false;
  bool found = false;
  detail::each_catalogue_row([&](dbf::Table& t) {
    if (found || nl::lower(nl::text_field(t, "ALIAS")) != prefix) return;
    for (int i = 1; i <= kIndexSlots && !found; ++i) {
      const std::string key = nl::text_field(t, "INDK" + std::to_string(i));
      // Keys are written over the table fields ("S" + code).
      found = CMPS_FLDINCL(key, wanted) || CMPS_FLDINCL(key, CMPS_FLD(wanted));
    }
  });
  return found;
}

}  // namespace vd::sal
