// Receipts and payments: their amounts, and the documents they settle.
#include "framework/data/netlib_util.h"
#include "vdremu/checks/check_frame.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"

namespace vd::vdremu {

using namespace checks;

namespace {

// A blank STARE is taken as a cancelled entry or document; a validated one is recognised elsewhere
// by 'V' in the same field.
bool cancelled(dbf::Table& t) { return blank(raw(t, "STARE")); }
// A document can be settled by a receipt or payment only when its CODL holds 'F' or 'T'.
bool settles(dbf::Table& t) { return has(t, "CODL", 'F') || has(t, "CODL", 'T'); }
std::string money(double v) { return amount(v, 15, 2); }

// One row of the inc table. "Plata    " is padded to the width of "Incasare " so the heads line up
// in the report.
struct Entry {
  dbf::Table& t;
  bool receipt;  // "I": money in
  std::string jur, fila;
  std::string head() const { return (receipt ? "Incasare " : "Plata    ") + jur + " " + fila; }
  std::string slash() const { return jur + "/" + fila; }
};

// Compares at two decimals, so 100.004 against 100.00 matches. A mismatch prints two aligned
// lines, SUMA above the other field. The result of XU_MESERR decides whether the walk goes on.
bool amounts_match(const Entry& e, const char* field) {
  const double suma = num(e.t, "SUMA"), other = num(e.t, field);
  if (round_to(suma, 2) == round_to(other, 2)) return true;
  return XU_MESERR(e.head() + " --> SUMA:    " + money(suma),
                   std::string(21, ' ') + " --> " + field + ": " + money(other));
}

// The compare is exact: any nonzero amount, however small, is reported.
bool zero(const Entry& e, const char* field) {
  return num(e.t, field) == 0 || XU_MESERR(e.head() + " --> " + field + " # 0");
}

// An entry without a currency or without an invoice must have SUMAFAC equal to SUMA, unless CODL
// holds 'O'. Its revaluation amounts must both be zero.
bool amounts(const Entry& e) {
  if (blank(raw(e.t, "MONEDA")) || blank(raw(e.t, "NRFAC"))) {
    if (!has(e.t, "CODL", 'O') && !amounts_match(e, "SUMAFAC")) return false;
    return zero(e, "SUMAREV") && zero(e, "SUMAREV2");
  }
  // A currency entry against an invoice is revalued only when CODL holds 'R'; otherwise both
  // revaluation amounts must be zero.
  if (!has(e.t, "CODL", 'R')) return zero(e, "SUMAREV") && zero(e, "SUMAREV2");
  // The revaluation type is read from XF_REEVTIP for receipts and XR_REEVTIP for payments. "2"
  // compares SUMA with SUMAREV2; any other value compares it with SUMAREV.
  const bool second = nl::trim(nl::var_text(e.receipt ? "XF_REEVTIP" : "XR_REEVTIP")) == "2";
  return amounts_match(e, second ? "SUMAREV2" : "SUMAREV");
}

// A partner that differs from the document's: two lines, the entry's and the document's.
bool same_partner(const Entry& e, const std::string& kind_first, const std::string& code_first,
                  const std::string& doc_kind, const std::string& doc_code, const std::string& doc_kind_line,
                  const std::string& doc_code_line) {
  // Kind and code are checked separately, so an entry can produce two reports. Only a false from
  // XU_MESERR stops the walk.
  if (raw(e.t, "TIPPART") != doc_kind &&
      !XU_MESERR(kind_first + raw(e.t, "TIPPART"), doc_kind_line + doc_kind))
    return false;
  if (raw(e.t, "PARTENER") != doc_code && !XU_MESERR(code_first + raw(e.t, "PARTENER"), doc_code_line + doc_code))
    return false;
  return true;
}

bool payment_partner(const Entry& e, const std::string& number, const std::string& kind, const std::string& code) {
  return same_partner(e, "Plata    " + e.slash() + " tip partener --> ", "Plata    " + e.slash() + " partener plata    --> ",
                      kind, code, "Receptia " + number + "       tip partener --> ",
                      "Receptia " + number + "       partener furnizor --> ");
}

// NRFAC is sought in tran by order 1. A missing receipt ends the entry's check. An unpayable or
// cancelled receipt is reported, and the check then goes on if XU_MESERR allows it.
bool payment_document(const Entry& e) {
  const std::string number = raw(e.t, "NRFAC");
  dbf::Table& tran = *table("tran");
  const std::string at = "Plata " + e.slash() + ": receptia " + number;
  if (!seek(tran, 1, number)) return XU_MESERR(at + " inexistenta!");
  if (!settles(tran) && !XU_MESERR(at + " nu este platibila!")) return false;
  if (cancelled(tran) && !XU_MESERR(at + " este anulata!")) return false;
  const std::string kind = raw(e.t, "TIPFACT");
  if (kind != "F" && kind != "V" && kind != "C") return XU_MESERR(at + " TIPFACT diferit de F,V,C: " + kind + " !");
  // TIPFACT "F" pays the goods supplier. "V" and "C" pay the supplier held in FURVAMA or FURCHEL,
  // so the partner kind must be 'F'.
  if (kind == "F") return payment_partner(e, number, raw(tran, "TIPFURN"), raw(tran, "FURNIZOR"));
  if (raw(e.t, "TIPPART") != "F" && !XU_MESERR(at + " Tip partener # 'F': " + raw(e.t, "TIPPART"))) return false;
  const std::string supplier = raw(tran, kind == "V" ? "FURVAMA" : "FURCHEL");
  if (blank(supplier)) return XU_MESERR(at + "/" + kind + " nu este platibila!");
  if (supplier == raw(e.t, "PARTENER")) return true;
  return XU_MESERR("Plata    " + e.slash() + " partener plata    --> " + raw(e.t, "PARTENER"),
                   "Receptia " + number + "       partener furnizor --> " + supplier);
}

// Pads the upper-cased journal code to five characters, e.g. "mvf" becomes "MVF  ", so that
// journal plus number forms a key for fac order 5.
std::string journal(const char* code) { return nl::upper(code) + std::string(5 - std::string(code).size(), ' '); }

bool receipt_document(const Entry& e) {
  const std::string number = raw(e.t, "NRFAC");
  dbf::Table& fac = *table("fac");
  const std::string at = "Incasarea " + e.slash() + ": factura " + number;
  // When the number is not under MVF, the MVR and MVI journals are tried only to say why: a return
  // or an internal invoice cannot be collected.
  if (!seek(fac, 5, journal("MVF") + number)) {
    if (seek(fac, 5, journal("MVR") + number)) return XU_MESERR(at + " este retur !");
    if (seek(fac, 5, journal("MVI") + number)) return XU_MESERR(at + " este interna !");
    return XU_MESERR(at + " inexistenta!");
  }
  if (cancelled(fac) && !XU_MESERR(at + " este anulata!")) return false;
  if (!settles(fac) && !XU_MESERR(at + " este neincasabila !")) return false;
  return same_partner(e, "Incasarea " + e.slash() + " tip partener incasare --> ",
                      "Incasarea " + e.slash() + " partener incasare --> ", raw(fac, "TIPBENEF"), raw(fac, "CODBENEF"),
                      "Factura   " + number + "       tip beneficiar        --> ",
                      "Factura   " + number + "       beneficiar        --> ");
}

// Balance lines ("S") are skipped. Amounts are checked only on validated entries, and documents
// only when NRFAC is filled.
bool one_entry(dbf::Table& t) {
  const std::string type = raw(t, "TIPIP");
  if (type == "S") return true;
  Entry e{t, type == "I", raw(t, "NRJUR"), raw(t, "NRFILA")};
  if (type != "I" && type != "P") return XU_MESERR("Incasare/Plata " + e.jur + " " + e.fila + ": Tip incorect: " + type);
  if (has(t, "STARE", 'V') && !amounts(e)) return false;
  if (blank(raw(t, "NRFAC"))) return true;
  return e.receipt ? receipt_document(e) : payment_document(e);
}

}  // namespace

bool VER_INCPL(bool interactive) {
  const CheckInfo info{"VERIFICARE INCASARI SI PLATI",
                       {"Aceasta secventa verifica sumele incasarilor si platilor", "si documentele pe care le sting"},
                       "Verificare incasari si plati",
                       "           Verificare incasari si plati"};
  // The walk runs over inc; tran and fac are opened with it because the document checks seek in
  // them.
  return run_check(info, interactive, {"inc", "tran", "fac"}, [] { return walk("inc", "Incasari/Plati", one_entry); });
}

}  // namespace vd::vdremu
