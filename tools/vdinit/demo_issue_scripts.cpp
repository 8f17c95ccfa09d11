// The demo's issue types get their computed side: validation scripts that
// value every line and total the document, the posting of invoices and
// notices (returns post through their invoice's type), the invoice's
// printed form, and the print command "DOC_PR" that printing a document
// (FAC_MODEL) runs.  Whatever full models ("A") of the sales family "MV" the demo holds
// are updated, so the part stays right as types are added.
#include <memory>
#include <string>

#include "documents/tdoc/tdoc.h"
#include "framework/data/schema.h"
#include "framework/data/submemo.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

// Documents with VAT: the client owes them (list code "F", the client's
// account or 4111); the line's delivery value, VAT, sale and book values
// added to the header's totals as the lines go, so the totals window shows
// them; the total to collect is the delivery plus its VAT.  Each line's
// gain (delivery less book value) goes to its lot's realised gain.  A document of
// a foreign currency also totals its currency values.  A line sold without
// VAT keeps the kind of its operation as its VAT type, for the journals to
// place it: "C2" exempt with deduction (export "b", intra-community "d"),
// "C3" exempt without deduction ("f"), "C1" not taxable ("n").  Under
// reverse charge (a "#" in the code) the client self-assesses the VAT: the
// line is charged none, at whatever rate its article has.
constexpr const char* kWithVat =
    "// Factura / retur cu TVA: valori pe linie si totaluri\r\n"
    "#INCEPUT\r\n"
    "    # XF_CODLISTA := \"F1\"; XF_CONTCLIENT := IIF(EMPTY(XF_CONTCLIENT), \"4111\", XF_CONTCLIENT)\r\n"
    "    # XF_TOTLIV := 0; XF_TOTTVA := 0; XF_TOTACZ := 0; XF_TOTVINZ := 0; XF_TOTCONT := 0\r\n"
    "    # XF_TOTFAC := 0; XF_TOTFACVAL := 0; XF_TOTLIVVAL := 0; XF_1 := 0; XF_2 := 0\r\n"
    "#RIND\r\n"
    "    # XF_TIPTVA := IIF(\"b\" $ XF_OPTVA .OR. \"d\" $ XF_OPTVA, \"C2 \", IIF(\"f\" $ XF_OPTVA, \"C3 \", XF_TIPTVA))\r\n"
    "    # XF_TIPTVA := IIF(\"n\" $ XF_OPTVA .OR. \"#\" $ XF_OPTVA, \"C1 \", XF_TIPTVA)\r\n"
    "    # XF_3 := IIF(\"#\" $ XF_OPTVA, 0, XF_TVA)\r\n"
    "    # XF_VLIV := ROUND(XF_CANTIT * XF_PULIV, 2); XF_VTVA := ROUND(XF_VLIV * XF_3 / 100, 2)\r\n"
    "    # XF_PUVINZ := ROUND(XF_PULIV * (100 + XF_3) / 100, 2); XF_VVINZ := ROUND(XF_CANTIT * XF_PUVINZ, 2)\r\n"
    "    # XF_VCONT := ROUND(XF_CANTIT * XF_PUCONT, 2); XF_VLIVVAL := ROUND(XF_CANTIT * XF_PULIVVAL, 2)\r\n"
    "    # XF_TOTLIV := XF_TOTLIV + XF_VLIV; XF_TOTTVA := XF_TOTTVA + XF_VTVA; XF_TOTACZ := XF_TOTACZ + XF_VACZ\r\n"
    "    # XF_TOTVINZ := XF_TOTVINZ + XF_VVINZ; XF_TOTCONT := XF_TOTCONT + XF_VCONT\r\n"
    "    # XF_1 := XF_1 + XF_VLIVVAL; XF_2 := XF_2 + ROUND(XF_VLIVVAL * XF_3 / 100, 2)\r\n"
    "    # XF_VCIST := XF_VLIV - XF_VCONT\r\n"
    "#SFIRSIT\r\n"
    "    # XF_TOTLIV := ROUND(XF_TOTLIV, 2); XF_TOTTVA := ROUND(XF_TOTTVA, 2); XF_TOTACZ := ROUND(XF_TOTACZ, 2)\r\n"
    "    # XF_TOTVINZ := ROUND(XF_TOTVINZ, 2); XF_TOTCONT := ROUND(XF_TOTCONT, 2)\r\n"
    "    # XF_TOTFAC := ROUND(XF_TOTLIV + XF_TOTTVA, 2)\r\n"
    "    #DACA !EMPTY(XF_MONEDA) .AND. !(ALLTRIM(XF_MONEDA) == \"RON\")\r\n"
    "        # XF_TOTLIVVAL := ROUND(XF_1, 2); XF_TOTFACVAL := ROUND(XF_1 + XF_2, 2)\r\n";

