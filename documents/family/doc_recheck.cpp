/*
 * Rechecks a save's references under its lock. gone_reference walks them in order and skips any
 * whose fields match the locked record. It rereads each remaining reference's table, then stops at
 * the first whose own lookup fails. The work area that was selected is restored afterwards.
 */
#include "documents/family/doc_recheck.h"

#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "framework/data/tables.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"

namespace vd::docsave {

namespace {

// The table's current record read again, so that a lookup standing on it
// sees another station's delete.
void read_afresh(const std::string& alias) {
  // Going to the current record again rereads it; at end of file there is no record to reread.
  if (dbf::Table* t = nl::table_of(alias); t && !t->eof()) (void)t->go_to(t->recno());
}

bool kept(const CheckedRef& r, const std::string& buffer_alias, dbf::Table* record) {
  if (!record) return false;
  for (const std::string& f : r.fields)
    if (xb::text::rtrim(nl::text_of(record, f)) != xb::text::rtrim(nl::var_text(buffer_name(buffer_alias, f))))
      return false;
  return true;
}

}  // namespace

GoneRef gone_reference(const std::vector<CheckedRef>& refs, const std::string& buffer_alias, dbf::Table* record) {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  const int selected = w.current();
  GoneRef gone;
  for (const CheckedRef& r : refs) {
    if (kept(r, buffer_alias, record)) continue;
    read_afresh(r.table);
    if (!r.exists()) {
      gone = {r.get, r.missing};
      break;
    }
  }
  (void)w.select(selected);
  return gone;
}

}  // namespace vd::docsave
