// The demo database's cash documents: the cash desk "MIC" and the lei bank
// account "MIBRO", each with its opening balance.  The cash desk's first
// sheet is closed with its balance record; its second sheet is open.  The
// bank's first statement is open: a transfer of 1000.00 to a supplier split
// into the payment of its services receipt and an advance, and a
// customer's advance (its invoices are not validated yet, so nothing of
// theirs can be collected).  The payments that settle something are
// validated the way a validation posts them, so the receipt's paid amount
// has moved.  The family's
// sheet template "FILA " prints a sheet of either journal; its collection
// and payment types post to the cash desk's or the bank's account.
#include <memory>
#include <optional>

#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "issues/fac/fac_schema.h"
#include "payments/inc/inc_schema.h"
#include "payments/incv/inc_valid_post.h"
#include "receipts/tran/tran_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

// The sheet of a cash desk or bank statement: the previous balance, one
// row a document, the sheet's totals and its balance.
constexpr const char* kSheetModel =
    "#INCEPUT 7\r\n"
    "# {ZERO}\r\n"
    "{APLIC                                   }\r\n"
    "FILA {FILA  } Jurnal: {JRN  }  Perioada: {DATAI   } - {DATAS   }\r\n"
    "\r\n"
    "Document                   Data       Explicatii                       Incasari        Plati\r\n"
    "-------------------------- ---------- ------------------------- ------------ ------------\r\n"
    "Sold precedent {SOLDP     }\r\n"
    "#RIND 1\r\n"
    "# {ADUNA}\r\n"
    "{TD } {NRDOC             } {DATA    } {EXPL                   } {INC       } {PLA       }\r\n"
    "#SFIRSIT 4\r\n"
    "-------------------------- ---------- ------------------------- ------------ ------------\r\n"
    "Rulaj fila                                                      {TOTI      } {TOTP      }\r\n"
    "Sold final {SOLDF     }\r\n"
    "Fila {STARE         }\r\n"
    "#SFIRSITPAGINA 1\r\n"
    "                                                                 continuare pe pagina urmatoare\r\n"
    "#INCEPUTPAGINA 1\r\n"
    "FILA {FILA  } Jurnal: {JRN  } (continuare)\r\n";

constexpr const char* kSheetFields =
    "ZERO;Totaluri la zero;XI_1 := 0, XI_2 := 0;N1\r\n"
    "ADUNA;Totaluri;XI_1 := XI_1 + IIF(XI_TIPIP == 'I', XI_SUMA, 0), XI_2 := XI_2 + IIF(XI_TIPIP == 'P', XI_SUMA, 0);N1\r\n"
    "APLIC;Aplicatie;XI_APLICATIE;C40\r\n"
    "FILA;Fila;XI_NRFILAL;C6\r\n"
    "JRN;Jurnal;XI_JRN;C5\r\n"
    "DATAI;De la;DTOC(XI_DATAINC);C10\r\n"
    "DATAS;Pina la;DTOC(XI_DATASF);C10\r\n"
    "SOLDP;Sold precedent;XI_SUMA;N12.2\r\n"
    "TD;Tip;XI_TIPDOC;C5\r\n"
    "NRDOC;Numar;XI_NRDOC;C20\r\n"
    "DATA;Data;DTOC(XI_DATADOC);C10\r\n"
    "EXPL;Explicatii;XI_OBSFAC1;C25\r\n"
    "INC;Incasari;IIF(XI_TIPIP == 'I', XI_SUMA, 0);N12.2;@Z 999999999.99\r\n"
    "PLA;Plati;IIF(XI_TIPIP == 'P', XI_SUMA, 0);N12.2;@Z 999999999.99\r\n"
    "TOTI;Total incasari;XI_1;N12.2\r\n"
    "TOTP;Total plati;XI_2;N12.2\r\n"
    "SOLDF;Sold final;XI_SUMA;N12.2\r\n"
    "STARE;Stare fila;IIF(XI_TIPIP == 'S', 'inchisa', 'deschisa');C15\r\n";

