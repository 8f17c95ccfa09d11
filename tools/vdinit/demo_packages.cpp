// The demo database's packages of the goods catalogue: ENOMMT writes the
// catalogue to TMP/NOMM.TXT and INOMMT adds the articles of
// TMP/NOMMIMP.TXT, both one article a line with the fields separated by
// ";".  The demo leaves a small NOMMIMP.TXT there to import.
#include <fstream>

#include "framework/data/schema.h"
#include "platform/xbase/file_rights.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Record command(const char* code, const char* name, const char* script) {
  return {{"COD", Value(code)}, {"NUME", Value(name)}, {"APLIC", Value("M")}, {"DESCH", Value(true)}, {"CMD", Value(script)}};
}

// Written line by line to a work file, which takes the file's name only
// once the whole catalogue is in it: gathering it all in one text would
// copy what was gathered before at every article.
constexpr const char* kExport =
    "#PAC_DECL\r\n"
    "// Nomenclatorul in fisier text: cod;denumire;grupa;um;pret livrare;pozitie TVA;acciz;vama;taxa vamala\r\n"
    "NOMM_FTXT := H_FILEPATHES[FIL_TMP] + \"NOMM.TXT\"\r\n"
    "NOMM_FTMP := H_FILEPATHES[FIL_TMP] + \"NOMM.TX$\"\r\n"
    "NOMM_H := -1\r\n"
    "#SFIRSIT_PAC_DECL\r\n"
    "#PAC_INCEPUT\r\n"
    "NOMM_H := FCREATE(NOMM_FTMP)\r\n"
    "DBGOTOP(); PAC_WRITEFLD(\"DOC_EXPORT\", .T.); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n"
    "#SFIRSIT_PAC_INCEPUT\r\n"
    "#DOC_RIND\r\n"
    "FWRITE(NOMM_H, ALLTRIM(COD) + \";\" + ALLTRIM(DENUM) + \";\" + ALLTRIM(GRUPA) + \";\" + ALLTRIM(UM) + \";\" +;\r\n"
    "  LTRIM(STR(PVIN, 12, 2)) + \";\" + ALLTRIM(TVAPOZ) + \";\" + ALLTRIM(ACZPOZ) + \";\" + ALLTRIM(VAMAPOZ) + \";\" +;\r\n"
    "  LTRIM(STR(VAMA, 5, 1)) + CHR(13) + CHR(10))\r\n"
    "#SFIRSIT_DOC_RIND\r\n"
    "#DOC_URM\r\n"
    "DBSKIP(1); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n"
    "#SFIRSIT_DOC_URM\r\n"
    "#PAC_SFIRSIT\r\n"
    "IIF(NOMM_H >= 0, FCLOSE(NOMM_H), NIL)\r\n"
    "#IF PAC_READFLD(\"PAC_STARE\") == \"C\" .AND. (NOMM_H < 0 .OR. (FILE(NOMM_FTXT) .AND. FERASE(NOMM_FTXT) != 0) .OR. FRENAME(NOMM_FTMP, NOMM_FTXT) != 0)\r\n"
    "PAC_WRITEFLD(\"PAC_ERRMSG\", \"Nu se poate scrie fisierul \" + NOMM_FTXT); ABANDON(NIL, \"A\")\r\n"
    "#ENDIF\r\n"
    "#IF FILE(NOMM_FTMP)\r\n"
    "FERASE(NOMM_FTMP)\r\n"
    "#ENDIF\r\n"
    "#SFIRSIT_PAC_SFIRSIT\r\n";

// The next line that is not empty, and the end of the package after the last.
constexpr const char* kNextLine =
    "#WHILE NOMM_I <= LEN(NOMM_LINII) .AND. EMPTY(NOMM_LINII[NOMM_I])\r\n"
    "NOMM_I := NOMM_I + 1\r\n"
    "#ENDDO\r\n"
    "PAC_WRITEFLD(\"PAC_SFR\", NOMM_I > LEN(NOMM_LINII))\r\n";

const std::string& import_script() {
  static const std::string s = std::string(
      "#PAC_DECL\r\n"
      "// Articole noi din fisier text, aceleasi campuri ca la export; valorile merg ca text,\r\n"
      "// programul le verifica (numere, lungimi) si respinge articolul care nu incape\r\n"
      "NOMM_FTXT := H_FILEPATHES[FIL_TMP] + \"NOMMIMP.TXT\"\r\n"
      "NOMM_LINII := {}\r\n"
      "NOMM_I := 1\r\n"
      "#SFIRSIT_PAC_DECL\r\n"
      "#PAC_INCEPUT\r\n"
      "PAC_WRITEFLD(\"PAC_JURNALIZARE\", \"P\")\r\n"
      "NOMM_LINII := HB_ATOKENS(STRTRAN(MEMOREAD(NOMM_FTXT), CHR(13), \"\"), CHR(10))\r\n") +
      kNextLine +
      "#SFIRSIT_PAC_INCEPUT\r\n"
      "#PAC_RIND\r\n"
      "V0 := ASIZE(HB_ATOKENS(NOMM_LINII[NOMM_I], \";\"), 9)\r\n"
      "AEVAL(V0, {|x, i| V0[i] := IIF(x == NIL, \"\", ALLTRIM(x))})\r\n"
      "PAC_WRITEFLD(\"COD\", V0[1]); PAC_WRITEFLD(\"DENUM\", V0[2]); PAC_WRITEFLD(\"GRUPA\", V0[3])\r\n"
      "PAC_WRITEFLD(\"UM\", V0[4]); PAC_WRITEFLD(\"PUVIN\", V0[5]); PAC_WRITEFLD(\"TVAPOZ\", V0[6])\r\n"
      "PAC_WRITEFLD(\"ACZPOZ\", V0[7]); PAC_WRITEFLD(\"VAMAPOZ\", V0[8]); PAC_WRITEFLD(\"VAMA\", V0[9])\r\n"
      "#SFIRSIT_PAC_RIND\r\n"
      "#PAC_URM\r\n"
      "NOMM_I := NOMM_I + 1\r\n" +
      kNextLine +
      "#SFIRSIT_PAC_URM\r\n";
  return s;
}

constexpr const char* kImportFile =
    "CAFEA250;Cafea macinata 250 g;;BUC;18.50;AS;;0901;0\r\n"
    "ZAHAR1;Zahar tos 1 kg;;KG;5.20;AS;;1701;0\r\n"
    "ULEI1;Ulei de floarea-soarelui 1 l;;BUC;9.80;AS;;1512;0\r\n";

dbf::Status fill(const std::string& dir, const Options&) {
  xb::rights::new_stream(dir + "TMP/NOMMIMP.TXT") << kImportFile;
  return add_records(dir, vd::schema::gcmd(),
                     {command("ENOMMT", "Export nomenclator in fisier text", kExport),
                      command("INOMMT", "Import articole din fisier text", import_script().c_str())});
}

}  // namespace

DemoPart packages_demo() { return {{}, fill}; }

}  // namespace vdinit
