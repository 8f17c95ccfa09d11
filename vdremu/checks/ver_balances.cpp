// Supplier and customer balances: each settled document against its
// payments or receipts.
#include "platform/xbase/text.h"
#include "vdremu/checks/check_frame.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"
#include "vdremu/checks/settle.h"

namespace vd::vdremu {

using namespace checks;

namespace {

// A document takes part in settlement when its CODL holds 'F' or 'T'.
bool settles(dbf::Table& t) { return has(t, "CODL", 'F') || has(t, "CODL", 'T'); }
bool valid(dbf::Table& t) { return !blank(raw(t, "STARE")); }
// VAT on payment is marked by "Iz" anywhere in OPTVA.
bool vat_on_payment(dbf::Table& t) { return raw(t, "OPTVA").find("Iz") != std::string::npos; }

// Builds a supplier receipt as a document of kind 'F', keyed by NRTRAN. Its total VAT is TVA less
// TVANED.
Settled supplier_invoice(dbf::Table& t) {
  Settled d{raw(t, "NRTRAN"), 'F', raw(t, "MONEDA")};
  d.paid_cur = num(t, "PLADOL");
  d.paid_lei = num(t, "PLA");
  d.revaluation = num(t, "VALREV");
  d.vat = num(t, "TVAP");
  d.total_cur = num(t, "VALDOL");
  d.total_lei = num(t, "VAL");
  d.total_vat = num(t, "TVA") - num(t, "TVANED");
  d.vat_on_payment = vat_on_payment(t);
  return d;
}

// The customs and expenses invoices are in lei and have no VAT of their own to settle.
Settled side_invoice(dbf::Table& t, char kind, const char* paid) {
  // A blank currency makes the document a lei document. Its VAT and revaluation totals stay zero,
  // and vat_on_payment stays false, so the last comparison in SETTLE is skipped.
  Settled d{raw(t, "NRTRAN"), kind, ""};
  d.paid_lei = num(t, paid);
  return d;
}

// Revaluation on a lei receipt is an error. A settling receipt is checked as its supplier invoice,
// then as its customs part (kind 'V') and expenses part (kind 'C') when VALVAMA or VALCHEL is
// nonzero. A valid receipt that does not settle but is marked VAT on payment is an error. Returns
// false only on Esc.
bool one_receipt(dbf::Table& t) {
  const std::string at = "Receptia: " + raw(t, "NRTRAN") + ": ";
  if (blank(raw(t, "MONEDA")) && num(t, "VALREV") != 0 && !XU_MESERR(at + "VALREV # 0")) return false;
  if (settles(t)) {
    if (!SETTLE(supplier_invoice(t))) return false;
    if (num(t, "VALVAMA") != 0 && !SETTLE(side_invoice(t, 'V', "PLAVAMA"))) return false;
    if (num(t, "VALCHEL") != 0 && !SETTLE(side_invoice(t, 'C', "PLACHEL"))) return false;
  } else if (valid(t) && vat_on_payment(t)) {
    return XU_MESERR(at + "Operatia TVA la plata, documentul trebuie sa fie platibil !");
  }
  return true;
}

// The blank kind makes SETTLE also subtract this invoice's return invoices.
Settled issue_invoice(dbf::Table& t) {
  Settled d{raw(t, "NRFAC"), ' ', raw(t, "MONEDA")};
  d.paid_cur = num(t, "DOLPLA");
  d.paid_lei = num(t, "VALPLA");
  d.revaluation = num(t, "VALREV");
  d.vat = num(t, "TVAI");
  d.total_cur = num(t, "DOLINC");
  d.total_lei = num(t, "VALINC");
  d.total_vat = num(t, "VALICM");
  d.vat_on_payment = vat_on_payment(t);
  return d;
}

std::string special_number(dbf::Table& t) {
  const std::string nrrs = raw(t, "NRRS");
  // Keeps the last 12 characters of NRRS. For example, a 15-character value keeps its characters
  // from index 3; a shorter value stays whole.
  return nrrs.size() > 12 ? nrrs.substr(nrrs.size() - 12) : nrrs;
}

// Cash-register receipts and the invoices added to them: the fiscal code
// and the special-regime number say which one a document is.
bool cash_register(dbf::Table& t, const std::string& at) {
  // Tables without a CIF field have no cash-register data to check.
  if (t.field_index("CIF") < 0) return true;
  const bool receipt = has(t, "CODL", 'c'), added = has(t, "CODL", 'b');
  const std::string cif = raw(t, "CIF");
  // A CIF of "0", after trimming, is present but not a fiscal code. So it passes the blank test
  // but does not count as a code.
  const bool cif_code = !blank(cif) && xb::text::trim(cif) != "0";
  // Only the first matching case of these three is reported. The special-number rules below are
  // checked apart from them.
  if ((receipt || added) && blank(cif)) {
    if (!XU_MESERR(at + "Bon fiscal cu campul CIF vid !")) return false;
  } else if (added && cif_code) {
    if (!XU_MESERR(at + "Factura aditionala la bonul fiscal si CIF#0 !")) return false;
  } else if (cif_code && !receipt) {
    if (!XU_MESERR(at + "Bon fiscal cu CIF si \"c\" absent din CODL !")) return false;
  }
  if (receipt && !blank(special_number(t)))
    return XU_MESERR(at + "Bon fiscal cu CIF si Numar regim special completat !");
  if (added && blank(special_number(t)))
    return XU_MESERR(at + "Factura aditionala la bonul fiscal fara numar (numarul necompletat in campul NRRS) !");
  return true;
}

// Documents whose NRJUR starts with "MVR" are not settled on their own: their amounts are
// subtracted from the invoice they reference. Invalid documents (blank STARE) skip the
// VAT-on-collection and cash-register rules.
bool one_issue(dbf::Table& t) {
  const std::string at = "Document iesire: " + raw(t, "NRJUR") + " " + raw(t, "NRFAC") + ": ";
  if (blank(raw(t, "MONEDA")) && num(t, "VALREV") != 0 && !XU_MESERR(at + "VALREV # 0")) return false;
  if (settles(t) && raw(t, "NRJUR").rfind("MVR", 0) != 0 && !SETTLE(issue_invoice(t))) return false;
  if (!valid(t)) return true;
  if (vat_on_payment(t) && !settles(t) &&
      !XU_MESERR(at + "Operatia TVA la incasare, documentul trebuie sa fie incasabil !"))
    return false;
  return cash_register(t, at);
}

}  // namespace

bool VER_PLA(bool interactive) {
  const CheckInfo info{"VERIFICARE SOLDURI FURNIZORI",
                       {"Aceasta secventa compara platile receptiilor", "cu sumele platite din receptii"},
                       "Verificare solduri furnizori",
                       "           Verificare solduri furnizori"};
  // Walks "tran", one receipt at a time; the settling entries are looked up in "inc".
  return run_check(info, interactive, {"tran", "inc"}, [] { return walk("tran", "Receptii", one_receipt); });
}

bool VER_INC(bool interactive) {
  const CheckInfo info{"VERIFICARE SOLDURI CLIENTI",
                       {"Aceasta secventa compara incasarile facturilor", "cu sumele incasate din facturi"},
                       "Verificare solduri clienti",
                       "           Verificare solduri clienti"};
  // Walks "fac"; settle.cpp also seeks inside "fac" for returns and restores the place it was
  // walking.
  return run_check(info, interactive, {"fac", "inc"}, [] { return walk("fac", "Facturi/iesiri", one_issue); });
}

}  // namespace vd::vdremu
