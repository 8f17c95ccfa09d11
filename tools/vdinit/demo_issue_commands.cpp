// The demo's commands behind the invoices' "Trimitere email", "e-Factura"
// and "e-Transport": on a text terminal they write the document to a file
// in the temporary folder and say where; sending it (by mail, to the tax
// authority) is left to the user, so the demo never goes on the network.
#include <string>

#include "framework/data/schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

std::string lines(std::initializer_list<const char*> text) {
  std::string s;
  for (const char* l : text) s += std::string(l) + "\r\n";
  return s;
}

// Shared by the XML commands: the current document selected, V8 a line
// end, V9 a text made fit for XML, V7 an amount, V6 a date as XML writes
// it.
const std::string kXmlStart = lines({
    "DBSELECTAREA(\"fac\")",
    "V8 := CHR(13) + CHR(10); V7 := {|n| LTRIM(STR(n, 15, 2))}",
    "V6 := {|d| LEFT(DTOS(d), 4) + \"-\" + SUBSTR(DTOS(d), 5, 2) + \"-\" + RIGHT(DTOS(d), 2)}",
    "V9 := {|c| STRTRAN(STRTRAN(STRTRAN(ALLTRIM(c), \"&\", \"&amp;\"), \"<\", \"&lt;\"), \">\", \"&gt;\")}",
});

// The document's lines in entry order, each with its XF_ variables filled,
// adding to V1 what line_xml builds; the document stays current after.
std::string each_line(const char* line_xml) {
  return lines({"DBSELECTAREA(\"fac\"); V2 := fac->TIP + fac->NRFAC; V3 := RECNO(); V4 := 0",
                "DBSELECTAREA(\"facr\"); V5 := INDEXORD(); DBSETORDER(1); DBSEEK(V2)",
                "#WHILE !EOF() .AND. facr->TIP + facr->NRFAC == V2"}) +
         "XF_VARIABILE(); V4 := V4 + 1\r\n" + line_xml + "\r\n" +
         lines({"DBSKIP(1)", "#ENDDO", "DBSETORDER(V5); DBSELECTAREA(\"fac\"); DBGOTO(V3); XF_VARIABILE()"});
}

// The file V0 receives V1; the message, what it is and where, keeps to
// one line.
std::string write_file(const char* what) {
  return lines({"#IF MEMOWRIT(V0, V1)"}) + "H_MESWAR(" + what + " + V0)\r\n" +
         lines({"#ELSE", "H_MESERR(\"Fisierul \" + V0 + \" nu se poate scrie !\")", "#ENDIF"});
}

// The invoice as printed, for the user to attach to a mail.
const std::string kEmail =
    lines({"// Trimitere email: factura listata intr-un fisier text, de atasat la mesaj", "DBSELECTAREA(\"fac\")",
           "#IF EOF()", "H_MESWAR(\"Nu exista document de trimis !\")", "#ELSE",
           "V0 := H_FILEPATHES[FIL_TMP] + ALLTRIM(fac->TIP) + \"_\" + ALLTRIM(fac->NRFAC) + \".TXT\"; V2 := .F.",
           "V1 := FAC_2STR(@V2)", "#IF !V2",
           "H_MESERR(\"Tipul documentului nu are macheta de listare !\")", "#ELSE"}) +
    write_file("\"De atasat la email: \"") + lines({"#ENDIF", "#ENDIF"});

