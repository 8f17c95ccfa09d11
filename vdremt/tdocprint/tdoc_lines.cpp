// The line sections of a document: the records of the printed file's own
// group, or the records of another user file related to the printed
// record by key.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "userfiles/model/sal.h"
#include "userfiles/pick/pick.h"
#include "vdremt/tdocprint/tdocprint_internal.h"

namespace vd::vdremt::tdocprint {

using xb::Value;

namespace {

// An expression on the current work area's record.
Value eval(const std::string& expr) { return nl::rt().eval(expr).deref(); }

bool same(const Value& a, const Value& b) {
  if (a.is_string() && b.is_string()) return a.str() == b.str();
  if (a.is_number() && b.is_number()) return a.n() == b.n();
  if (a.is_date() && b.is_date()) return a.date() == b.date();
  if (a.is_logical() && b.is_logical()) return a.logical() == b.logical();
  return a.is_nil() && b.is_nil();
}

// A grouping level's expression as the list's order holds it, "" when
// the level is empty or names no field of the file.
std::string level(const std::string& code) {
  return code.empty() || !sal::field(code) ? std::string() : sal::SAL_IFLD(code);
}

// The line file's table, opened for the run when nothing holds it open.
dbf::Table* line_table(Run& r, const std::string& prefix) {
  const int area = catalog_entry(prefix);
  if (area == 0) return nullptr;
  if (!nl::areas().used(area)) {
    const nl::AreaRestore keep;
    if (!H_USEALIAS(nl::lower(prefix), r.opened, "SR")) return nullptr;
  }
  return nl::areas().table(area);
}

std::string key_expression(dbf::Table* t, const std::string& prefix, int order) {
  if (order <= 1) return catalog_key(catalog_entry(prefix));
  return order <= t->order_count() ? t->order_info(order).key : std::string();
}

// The related records from the one found: one line each while the key
// holds.
void related_lines(Run& r, dbf::Table* t, const LineSection& s, const std::string& key, const Value& value) {
  for (; !t->eof() && same(eval(key), value); vd::nl::disk_ok(t->skip(1))) {
    (void)sal::SAL_READ();
    produce(r, s.name);
  }
}

bool seek_related(const LineSection& s, const std::string& key, const Value& value) {
  if (s.order <= 1) return value.is_string() && sal::VF_SAL(s.prefix, value);
  const Value holds = native_block(
      [key, value](xb::Runtime&, std::span<Value>) { return Value(same(eval(key), value)); }, "{|| key == value}");
  return H_VFCODE(value, holds, s.order);
}

}  // namespace

void PROCESSSRIND(Run& r, const LineSection& s) {
  const std::string group1 = r.list ? level(r.list->group[0]) : std::string();
  if (group1.empty()) {
    const std::string fis = r.list ? r.list->prefix : r.prefix;
    const std::string nr = r.list ? r.list->number : r.key.substr(std::min<size_t>(7, r.key.size()), 2);
    H_END(kEndConfig, " lista: " + fis + "/" + nr + " -Grupa1 nu este completata");
  }
  const std::string group2 = level(r.list->group[1]);
  dbf::Table* t = r.table();
  r.select();
  const Value value = eval(group1);
  if (!t->seek(value, false).ok() || !t->found()) return;
  uint32_t last = t->recno();
  (void)sal::SAL_READ();
  bool first = true;
  Value sub;
  while (!t->eof() && same(eval(group1), value)) {
    last = t->recno();
    const Value here = group2.empty() ? Value() : eval(group2);
    if (!group2.empty() && (first || !same(here, sub))) produce(r, "#INCEPUTGRUPA");
    first = false;
    sub = here;
    produce(r, s.name);
    vd::nl::disk_ok(t->skip(1));
    // The sub-group's end still shows its last line: the next record is
    // read only once the end is out.
    if (!group2.empty() && (t->eof() || !same(eval(group1), value) || !same(eval(group2), sub)))
      produce(r, "#SFIRSITGRUPA");
    if (!t->eof()) (void)sal::SAL_READ();
  }
  (void)t->go_to(last);
}

void PROCESSRIND(Run& r, const LineSection& s) {
  const int position = sal::SAL_FINDEX(s.prefix);
  dbf::Table* t = position > 0 ? line_table(r, s.prefix) : nullptr;
  if (!t) return;
  const std::string key = key_expression(t, s.prefix, s.order);
  if (xb::text::trim(key).empty()) return;
  dbf::Table* printed = r.table();
  const uint32_t printed_at = printed->recno();
  r.select();
  const Value value = eval(sal::SAL_TRSFALIAS(key, s.prefix, "S" + r.prefix));
  (void)sal::X_SETFIS(position);
  (void)nl::areas().select(catalog_entry(s.prefix));
  const uint32_t at = t->recno();
  const int order = t->order();
  if (s.order > 1) (void)t->set_order(s.order);
  // Both files go back where they stood, also when the document is abandoned.
  struct Back {
    Run& r;
    dbf::Table *lines, *printed;
    int order;
    uint32_t at, printed_at;
    ~Back() {
      (void)lines->set_order(order);
      (void)lines->go_to(at);
      r.select();
      (void)printed->go_to(printed_at);
    }
  } back{r, t, printed, order, at, printed_at};
  (void)sal::CMPS_BLDCMPLIST();
  sal::create_buffer();
  if (seek_related(s, key, value)) related_lines(r, t, s, key, value);
}

}  // namespace vd::vdremt::tdocprint
