// The cash validation's tests: the receipts' demo database in a throw-away
// folder whose invoices and receipts make way for the fixture's own, a
// cash table with a lei journal (MIC, sheet 260001 closed, 260002 open)
// and a euro journal (MIBEU), and the cash document types of the family
// "MI": collections, payments, VAT typed on the document, a revaluation
// and one whose scripts veto the validation.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/journal.h"
#include "framework/data/submemo.h"
#include "framework/session/batch.h"
#include "payments/functions.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_schema.h"
#include "payments/incv/inc_valid.h"
#include "platform/xbase/text.h"
#include "tests/issues/fac/fac_fixture.h"
#include "tests/support/scratch_db.h"
#include "ui/window/messages.h"

namespace vd::incvalidtest {

using trantest::day;
using trantest::padr_text;
using trantest::rt;
using vdinit::Record;
using xb::Value;

// The printed receipt of a collection and its posting.
inline const char* const kModel =
    "#INCEPUT 2\r\n"
    "Chitanta {NR      } din {DATA      } factura {FAC   }\r\n"
    "Suma: {SUMA      } {PART                }\r\n"
    "#SFIRSIT 1\r\n"
    "Exemplarul {EX}\r\n";
// Each line ties a placeholder of kModel to a caption, the expression that fills it and a type
// with width, such as C8 or N10.2. The print test shows each value padded to its placeholder's
// width in kModel: "C1" fills {NR      }, so nine spaces come before "din".
inline const char* const kFields =
    "NR;Numar;ALLTRIM(XI_NRDOC);C8\r\n"
    "DATA;Data;DTOS(XI_DATADOC);C10\r\n"
    "FAC;Factura;XI_NRFAC;C6\r\n"
    "SUMA;Suma;XI_SUMA;N10.2\r\n"
    "PART;Partener;XI_TIPPART + '-' + XI_CODPART;C20\r\n"
    "EX;Exemplar;XI_NREX;N2\r\n";
// The #INCEPUT line posts the collected SUMA on 5311/4111 and the #SFIRSIT line posts the VAT due
// in TVAIP on 4111/4427. The print test expects no VAT line for C1, whose VAT due is nothing, and
// a 95.00 line for C2A.
inline const char* const kPosting =
    "#INCEPUT 1\r\n"
    "    inc->NRJUR;inc->TIPDOC;LEFT(inc->NRDOC, 6);inc->DATA;X_SUBOP;'5311';'4111';inc->SUMA\r\n"
    "#SFIRSIT 1\r\n"
    "    inc->NRJUR;inc->TIPDOC;LEFT(inc->NRDOC, 6);inc->DATA;X_SUBOP;'4111';'4427';inc->TVAIP\r\n";

// Builds a type's descriptor from submemos: the layout under "MACHETA", the validation script
// under "VALIDARE" only when one is given, then each extra pair in order, all passed to
// tdoc_descriptor with model 'A' and a default page format.
inline std::string type_descr(const std::string& layout, const std::string& validare = "",
                              const std::vector<std::pair<const char*, const char*>>& more = {}) {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", layout);
  if (!validare.empty()) (void)H_PUTSUBMEMO(memo, "VALIDARE", validare);
  for (const auto& [name, text] : more) (void)H_PUTSUBMEMO(memo, name, text);
  // When tdoc_descriptor returns nothing, the record gets an empty DESCR and the build goes on.
  return tdoc_descriptor(memo, 'A', PageFormat{}).value_or("");
}

// A TDOC record in the "MI" family. Its NRJUR, COD and MODEL make the key that begin_cash_document
// looks up: tjur_key("MI") plus the type padded to 5 plus "A". For that reason callers pass codes
// already five wide, such as "CINC " or "CVETO".
inline Record type_record(const char* code, const std::string& descr) {
  return {{"NRJUR", Value(tjur_key("MI"))}, {"COD", Value(code)},   {"MODEL", Value("A")},
          {"DENUM", Value(code)},           {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(descr)},          {"NB_UPD", Value::num(0)}};
}

// Types: CINC collection (printed and posted), CPLA payment, CTVA collection whose VAT due is
// typed, CREV revaluation, CVETO a collection the scripts refuse.
inline std::vector<Record> type_records() {
  // Only CINC gets the MODEL, FORMULE and CONTARE submemos, so it is the one type printed and
  // posted. CVETO's script ends by setting XI_STAREIP to three spaces, the state run() passes to
  // invalidate.
  return {type_record("CINC ", type_descr("I", "", {{"MODEL", kModel}, {"FORMULE", kFields}, {"CONTARE", kPosting}})), type_record("CPLA ", type_descr("")),
          type_record("CTVA ", type_descr("IT")), type_record("CREV ", type_descr("IR")),
          type_record("CVETO", type_descr("I", "#SFIRSIT\r\n    # XI_STAREIP := '   '\r\n"))};
}

// One invoice; invoice_record copies each field to the FAC column of the same name in upper case.
struct Invoice {
  const char* number;
  const char* currency;
  double valinc, dolinc, valicm, valpla, dolpla, tvai;
  const char* optva;
};

// 000001 lei, 000002 lei with VAT on collection (1190 of which VAT 190),
// 000003 1000 EUR for 4900 lei, 000004 the same partly collected.
inline std::vector<Invoice> invoices() {
  // In 000004, 300 of 1000 EUR are already collected (DOLPLA), worth 1470.33 lei (VALPLA). 000002
  // differs from 000001 only in its OPTVA, "1Iz" instead of "1Aa".
  return {{"000001", "", 1190, 0, 190, 0, 0, 0, "1Aa"},
          {"000002", "", 1190, 0, 190, 0, 0, 0, "1Iz"},
          {"000003", "EUR", 4900, 1000, 0, 0, 0, 0, "1Aa"},
          {"000004", "EUR", 4900.01, 1000, 0, 1470.33, 300, 0, "1Aa"}};
}

// Every invoice is put in journal "MVF  " as type "FV   ", dated 5 March 2026, for partner F/1001
// (the partner of every cash row), validated ("V  ").
inline Record invoice_record(const Invoice& i) {
  return {{"NRJUR", Value("MVF  ")},          {"TIP", Value("FV   ")},
          {"NRFAC", Value(i.number)},         {"DATAFAC", Value(day(2026, 3, 5))},
          {"TIPBENEF", Value("F")},           {"CODBENEF", Value("1001")},
          {"STARE", Value("V  ")},            {"MODEL", Value("A")},
          {"MONEDA", Value(i.currency)},      {"VALINC", Value::num(i.valinc, 2)},
          {"DOLINC", Value::num(i.dolinc, 2)}, {"VALICM", Value::num(i.valicm, 2)},
          {"VALPLA", Value::num(i.valpla, 2)}, {"DOLPLA", Value::num(i.dolpla, 2)},
          {"TVAI", Value::num(i.tvai, 2)},    {"OPTVA", Value(i.optva)},
          {"NB_UPD", Value::num(0)}};
}

// One receipt; receipt_record copies its fields to the TRAN columns VAL, VALDOL, TVA and OPTVA.
struct Receipt {
  const char* number;
  const char* currency;
  double val, valdol, tva;
  const char* optva;
};

// 260001 lei with customs and expenses, 260002 in euro, 260003 lei with
// VAT on payment.
inline std::vector<Receipt> receipts() {
  return {{"260001", "", 1000, 0, 190, "2Aa"}, {"260002", "EUR", 4900, 1000, 0, "2Aa"},
          {"260003", "", 1190, 0, 190, "2Iz"}};
}

// Every receipt is put in journal "MRF  " as an "NIR  ", dated 4 March 2026, from supplier F/1001.
// Each gets 300 in VALVAMA and 100 in VALCHEL.
inline Record receipt_record(const Receipt& r) {
  return {{"NRJUR", Value("MRF  ")},           {"NRTRAN", Value(r.number)},    {"TIPDCM", Value("NIR  ")},
          {"MODEL", Value("A")},               {"DATAINT", Value(day(2026, 3, 4))}, {"TIPFURN", Value("F")},
          {"FURNIZOR", Value("1001")},         {"MONEDA", Value(r.currency)},  {"VAL", Value::num(r.val, 2)},
          {"VALDOL", Value::num(r.valdol, 2)}, {"TVA", Value::num(r.tva, 2)},  {"OPTVA", Value(r.optva)},
          {"VALVAMA", Value::num(300, 2)},     {"VALCHEL", Value::num(100, 2)}, {"STARE", Value("V  ")},
          {"NB_UPD", Value::num(0)}};
}

// One cash document. kind is "S", "I" or "P". On payments, settles names a receipt and tipfact is
// "F", "V" or "C". On the other rows, settles names an invoice or is left empty.
struct Cash {
  const char* journal;
  const char* sheet;
  xb::Date date;
  const char* kind;
  const char* type;
  const char* number;
  const char* settles;
  const char* tipfact;
  double sumaval, suma, tvaip;
  // Three spaces means not validated; GEN is the only row that sets another state.
  const char* state = "   ";
};

// The journal is padded to 5 and the number to 20, so lookups of NRDOC must trim. Both DATA and
// DATADOC take the row's date, and the partner is always F/1001.
inline Record cash_record(const Cash& c) {
  // A prefix test: "MIBEU" journals get MONEDA "EUR", all others an empty currency.
  const bool euro = std::string(c.journal).rfind("MIBEU", 0) == 0;
  return {{"NRJUR", Value(padr_text(c.journal, 5))}, {"NRFILA", Value(c.sheet)},
          {"DATA", Value(c.date)},                  {"TIPIP", Value(c.kind)},
          {"TIPDOC", Value(c.type)},                {"MODEL", Value(std::string(c.kind) == "S" ? " " : "A")},
          {"NRDOC", Value(padr_text(c.number, 20))}, {"DATADOC", Value(c.date)},
          {"NRFAC", Value(c.settles)},              {"TIPFACT", Value(c.tipfact)},
          {"SUMAVAL", Value::num(c.sumaval, 2)},    {"MONEDA", Value(euro ? "EUR" : "")},
          {"SUMA", Value::num(c.suma, 2)},          {"TVAIP", Value::num(c.tvaip, 2)},
          {"STARE", Value(c.state)},                {"TIPPART", Value("F")},
          {"PARTENER", Value("1001")},              {"NB_UPD", Value::num(0)}};
}

// start_payments makes March 2026 the working month.
inline xb::Date march(int d) { return day(2026, 3, d); }

// The cash documents; their numbers name them in the cases.
inline std::vector<Cash> cash_rows() {
  // CLOSED and BAL1 are in MIC sheet 260001, which the posting test expects not to be listed as
  // unclosed. FEB is dated 20 February, between the archive date of 31 January and the working
  // month. ARCH is dated 20 January, before the archive date.
  return {
      {"MIC", "260000", day(2026, 1, 1), "S", "SOLD ", "OPEN", "", "", 0, 0, 0},
      {"MIC", "260002", march(10), "I", "CINC ", "C1", "000001", "", 0, 595, 0},
      {"MIC", "260002", march(10), "I", "CINC ", "C2A", "000002", "", 0, 595, 0},
      {"MIC", "260002", march(11), "I", "CINC ", "C2B", "000002", "", 0, 595, 0},
      {"MIC", "260002", march(10), "I", "CTVA ", "T1", "000002", "", 0, 595, 150},
      {"MIC", "260002", march(10), "I", "CTVA ", "T2", "000002", "", 0, 595, 250},
      {"MIC", "260002", march(10), "I", "CVETO", "VETO", "000001", "", 0, 100, 0},
      {"MIC", "260002", march(10), "I", "CINC ", "NOINV", "000099", "", 0, 100, 0},
      {"MIC", "260002", march(10), "I", "CINC ", "CUR", "000003", "", 0, 100, 0},
      {"MIC", "260002", day(2026, 2, 20), "I", "CINC ", "FEB", "000001", "", 0, 100, 0},
      {"MIC", "260002", day(2026, 1, 20), "I", "CINC ", "ARCH", "000001", "", 0, 100, 0},
      {"MIC", "260002", march(10), "I", "CINC ", "GEN", "000001", "", 0, 200, 0, "F  "},
      {"MIC", "260002", march(10), "I", "CINC ", "FREE", "", "", 0, 50, 0},
      {"MIC", "260002", march(12), "P", "CPLA ", "PF", "260001", "F", 0, 400, 0},
      {"MIC", "260002", march(12), "P", "CPLA ", "PV", "260001", "V", 0, 300, 0},
      {"MIC", "260002", march(12), "P", "CPLA ", "PC", "260001", "C", 0, 60, 0},
      {"MIC", "260002", march(12), "P", "CPLA ", "PZ", "260003", "V", 0, 60, 0},
      {"MIC", "260002", march(12), "P", "CPLA ", "PZF", "260003", "F", 0, 595, 0},
      {"MIC", "260002", march(12), "P", "CPLA ", "PNONE", "260099", "F", 0, 10, 0},
      {"MIC", "260002", march(12), "I", "CINC ", "E1", "000001", "", 0, 10, 0},
      {"MIC", "260001", march(2), "I", "CINC ", "CLOSED", "000001", "", 0, 100, 0},
      {"MIC", "260001", march(2), "S", "SOLD ", "BAL1", "", "", 0, 0, 0},
      {"MIBEU", "260000", day(2026, 1, 1), "S", "SOLD ", "OPENEU", "", "", 0, 0, 0},
      {"MIBEU", "260001", march(10), "I", "CINC ", "EU500", "000003", "", 500, 2475, 0},
      {"MIBEU", "260001", march(10), "I", "CINC ", "EUALL", "000004", "", 700, 3500, 0},
      {"MIBEU", "260001", march(10), "I", "CINC ", "EULEI", "000001", "", 100, 490, 0},
      {"MIBEU", "260001", march(11), "P", "CPLA ", "EUP", "260002", "F", 250, 1230, 0},
      {"MIBEU", "260001", march(12), "I", "CREV ", "EUREV", "000003", "", 0, 30, 0},
  };
}

// A field of the first live record whose trimmed key field matches, from
// the file.
inline Value stored(const std::string& file, const char* key, const std::string& value, const char* field) {
  // Returns an empty Value when the table cannot be opened or no live record matches.
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(file, {false, true}, &t).ok()) return {};
  Value out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value k;
    (void)t->get(key, &k);
    // Deleted records are skipped, and the key is trimmed so a padded NRDOC still matches a bare
    // "C1". The break keeps the first match in physical order.
    if (!t->deleted() && xb::text::trim(k.str()) == value) {
      (void)t->get(field, &out);
      break;
    }
  }
  (void)t->close();
  return out;
}