// Notices without VAT: the same values and gain, the ICM and excise of the
// lines in place of the VAT.
constexpr const char* kWithoutVat =
    "// Aviz de insotire fara TVA: valori pe linie si totaluri\r\n"
    "#INCEPUT\r\n"
    "    # XF_TOTLIV := 0; XF_TOTTVA := 0; XF_TOTICM := 0; XF_TOTACC := 0; XF_TOTVINZ := 0\r\n"
    "    # XF_TOTCONT := 0; XF_TOTFAC := 0; XF_TOTFACVAL := 0; XF_TOTLIVVAL := 0; XF_1 := 0\r\n"
    "#RIND\r\n"
    "    # XF_VLIV := ROUND(XF_CANTIT * XF_PULIV, 2); XF_VTVA := 0; XF_PUVINZ := XF_PULIV; XF_VVINZ := XF_VLIV\r\n"
    "    # XF_VCONT := ROUND(XF_CANTIT * XF_PUCONT, 2); XF_VLIVVAL := ROUND(XF_CANTIT * XF_PULIVVAL, 2)\r\n"
    "    # XF_TOTLIV := XF_TOTLIV + XF_VLIV; XF_TOTICM := XF_TOTICM + XF_VICM; XF_TOTACC := XF_TOTACC + XF_VACC\r\n"
    "    # XF_TOTVINZ := XF_TOTVINZ + XF_VVINZ; XF_TOTCONT := XF_TOTCONT + XF_VCONT; XF_1 := XF_1 + XF_VLIVVAL\r\n"
    "    # XF_VCIST := XF_VLIV - XF_VCONT\r\n"
    "#SFIRSIT\r\n"
    "    # XF_TOTLIV := ROUND(XF_TOTLIV, 2); XF_TOTICM := ROUND(XF_TOTICM, 2); XF_TOTACC := ROUND(XF_TOTACC, 2)\r\n"
    "    # XF_TOTVINZ := ROUND(XF_TOTVINZ, 2); XF_TOTCONT := ROUND(XF_TOTCONT, 2); XF_TOTFAC := XF_TOTLIV\r\n"
    "    #DACA !EMPTY(XF_MONEDA) .AND. !(ALLTRIM(XF_MONEDA) == \"RON\")\r\n"
    "        # XF_TOTLIVVAL := ROUND(XF_1, 2); XF_TOTFACVAL := XF_TOTLIVVAL\r\n";

// The posting of a sale: the client owes the VAT once, and per line the
// sale's revenue and the goods leaving the stock at their book value.
constexpr const char* kInvoicePosting =
    "#INCEPUT\r\n"
    "    XF_JRN;XF_TIPFAC;XF_NRFAC;XF_DATAFAC;'TVA colectata';XF_CONTCLIENT;'4427';XF_TOTTVA\r\n"
    "#RIND\r\n"
    "    XF_JRN;XF_TIPFAC;XF_NRFAC;XF_DATAFAC;XF_CODM;XF_CONTCLIENT;'707';XF_VLIV\r\n"
    "    XF_JRN;XF_TIPFAC;XF_NRFAC;XF_DATAFAC;XF_CODM;'607';XF_CONTM;XF_VCONT\r\n";