// The printed cash document (receipt, payment order, bank order): who paid
// whom, how much and for what, one copy a page.
constexpr const char* kDocumentModel =
    "#INCEPUT 11\r\n"
    "{APLIC                                   }\r\n"
    "\r\n"
    "{TD } Nr. {NRDOC             }  din {DATA    }     Jurnal: {JRN  }\r\n"
    "\r\n"
    "{SENS                } {PART                                    }\r\n"
    "Cod fiscal: {CF              }\r\n"
    "Suma de {SUMA        } lei\r\n"
    "Reprezentind: {EXPL                                            }\r\n"
    "\r\n"
    "Casier/banca                                      Semnatura\r\n"
    "Exemplarul {EX}\r\n"
    "#SFIRSIT 1\r\n"
    "------------------------------------------------------------------------------\r\n";

constexpr const char* kDocumentFields =
    "APLIC;Aplicatie;XI_APLICATIE;C40\r\n"
    "TD;Tip;XI_TIPDOC;C5\r\n"
    "NRDOC;Numar;XI_NRDOC;C20\r\n"
    "DATA;Data;DTOC(XI_DATADOC);C10\r\n"
    "JRN;Jurnal;XI_JRN;C5\r\n"
    "SENS;Sens;IIF(XI_TIPIP == 'I', 'Am primit de la:', 'Am platit catre:');C22\r\n"
    "PART;Partener;XI_PARTENER;C42\r\n"
    "CF;Cod fiscal;XI_CODFIS;C16\r\n"
    "SUMA;Suma;XI_SUMA;N12.2\r\n"
    "EXPL;Explicatii;XI_OBSFAC1;C50\r\n"
    "EX;Exemplar;XI_NREX;N2\r\n";

std::string descriptor(const char* flags, const char* model = "", const char* fields = "") {
  std::string memo;
  (void)vd::H_PUTSUBMEMO(memo, "MACHETA", flags);
  if (*model) (void)vd::H_PUTSUBMEMO(memo, "MODEL", model);
  if (*fields) (void)vd::H_PUTSUBMEMO(memo, "FORMULE", fields);
  return vd::tdoc_descriptor(memo, 'A', vd::PageFormat{}).value_or("");
}

Record type(const char* journal, const char* code, const char* name, const std::string& descr) {
  return {{"NRJUR", Value(vd::tjur_key(journal))}, {"COD", Value(code)}, {"MODEL", Value("A")},
          {"DENUM", Value(name)}, {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(descr)}, {"NB_UPD", Value::num(0)}};
}

// What a document settles: a receipt (its number, or "*" + its rank among
// the year's suppliers' receipts; paid on the supplier's invoice) or an
// invoice of journal "MVF  "; the amount is what is left to pay when 0.
struct Settles {
  const char* number = "";
  double amount = 0;
};

struct Cash {
  const char* journal;
  const char* sheet;  // after the two-digit year
  int day;            // of the working month
  char kind;          // I, P or S
  const char* type;
  const char* number;
  const char* partner;
  const char* text;
  double lei;
  Settles settles{};
};

// A closed sheet's balance carries the journal's running balance:
// 1000.00 + 500.00 - 200.00 = 1300.00.
const Cash kCash[] = {
    {"MIC", "0000", 1, 'S', "SOLD ", "--------------------", "", "----------------------------------------", 1000},
    {"MIC", "0001", 2, 'I', "INCN ", "000001", "1001", "Incasare factura", 500},
    {"MIC", "0001", 3, 'P', "PLN  ", "000001", "1002", "Plata furnizor", 200},
    {"MIC", "0001", 3, 'S', "SOLD ", "--------------------", "", "----------------------------------------", 1300},
    {"MIC", "0002", 5, 'I', "INCN ", "000002", "1001", "Avans client", 150},
    {"MIBRO", "0000", 1, 'S', "SOLD ", "--------------------", "", "----------------------------------------", 5000},
    {"MIBRO", "0001", 4, 'P', "OP   ", "101", "1002", "Plata marfa", 1200},
    {"MIBRO", "0001", 16, 'P', "OP   ", "102/01", "1002", "Plata FFB 10302", 0, {"P00002"}},
    {"MIBRO", "0001", 16, 'P', "OP   ", "102/02", "1002", "Avans furnizor", 32},
    {"MIBRO", "0001", 18, 'I', "OPI  ", "201", "1002", "Avans client", 300},
};

std::string year2(const xb::Date& d) {
  int y = 0, m = 0, dd = 0;
  d.to_ymd(y, m, dd);
  return std::to_string(100 + y % 100).substr(1);
}