// The fixture's database built in dir.
inline bool build_inc_database(const std::string& dir) {
  // The receipts' demo database is built first. FAC and TRAN are then created in dir, and INC
  // under USER/, the folder the "inc" alias and stored() use.
  if (!trantest::build_receipts_db(dir).ok()) return false;
  for (const schema::TableLayout* l : {&schema::fac(), &schema::tran()})
    if (!schema::create_table(*l, dir).ok()) return false;
  if (!schema::create_table(schema::inc(), dir + "USER/").ok()) return false;
  std::vector<Record> inv, rec, cash;
  for (const Invoice& i : invoices()) inv.push_back(invoice_record(i));
  for (const Receipt& r : receipts()) rec.push_back(receipt_record(r));
  for (const Cash& c : cash_rows()) cash.push_back(cash_record(c));
  // The && stops at the first failing add, so a false result can leave some tables already filled.
  return vdinit::add_records(dir, schema::tdoc(), type_records()).ok() &&
         vdinit::add_records(dir, schema::fac(), inv).ok() && vdinit::add_records(dir, schema::tran(), rec).ok() &&
         vdinit::add_records(dir + "USER/", schema::inc(), cash).ok();
}

// Declares the variable public only when the runtime knows none by that name; otherwise it only
// assigns to the one already visible.
inline void set_buffer(const char* name, Value v) {
  if (!rt().var(name)) rt().make_public(name);
  rt().assign(name, std::move(v));
}