// A notice: goods delivered before their invoice.
constexpr const char* kNoticePosting =
    "#RIND\r\n"
    "    XF_JRN;XF_TIPFAC;XF_NRFAC;XF_DATAFAC;XF_CODM;'418';'707';XF_VLIV\r\n"
    "    XF_JRN;XF_TIPFAC;XF_NRFAC;XF_DATAFAC;XF_CODM;'607';XF_CONTM;XF_VCONT\r\n";

// The printed invoice: supplier and client, one row per line, the totals;
// long documents carry their number to the next page.
constexpr const char* kInvoiceModel =
    "#INCEPUT 14\r\n"
    "Furnizor: {FNUME                         }               FACTURA FISCALA\r\n"
    "CIF: {FCIF        } Reg.Com.: {FREG          } Seria si nr.: {NRRS           }\r\n"
    "Sediul: {FADR                                   }     Nr. intern:   {NR  }\r\n"
    "Banca: {FBANCA                  }                     Data:         {DATA      }\r\n"
    "Cont: {FCONT                   }                      Scadenta:     {SCAD      }\r\n"
    "\r\n"
    "Cumparator: {CLIENT                                }\r\n"
    "CIF: {CIF             } Nr.Reg.Com.: {RC              }\r\n"
    "Adresa: {ADRC                                      }\r\n"
    "Localitatea: {LOCC                } Judetul: {JUDC            }\r\n"
    "\r\n"
    "Nr. Denumirea produselor      U.M.  Cantitate Pret unitar   Valoarea   Valoarea\r\n"
    "crt sau a serviciilor                         (fara TVA)       (lei)  TVA (lei)\r\n"
    "--- ------------------------ ---- ---------- ----------- ---------- ----------\r\n"
    "#RIND 1\r\n"
    "{N} {DEN                   } {UM} {CANT    } {PRET     } {VAL     } {TVA     }\r\n"
    "#SFIRSIT 8\r\n"
    "--- ------------------------ ---- ---------- ----------- ---------- ----------\r\n"
    "                                                    Total: {TOTLIV  } {TOTTVA  }\r\n"
    "                                         Total de plata (TVA inclus): {TOTFAC  }\r\n"
    "\r\n"
    "{OBS                                                                        }\r\n"
    "\r\n"
    "Semnatura si stampila         Date privind expeditia        Semnatura de primire\r\n"
    "furnizorului                  Delegat: {DELEG         }\r\n"
    "#SFIRSITPAGINA 1\r\n"
    "                                              continuare pe pagina urmatoare\r\n"
    "#INCEPUTPAGINA 2\r\n"
    "Factura {NRRS           } din {DATA      }\r\n"
    "--- ------------------------ ---- ---------- ----------- ---------- ----------";

