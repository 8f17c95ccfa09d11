// Printing a list definition: the browse's records that pass the list's
// filter, in the order of its groups, through the list's kind; the table is
// put back as the browse had it afterwards.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "framework/session/hend.h"
#include "ui/form/block.h"
#include "userfiles/filewin/listing.h"

namespace vd::filewin {

namespace {

using xb::Value;

std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const std::string& p : parts)
    if (!p.empty()) out += (out.empty() ? "" : sep) + p;
  return out;
}

std::string list_filter(dbf::Table* t, const sal::Definition& d) {
  std::vector<std::string> parts;
  const std::string browse = t->filter_text();
  if (!xb::text::trim(browse).empty()) parts.push_back("(" + browse + ")");
  if (!d.filter.empty()) parts.push_back("(" + sal::CMPS_EXPR(d.filter, sal::Rule::kTableField) + ")");
  if (file_browse()) parts.push_back("HF_FILTER(MY_WFILE)");
  parts.push_back("!DELETED()");
  return joined(parts, " .AND. ");
}

std::string list_order(dbf::Table* t, const sal::Definition& d) {
  std::vector<std::string> parts;
  for (const std::string& g : d.group)
    if (!g.empty()) parts.push_back(sal::SAL_IFLD(g));
  if (t->order_count() >= 2) parts.push_back(t->order_info(2).key);
  return joined(parts, "+");
}

std::string temporary_index() { return catalog_path(catalog_entry("tmp")) + "MAN" + station_file_code() + ".NTX"; }

// What the listing changes of the browse's table.
struct Kept {
  std::string filter;
  int order = 0;
  uint32_t recno = 0;
};

// The table closed and opened again without the temporary index, with the
// browse's filter, order and record.
void reopen(const Kept& k, bool indexed) {
  const std::string alias = nl::lower(prefix());
  if (indexed) {
    vd::nl::disk_ok(nl::areas().close(sal::X_FIL()));
    (void)H_SAFEERASE(temporary_index());
    if (!H_USEALIAS(alias)) H_END(1, "Fisierul " + list_name() + " nu poate fi deschis !");
  }
  dbf::Table* t = sal::current_table();
  if (!t) return;
  // Selected, so that a DELETED() in the filter speaks of this table.
  (void)nl::areas().select(sal::X_FIL());
  (void)t->set_filter(k.filter);
  (void)t->set_order(k.order);
  if (k.recno) (void)t->go_to(k.recno);
}

bool run_kind(const sal::Definition& d, const Value& body) {
  if (body.deref().is_block()) {
    (void)eval_action(body);
    return true;
  }
  const std::string kind = d.list_kind.empty() ? "L" : d.list_kind.substr(0, 1);
  switch (kind[0]) {
    case 'E': print_cards(d); return true;
    case 'D': print_document(d); return true;
    case 'X': print_sheet(d); return true;
    case 'P': return print_programmed(d);
    default: print_columns(d); return true;
  }
}

// The view/print log's bracket around the run; without its entry nothing
// is printed.
bool logged_run(const sal::Definition& d, const Value& body) {
  const bool log = H_LOGVPSTATE();
  if (log) {
    const bool in = H_LOGLOCK() && H_LOG("<", LogKey::kDefault, d.name);
    H_LOGUNLOCK();
    if (!in) return true;
  }
  const bool r = run_kind(d, body);
  if (log && H_LOGLOCK("R")) {
    (void)H_LOG(">");
    H_LOGUNLOCK();
  }
  return r;
}

}  // namespace

bool SAL_PRINT(const std::string& number, int recno, const Value& body) {
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  std::optional<sal::Definition> d = sal::find_definition(prefix(), '5', number);
  dbf::Table* t = sal::current_table();
  if (!d || !t) return true;
  (void)recno;  // callers hand over the definition's record too; its number finds it
  const nl::AreaRestore area;
  (void)nl::areas().select(sal::X_FIL());
  const Kept kept{t->filter_text(), t->order(), t->recno()};
  const std::string filter = list_filter(t, *d);
  rt().make_private("X_FILTRU", Value(filter));
  rt().make_private("X_FILT", Value(d->filter));
  rt().make_private("MY_WFILE", file_browse().value());
  rt().make_private("X_OPRINT", Value());
  (void)t->set_filter(filter);
  const std::string order = list_order(t, *d);
  const bool indexed = !order.empty() && t->create_index({temporary_index(), order}).ok();
  (void)t->go_top();
  set_current_list(d);
  const bool r = logged_run(*d, body);
  set_current_list(std::nullopt);
  reopen(kept, indexed);
  return r;
}

}  // namespace vd::filewin