// A validated invoice (a return: a credit note) as the national e-invoice
// (UBL 2.1, CIUS-RO), to be uploaded by the user.
const std::string kEInvoice =
    lines({"// e-Factura: factura validata final in format XML (UBL 2.1, CIUS-RO), de incarcat in SPV"}) + kXmlStart +
    lines({"#IF EOF() .OR. !(\"V\" $ fac->STARE) .OR. fac->NRJUR = \"MVI\"",
           "H_MESWAR(\"e-Factura se emite numai pentru facturi validate final !\")", "#ELSE",
           "V0 := H_FILEPATHES[FIL_TMP] + \"EF_\" + ALLTRIM(fac->TIP) + \"_\" + ALLTRIM(fac->NRFAC) + \".XML\"",
           "XF_VARIABILE()",
           "V1 := '<?xml version=\"1.0\" encoding=\"UTF-8\"?>' + V8",
           "V1 := V1 + '<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"' + V8",
           "V1 := V1 + ' xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\"' + V8",
           "V1 := V1 + ' xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">' + V8",
           "V1 := V1 + '<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:efactura.mfinante.ro:CIUS-RO:1.0.1"
           "</cbc:CustomizationID>' + V8",
           "V1 := V1 + '<cbc:ID>' + EVAL(V9, XF_NRREGSP) + '</cbc:ID><cbc:IssueDate>' + EVAL(V6, fac->DATAFAC) + "
           "'</cbc:IssueDate>' + V8",
           "V1 := V1 + IIF(EMPTY(fac->DSCAD), '', '<cbc:DueDate>' + EVAL(V6, fac->DSCAD) + '</cbc:DueDate>' + V8)",
           "V1 := V1 + '<cbc:InvoiceTypeCode>' + IIF(fac->NRJUR = 'MVR', '381', '380') + "
           "'</cbc:InvoiceTypeCode><cbc:DocumentCurrencyCode>RON</cbc:DocumentCurrencyCode>' + V8",
           "V1 := V1 + '<cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity><cbc:RegistrationName>' + "
           "EVAL(V9, X_SOCDATA('NAME'))",
           "V1 := V1 + '</cbc:RegistrationName><cbc:CompanyID>' + EVAL(V9, X_SOCDATA('COD_FISCAL')) + "
           "'</cbc:CompanyID></cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>' + V8",
           "V1 := V1 + '<cac:AccountingCustomerParty><cac:Party><cac:PartyLegalEntity><cbc:RegistrationName>' + "
           "EVAL(V9, XF_CLIENT)",
           "V1 := V1 + '</cbc:RegistrationName><cbc:CompanyID>' + EVAL(V9, XF_CODFISC) + "
           "'</cbc:CompanyID></cac:PartyLegalEntity></cac:Party></cac:AccountingCustomerParty>' + V8",
           "V1 := V1 + '<cac:TaxTotal><cbc:TaxAmount currencyID=\"RON\">' + EVAL(V7, fac->VALICM) + "
           "'</cbc:TaxAmount></cac:TaxTotal>' + V8",
           "V1 := V1 + '<cac:LegalMonetaryTotal><cbc:TaxExclusiveAmount currencyID=\"RON\">' + EVAL(V7, fac->VALLIV) + "
           "'</cbc:TaxExclusiveAmount>' + V8",
           "V1 := V1 + '<cbc:PayableAmount currencyID=\"RON\">' + EVAL(V7, fac->VALINC) + "
           "'</cbc:PayableAmount></cac:LegalMonetaryTotal>' + V8"}) +
    each_line("V1 := V1 + '<cac:InvoiceLine><cbc:ID>' + LTRIM(STR(V4)) + '</cbc:ID><cbc:InvoicedQuantity unitCode=\"' + "
              "IIF(ALLTRIM(XF_UM) == 'KG', 'KGM', 'H87') + '\">' + LTRIM(STR(XF_CANTIT, 15, 3)) + "
              "'</cbc:InvoicedQuantity>' + V8\r\n"
              "V1 := V1 + ' <cbc:LineExtensionAmount currencyID=\"RON\">' + EVAL(V7, XF_VLIV) + "
              "'</cbc:LineExtensionAmount><cac:Item><cbc:Name>' + EVAL(V9, XF_DENUMM) + '</cbc:Name>' + V8\r\n"
              "V1 := V1 + ' <cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>' + LTRIM(STR(XF_TVA, 6, 2)) + "
              "'</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory>' + V8\r\n"
              "V1 := V1 + ' </cac:Item><cac:Price><cbc:PriceAmount currencyID=\"RON\">' + LTRIM(STR(XF_PULIV, 15, 4)) + "
              "'</cbc:PriceAmount></cac:Price></cac:InvoiceLine>' + V8") +
    lines({"V1 := V1 + '</Invoice>' + V8"}) + write_file("\"e-Factura \" + ALLTRIM(fac->NRFAC) + \" scrisa in \"") + lines({"#ENDIF"});

