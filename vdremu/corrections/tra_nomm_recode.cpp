// The recode of an article through the whole database, one roll-back
// journal around all of it: a station stopped half-way (a failed write, a
// kill) leaves every table as before, and the next start rolls it back.
#include <set>
#include <vector>

#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "vdremu/corrections/corrections.h"
#include "vdremu/corrections/corrections_internal.h"
#include "vdremu/corrections/tra_nomm_internal.h"

namespace vd::vdremu::tranomm {

namespace {

using nl::catalogued;
using nl::table_of;
using nl::text_of;
using xb::Value;

// When H_BEGTRANSACTION finds an unfinished transaction under this name, the recode refuses and
// asks for nothing else.
constexpr const char* kJournal = "JURMARFA";
constexpr const char* kLogText = "Traducere Cod articol";

// Where an article's code is held: the table and the field.  The relation
// tables name their firm in `owner`, whose pair with the article is unique.
struct Holder {
  const char* alias;
  const char* field;
  // Null for the lot, issue-line and stock-card tables, whose matching records simply take the new
  // code; for the supplier and customer articles it names the firm field, paired with GRUPA to
  // find duplicates.
  const char* owner;
};
// Tables are recoded in this order and the article itself last; a table that table_of does not
// give is passed over as done.
constexpr Holder kHolders[] = {{"lotm", "CODMAT", nullptr}, {"facr", "CODMAT", nullptr}, {"lotf", "CODMAT", nullptr},
                               {"furn", "MARFA", "FURN"},   {"clie", "MARFA", "CLIE"}};

// Pads the code to the field's width so it compares equal to text_of values: a 15-wide field turns
// "A12" into "A12" followed by 12 blanks; an absent field leaves the code as given.
std::string padded(dbf::Table* t, const char* field, const std::string& code) {
  const int i = t->field_index(field);
  return i < 0 ? code : xb::text::padr(code, static_cast<size_t>(t->fields()[static_cast<size_t>(i)].len));
}

// A record with no numeric NB_UPD passes unchanged; otherwise the counter advances through
// next_nb_upd.
bool bump(dbf::Table* t) {
  const Value n = nl::field_of(t, "NB_UPD");
  if (!n.is_number()) return true;
  return t->put("NB_UPD", Value::num(next_nb_upd(static_cast<int>(n.n())), 0)).ok();
}

// The relation's firm and group, when the relation is kept for the code.
std::string pair_of(dbf::Table* t, const Holder& h) {
  // Gives an empty key for tables without an owner, so the kept set is only consulted for
  // relations.
  return h.owner ? text_of(t, h.owner) + text_of(t, "GRUPA") : std::string();
}

// One table: every record of the old code gets the new one; a relation
// the new code already has is deleted instead.
bool recode_table(const Holder& h, const std::string& old_code, const std::string& new_code) {
  dbf::Table* t = table_of(h.alias);
  if (!t) return true;
  if (std::string(h.alias) == "lotf" && t->field_index("CHEIE") >= 0) return true;  // emptied by the form
  cor::report("XU_MESW", {Value(std::string(h.alias)), Value("")});
  const std::string from = padded(t, h.field, old_code), to = padded(t, h.field, new_code);
  std::vector<uint32_t> changed, dropped;
  std::set<std::string> kept;
  if (!t->set_order(0).ok()) return false;
  // The first pass gathers the firm and group pairs that already hold the new code: if supplier F1
  // group G has the new article, its old-code row F1/G is deleted, while F2/G is recoded.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted() && h.owner && text_of(t, h.field) == to) kept.insert(pair_of(t, h));
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    // Record numbers are collected before anything is written, so every change is journaled before
    // the first put.
    if (t->deleted() || text_of(t, h.field) != from) continue;
    (h.owner && kept.count(pair_of(t, h)) ? dropped : changed).push_back(t->recno());
  }
  // Journal entries precede the writes so the roll-back can restore them: "E" for recoded records
  // and "D" for deleted twins.
  if (!changed.empty()) H_WRITETRANSACTION_BLOCK(h.alias, changed, "E");
  for (uint32_t recno : dropped) H_WRITETRANSACTION(h.alias, recno, "D");
  // The first failed write returns false, and journaled rolls back everything written so far.
  for (uint32_t recno : changed)
    if (!t->go_to(recno).ok() || !t->put(h.field, Value(to)).ok() || !bump(t)) return false;
  for (uint32_t recno : dropped)
    if (!t->go_to(recno).ok() || !t->mark_deleted().ok()) return false;
  return t->commit().ok();
}

// The old article goes: deleted when the new one exists, else renamed.
bool recode_article(const std::string& old_code, const std::string& new_code) {
  dbf::Table* nomm = table_of("nomm");
  const bool merge = exists(new_code);
  // The order matters: exists(old_code) runs second so that nomm is left on the old article when
  // recno is read.
  if (!exists(old_code)) return false;
  const uint32_t recno = nomm->recno();
  H_WRITETRANSACTION("nomm", recno, merge ? "D" : "E");
  if (!nomm->go_to(recno).ok()) return false;
  // A merge deletes the old article; a rename writes the padded new code and advances NB_UPD.
  const bool ok = merge ? nomm->mark_deleted().ok() : nomm->put("COD", Value(padded(nomm, "COD", new_code))).ok() && bump(nomm);
  return ok && nomm->commit().ok();
}

bool steps(const std::string& old_code, const std::string& new_code) {
  for (const Holder& h : kHolders)
    if (!recode_table(h, old_code, new_code)) return false;
  return recode_article(old_code, new_code);
}

bool journaled(const std::string& old_code, const std::string& new_code, std::string* why) {
  // No value means the journal could not be started, and the caller gets false with no reason;
  // false means an unfinished transaction is waiting.
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return false;
  if (!*begun) {
    *why = std::string("Tranzactie ") + kJournal + " neterminata ! Operatie abandonata.";
    return false;
  }
  bool ok = false;
  // An exception out of the steps still rolls the journal back before it propagates.
  try {
    ok = steps(old_code, new_code);
  } catch (...) {
    (void)H_ROLLBACKTRANSACTION();
    throw;
  }
  if (ok) H_ENDTRANSACTION();
  else {
    (void)H_ROLLBACKTRANSACTION();
    *why = "Scriere nereusita ! Codurile au ramas neschimbate.";
  }
  return ok;
}

}  // namespace