// The program on dir (a console must be set) in batch mode, working month
// March 2026, with the cash documents, invoices and receipts open.
inline bool start_payments(const std::string& dir) {
  // The payments functions are registered before anything evaluates them. The "inc" alias opens
  // USER/INC with every index file of its layout, keyed "NRJUR+NRFILA". If open_issues fails, tran
  // and inc are never opened.
  factest::start_issues(dir);
  register_payments_functions(rt().registry());
  std::vector<std::string> files;
  for (const auto& ix : schema::inc().indexes) files.push_back(ix.file);
  H_NEWALIAS("inc", "USER", "INC", std::string("Incasari/Plati"), files, std::string("NRJUR+NRFILA"));
  // The working month starts on 1 March 2026 and the archive date is 31 January 2026; ARCH and FEB
  // in cash_rows fall on either side of that date.
  set_buffer("DATAMARFA", Value(day(2026, 3, 1)));
  set_buffer("DATAARHIVA", Value(day(2026, 1, 31)));
  H_SETBAT(true);
  return factest::open_issues() && H_USEALIAS(AliasList{"tran", "inc"}, Value(), "S");
}

// A new cash document as the form's add begins it, in the journal's sheet
// given, dated 14 March, of 10.00.
inline bool begin_cash_document(const std::string& journal, const std::string& sheet, const std::string& type) {
  // The journal is padded to 5, and X_MONEDA is "EUR" only for journals starting with "MIBEU". The
  // type is found before INC_INIT runs. If either fails, false is returned before the sheet, the
  // date of 14 March and the sum of 10.00 are set.
  set_buffer("X_JUR", Value(xb::text::padr(journal, 5)));
  set_buffer("X_MONEDA", Value(journal.rfind("MIBEU", 0) == 0 ? "EUR" : "   "));
  if (!SR_TDOC(tjur_key("MI") + xb::text::padr(type, 5) + "A") || !INC_INIT()) return false;
  rt().assign("INC_NRFILA", Value(sheet));
  rt().assign("INC_DATA", Value(march(14)));
  rt().assign("INC_SUMA", Value::num(10, 2));
  rt().assign("X_OPER", Value("A"));
  return true;
}

