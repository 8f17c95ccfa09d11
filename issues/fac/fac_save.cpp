// The saves of the issue header (FAC_RECOP): edit under the record lock,
// add under the table lock, and the delete of a confirmed question.
// Every write sits inside the event log's bracket; numbers are judged
// free only under the table lock, so two stations never store one number
// twice: a proposed number taken meanwhile moves on to the next free one,
// a typed one is refused, and a refused add leaves nothing behind.  The
// client is looked up again there too, and under an edit's record lock when
// the edit changed it: another station may have deleted it.
#include <vector>

#include "documents/family/doc_partner.h"
#include "documents/family/doc_save.h"
#include "documents/journals/month.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "issues/fac/fac_number_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace fac;
using nl::catalogued;
using ref::detail::refuse;
using nl::select_alias;
using nl::table_of;
using nl::text_of;

namespace {

using docsave::kAddAbandoned;
using docsave::kDeleteAbandoned;
using docsave::kEditAbandoned;

// The live record of the buffer's document (0 when there is none).
uint32_t record_of(dbf::Table* tb) {
  return docsave::live_record(tb, type() + doc_number(),
                              [](dbf::Table* t) { return text_of(t, "TIP") + text_of(t, "NRFAC"); });
}

// The stored document is validated and its date archived: a period closed
// meanwhile, here or on another station, keeps the document as it closed.
std::string archived_refusal(dbf::Table* tb) {
  const uint32_t recno = record_of(tb);
  if (recno == 0 || !tb->go_to(recno).ok()) return "";
  xb::Value date, state;
  if (!tb->get("DATAFAC", &date).ok() || !tb->get("STARE", &state).ok() || !date.is_date() || !state.is_string())
    return "";
  if (state.str().find_first_of("VP") == std::string::npos) return "";
  return archived_change_refusal(date.date());
}

// The buffer's client as its field checked it.
docsave::PartnerField client_field() {
  return {.get = "PARTCOD", .kind = text("FAC_TIPBENEF"), .code = text("FAC_CODBENEF"), .missing = kClientMissing};
}

bool save_edit() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("fac")) return false;
  if (const std::string refusal = archived_refusal(tb); !refusal.empty()) {
    refuse(refusal);
    return false;
  }
  (void)select_alias("fac");
  const auto client_gone_now = [tb] {
    return docsave::edited_partner_refusal(client_field(), tb, "TIPBENEF", "CODBENEF");
  };
  return docsave::save_edit("fac", tb, [tb] { return record_of(tb); }, "FAC_NB_UPD", FAC_WRITE, kEditAbandoned,
                            client_gone_now);
}

// The family's name for its documents' numbers in the messages.
std::string label() { return journal() == kInvoices ? "Nr.factura" : "Nr.doc.iesire"; }

docsave::NumberChoice judge_nrfac() {
  docsave::Numbering n;
  n.typed = doc_number();
  n.proposed = pad(text("FAC_NRPROP"), kNumberWidth);
  n.taken = number_taken;
  n.next_free = [] { return next_free_number(doc_number()); };
  n.label = label();
  n.empty = label() + " vid !";
  n.none_left = kAddAbandoned;
  n.typed_taken = [](const std::string& nr) { return label() + " " + trim(nr) + " EXISTENT !"; };
  return docsave::judge_number(n);
}

// A series without a special-regime number needs none where it is exempt.
bool nrrs_judged() { return !trim(series()).empty() && !fac_blank_nrrs_exempt(); }

docsave::NumberChoice judge_nrrs() {
  docsave::Numbering n;
  n.typed = nrrs();
  n.proposed = pad(text("FAC_RSPROP"), kNrrsWidth);
  n.taken = nrrs_taken;
  n.next_free = [] { return next_free_nrrs(nrrs()); };
  n.label = "Nr.regim special " + trim(series());
  n.none_left = kAddAbandoned;
  n.typed_taken = [](const std::string& nr) {
    return "Nr.regim special " + trim(series()) + " " + trim(nr) + " EXISTENT !";
  };
  return docsave::judge_number(n);
}

