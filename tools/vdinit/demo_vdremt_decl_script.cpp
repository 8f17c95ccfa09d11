// The general command D300 that the declaration's operation runs.
//
// EXTRAGERE builds the lists the journals' functions fill: one row entry
// per primary row of N_ ({journal row code, operation part, column, row
// code, count, base, tax, mark}, purchases also a second row code and its
// tax) and one column entry per journal column of P_ ({code, "D" when the
// column is split into base and tax}); JV_EXTRAG and JC_EXTRAG sum the
// journals into them; every entry then becomes or adds to the E3 row of
// its code, an entry the journals had no row for under a blank code.  The
// messages of the journals are shown in the text viewer.
//
// TOTALURI adds the total rows (N_ rows of journal "TO"): each sums the
// rows whose codes it lists through D_TOTF, D_TOTB and D_TOTT; then the
// balance rows (journal "SO"), each the tax of one total row less that of
// another ("17-27"), when that is more than nothing.
//
// E3 is the current file while the command runs; its order 1 is the
// period and the code, and every row it writes carries the period.
#include "tools/vdinit/demo_vdremt_decl.h"

namespace vdinit::uf {

namespace {

constexpr const char* kExtraction =
    "#EXTRAGERE\r\n"
    "// Randurile primare ale decontului din jurnalele de cumparari si vanzari\r\n"
    "V5 := SELECT(); V0 := {}; V1 := {}; V2 := {}; V3 := {}; V4 := {}; V6 := {}\r\n"
    "#IF !H_USEALIAS({\"n_\", \"p_\", \"t1\", \"t2\"}, V0, \"SR\")\r\n"
    "H_CLOSEALIAS(, V0); DBSELECTAREA(V5)\r\n"
    "H_MESERR(\"Jurnalele sau descrierea decontului nu se pot deschide !\")\r\n"
    "#ELSE\r\n"
    "DBSELECTAREA(\"n_\"); DBGOTOP()\r\n"
    "#WHILE !EOF()\r\n"
    "V7 := {SN_A2, SN_A3, TRIM(SN_A4), SN_05, 0, 0, 0, \" \"}\r\n"
    "#IF SN_A1 == \"JV\"\r\n"
    "AADD(V1, V7)\r\n"
    "#ELSEIF SN_A1 == \"JC\"\r\n"
    "AADD(V7, SN_A6); AADD(V7, 0); AADD(V2, V7)\r\n"
    "#ENDIF\r\n"
    "DBSKIP(1)\r\n"
    "#ENDDO\r\n"
    "DBSELECTAREA(\"p_\"); DBGOTOP()\r\n"
    "#WHILE !EOF()\r\n"
    "#IF SP_020 == \"JV\"\r\n"
    "AADD(V3, {TRIM(SP_03), SP_A2})\r\n"
    "#ELSEIF SP_020 == \"JC\"\r\n"
    "AADD(V4, {TRIM(SP_03), SP_A2})\r\n"
    "#ENDIF\r\n"
    "DBSKIP(1)\r\n"
    "#ENDDO\r\n"
    "DBSELECTAREA(\"t2\"); DBGOTOP(); JV_EXTRAG(V1, V3, V6)\r\n"
    "DBSELECTAREA(\"t1\"); DBGOTOP(); JC_EXTRAG(V2, V4, V6)\r\n"
    "// Cumpararile: taxa de pe al doilea rand merge pe randul ei\r\n"
    "V8 := 1\r\n"
    "#WHILE V8 <= LEN(V2)\r\n"
    "V7 := V2[V8]; AADD(V1, {V7[1], V7[2], V7[3], V7[4], V7[5], V7[6], V7[7], V7[8]})\r\n"
    "#IF !EMPTY(V7[9])\r\n"
    "AADD(V1, {V7[1], V7[2], V7[3], V7[9], 0, 0, V7[10], V7[8]})\r\n"
    "#ENDIF\r\n"
    "V8 := V8 + 1\r\n"
    "#ENDDO\r\n"
    "DBSELECTAREA(V5); V8 := 1\r\n"
    "#WHILE V8 <= LEN(V1)\r\n"
    "V7 := V1[V8]\r\n"
    "#IF EMPTY(V7[4]) .OR. !DBSEEK(PERIOADA + V7[4])\r\n"
    "H_ADDREC(); FIELDPUT(FIELDPOS(\"SE300\"), PERIOADA); FIELDPUT(FIELDPOS(\"SE305\"), V7[4])\r\n"
    "#IF V7[8] == \"X\"\r\n"
    "FIELDPUT(FIELDPOS(\"SE3Z1\"), \"Fara rand in decont: \" + TRIM(V7[1]) + \"/\" + TRIM(V7[2]) + \"/\" + V7[3])\r\n"
    "#ELSE\r\n"
    "FIELDPUT(FIELDPOS(\"SE3W1\"), N_->(IIF(DBSEEK(V7[4]), TRIM(SN_051) + \" \" + TRIM(SN_052), \"\")))\r\n"
    "#ENDIF\r\n"
    "#ELSE\r\n"
    "H_RECLOCK()\r\n"
    "#ENDIF\r\n"
    "FIELDPUT(FIELDPOS(\"SE3VA\"), SE3VA + V7[5]); FIELDPUT(FIELDPOS(\"SE3VB\"), SE3VB + V7[6])\r\n"
    "FIELDPUT(FIELDPOS(\"SE3VT\"), SE3VT + V7[7]); H_UNLOCK()\r\n"
    "V8 := V8 + 1\r\n"
    "#ENDDO\r\n"
    "H_CLOSEALIAS(, V0); DBSELECTAREA(V5); DBGOTOP()\r\n"
    "#IF LEN(V6) > 0\r\n"
    "V9 := H_FILEPATHES[FIL_TMP] + \"D300\" + ALLTRIM(H_STATID()) + \".TXT\"; V7 := \"\"; V8 := 1\r\n"
    "#WHILE V8 <= LEN(V6)\r\n"
    "V7 := V7 + V6[V8] + CHR(13) + CHR(10); V8 := V8 + 1\r\n"
    "#ENDDO\r\n"
    "MEMOWRIT(V9, V7)\r\n"
    "H_VIEWFILE(V9, \"Decont 300 - mesaje din jurnale\", 254, 66, \"\")\r\n"
    "#ENDIF\r\n"
    "#ENDIF\r\n"
    "#SFIRSIT_EXTRAGERE\r\n";

constexpr const char* kTotals =
    "#TOTALURI\r\n"
    "// Randurile de total: sumele randurilor enumerate\r\n"
    "V5 := SELECT(); V0 := {}; V1 := {}\r\n"
    "#IF !H_USEALIAS(\"n_\", V0, \"SR\")\r\n"
    "DBSELECTAREA(V5)\r\n"
    "#ELSE\r\n"
    "DBSELECTAREA(\"n_\"); DBGOTOP()\r\n"
    "#WHILE !EOF()\r\n"
    "#IF SN_A1 == \"TO\" .OR. SN_A1 == \"SO\"\r\n"
    "AADD(V1, {SN_05, TRIM(SN_051) + \" \" + TRIM(SN_052), TRIM(SN_A8), SN_A1})\r\n"
    "#ENDIF\r\n"
    "DBSKIP(1)\r\n"
    "#ENDDO\r\n"
    "H_CLOSEALIAS(, V0); DBSELECTAREA(V5); V8 := 1\r\n"
    "#WHILE V8 <= LEN(V1)\r\n"
    "V7 := V1[V8]\r\n"
    "#IF V7[4] == \"SO\"\r\n"
    "V9 := AT(\"-\", V7[3]); V2 := 0; V3 := 0\r\n"
    "V4 := MAX(D_TOTT(LEFT(V7[3], V9 - 1)) - D_TOTT(SUBSTR(V7[3], V9 + 1)), 0)\r\n"
    "#ELSE\r\n"
    "V2 := D_TOTF(V7[3]); V3 := D_TOTB(V7[3]); V4 := D_TOTT(V7[3])\r\n"
    "#ENDIF\r\n"
    "#IF DBSEEK(PERIOADA + V7[1])\r\n"
    "H_RECLOCK()\r\n"
    "#ELSE\r\n"
    "H_ADDREC(); FIELDPUT(FIELDPOS(\"SE300\"), PERIOADA); FIELDPUT(FIELDPOS(\"SE305\"), V7[1])\r\n"
    "#ENDIF\r\n"
    "FIELDPUT(FIELDPOS(\"SE3W1\"), V7[2]); FIELDPUT(FIELDPOS(\"SE3A2\"), \"T\"); FIELDPUT(FIELDPOS(\"SE3VA\"), V2)\r\n"
    "FIELDPUT(FIELDPOS(\"SE3VB\"), V3); FIELDPUT(FIELDPOS(\"SE3VT\"), V4); H_UNLOCK()\r\n"
    "V8 := V8 + 1\r\n"
    "#ENDDO\r\n"
    "DBGOTOP()\r\n"
    "#ENDIF\r\n"
    "#SFIRSIT_TOTALURI\r\n";

}  // namespace

std::string d300_script() {
  return std::string("// Decontul de TVA 300 din jurnalele de TVA ale perioadei\r\n") + kExtraction + kTotals;
}

}  // namespace vdinit::uf