// Stands on the cash document with inc selected and its buffer's state
// and counter read.
inline bool stand_on_cash(const std::string& number) {
  // Fails when inc has no table or its first order cannot be set. The search itself is a linear
  // scan that skips deleted records and compares the trimmed NRDOC.
  auto& areas = trantest::areas();
  dbf::Table* t = areas.table(areas.area_of("inc"));
  if (!t || !t->set_order(1).ok()) return false;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value nr;
    (void)t->get("NRDOC", &nr);
    if (t->deleted() || xb::text::trim(nr.str()) != number) continue;
    (void)areas.select(areas.area_of("inc"));
    Value stare, nb;
    (void)t->get("STARE", &stare);
    (void)t->get("NB_UPD", &nb);
    set_buffer("INC_STARE", stare);
    set_buffer("INC_NB_UPD", nb);
    return true;
  }
  return false;
}

// The database is built by build_inc_database; each test calls start() itself, and stop() undoes
// only what a start did.
class IncValidTest : public vdtest::MasterCopyTest {
 protected:
  IncValidTest() : MasterCopyTest("incvalid", build_inc_database) {}

  void start() {
    // A 25x80 virtual console is set before start_payments, which needs one. started_ is set
    // before the ASSERT, so stop() still cleans up when the start fails.
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
    started_ = true;
    ASSERT_TRUE(start_payments(dir_));
  }