// The numbers the add stores, judged under the table lock; on success
// the buffer holds them.
docsave::AddJudged judge_numbers() {
  const docsave::NumberChoice nr = judge_nrfac();
  if (nr.number.empty()) return {nr.error, {}};
  docsave::NumberChoice rs{nrrs(), "", ""};
  if (nrrs_judged()) rs = judge_nrrs();
  if (rs.number.empty()) return {rs.error, {}};
  docsave::AddJudged out;
  for (const std::string& w : {nr.warning, rs.warning})
    if (!w.empty()) out.warnings.push_back(w);
  set("FAC_NRFAC", xb::Value(nr.number));
  set("FAC_NRRS", xb::Value(rs.number));
  note_proposal();
  return out;
}

// The client its field accepted, looked up again under the table lock:
// another station may have deleted it since.
std::string client_gone() { return docsave::partner_refusal(client_field()); }

// The lines window stands on the new document's first line (none yet).
void point_lines() {
  if (dbf::Table* lines = table_of("facr"); lines && lines->set_order(1).ok())
    (void)lines->seek(xb::Value(type() + doc_number()), true);
}

bool save_add() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("fac")) return false;
  if (const std::string refusal = fac_range_refusal(); !refusal.empty()) {
    refuse(refusal);
    return false;
  }
  // The range check may leave another table selected.
  (void)select_alias("fac");
  const bool written = docsave::locked_add("fac", tb, [] {
    // Before the numbers, which a refusal must leave as the form shows them.
    if (std::string gone = client_gone(); !gone.empty()) return docsave::AddJudged{gone, {}};
    docsave::AddJudged judged = judge_numbers();
    if (!judged.error.empty()) return judged;
    point_lines();
    (void)select_alias("fac");
    return judged;
  }, FAC_WRITE);
  if (!written) return false;
  set("X_OPER", xb::Value("E"));
  set("FAC_ADDRIND", xb::Value(true));
  return true;
}

// A live record of alias whose key in order starts with key; refused is
// set when the table cannot be opened.
bool has_record(const std::string& alias, int order, const std::string& key, bool* refused) {
  AliasGuard open(alias, "S");
  dbf::Table* t = open.ok() ? table_of(alias) : nullptr;
  if (!t) {
    *refused = true;
    return false;
  }
  if (!t->set_order(order).ok() || !t->seek(xb::Value(key), false).ok()) return false;
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    std::string k;
    if (!t->order_key(order, &k).ok() || k.compare(0, key.size(), key) != 0) return false;
    if (!t->deleted()) return true;
  }
  return false;
}

// A collection on the invoice (payments of kind " ").
bool collected(const std::string& nr, bool* refused) {
  H_MESHLP("Se verifica daca exista in Incasari");
  if (!catalogued("inc")) return false;
  const int width = [] {
    AliasGuard open("inc", "S");
    dbf::Table* t = open.ok() ? table_of("inc") : nullptr;
    const int i = t ? t->field_index("NRFAC") : -1;
    return i < 0 ? static_cast<int>(kNumberWidth) : t->fields()[static_cast<size_t>(i)].len;
  }();
  return has_record("inc", 3, pad(nr, static_cast<size_t>(width)) + " ", refused);
}

// Under the header's record lock: lines, collections, the counter.
std::string delete_refusal(dbf::Table* tb, uint32_t recno) {
  bool refused = false;
  const std::string nr = doc_number();
  if (catalogued("facr") && has_record("facr", 1, type() + nr, &refused))
    return "Factura/doc.iesire are rinduri. STERGERE ABANDONATA !";
  if (journal() == kInvoices && collected(nr, &refused)) return "Factura existenta in Incasari. STERGERE ABANDONATA !";
  (void)select_alias("fac");
  if (refused || !docsave::unchanged(tb, recno, "FAC_NB_UPD")) return kDeleteAbandoned;
  return "";
}

bool save_delete() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("fac")) return false;
  return docsave::save_delete("fac", tb, [tb] { return record_of(tb); },
                              [tb](uint32_t recno) { return delete_refusal(tb, recno); });
}

}  // namespace

bool FAC_RECOP() { return docsave::save_operation({save_edit, save_add, save_delete}); }

}  // namespace vd
