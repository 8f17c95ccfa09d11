// The demo database's general commands: opening a file (RUND), exporting
// the document types to a table (TDOCDE) and the firms' spreadsheet export
// (XFIRM, also among the firms' F10 operations as OFIRMX).  What they do
// is the installation's: these suit a text terminal.
#include "framework/data/schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Record command(const char* code, const char* name, const char* script) {
  return {{"COD", Value(code)}, {"NUME", Value(name)}, {"DESCH", Value(true)}, {"CMD", Value(script)}};
}

// X_1: a file name, shown in the text viewer, or {program, address} of a
// web page, which a text terminal cannot open.  A ZIP archive (a workbook
// of the spreadsheet exports) is no text: the message says where it is.
constexpr const char* kRund =
    "// Deschide fisierul din X_1 (pe terminal: in vizualizatorul de texte)\r\n"
    "#IF VALTYPE(X_1) == \"A\"\r\n"
    "H_MESWAR(\"Pagina web nu se poate deschide pe terminal: \" + X_1[2])\r\n"
    "#ELSEIF LEFT(MEMOREAD(ALLTRIM(X_1)), 2) == \"PK\"\r\n"
    "H_MESWAR(\"Fisierul a fost scris in \" + ALLTRIM(X_1), 0)\r\n"
    "#ELSE\r\n"
    "H_VIEWFILE(X_1, ALLTRIM(X_1), 254, 66, \"\")\r\n"
    "#ENDIF\r\n";

// The document types the browse shows (its table, filtered as it is),
// copied into TDOC + station code + .DBF in the temporary folder.
constexpr const char* kTdocde =
    "// Export tipuri de documente in DBF\r\n"
    "V0 := H_FILEPATHES[FIL_TMP] + \"TDOC\" + ALLTRIM(H_STATID())\r\n"
    "V1 := SELECT(); V2 := RECNO(); V3 := 0\r\n"
    "DBCREATE(V0, DBSTRUCT())\r\n"
    "DBUSEAREA(.T., , V0, \"TDOCEXP\", .F.)\r\n"
    "V4 := SELECT(); DBSELECTAREA(V1); DBGOTOP()\r\n"
    "#WHILE !EOF()\r\n"
    "V5 := H_GETREC(); DBSELECTAREA(V4); H_PUTREC(V5); V3 := V3 + 1; DBSELECTAREA(V1); DBSKIP(1)\r\n"
    "#ENDDO\r\n"
    "DBSELECTAREA(V4); DBCLOSEAREA(); DBSELECTAREA(V1); DBGOTO(V2)\r\n"
    "H_MESWAR(LTRIM(STR(V3)) + \" tipuri exportate in \" + V0 + \".DBF\")\r\n";

// The firms the browse shows, as a spreadsheet opened through RUND.
constexpr const char* kXfirm =
    "// Firmele, export in Excel (XML Spreadsheet 2003)\r\n"
    "V0 := H_FILEPATHES[FIL_TMP] + \"FIRME\" + ALLTRIM(H_STATID()) + \".XML\"; V1 := \"\"\r\n"
    "#IF H_DBF2XLSXML(V0, \"firm\", {\"COD\", \"INITIALE\", \"COD1\", \"TIP\", \"LOCALITATE\", \"BANCA\", \"CONT\"}, @V1)\r\n"
    "X_1 := V0\r\n"
    "GCMD_EXEC(\"RUND\", \"\", @V2)\r\n"
    "#ELSE\r\n"
    "H_MESERR(V1)\r\n"
    "#ENDIF\r\n";

// F10 in the firms' browse lists the commands named OFIRM...
constexpr const char* kOfirmx = "GCMD_EXEC(\"XFIRM\", \"\", @V0)\r\n";

dbf::Status fill(const std::string& dir, const Options&) {
  return add_records(dir, vd::schema::gcmd(),
                     {command("RUND", "Deschidere fisier", kRund),
                      command("TDOCDE", "Export tipuri de documente in DBF", kTdocde),
                      command("XFIRM", "Firme", kXfirm),
                      command("OFIRMX", "Export firme in Excel", kOfirmx)});
}

}  // namespace

DemoPart commands_demo() { return {{}, fill}; }

}  // namespace vdinit
