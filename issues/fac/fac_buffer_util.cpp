// Small helpers of the issue header's files: buffer values, the open
// table, key lookups and the document type's sub-memos.
#include "documents/tdoc/tdoc.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/submemo.h"
#include "issues/fac/fac_internal.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"

namespace vd::fac {

using nl::catalogued;
using nl::field_of;
using nl::rt;
using nl::table_of;
using nl::text_of;

// The issue header table under the "fac" alias, or null when it is not open.
dbf::Table* table() { return table_of("fac"); }

int field_len(const std::string& field, int fallback) { return nl::field_len(table(), field, fallback); }

// True for the invoices and returns journals, compared at width 5.
bool series_journal(const std::string& j) { return pad(j, 5) == kInvoices || pad(j, 5) == kReturns; }

// Buffer values padded to their key widths, so they can be concatenated into seek keys.
std::string journal() { return pad(text("FAC_NRJUR"), 5); }
std::string type() { return pad(text("FAC_TIP"), 5); }
std::string doc_number() { return pad(text("FAC_NRFAC"), kNumberWidth); }
std::string series() { return pad(text("FAC_INTRS"), kSeriesWidth); }
std::string nrrs() { return pad(text("FAC_NRRS"), kNrrsWidth); }

// Seeks without soft seek, then walks entries whose order key starts with key. It is true at the
// first non-deleted one and false when none is found or a disk step fails; keeping restores the
// position.
bool key_used(int order, const std::string& key) {
  dbf::Table* tb = table();
  if (!tb) return false;
  return nl::keeping(tb, [&] {
    if (!tb->set_order(order).ok() || !tb->seek(xb::Value(key), false).ok()) return false;
    for (; !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      std::string k;
      if (!tb->order_key(order, &k).ok() || k.compare(0, key.size(), key) != 0) return false;
      if (!tb->deleted()) return true;
    }
    return false;
  });
}

// Reads the sub-memo from the DESCR memo of the type's model "A" record; "" when the tables are
// not catalogued or that record is missing.
std::string type_submemo(const std::string& j, const std::string& t, const std::string& name) {
  if (!catalogued("tdoc") || !catalogued("tjur")) return "";
  AliasGuard open({"tdoc", "tjur"}, "S");
  if (!open.ok() || !SR_TDOC(pad(j, 5) + pad(t, 5) + "A")) return "";
  const xb::Value descr = field_of(table_of("tdoc"), "DESCR");
  return descr.is_string() ? H_GETSUBMEMO(descr.str(), name) : "";
}

}  // namespace vd::fac
