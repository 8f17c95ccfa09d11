// PREL_FISAS: the statement's own document rows refreshed from the
// invoices (customers) or the receipts (suppliers): the partner's document
// and the balance today, and the partner's fiscal code from the firms.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "vdremt/statements/statements.h"
#include "vdremt/statements/statements_internal.h"

namespace vd::vdremt {

namespace {

using namespace stmt;
using xb::Value;
using xb::text::padr;
using xb::text::trim;

// The values written into one document row. When found is false, A3 and B5 keep what they held,
// while the remaining fields are blanked.
struct Document {
  bool found = false;
  xb::Date date;  // A3
  std::string type, number, account;
  xb::Date doc_date, due;
  double open = 0;
};

bool seek(dbf::Table* t, int order, const std::string& key) {
  (void)t->set_order(order);
  return t->seek(Value(key), false).ok() && t->found() && !t->eof();
}

Document invoice(dbf::Table* fac, const Statement& s) {
  Document d;
  // The key is A1 padded to 5 followed by A2 padded to 6: A1 "FA" with A2 "123" gives "FA   123
  // ".
  if (!seek(fac, 5, padr(trim(s.text("A1")), 5) + padr(trim(s.text("A2")), 6))) return d;
  d.found = true;
  d.date = d.doc_date = date_of(fac, "DATAFAC");
  d.type = text_of(fac, "TIP");
  d.number = text_of(fac, "NRFAC") + "/" + text_of(fac, "NRRS");
  d.due = date_of(fac, "DSCAD");
  d.account = text_of(fac, "CONT");
  // The open amount is VALINC less VALPLA, rounded to cents.
  d.open = round2(number_of(fac, "VALINC") - number_of(fac, "VALPLA"));
  return d;
}

// The receipt's side the row owes: "F" supplier, "V" customs, "C" expenses.
Document receipt(dbf::Table* tran, const Statement& s) {
  Document d;
  // The receipt is sought in order 1 by A2 padded to 6.
  if (!seek(tran, 1, padr(trim(s.text("A2")), 6))) return d;
  d.found = true;
  d.date = date_of(tran, "DATAINT");
  d.type = text_of(tran, "TIPDCM");
  struct Side {
    const char *number, *date, *due, *account, *value, *paid;
  };
  static const Side kSupplier{"NRDOC", "DATADOC", "FDSCAD", "CONT", "VAL", "PLA"};
  static const Side kCustoms{"NRVAMA", "DATAVAMA", "VDSCAD", "CONTVAMA", "VALVAMA", "PLAVAMA"};
  static const Side kExpenses{"NRCHEL", "DATACHEL", "CDSCAD", "CONTCHEL", "VALCHEL", "PLACHEL"};
  // An A9 outside "F", "V" and "C" still counts as found. The row then gets the receipt's date and
  // type, with the remaining fields blanked and the open amount at 0.
  const std::string kind = trim(s.text("A9"));
  const Side* side = kind == "F" ? &kSupplier : kind == "V" ? &kCustoms : kind == "C" ? &kExpenses : nullptr;
  if (!side) return d;
  d.number = text_of(tran, side->number);
  d.doc_date = date_of(tran, side->date);
  d.due = date_of(tran, side->due);
  d.account = text_of(tran, side->account);
  d.open = round2(number_of(tran, side->value) - number_of(tran, side->paid));
  return d;
}

// A document that is not found clears the type, number, dates and open amount, and leaves A3 and
// the account as they were.
void write_document(const Statement& s, const Document& d) {
  if (d.found) s.put("A3", Value(d.date));
  s.put("B1", Value(d.type));
  s.put("B2", Value(d.number));
  s.put("B3", Value(d.doc_date));
  s.put("B4", Value(d.due));
  if (d.found) s.put("B5", Value(d.account));
  s.put("E5B", Value::num(d.open, 2));
}

// The firm's fiscal code, when the row names a firm.
void write_fiscal(const Statement& s, dbf::Table* firm) {
  const std::string code = s.text("11");
  // Rows with the "P- " partner code or with no code have no firm to look up.
  if (begins(code, "P- ") || trim(code).empty()) return;
  if (!seek(firm, 1, padr(trim(code), 7))) return;
  const std::string cod1 = text_of(firm, "COD1");
  // 122 gets the digits-only key of an "RO" code, or the code itself otherwise. 1221 keeps COD1 as
  // stored.
  s.put("122", Value(fiscal_key(trim(cod1))));
  s.put("1221", Value(cod1));
}

void refresh(const Statement& s, dbf::Table* documents, dbf::Table* firm, xb::Date day) {
  const std::string kind = trim(s.text("0"));
  if (kind == "C") {
    // The sums of total rows are zeroed here and left at zero.
    for (const char* code : {"E1", "E5A", "E5B"}) s.put(code, Value::num(0, 2));
    return;
  }
  // Only the statement's own document rows are refreshed: kind "F" with a blank X1. Rows merged by
  // ADD_EXTRE carry "D" in X1 and stay as they came.
  if (kind != "F" || !trim(s.text("X1")).empty()) return;
  s.put("00P", Value(day));
  write_document(s, s.customers() ? invoice(documents, s) : receipt(documents, s));
  write_fiscal(s, firm);
}

}  // namespace

bool PREL_FISAS() {
  const std::unique_ptr<Statement> s = current_statement("prel_fisaS");
  if (!s) return false;
  // Customer statements take their documents from "fac", supplier statements from "tran".
  const std::string alias = s->customers() ? "fac" : "tran";
  {
    const nl::AreaRestore area;
    const AliasGuard open({alias, "firm"}, "S");
    dbf::Table* documents = table_of(alias);
    dbf::Table* firm = table_of("firm");
    // When an alias cannot be opened or the lock is refused, nothing is written and the result is
    // false.
    if (!open.ok() || !documents || !firm || !s->lock()) return false;
    dbf::Table* t = s->table();
    const nl::KeepOrder keep(t);
    (void)t->set_order(0);
    // The day is taken once, so every row refreshed in this run gets the same 00P.
    const xb::Date day = today();
    for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1))
      if (!t->deleted()) refresh(*s, documents, firm, day);
    vd::nl::disk_committed(*t);
    s->unlock();
  }
  (void)nl::areas().select(s->area());
  (void)s->table()->go_top();
  // The result is true even when no row was refreshed.
  return true;
}

}  // namespace vd::vdremt
