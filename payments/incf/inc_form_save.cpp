// The saves of a cash document: an edit under the record lock, an add
// under the table lock.  Every write sits inside the event log's bracket;
// the sheet and the number are judged only under the lock: a sheet closed
// meanwhile refuses the save, a proposed number another station took
// moves on to the journal's next free one, and a typed cash-desk
// collection number that is taken, or a partner, an invoice or a receipt
// another station deleted (an edit's only when the edit changed it), is
// refused, leaving nothing behind.
#include "documents/family/doc_partner.h"
#include "documents/family/doc_recheck.h"
#include "documents/family/doc_save.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::incform {

namespace {

constexpr const char* kEditRefused = "Modificari de alt utilizator, MODIFICARE ABANDONATA !";
using docsave::kAddAbandoned;

bool buffer_write() { return INC_WRITE(); }

bool release(dbf::Table* tb) { return docsave::release("inc", tb); }

bool cash_desk_collection() { return text("INC_TIPIP") == "I" && text("INC_NRJUR").rfind("MIC", 0) == 0; }

bool logged_append(dbf::Table* tb) { return docsave::logged_add("inc", tb, buffer_write); }

// A split number's part ("/01"), "" for a whole number.
std::string suffix_of(const std::string& nr) {
  const std::string t = xb::text::rtrim(nr);
  return is_split(nr) ? t.substr(t.size() - 3) : std::string();
}

std::string base_of(const std::string& nr) {
  const std::string t = xb::text::rtrim(nr);
  return pad(t.substr(0, t.size() - suffix_of(nr).size()), kNumberWidth);
}

bool taken(const std::string& nr) { return !INC_UNRDOC(true, text("INC_TIPDOC") + nr); }

// The journal's next free base number, with the buffer's part when the
// document is split: the base must be free as a whole and with the part.
std::string next_free(const std::string& nr) {
  const std::string suffix = suffix_of(nr);
  const auto with_part = [&](const std::string& base) {
    return suffix.empty() ? base : pad(xb::text::rtrim(base) + suffix, kNumberWidth);
  };
  const auto held = [&](const std::string& base) { return taken(base) || (!suffix.empty() && taken(with_part(base))); };
  std::string base = inc_following_number(text("INC_NRJUR"), text("INC_TIPDOC"));
  if (held(base)) base = docsave::step_past_taken(base, held);
  if (trim(base).empty() || xb::text::rtrim(base).size() + suffix.size() > kNumberWidth) return "";
  return with_part(base);
}

// The number the program proposed, with the buffer's part when the
// buffer still holds it: a split document keeps its base's proposal.
std::string proposed_for(const std::string& nr) {
  const std::string proposed = pad(text("INC_NRPROP"), kNumberWidth);
  return !trim(proposed).empty() && base_of(nr) == proposed ? nr : proposed;
}

// Whether the number is judged at the add: a number the program proposed
// may have gone to another station; a typed one counts only where numbers
// are unique, in cash-desk collections.
bool judged(const std::string& nr) {
  if (text("INC_TIPIP") == "S" || trim(text("INC_STARE")).find('V') != std::string::npos) return false;
  return cash_desk_collection() || proposed_for(nr) == nr;
}

docsave::NumberChoice number_to_store() {
  docsave::Numbering n;
  n.typed = pad(text("INC_NRDOC"), kNumberWidth);
  if (!judged(n.typed)) return {n.typed, "", ""};
  n.proposed = proposed_for(n.typed);
  n.taken = taken;
  n.next_free = [nr = n.typed] { return next_free(nr); };
  n.label = "Nr.document";
  n.none_left = kAddAbandoned;
  n.typed_taken = [](const std::string& nr) { return "Numar document " + trim(nr) + " existent !"; };
  return docsave::judge_number(n);
}

// The buffer's partner as its field checked it.
docsave::PartnerField partner_field() {
  return {.get = "PARTENER", .kind = text("INC_TIPPART"), .code = text("INC_PARTENER"), .missing = partner_missing()};
}

// The partner its field accepted, looked up again under the table lock:
// another station may have deleted it since.
std::string partner_gone() { return docsave::partner_refusal(partner_field()); }

// The invoice a collection names, or the receipt a payment names, as its
// field checked it: with the field's own lookup and refusal.  A balance
// names nothing; a blank reference names nothing that could be gone.
std::vector<docsave::CheckedRef> reference() {
  if (text("INC_TIPIP") == "S") return {};
  const auto named = [] { return !trim(text("INC_NRFAC")).empty(); };
  // The invoices keep the place the form's browse or an allocation left.
  const auto invoice_there = [] {
    Due due;
    dbf::Table* fac = table_of("fac");
    return fac && nl::keeping(fac, [&] { return invoice_due(text("INC_NRFAC"), &due); });
  };
  if (facts(false, false, "").collection)
    return {{"NRFAC", {"NRFAC"}, "fac", [=] { return !named() || invoice_there(); }, kInvoiceMissing}};
  return {{"NRFAC", {"NRFAC", "TIPFACT"}, "tran",
           [named] { return !named() || receipt_exists(text("INC_NRFAC"), trim(text("INC_TIPFACT"))); },
           kReceiptMissing}};
}

// What the fields checked that another station may have deleted since:
// the partner, then the document named.  `record` is an edit's locked
// record: only what the edit changed is judged again.
docsave::GoneRef gone_since_fields(dbf::Table* record = nullptr) {
  const std::string partner = record ? docsave::edited_partner_refusal(partner_field(), record, "TIPPART", "PARTENER")
                                     : partner_gone();
  if (!partner.empty()) return {"PARTENER", partner};
  return docsave::gone_reference(reference(), "inc", record);
}

void take_number(const std::string& nr) {
  set("INC_NRDOC", xb::Value(nr));
  if (!trim(text("INC_NRPROP")).empty()) set("INC_NRPROP", xb::Value(base_of(nr)));
}

}  // namespace