  // Undoes start() in reverse: batch mode off, the program stopped, then the journal state, the
  // messages and the console reset.
  void stop() override {
    if (!started_) return;
    H_SETBAT(false);
    reftest::stop_program();
    reset_journal_state();
    reset_messages();
    con::set_console(nullptr);
    started_ = false;
  }

  void buffer(const char* name, Value v) { set_buffer(name, std::move(v)); }
  bool stand_on(const std::string& number) { return stand_on_cash(number); }

  // Validates ("V  ") or invalidates ("   ") a document; the messages shown.
  std::vector<std::string> run(const std::string& number, const std::string& state) {
    // Turning batch mode off and on again leaves batch_lines with only this validation's messages,
    // as the callers that expect an empty list rely on.
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_TRUE(stand_on(number)) << number;
    EXPECT_TRUE(INC_VALID(state));
    return batch_lines();
  }

  // A field of the cash document, the invoice or the receipt, from the files.
  Value cash(const std::string& number, const char* field) {
    return stored(dir_ + "USER/INC", "NRDOC", number, field);
  }
  Value invoice(const std::string& number, const char* field) { return stored(dir_ + "FAC", "NRFAC", number, field); }
  Value receipt(const std::string& number, const char* field) { return stored(dir_ + "TRAN", "NRTRAN", number, field); }

  // Every record of a table as text, in physical order.
  static std::string dump(const std::string& file) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(file, {false, true}, &t).ok()) return "(none)";
    std::string out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      for (const dbf::Field& f : t->fields()) {
        Value v;
        (void)t->get(f.name, &v);
        // Deleted records are included. Numbers appear with std::to_string's six decimals, and a
        // logical or any other kind of value appears as "?".
        out += v.is_string() ? v.str() : v.is_number() ? std::to_string(v.n()) : v.is_date() ? v.date().dtos() : "?";
        out += "|";
      }
      out += "\n";
    }
    (void)t->close();
    return out;
  }
  // The three tables' full text, so that a test can compare the whole database before and after.
  std::string all_tables() { return dump(dir_ + "USER/INC") + dump(dir_ + "FAC") + dump(dir_ + "TRAN"); }

  bool started_ = false;
};

// -1 for a value that is not a number, so a missing field fails a test that expects a sum of zero
// or more.
inline double num(const Value& v) { return v.is_number() ? v.n() : -1; }
inline std::string text(const Value& v) { return v.is_string() ? v.str() : "<not text>"; }

// Whether one of the lines ends with the text.
inline bool shown(const std::vector<std::string>& lines, const std::string& text) {
  // The match is on the line's end, so prefixes such as "*   " in listed messages do not matter.
  for (const std::string& l : lines)
    if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

}  // namespace vd::incvalidtest