std::string settled_number(const Cash& c, const xb::Date& month) {
  const std::string n = c.settles.number;
  if (n.empty() || n[0] != '*') return n;
  return year2(month) + std::string(3, '0') + n.substr(1);
}

// Every document names its type's full model "A", whose sections the
// validation runs; a balance has no type.
Record cash_record(const Cash& c, const xb::Date& month) {
  const xb::Date when{month.jd + c.day - 1};
  const bool balance = c.kind == 'S';
  return {{"NRJUR", Value(vd::tjur_key(c.journal))}, {"NRFILA", Value(year2(month) + c.sheet)},
          {"DATA", Value(when)}, {"TIPIP", Value(std::string(1, c.kind))}, {"TIPDOC", Value(c.type)},
          {"MODEL", Value(balance ? " " : "A")},
          {"NRDOC", Value(c.number)}, {"DATADOC", Value(balance ? xb::Date{} : when)},
          {"NRFAC", Value(settled_number(c, month))}, {"TIPFACT", Value(c.kind == 'P' ? "F" : " ")},
          {"OBS1FAC", Value(c.text)}, {"OBSPART", Value(balance ? std::string(40, '-') : std::string())},
          {"TIPPART", Value(c.partner[0] ? "F" : " ")}, {"PARTENER", Value(c.partner)},
          {"CONTCR", Value(c.settles.number[0] ? (c.kind == 'P' ? "401" : "4111") : "")},
          {"SUMA", Value::num(c.lei, 2)}, {"SUMAVAL", Value::num(0, 2)}, {"NB_UPD", Value::num(0)}};
}

std::string text_of(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

double number_of(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

// On the first record whose field holds value (and, when given, whose
// journal is journal); false when there is none.
bool find(dbf::Table& t, const char* field, const std::string& value, const char* journal = nullptr) {
  for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1))
    if (text_of(t, field) == value && (!journal || text_of(t, "NRJUR") == journal)) return true;
  return false;
}

struct Settled {
  std::unique_ptr<dbf::Table> invoices, receipts;
};

// Posts a validated document onto what it settles, as the validation does,
// and gives back the cash record's own amounts; nullopt when it cannot.
std::optional<vd::incvalid::Posting> post(Settled& s, const Cash& c, const std::string& number,
                                          const xb::Date& when, double* lei) {
  const bool payment = c.kind == 'P';
  dbf::Table& d = payment ? *s.receipts : *s.invoices;
  if (!(payment ? find(d, "NRTRAN", number) : find(d, "NRFAC", number, "MVF  "))) return std::nullopt;
  const double due = payment ? number_of(d, "VAL") - number_of(d, "PLA") : number_of(d, "VALINC") - number_of(d, "VALPLA");
  vd::incvalid::Posting p;
  p.state = "V  ";
  p.date = when;
  p.lei_amount = c.settles.amount != 0 ? c.settles.amount : due;
  p.booked = p.lei_amount;
  p.update_id = "I     -" + when.dtos().substr(0, 4) + "." + when.dtos().substr(4, 2) + "." + when.dtos().substr(6, 2) +
                "-12:00:00-01-" + vd::tjur_key(c.journal) + "-" + year2(when) + c.sheet + "-";
  const Value counter = [&] {
    Value v;
    (void)d.get("NB_UPD", &v);
    return v;
  }();
  if (vd::incvalid::post_settled(&d, payment, payment ? "F" : " ", p)) return std::nullopt;
  // No station has saved anything yet: every counter of the demo starts at 0.
  if (!d.put("NB_UPD", counter).ok()) return std::nullopt;
  *lei = p.lei_amount;
  return p;
}

dbf::Status open_settled(const std::string& folder, Settled& s) {
  dbf::Status st = dbf::Table::open(folder + vd::schema::fac().file, {true, false}, &s.invoices);
  if (st.ok()) st = dbf::Table::open(folder + vd::schema::tran().file, {true, false}, &s.receipts);
  return st;
}

dbf::Status close_settled(Settled& s) {
  dbf::Status st = s.invoices ? s.invoices->close() : dbf::Status();
  const dbf::Status r = s.receipts ? s.receipts->close() : dbf::Status();
  return st.ok() ? r : st;
}