bool holds_proposed_number() {
  const std::string nr = pad(text("INC_NRDOC"), kNumberWidth);
  return text("X_OPER") == "A" && !trim(text("INC_NRPROP")).empty() && proposed_for(nr) == nr;
}

bool save_edit(uint32_t recno, bool closed_at_open, bool* retype, std::string* resume_on) {
  if (retype) *retype = false;
  if (resume_on) resume_on->clear();
  dbf::Table* tb = table_of("inc");
  if (!tb || !select_inc() || recno == 0) return false;
  nl::KeepOrder keep(tb);
  docsave::AddUpdate update("MODIFICARE");
  if (!update.ok()) return false;
  (void)tb->go_to(recno);
  if (!H_RECLOCK()) return false;
  const bool same = docsave::unchanged(tb, recno, "INC_NB_UPD") &&
                    (closed_at_open || !sheet_closed(text("INC_NRJUR"), text("INC_NRFILA")));
  // Only a partner or a document named that the edit changed.
  const docsave::GoneRef gone = same ? gone_since_fields(tb) : docsave::GoneRef{};
  (void)select_inc();
  (void)tb->go_to(recno);
  const bool written = same && !gone.gone() && docsave::logged_edit("inc", tb, recno, "INC_NB_UPD", buffer_write);
  update.finish(written);
  const bool kept = release(tb);
  if (!same) ref::detail::refuse(kEditRefused);
  else if (gone.gone()) ref::detail::refuse(gone.message);
  if (retype) *retype = gone.gone();
  if (resume_on) *resume_on = gone.get;
  return written && kept;
}

bool save_add(bool* retype, std::string* resume_on) {
  *retype = false;
  if (resume_on) resume_on->clear();
  dbf::Table* tb = table_of("inc");
  if (!tb || !select_inc()) return false;
  nl::KeepOrder keep(tb);
  docsave::AddUpdate update;
  if (!update.ok() || !select_inc() || !H_FILLOCK()) return false;
  const bool balance = text("INC_TIPIP") == "S";
  // The partner and the document named before the number, which a
  // refusal must leave as typed.
  const docsave::GoneRef gone = gone_since_fields();
  const docsave::NumberChoice choice =
      gone.gone() ? docsave::NumberChoice{"", gone.message, ""} : number_to_store();
  std::string refusal = choice.error;
  *retype = !refusal.empty() && refusal != kAddAbandoned;
  if (resume_on) *resume_on = gone.get;
  if (refusal.empty() && !balance && sheet_closed(text("INC_NRJUR"), text("INC_NRFILA"))) refusal = kAddAbandoned;
  if (balance) {
    set("INC_DATADOC", xb::Value(date("INC_DATA")));
    set("INC_STARE", xb::Value(pad("", 3)));
  }
  if (refusal.empty()) take_number(choice.number);
  const bool written = refusal.empty() && logged_append(tb);
  if (written) {
    keep.stay_on(tb->recno());
    nl::set_public("X_MONEDA", xb::Value(text("INC_MONEDA")));
  }
  update.end();
  const bool kept = release(tb);
  if (!refusal.empty()) ref::detail::refuse(refusal);
  if (written && kept && !choice.warning.empty()) show_notice(choice.warning);
  return written && kept;
}

}  // namespace vd::incform
