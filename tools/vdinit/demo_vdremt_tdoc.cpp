// The reports program's additional invoices (T6) and their archive (T7),
// printed as documents through the type "T601 A" of the reports journal
// "MT": list 01 of T6 is a document list, one invoice per invoice number,
// its lines grouped by kind (goods, services), and below them the
// customer's archived invoices read through T7's customer order.
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_userfiles.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit {

namespace {

using xb::Value;

// Builds one field under the kind's prefix, so "A" becomes "T6A" or "T7A"; every field gets fg "X"
// and its name as tg, and only a non-empty title also sets ff "X" and tf, which leaves "Denumire
// client" and "Total factura" without a title.
uf::Field field(const std::string& p, const char* code, const char* name, char type, int width, int decimals = 0,
                const char* title = "") {
  uf::Field f{.code = p + code, .name = name, .type = type, .width = width, .decimals = decimals};
  f.fg = "X";
  f.tg = name;
  if (*title) f.ff = "X", f.tf = title;
  return f;
}

// An invoice line: number, date, customer, kind of line, product and its
// amounts; each line carries the whole invoice's total, as the head does.  The archive has the same fields under its
// own prefix.
uf::Kind invoice_kind(const std::string& p, const char* user, const char* singular) {
  uf::Kind k{.prefix = p, .user = user, .singular = singular};
  k.fields = {field(p, "A", "Numar factura", 'C', 6, 0, "Numar"),
              field(p, "B", "Data factura", 'D', 10, 0, "Data"),
              field(p, "C", "Cod client", 'C', 7, 0, "Client"),
              field(p, "D", "Denumire client", 'C', 30),
              field(p, "E", "Tip linie (Marfuri, Servicii)", 'C', 10, 0, "Tip"),
              field(p, "F", "Produs / serviciu", 'C', 30, 0, "Produs"),
              field(p, "G", "Cantitate", 'N', 10, 2, "Cantitate"),
              field(p, "H", "Pret unitar", 'N', 12, 2, "Pret"),
              field(p, "I", "Valoare", 'N', 14, 2, "Valoare"),
              field(p, "J", "Total factura", 'N', 14, 2)};
  const std::string s = "S" + p;
  // The first index orders by invoice number and then line kind, which keeps an invoice's lines
  // together and grouped as list 01 of T6 groups them; the second, tagged with the prefix plus
  // "C", orders by customer code.
  k.indexes = {{p, s + "A+" + s + "E"}, {p + "C", s + "C"}};
  k.defs = {{.ord = '2', .nr = "01", .name = user}, {.ord = '3', .nr = "01", .name = singular, .tipf = "VMAS"}};
  return k;
}

uf::Kind t6_kind() {
  uf::Kind k = invoice_kind("T6", "Facturi aditionale", "Factura aditionala");
  // Only T6 gets a document list: type "D", grouped first by T6A (one invoice) and then by T6E
  // (goods or services); the archive T7 has no list of its own.
  k.defs.push_back({.ord = '5', .nr = "01", .name = "Factura aditionala", .tipl = "D", .gr1 = "T6A", .gr2 = "T6E"});
  return k;
}

uf::Kind t7_kind() { return invoice_kind("T7", "Arhiva facturi aditionale", "Factura arhivata"); }

const std::vector<uf::Kind>& kinds() {
  // Built once in the order T6, T7; fill relies on that order when it writes T6's rows to
  // kinds()[0] and T7's to kinds()[1].
  static const std::vector<uf::Kind> all = {t6_kind(), t7_kind()};
  return all;
}

// Every line has customer "1001"; the line value is qty * price, and the total is passed in and
// repeated on each line. For invoice 000101: 10 * 25 = 250, 1 * 350 = 350 and 2 * 40 = 80, which
// sum to the 680 given to each line.
Record t6_line(const char* nr, xb::Date d, const char* kind, const char* product, double qty, double price,
               double total) {
  return {{"ST6A", Value(nr)},
          {"ST6B", Value(d)},
          {"ST6C", Value("1001")},
          {"ST6D", Value("ALFA COMERT SRL")},
          {"ST6E", Value(kind)},
          {"ST6F", Value(product)},
          {"ST6G", Value::num(qty, 2)},
          {"ST6H", Value::num(price, 2)},
          {"ST6I", Value::num(qty * price, 2)},
          {"ST6J", Value::num(total, 2)},
          {"NB_UPD", Value::num(0)}};
}

// An archived line is one service of quantity 1, so its value fills the price, the line value and
// the total; only the customer code varies.
Record t7_line(const char* nr, xb::Date d, const char* customer, const char* product, double value) {
  return {{"ST7A", Value(nr)},
          {"ST7B", Value(d)},
          {"ST7C", Value(customer)},
          {"ST7D", Value("ALFA COMERT SRL")},
          {"ST7E", Value("Servicii")},
          {"ST7F", Value(product)},
          {"ST7G", Value::num(1, 2)},
          {"ST7H", Value::num(value, 2)},
          {"ST7I", Value::num(value, 2)},
          {"ST7J", Value::num(value, 2)},
          {"NB_UPD", Value::num(0)}};
}

// The document's text between # markers: the head, group 1 with its T6 lines, the T7 lines, the
// end, the page break and the next page's head. Each {NAME} placeholder is filled by the kFields
// line of the same name.
constexpr const char* kModel =
    "#INCEPUT 9\r\n"
    "                                                        Exemplar {EX}\r\n"
    "\r\n"
    "                 FACTURA ADITIONALA nr. {NR  } din {DATA    }\r\n"
    "\r\n"
    "Client: {CLIENT} {DENCLIENT                     }\r\n"
    "\r\n"
    "Produs / serviciu                Cantitate         Pret        Valoare\r\n"
    "------------------------------ ---------- ------------ --------------\r\n"
    "\r\n"
    "#INCEPUTGRUPA 1\r\n"
    "  {TIP      }\r\n"
    "#RIND/T6 1\r\n"
    "{PRODUS                      } {CANT    } {PRET      } {VAL         }\r\n"
    "#SFIRSITGRUPA 1\r\n"
    "                                                      --------------\r\n"
    "#RIND/T7/2 1\r\n"
    "  Factura anterioara {NRA } din {DATAA   }: {PRODA                       } {VALA        }\r\n"
    "#SFIRSIT 4\r\n"
    "------------------------------ ---------- ------------ --------------\r\n"
    "                                             Total factura: {TOT         }\r\n"
    "\r\n"
    "Intocmit:                                        Primit:\r\n"
    "#SFIRSITPAGINA 1\r\n"
    "                                                        - continuare -\r\n"
    "#INCEPUTPAGINA 2\r\n"
    "Factura aditionala nr. {NR  } (continuare)\r\n"
    "\r\n";

// Each line reads name;title;expression;format. For example, CANT prints T6G as N10.2, which
// matches field G's width of 10 and its 2 decimals.
constexpr const char* kFields =
    "EX;Exemplar;XF_NREX;N2\r\n"
    "NR;Numar;T6A;C6\r\n"
    "DATA;Data;DTOC(T6B);C10\r\n"
    "CLIENT;Client;T6C;C7\r\n"
    "DENCLIENT;Denumire client;T6D;C30\r\n"
    "TIP;Tip linie;T6E;C10\r\n"
    "PRODUS;Produs;T6F;C30\r\n"
    "CANT;Cantitate;T6G;N10.2\r\n"
    "PRET;Pret;T6H;N12.2\r\n"
    "VAL;Valoare;T6I;N14.2\r\n"
    "NRA;Numar anterior;T7A;C6\r\n"
    "DATAA;Data anterioara;DTOC(T7B);C10\r\n"
    "PRODA;Produs anterior;T7F;C30\r\n"
    "VALA;Valoare anterioara;T7I;N14.2\r\n"
    "TOT;Total factura;T6J;N14.2\r\n";

// Puts the model and the formulas into one memo as the sub-memos MODEL and FORMULE, then builds
// the descriptor for model 'A' with a default page format; when no descriptor results, DESCR gets
// an empty string.
std::string descriptor() {
  std::string memo;
  (void)vd::H_PUTSUBMEMO(memo, "MODEL", kModel);
  (void)vd::H_PUTSUBMEMO(memo, "FORMULE", kFields);
  return vd::tdoc_descriptor(memo, 'A', vd::PageFormat{}).value_or("");
}

dbf::Status fill(const std::string& dir, const Options& o) {
  namespace s = vd::schema;
  // Adds a trailing slash unless the directory is empty or already ends in one, so "demo" becomes
  // "demo/".
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  // Each later step runs only while st is ok, so the first failure skips the rest and is returned.
  dbf::Status st;
  for (const uf::Kind& k : kinds()) {
    if (st.ok()) st = add_records(folder, s::cmps(), uf::cmps_rows(k));
    if (st.ok()) st = add_records(folder, s::cmpf(), uf::cmpf_rows(k));
    if (st.ok()) st = add_records(folder, s::tfl(), uf::tfl_rows(k));
  }
  // Without a working month the invoices are dated 2030-01-05. The archive is dated 40 Julian days
  // earlier, in that case 2029-11-26.
  const xb::Date d = o.working_month.empty() ? xb::Date::from_ymd(2030, 1, 5) : o.working_month;
  xb::Date before = d;
  before.jd -= 40;
  if (st.ok())
    st = add_records(folder, uf::layout_of(kinds()[0]),
                     {t6_line("000101", d, "Marfuri", "Paleti lemn", 10, 25, 680),
                      t6_line("000101", d, "Servicii", "Transport marfa", 1, 350, 680),
                      t6_line("000101", d, "Servicii", "Manipulare", 2, 40, 680),
                      t6_line("000102", d, "Servicii", "Depozitare", 1, 120, 120)});
  if (st.ok())
    st = add_records(
        folder, uf::layout_of(kinds()[1]),
        {t7_line("000051", before, "1001", "Transport marfa", 300),
         t7_line("000077", before, "1001", "Depozitare", 120), t7_line("000078", before, "1002", "Manipulare", 80)});
  // The reports journal "MT" belongs to application "t", so the goods programs do not offer it.
  if (st.ok())
    st = add_records(folder, s::tjur(),
                     {{{"NRJUR", Value(vd::tjur_key("MT"))},
                       {"DENUM", Value("Rapoarte")},
                       {"APLIC", Value("t")},
                       {"REZ", Value("N")},
                       {"NB_UPD", Value::num(0)}}});
  // The code "T601 " is padded to five characters, and its model "A" is the same letter the
  // descriptor was built for.
  if (st.ok())
    st = add_records(folder, s::tdoc(),
                     {{{"NRJUR", Value(vd::tjur_key("MT"))},
                       {"COD", Value("T601 ")},
                       {"MODEL", Value("A")},
                       {"DENUM", Value("Factura aditionala")},
                       {"DESCH", Value(true)},
                       {"OK", Value(std::string(10, ' '))},
                       {"DESCR", Value(descriptor())},
                       {"NB_UPD", Value::num(0)}}});
  return st;
}

}  // namespace

// Registers each kind's table and catalogue entry in T6, T7 order; fill later adds the field
// definitions, the rows, the journal and the document type.
DemoPart vdremt_tdoc_demo() {
  DemoPart part;
  for (const uf::Kind& k : kinds()) {
    part.tables.push_back({&uf::layout_of(k), "", false});
    part.entries.push_back(uf::catalogue_entry_of(k));
  }
  part.fill = fill;
  return part;
}

}  // namespace vdinit