// The cash records, those that settle something validated onto it.
dbf::Status cash_records(const std::string& folder, const xb::Date& month, std::vector<Record>& out) {
  Settled s;
  dbf::Status st = open_settled(folder, s);
  for (const Cash& c : kCash) {
    if (!st.ok()) break;
    Record r = cash_record(c, month);
    if (c.settles.number[0]) {
      double lei = 0;
      const xb::Date when{month.jd + c.day - 1};
      const std::optional<vd::incvalid::Posting> p = post(s, c, settled_number(c, month), when, &lei);
      if (!p) {
        st = dbf::Status::Invalid(std::string("demo cash document ") + c.number + " settles nothing");
        break;
      }
      r.push_back({"SUMA", Value::num(lei, 2)});
      r.push_back({"SUMAFAC", Value::num(p->booked, 2)});
      r.push_back({"TVAIP", Value::num(p->tvaip, 2)});
      r.push_back({"STARE", Value("V  ")});
    }
    out.push_back(std::move(r));
  }
  const dbf::Status closed = close_settled(s);
  return st.ok() ? closed : st;
}

// The posting of a cash type: the money in against what the partner owed,
// or out against what the company owed; the reference is the document
// settled.  Empty for a type that posts nothing.
std::string cash_posting(const std::string& code) {
  struct Sides {
    const char *code, *debit, *credit;
  };
  static const Sides kSides[] = {
      {"INCN ", "'5311'", "XI_CONTCRSP"}, {"CHIT ", "'5311'", "XI_CONTCRSP"}, {"PLN  ", "XI_CONTCRSP", "'5311'"},
      {"DISP ", "XI_CONTCRSP", "'5311'"}, {"OPI  ", "'5121'", "XI_CONTCRSP"}, {"OP   ", "XI_CONTCRSP", "'5121'"},
  };
  for (const Sides& s : kSides)
    if (code == s.code)
      return std::string("#INCEPUT\r\n    XI_JRN;XI_TIPDOC;XI_NRDOC;XI_DATADOC;XI_NRFAC;") + s.debit + ";" + s.credit +
             ";XI_SUMA\r\n";
  return "";
}

// Every full model ("A") of the cash family's types, whichever part of the
// demo made it, gets its posting and, where it has none, its printed form.
dbf::Status give_postings(const std::string& folder) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(folder + vd::schema::tdoc().file, {true, false}, &t);
  for (dbf::Status step = s.ok() ? t->go_top() : s; s.ok() && step.ok() && !t->eof(); step = t->skip(1)) {
    const std::string posting = cash_posting(text_of(*t, "COD"));
    if (text_of(*t, "NRJUR").rfind("MI", 0) != 0 || text_of(*t, "MODEL") != "A" || posting.empty()) continue;
    std::string descr = text_of(*t, "DESCR");
    if (!vd::H_PUTSUBMEMO(descr, "CONTARE", posting)) return dbf::Status::Invalid("descriptor too long");
    if (vd::H_GETSUBMEMO(descr, "MODEL").empty() &&
        (!vd::H_PUTSUBMEMO(descr, "MODEL", kDocumentModel) || !vd::H_PUTSUBMEMO(descr, "FORMULE", kDocumentFields)))
      return dbf::Status::Invalid("descriptor too long");
    s = t->put("DESCR", Value(descr));
  }
  const dbf::Status closed = t ? t->close() : dbf::Status();
  return s.ok() ? closed : s;
}

dbf::Status fill(const std::string& dir, const Options& o) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  xb::Date month = o.working_month;
  if (month.jd == 0) month = Options::first_of_this_month();
  dbf::Status st = add_records(folder, vd::schema::tdoc(), {
      type("MIC", "INCN ", "Incasare numerar", descriptor("I+")),
      type("MIC", "PLN  ", "Plata numerar", descriptor("+")),
      type("MIBRO", "OPI  ", "Incasare prin banca", descriptor("I")),
      type("MI", "FILA ", "Fila de casa / extras de cont", descriptor("", kSheetModel, kSheetFields)),
  });
  if (st.ok()) st = give_postings(folder);
  std::vector<Record> records;
  if (st.ok()) st = cash_records(folder, month, records);
  if (st.ok()) st = add_records(folder, vd::schema::inc(), records);
  return st;
}

}  // namespace

DemoPart payments_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::inc(), ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
