// The demo's receipt types get their computed side: a validation script
// by the origin of their lots (the first letter of the type's layout:
// "I" import, "P" production, "S" services, anything else a domestic
// purchase) that prices every lot and totals the receipt, a printed
// form, and for domestic purchases their posting.  Whatever receipt types of the family "MR" the demo holds are
// updated, so the part stays right as types are added.
#include <memory>

#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "platform/xbase/text.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

// The lines shared by every origin: the recording price's sale price with
// the article's VAT rate, and the line's purchase value.
constexpr const char* kSaleAndValue =
    "    # XR_PUVINZCAT := ROUND(XR_PULIVCAT * (100 + XR_TVAN) / 100, 2)\r\n"
    "    # XR_VCMP := ROUND(XR_CANTIT * XR_PUCMP, 2)\r\n";

// A line's VAT at its article's rate, none for an exempt ("s") or not
// taxable ("n") purchase.
constexpr const char* kLineVat =
    "    # XR_1 := XR_1 + XR_VCMP\r\n"
    "    # XR_2 := XR_2 + IIF(\"s\" $ XR_OPTVA .OR. \"n\" $ XR_OPTVA, 0, ROUND(XR_VCMP * XR_TVAN / 100, 2))\r\n";

// Purchases: the company owes them to the supplier (list code "F", the
// supplier's account or 401); recording price = purchase + expenses; the
// supplier's total is the lines' value plus their VAT.  Under reverse
// charge (a "#" in the VAT code) the supplier invoices no VAT: the company
// owes it the lines' value, and the VAT is its own to collect and deduct.
std::string domestic() {
  return std::string(
             "// Receptie de la furnizori interni: pret de inregistrare = pret de cumparare + cheltuieli\r\n"
             "#INCEPUT\r\n"
             "    # XR_1 := 0; XR_2 := 0\r\n"
             "    # XR_CODLISTA := \"F1\"; XR_CONTFURN := IIF(EMPTY(XR_CONTFURN), \"401\", XR_CONTFURN)\r\n"
             "#RIND\r\n"
             "    # XR_PUINR := ROUND(XR_PUCMP + XR_PUCHELT, 4); XR_PUINIT := XR_PUINR; XR_PUCONT := XR_PUINR\r\n") +
         kSaleAndValue + kLineVat +
         "#SFIRSIT\r\n"
         "    # XR_TOT := ROUND(XR_1 + IIF(\"#\" $ XR_OPTVA, 0, XR_2), 2); XR_TOTTVA := XR_2\r\n";
}

// The posting of a purchase: per lot the goods in at their purchase value
// owed to the supplier, and the deductible VAT the supplier invoiced once.
// Under reverse charge the supplier invoiced none: each lot's VAT at its
// article's rate is deducted and collected by the company itself.
constexpr const char* kPurchasePosting =
    "#INCEPUT\r\n"
    "    XR_JRN;XR_TIPREC;XR_NRREC;XR_DATAREC;'TVA deductibila';'4426';XR_CONTFURN;XR_TOTTVA\r\n"
    "#RIND\r\n"
    "    XR_JRN;XR_TIPREC;XR_NRREC;XR_DATAREC;XR_CODM;XR_CONTM;XR_CONTFURN;XR_VCMP\r\n"
    "    XR_JRN;XR_TIPREC;XR_NRREC;XR_DATAREC;'TVA taxare inversa';'4426';'4427';"
    "IIF('#' $ XR_OPTVA, ROUND(XR_VCMP * XR_TVAN / 100, 2), 0)\r\n";

// Imports: the lei purchase price from the currency price and the
// receipt's rate, customs duty and expenses added; the total in lei.
std::string import() {
  return std::string(
             "// Receptie din import: pretul in lei din pretul in valuta si cursul documentului\r\n"
             "#INCEPUT\r\n"
             "    # XR_1 := 0\r\n"
             "#RIND\r\n"
             "    # XR_PUCMP := ROUND(XR_PUCMPVAL * XR_CURSSCH, 4); XR_PUINVAMA := XR_PUCMP\r\n"
             "    # XR_PUINR := ROUND(XR_PUCMP + XR_PUVAMA + XR_PUCHELT, 4); XR_PUINIT := XR_PUINR\r\n"
             "    # XR_PUCONT := XR_PUINR\r\n") +
         kSaleAndValue +
         "    # XR_1 := XR_1 + XR_VCMP\r\n"
         "#SFIRSIT\r\n"
         "    # XR_TOT := ROUND(XR_1, 2)\r\n";
}