constexpr const char* kInvoiceFields =
    "FNUME;Furnizor;X_SOCDATA('NAME');C30\r\n"
    "FCIF;CIF furnizor;X_SOCDATA('COD_FISCAL');C12\r\n"
    "FREG;Reg.com. furnizor;X_SOCDATA('NR_REG');C14\r\n"
    "FADR;Sediul;ALLTRIM(X_SOCDATA('STRADA')) + ' ' + ALLTRIM(X_SOCDATA('NR')) + ', ' + "
    "ALLTRIM(X_SOCDATA('LOCALITATE'));C41\r\n"
    "FBANCA;Banca furnizor;X_SOCDATA('BANCA');C24\r\n"
    "FCONT;Cont furnizor;X_SOCDATA('CONT');C24\r\n"
    "NRRS;Seria si numarul;XF_NRREGSP;C15\r\n"
    "NR;Numar intern;XF_NRFAC;C6\r\n"
    "DATA;Data;DTOC(XF_DATAFAC);C10\r\n"
    "SCAD;Scadenta;DTOC(XF_DATASCAD);C10\r\n"
    "CLIENT;Cumparator;XF_CLIENT;C38\r\n"
    "CIF;CIF cumparator;XF_CODFISC;C16\r\n"
    "RC;Reg.com. cumparator;XF_CODRCOC;C16\r\n"
    "ADRC;Adresa;ALLTRIM(XF_ADR1C) + ' ' + ALLTRIM(XF_ADR2C);C44\r\n"
    "LOCC;Localitatea;XF_LOCC;C20\r\n"
    "JUDC;Judetul;XF_JUDC;C16\r\n"
    "N;Nr.crt.;FCall[1];N3\r\n"
    "DEN;Denumire;XF_DENUMM;C22\r\n"
    "UM;UM;XF_UM;C4\r\n"
    "CANT;Cantitate;XF_CANTIT;N10.3\r\n"
    "PRET;Pret unitar;XF_PULIV;N11.4\r\n"
    "VAL;Valoare;XF_VLIV;N10.2\r\n"
    "TVA;TVA;XF_VTVA;N10.2\r\n"
    "TOTLIV;Total fara TVA;XF_TOTLIV;N10.2\r\n"
    "TOTTVA;Total TVA;XF_TOTTVA;N10.2\r\n"
    "TOTFAC;Total de plata;XF_TOTFAC;N10.2\r\n"
    "OBS;Mentiuni;IIF(VALTYPE(XF_LINIA1) == 'C', XF_LINIA1, '');C75\r\n"
    "DELEG;Delegat;XF_DELEGAT;C16\r\n";

// The print command of the issues' print menu: the document through the
// type's printed form.
// The cash documents' print runs the same command: the table the clerk
// stands on says which document it is.
constexpr const char* kDocPr =
    "// Listare document din macheta tipului sau: incasare/plata sau factura/iesire\r\n"
    "IIF(UPPER(ALIAS()) == \"INC\", INC_PRINTD(), FAC_PRINTD())\r\n";

std::string text_of(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

// The sections a type gets by its code; false when it gets none.
bool give_sections(const std::string& code, std::string& descr) {
  if (code == "FACT ")
    return vd::H_PUTSUBMEMO(descr, "VALIDARE", kWithVat) && vd::H_PUTSUBMEMO(descr, "CONTARE", kInvoicePosting) &&
           vd::H_PUTSUBMEMO(descr, "MODEL", kInvoiceModel) && vd::H_PUTSUBMEMO(descr, "FORMULE", kInvoiceFields);
  if (code == "RETUR") return vd::H_PUTSUBMEMO(descr, "VALIDARE", kWithVat);
  if (code == "AVIZ ")
    return vd::H_PUTSUBMEMO(descr, "VALIDARE", kWithoutVat) && vd::H_PUTSUBMEMO(descr, "CONTARE", kNoticePosting);
  return true;
}

dbf::Status fill(const std::string& dir, const Options&) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(folder + vd::schema::tdoc().file, {true, false}, &t);
  for (dbf::Status step = s.ok() ? t->go_top() : s; s.ok() && step.ok() && !t->eof(); step = t->skip(1)) {
    if (text_of(*t, "NRJUR").rfind("MV", 0) != 0 || text_of(*t, "MODEL") != "A") continue;
    std::string descr = text_of(*t, "DESCR");
    if (!give_sections(text_of(*t, "COD"), descr)) return dbf::Status::Invalid("descriptor too long");
    s = t->put("DESCR", Value(descr));
  }
  if (t) {
    dbf::Status closed = t->close();
    if (s.ok()) s = closed;
  }
  if (s.ok())
    s = add_records(folder, vd::schema::gcmd(),
                    {{{"COD", Value("DOC_PR")}, {"NUME", Value("Listare factura/iesire")}, {"DESCH", Value(true)},
                      {"CMD", Value(kDocPr)}}});
  return s;
}

}  // namespace

DemoPart issue_scripts_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