// The transport notice of the goods of a document, to be declared by the
// user for its transport code (UIT).
const std::string kETransport =
    lines({"// e-Transport: notificarea transportului bunurilor documentului in format XML, de declarat in SPV"}) +
    kXmlStart +
    lines({"#IF EOF()", "H_MESWAR(\"Nu exista document de declarat !\")", "#ELSE",
           "V0 := H_FILEPATHES[FIL_TMP] + \"ET_\" + ALLTRIM(fac->TIP) + \"_\" + ALLTRIM(fac->NRFAC) + \".XML\"",
           "XF_VARIABILE()",
           "V1 := '<?xml version=\"1.0\" encoding=\"UTF-8\"?>' + V8",
           "V1 := V1 + '<eTransport xmlns=\"mfp:anaf:dgti:eTransport:declaratie:v2\" codDeclarant=\"' + "
           "EVAL(V9, STRTRAN(X_SOCDATA('COD_FISCAL'), 'RO', '')) + '\">' + V8",
           "V1 := V1 + '<notificare codTipOperatiune=\"30\">' + V8"}) +
    each_line("V1 := V1 + ' <bunuriTransportate codScopOperatiune=\"101\" codTarifar=\"' + EVAL(V9, XF_NC) + "
              "'\" denumireMarfa=\"' + EVAL(V9, XF_DENUMM) + '\" cantitate=\"' + LTRIM(STR(XF_CANTIT, 15, 3)) + '\"' + V8\r\n"
              "V1 := V1 + '  codUnitateMasura=\"' + EVAL(V9, XF_UM) + '\" greutateNeta=\"' + "
              "LTRIM(STR(XF_MASAN * XF_CANTIT, 15, 3)) + '\" greutateBruta=\"' + LTRIM(STR(XF_MASAB * XF_CANTIT, 15, 3)) + "
              "'\" valoareLeiFaraTva=\"' + EVAL(V7, XF_VLIV) + '\"/>' + V8") +
    lines({"V1 := V1 + ' <partenerComercial codTara=\"' + IIF(EMPTY(XF_CODTARAC), 'RO', EVAL(V9, XF_CODTARAC)) + "
           "'\" cod=\"' + EVAL(V9, XF_CODFISC) + '\" denumire=\"' + EVAL(V9, XF_CLIENT) + '\"/>' + V8",
           "V1 := V1 + ' <documenteTransport tipDocument=\"30\" numarDocument=\"' + EVAL(V9, fac->NRFAC) + "
           "'\" dataDocument=\"' + EVAL(V6, fac->DATAFAC) + '\"/>' + V8",
           "V1 := V1 + '</notificare>' + V8 + '</eTransport>' + V8"}) +
    write_file("\"e-Transport \" + ALLTRIM(fac->NRFAC) + \" scris in \"") + lines({"#ENDIF"});

Record command(const char* code, const char* name, const std::string& script) {
  return {{"COD", Value(code)}, {"NUME", Value(name)}, {"DESCH", Value(true)}, {"CMD", Value(script)}};
}

dbf::Status fill(const std::string& dir, const Options&) {
  return add_records(dir, vd::schema::gcmd(),
                     {command("FAC_EE", "Trimitere factura prin email", kEmail),
                      command("FAC_EF", "e-Factura", kEInvoice), command("FAC_ET", "e-Transport", kETransport)});
}

}  // namespace

DemoPart issue_commands_demo() { return {{}, fill}; }

}  // namespace vdinit