// Production and services: the initial price is the delivery price; a
// production report is worth its recording value, a service its value
// plus VAT.
std::string made(bool services) {
  std::string s =
      std::string("// ") + (services ? "Receptie servicii" : "Raport de productie") +
      ": pret initial = pret de livrare\r\n"
      "#INCEPUT\r\n"
      "    # XR_1 := 0; XR_2 := 0\r\n"
      "#RIND\r\n"
      "    # XR_PUINR := ROUND(XR_PUCMP + XR_PUCHELT, 4); XR_PUINIT := XR_PULIVCAT; XR_PUCONT := XR_PUINR\r\n" +
      kSaleAndValue;
  if (services)
    return s + kLineVat +
           "#SFIRSIT\r\n"
           "    # XR_TOT := ROUND(XR_1 + IIF(\"#\" $ XR_OPTVA, 0, XR_2), 2); XR_TOTTVA := XR_2\r\n";
  return s +
         "    # XR_1 := XR_1 + ROUND(XR_CANTIT * XR_PUINR, 2)\r\n"
         "#SFIRSIT\r\n"
         "    # XR_TOT := ROUND(XR_1, 2); XR_TOTTVA := 0\r\n";
}

std::string validation(char origin) {
  switch (origin) {
    case 'I': return import();
    case 'P': return made(false);
    case 'S': return made(true);
    default: return domestic();
  }
}

// The printed receipt: heading, one row per lot, totals.
constexpr const char* kModel =
    "#INCEPUT\r\n"
    "{APLIC                                 }\r\n"
    "\r\n"
    "          NOTA DE RECEPTIE SI CONSTATARE DE DIFERENTE nr. {NR  } din {DATA    }\r\n"
    "\r\n"
    "Furnizor: {FURN                        }  Document: {DOC               }\r\n"
    "Gestiune: {GE}\r\n"
    "\r\n"
    "Cod articol     Denumire                       UM       Cantitate    Pret inreg.        Valoare\r\n"
    "--------------- ------------------------------ --- ------------ -------------- --------------\r\n"
    "#RIND\r\n"
    "{COD          } {DEN                         } {U} {CANT      } {PRET        } {VAL         }\r\n"
    "#SFIRSIT\r\n"
    "--------------- ------------------------------ --- ------------ -------------- --------------\r\n"
    "                                                         Total document: {TOT         }\r\n"
    "                                                                    TVA: {TVA         }\r\n"
    "\r\n"
    "Comisia de receptie:                                    Gestionar:\r\n";

constexpr const char* kFields =
    "APLIC;Aplicatie;XR_APLICATIE;C40\r\n"
    "NR;Numar;XR_NRREC;C6\r\n"
    "DATA;Data;DTOC(XR_DATAREC);C10\r\n"
    "FURN;Furnizor;XR_FURNIZOR;C30\r\n"
    "DOC;Document;XR_DOCFURN;C20\r\n"
    "GE;Gestiune;XR_GEST;C4\r\n"
    "COD;Cod;XR_CODM;C15\r\n"
    "DEN;Denumire;XR_DENUMM;C30\r\n"
    "U;UM;XR_UM;C3\r\n"
    "CANT;Cantitate;XR_CANTIT;N12.3\r\n"
    "PRET;Pret;XR_PUINR;N14.4\r\n"
    "VAL;Valoare;ROUND(XR_CANTIT * XR_PUINR, 2);N14.2\r\n"
    "TOT;Total;XR_TOT;N14.2\r\n"
    "TVA;TVA;XR_TOTTVA;N14.2\r\n";

std::string text_of(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

// Every full model ("A") of a receipt journal gets its sections.
dbf::Status fill(const std::string& dir, const Options&) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(folder + vd::schema::tdoc().file, {true, false}, &t);
  for (dbf::Status step = s.ok() ? t->go_top() : s; s.ok() && step.ok() && !t->eof(); step = t->skip(1)) {
    if (text_of(*t, "NRJUR").rfind("MR", 0) != 0 || text_of(*t, "MODEL") != "A") continue;
    std::string descr = text_of(*t, "DESCR");
    const std::string layout = vd::H_GETSUBMEMO(descr, "MACHETA");
    const char origin = layout.empty() ? 'C' : layout[0];
    const bool purchase = origin != 'I' && origin != 'P' && origin != 'S';
    if (!vd::H_PUTSUBMEMO(descr, "VALIDARE", validation(origin)) || !vd::H_PUTSUBMEMO(descr, "MODEL", kModel) ||
        !vd::H_PUTSUBMEMO(descr, "FORMULE", kFields) ||
        (purchase && !vd::H_PUTSUBMEMO(descr, "CONTARE", kPurchasePosting)))
      return dbf::Status::Invalid("descriptor too long");
    s = t->put("DESCR", Value(descr));
  }
  if (t) {
    dbf::Status closed = t->close();
    if (s.ok()) s = closed;
  }
  return s;
}

}  // namespace

DemoPart receipt_scripts_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
