// The receipts' package commands of the tests: an export of a journal's
// receipts and lots to the text file T_FTXT, and its import back.
#pragma once

#include <string>

namespace vd::doctest {

// "H;" + the receipt a line, then "L;" + each of its lots.
inline const char* const kTranExport =
    "#PAC_DECL\r\nT_TEXT := \"\"\r\nT_NR := \"\"\r\n#SFIRSIT_PAC_DECL\r\n"
    "#PAC_INCEPUT\r\nlotm->(DBSETORDER(4)); DBGOTOP(); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n#SFIRSIT_PAC_INCEPUT\r\n"
    "#DOC_INCEPUT\r\n"
    "T_TEXT := T_TEXT + \"H;\" + TRIM(NRJUR) + \";\" + NRTRAN + \";\" + DTOS(DATAINT) + \";\" + TRIM(TIPDCM) + \";\"\r\n"
    "T_TEXT := T_TEXT + MODEL + \";\" + TRIM(NRDOC) + \";\" + DTOS(DATADOC) + \";\" + TIPFURN + \";\" + TRIM(FURNIZOR)\r\n"
    "T_TEXT := T_TEXT + \";\" + LTRIM(STR(VAL, 15, 2)) + \";\" + LTRIM(STR(TVA, 15, 2)) + CHR(13) + CHR(10)\r\n"
    "T_NR := NRTRAN; lotm->(DBSEEK(T_NR))\r\n"
    "PAC_WRITEFLD(\"DOC_EXPORT\", lotm->NRTRAN == T_NR .AND. !lotm->(EOF()))\r\n"
    "#SFIRSIT_DOC_INCEPUT\r\n"
    "#DOC_RIND\r\n"
    "T_TEXT := T_TEXT + \"L;\" + lotm->GEST + \";\" + TRIM(lotm->CODMAT) + \";\" + LTRIM(STR(lotm->STOCI, 14, 3)) + \";\"\r\n"
    "T_TEXT := T_TEXT + LTRIM(STR(lotm->PACH, 15, 4)) + \";\" + LTRIM(STR(lotm->PLIV, 15, 4)) + \";\"\r\n"
    "T_TEXT := T_TEXT + LTRIM(STR(lotm->PVIN, 15, 4)) + CHR(13) + CHR(10)\r\n"
    "#SFIRSIT_DOC_RIND\r\n"
    "#DOC_URM\r\nlotm->(DBSKIP(1))\r\n"
    "#IF lotm->(EOF()) .OR. lotm->NRTRAN <> T_NR\r\n"
    "PAC_WRITEFLD(\"DOC_SFR\", .T.); DBSKIP(1); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n#ENDIF\r\n"
    "#SFIRSIT_DOC_URM\r\n"
    "#PAC_SFIRSIT\r\nHB_MEMOWRIT(T_FTXT, T_TEXT)\r\n#SFIRSIT_PAC_SFIRSIT\r\n";

// Reads the file back: one document from an "H" line, its lines from the
// "L" lines after it.  as_text: numbers and dates go to the package record
// as the file's text, for the program to read and check.
inline std::string tran_import_script(const std::string& mode, bool as_text = false) {
  auto num = [as_text](const char* v) { return as_text ? std::string(v) : "VAL(" + std::string(v) + ")"; };
  auto day = [as_text](const char* v) { return as_text ? std::string(v) : "STOD(" + std::string(v) + ")"; };
  return "#PAC_DECL\r\nT_LINII := HB_ATOKENS(STRTRAN(MEMOREAD(T_FTXT), CHR(13), \"\"), CHR(10))\r\nT_I := 1\r\n"
         "#SFIRSIT_PAC_DECL\r\n"
         "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", \"" + mode + "\")\r\n"
         "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n#SFIRSIT_PAC_INCEPUT\r\n"
         "#DOC_INCEPUT\r\nV0 := HB_ATOKENS(T_LINII[T_I], \";\"); T_I := T_I + 1\r\n"
         "PAC_WRITEFLD(\"JRN_COD\", V0[2]); PAC_WRITEFLD(\"JRN_NR\", V0[3]); PAC_WRITEFLD(\"JRNDATA\", " + day("V0[4]") + ")\r\n"
         "PAC_WRITEFLD(\"DOC_TIP\", V0[5]); PAC_WRITEFLD(\"DOC_MODEL\", V0[6]); PAC_WRITEFLD(\"DOC_NR\", V0[7])\r\n"
         "PAC_WRITEFLD(\"DOC_DATA\", " + day("V0[8]") + "); PAC_WRITEFLD(\"PART_TIP\", V0[9]); PAC_WRITEFLD(\"PART_COD\", V0[10])\r\n"
         "PAC_WRITEFLD(\"DOC_VAL\", " + num("V0[11]") + "); PAC_WRITEFLD(\"DOC_VALTVA\", " + num("V0[12]") + ")\r\n"
         "PAC_WRITEFLD(\"DOC_SFR\", T_I > LEN(T_LINII) .OR. LEFT(T_LINII[T_I], 1) <> \"L\")\r\n"
         "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n"
         "#SFIRSIT_DOC_INCEPUT\r\n"
         "#DOC_RIND\r\nV0 := HB_ATOKENS(T_LINII[T_I], \";\")\r\n"
         "PAC_WRITEFLD(\"GEST\", V0[2]); PAC_WRITEFLD(\"CODMAT\", V0[3]); PAC_WRITEFLD(\"CANT\", " + num("V0[4]") + ")\r\n"
         "PAC_WRITEFLD(\"PUACH\", " + num("V0[5]") + "); PAC_WRITEFLD(\"PULIV\", " + num("V0[6]") + "); PAC_WRITEFLD(\"PUVIN\", " + num("V0[7]") + ")\r\n"
         "#SFIRSIT_DOC_RIND\r\n"
         "#DOC_URM\r\nT_I := T_I + 1\r\n"
         "PAC_WRITEFLD(\"DOC_SFR\", T_I > LEN(T_LINII) .OR. LEFT(T_LINII[T_I], 1) <> \"L\")\r\n"
         "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n"
         "#SFIRSIT_DOC_URM\r\n";
}

}  // namespace vd::doctest
