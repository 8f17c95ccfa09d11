// The saves of the receipt header (TRAN_RECOP): edit under the record
// lock, add under the table lock, and the delete of a confirmed question.
// Every write sits inside the event log's bracket; what a refused add
// appended is deleted again, and a write that fails half-way puts the
// record's image back, so no blank or half-written receipt stays behind.
// An add judges its supplier and number again under the table lock, an
// edit the supplier it changed under the record lock.
#include "documents/family/doc_partner.h"
#include "documents/family/doc_save.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "receipts/tran/tran.h"
#include "receipts/tran/tran_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace tran;
using nl::catalogued;
using ref::detail::refuse;
using nl::select_alias;
using nl::table_of;
using nl::text_of;

namespace {

using docsave::kAddAbandoned;
using docsave::kDeleteAbandoned;
using docsave::kEditAbandoned;

std::string buffer_number() { return pad(text("TRAN_NRTRAN"), 6); }

// The live record of a receipt number (0 when there is none).
uint32_t record_of(dbf::Table* tb, const std::string& number) {
  return docsave::live_record(tb, number, [](dbf::Table* t) { return text_of(t, "NRTRAN"); });
}

// What the add stores under the table lock: the buffer's number when
// free; for the number the buffer was given, the journal's next free one
// (with a warning); a typed number that is taken is refused.  Messages
// wait until the lock is gone.
docsave::NumberChoice number_to_store() {
  docsave::Numbering n;
  n.typed = buffer_number();
  n.proposed = pad(text("TRAN_NRPROP"), 6);
  n.taken = [](const std::string& nr) { return tran_number_taken(nr); };
  n.next_free = [] { return tran_next_free_number(text("TRAN_NRJUR"), date("TRAN_DATAINT")); };
  n.label = "Nr.receptie";
  n.empty = "Nr.receptie vid !";
  n.none_left = kAddAbandoned;
  n.typed_taken = [](const std::string& nr) { return "Receptie " + trim(nr) + " EXISTENTA ! ADAUGARE ABANDONATA !"; };
  return docsave::judge_number(n);
}

// The lines window shows the new receipt's lots from now on.
void point_lines(const std::string& number) {
  set("TRAN_NRTRAN", xb::Value(number));
  set("X_LOTREFRESH", xb::Value(true));
  if (dbf::Table* lots = table_of("lotm"); lots && lots->set_order(4).ok())
    (void)lots->seek(xb::Value(number), true);
}

void after_add(const std::string& number) {
  set("X_OPER", xb::Value("E"));
  const std::string gest = trim(text("TRAN_GEST"));
  set("TRAN_ADDRIND", xb::Value(!(gest.size() == 4 && gest[0] == 'X')));
  point_lines(number);
}

// A live record of `alias` under key in order `order` (the table opened
// and put back); refused is set when the table cannot be opened.  With a
// key field the records of the same key are walked past deleted ones.
bool has_record(const std::string& alias, int order, const std::string& key, const char* key_field,
                bool* refused) {
  AliasGuard open(alias, "S");
  dbf::Table* t = open.ok() ? table_of(alias) : nullptr;
  if (!t) {
    *refused = true;
    return false;
  }
  if (!t->set_order(order).ok() || !t->seek(xb::Value(key), false).ok() || !t->found()) return false;
  if (!key_field) return !t->deleted();
  for (; !t->eof() && text_of(t, key_field) == key; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) return true;
  return false;
}

// A payment on the receipt's supplier, customs or expenses document.
bool paid(const std::string& number, bool* refused) {
  if (!catalogued("inc")) return false;
  H_MESHLP("Se verifica daca exista in Incasari");
  AliasGuard open("inc", "S");
  dbf::Table* t = open.ok() ? table_of("inc") : nullptr;
  if (!t) {
    *refused = true;
    return false;
  }
  const int i = t->field_index("NRFAC");
  const size_t width = i < 0 ? number.size() : t->fields()[static_cast<size_t>(i)].len;
  for (const char* kind : {"F", "V", "C"}) {
    const std::string key = pad(number, width) + kind;
    if (!t->set_order(3).ok() || !t->seek(xb::Value(key), false).ok()) continue;
    for (; !t->eof() && text_of(t, "NRFAC") + text_of(t, "TIPFACT") == key; vd::nl::disk_ok(t->skip(1)))
      if (!t->deleted()) return true;
  }
  return false;
}

// The refusal of a delete because the receipt is validated, has a
// transport record or lines ("" none).
std::string delete_forbidden(dbf::Table* tb, const std::string& number) {
  if (contains(text_of(tb, "STARE"), "V")) return "Receptie validata ! STERGERE INTERZISA !";
  bool refused = false;
  const std::string type = pad(text_of(tb, "TIPDCM"), 5);
  if (catalogued("f5") && has_record("f5", 1, type + number, nullptr, &refused))
    return "Documentul are document de transport atasat! Stergere interzisa";
  if (catalogued("lotm") && has_record("lotm", 4, number, "NRTRAN", &refused))
    return "Documentul are rinduri. STERGERE ABANDONATA !";
  return refused ? kDeleteAbandoned : "";
}

// Under the receipt's record lock: what forbids the delete, payments, the
// counter.
std::string delete_refusal(dbf::Table* tb, uint32_t recno, const std::string& nr) {
  if (std::string forbidden = delete_forbidden(tb, nr); !forbidden.empty()) return forbidden;
  bool refused = false;
  const bool in_payments = paid(nr, &refused);
  (void)select_alias("tran");
  if (in_payments) return "Receptie existenta in Incasari. STERGERE ABANDONATA !";
  if (refused || !docsave::unchanged(tb, recno, "TRAN_NB_UPD")) return kDeleteAbandoned;
  return "";
}

// The buffer's supplier as its field checked it.
docsave::PartnerField supplier_field() {
  return {.get = "FURNIZOR", .kind = text("TRAN_TIPFURN"), .code = text("TRAN_FURNIZOR"), .missing = kSupplierMissing};
}

// The supplier judged again under the table lock (another station may
// have deleted it since its field), then the number, in the buffer when
// accepted.
docsave::AddJudged judge_add() {
  const std::string gone = docsave::partner_refusal(supplier_field());
  if (!gone.empty()) return {gone, {}};
  const docsave::NumberChoice choice = number_to_store();
  if (choice.number.empty()) return {choice.error, {}};
  set("TRAN_NRTRAN", xb::Value(choice.number));
  set("TRAN_NRPROP", xb::Value(choice.number));
  if (choice.warning.empty()) return {};
  return {"", {choice.warning}};
}

}  // namespace

bool tran_save_edit() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("tran")) return false;
  const auto supplier_gone = [tb] {
    return docsave::edited_partner_refusal(supplier_field(), tb, "TIPFURN", "FURNIZOR");
  };
  return docsave::save_edit("tran", tb, [tb] { return record_of(tb, buffer_number()); }, "TRAN_NB_UPD", TRAN_WRITE,
                            kEditAbandoned, supplier_gone);
}

bool tran_save_add() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("tran")) return false;
  if (!docsave::locked_add("tran", tb, judge_add, TRAN_WRITE)) return false;
  after_add(buffer_number());
  return true;
}

bool tran_delete_save() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("tran")) return false;
  const std::string nr = buffer_number();
  return docsave::save_delete("tran", tb, [tb, &nr] { return record_of(tb, nr); },
                              [tb, &nr](uint32_t recno) { return delete_refusal(tb, recno, nr); });
}

bool TRAN_RECOP() { return docsave::save_operation({tran_save_edit, tran_save_add, tran_delete_save}); }

}  // namespace vd