Tables::Tables() {
  // These four are always opened; lotf and clie are added only when catalogued, and all are opened
  // with "E".
  AliasList aliases{"nomm", "lotm", "facr", "furn"};
  for (const char* optional : {"lotf", "clie"})
    if (catalogued(optional)) aliases.names.push_back(optional);
  guard_ = std::make_unique<AliasGuard>(aliases, "E");
  ok_ = guard_->ok();
}

Tables::~Tables() = default;

bool Tables::keyed_cards() const {
  dbf::Table* lotf = catalogued("lotf") ? table_of("lotf") : nullptr;
  return lotf && lotf->field_index("CHEIE") >= 0;
}

// On success nomm is left positioned on the found article; recode_article relies on this.
bool exists(const std::string& code) {
  dbf::Table* nomm = table_of("nomm");
  if (!nomm || !nomm->set_order(1).ok()) return false;
  return nomm->seek(Value(padded(nomm, "COD", code)), false).ok() && nomm->found() && !nomm->eof();
}

// The checks run in order: the old code must exist, the new one must be non-blank and different. A
// new code not yet in nomm means a rename; an existing one means a merge, which is refused when
// any lot reception and store (NRTRAN + GEST) holds both codes.
std::string refusal(const std::string& old_code, const std::string& new_code) {
  if (!exists(old_code)) return "Articol INEXISTENT !";
  if (xb::text::trim(new_code).empty()) return "Codul nou nu este completat !";
  if (xb::text::trim(new_code) == xb::text::trim(old_code)) return "Codurile sint aceleasi !";
  if (!exists(new_code)) return "";
  dbf::Table* lotm = table_of("lotm");
  // Without lotm or its order there is nothing to compare, so the merge is allowed.
  if (!lotm || !lotm->set_order(0).ok()) return "";
  const std::string from = padded(lotm, "CODMAT", old_code), to = padded(lotm, "CODMAT", new_code);
  std::set<std::string> old_places, new_places;
  for (dbf::Status s = lotm->go_top(); s.ok() && !lotm->eof(); s = lotm->skip(1)) {
    if (lotm->deleted()) continue;
    const std::string code = text_of(lotm, "CODMAT"), place = text_of(lotm, "NRTRAN") + text_of(lotm, "GEST");
    if (code == from) old_places.insert(place);
    if (code == to) new_places.insert(place);
  }
  for (const std::string& place : old_places)
    if (new_places.count(place)) return "Cele 2 coduri exista in aceeasi receptie si gestiune !";
  return "";
}

// *why is optional; a local string stands in when it is null. X_OPER is "O" only for this scope,
// and the log entry must open before anything is written.
bool recode(const std::string& old_code, const std::string& new_code, std::string* why) {
  std::string reason;
  if (!why) why = &reason;
  *why = refusal(old_code, new_code);
  if (!why->empty()) return false;
  nl::AreaRestore area;
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::make_private("X_OPER", Value("O"));
  cor::LogEntry log(kLogText);
  if (!log.ok()) return false;
  (void)H_MESHLP("Asteptati ! Se modifica codurile in toata baza de date");
  const bool done = journaled(old_code, new_code, why);
  (void)H_MESHLP("");
  return done;
}

}  // namespace vd::vdremu::tranomm

namespace vd::vdremu {

// Opens its own tables for one pair, whereas TRA_NOMM holds them across every pair it asks.
bool TRA_NOMM_RECODE(const std::string& old_code, const std::string& new_code, std::string* why) {
  nl::AreaRestore area;
  tranomm::Tables tables;
  if (!tables.ok()) return false;
  return tranomm::recode(old_code, new_code, why);
}

}  // namespace vd::vdremu
