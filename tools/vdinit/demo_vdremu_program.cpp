// What the utility program VDREMU shows of its own on the demo: "UU"
// utilities on its " Utilitare " bar, one keeping a copy of the last
// global check's report under the day's date, one reindexing the
// database, one telling where the station works.
#include "framework/data/schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

// The utility program runs as the goods application.
constexpr const char* kUtility = "M";

constexpr const char* kKeepReport =
    "// Copie a raportului COER.LST sub data zilei (COERaaaallzz.LST)\r\n"
    "#IF !H_FILEEX(H_FILEPATHES[FIL_LST] + \"COER.LST\")\r\n"
    "H_MESERR(\"Nu exista raportul ultimei verificari globale !\", 0)\r\n"
    "#ELSEIF H_COPYFILE(H_FILEPATHES[FIL_LST] + \"COER.LST\", H_FILEPATHES[FIL_LST] + \"COER\" + DTOS(DATE()) + \".LST\")\r\n"
    "H_MESWAR(\"Raport pastrat: COER\" + DTOS(DATE()) + \".LST\", 0)\r\n"
    "#ENDIF\r\n";

constexpr const char* kWhere =
    "// Statia, luna de lucru si baza de date\r\n"
    "H_MESWAR(\"Statia \" + H_STATID() + \", luna \" + NUMEPERIOADA + \", baza \" + H_FILEPATHES[FIL_FILE], 0)\r\n";

// The program's own reindexing: every table of the goods database opened
// exclusively (the other stations out of it) and its indexes built again.
constexpr const char* kReindex =
    "// Reindexare: fiecare tabel deschis exclusiv, indecsii refacuti\r\n"
    "V0 := {\"nomm\", \"grm\", \"um\", \"firm\", \"per\", \"gest\", \"sect\", \"loc\", \"jud\", \"tari\", "
    "\"tran\", \"lotm\", \"fac\", \"facr\", \"inc\", \"csch\", \"icm\", \"vama\", \"dict\", \"cnts\"}\r\n"
    "V1 := 0; V2 := .T.\r\n"
    "#WHILE V2 .AND. V1 < LEN(V0)\r\n"
    "V1 := V1 + 1\r\n"
    "V2 := H_USEALIAS(V0[V1], NIL, \"E\")\r\n"
    "#IF V2\r\n"
    "DBREINDEX()\r\n"
    "H_CLOSEALIAS(V0[V1])\r\n"
    "#ELSE\r\n"
    "H_MESERR(\"Fisierul \" + V0[V1] + \" este folosit. Reindexare oprita !\", 0)\r\n"
    "#ENDIF\r\n"
    "#ENDDO\r\n"
    "#IF V2\r\n"
    "H_MESWAR(\"Reindexare terminata: \" + LTRIM(STR(LEN(V0))) + \" fisiere\", 0)\r\n"
    "#ENDIF\r\n";

dbf::Status fill(const std::string& dir, const Options&) {
  return add_records(dir, vd::schema::gcmd(),
                     {general_command("UUCOER", "Pastrare raport coerenta", kKeepReport, kUtility,
                                      "Copiaza COER.LST sub data zilei"),
                      general_command("UUINDX", "Reindexare baza de date", kReindex, kUtility,
                                      "Reface indecsii tuturor fisierelor"),
                      general_command("UUINFO", "Statie si luna de lucru", kWhere, kUtility,
                                      "Arata statia, luna si baza de date")});
}

}  // namespace

DemoPart vdremu_demo() { return {{}, fill, {}}; }

}  // namespace vdinit
