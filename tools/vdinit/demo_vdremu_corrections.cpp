// The demo: the corrections kept as general commands.  What they repair is
// the installation's; these show the shape: the stock repair (UC_STOC, kept
// as its code's six characters) counts the lots whose issues passed their
// stock, UO_REC and UO_FIR say what a site puts there.  Each says its line
// and waits for a key: the menu it returns to redraws the bottom row, so a
// line left there would be gone before anyone read it.
#include "framework/data/schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

constexpr const char* kStock =
    "// Loturile de stoc cu iesiri mai mari decit intrarile\r\n"
    "V0 := 0\r\n"
    "#IF H_USEALIAS(\"lotm\")\r\n"
    "DBGOTOP()\r\n"
    "#WHILE !EOF()\r\n"
    "#IF !DELETED() .AND. IESIRI > STOCI\r\n"
    "V0 := V0 + 1\r\n"
    "#ENDIF\r\n"
    "DBSKIP(1)\r\n"
    "#ENDDO\r\n"
    "H_CLOSEALIAS(\"lotm\")\r\n"
    "H_MESWAR(\"Loturi cu iesiri peste stoc: \" + LTRIM(STR(V0)), 0)\r\n"
    "#ENDIF\r\n";

constexpr const char* kRecords =
    "// Modificarea numerelor de receptie: scriptul instalatiei\r\n"
    "H_MESWAR(\"Nu sint definite receptii de renumerotat.\", 0)\r\n";

constexpr const char* kFirms =
    "// Recodificarea codurilor de firma: scriptul instalatiei\r\n"
    "H_MESWAR(\"Nu sint definite coduri de firma de recodificat.\", 0)\r\n";

dbf::Status fill(const std::string& dir, const Options&) {
  return add_records(dir, vd::schema::gcmd(),
                     {general_command("UC_STO", "Corectie diferente stocuri", kStock, "M"),
                      general_command("UO_REC", "Modificare nr.receptii", kRecords, "M"),
                      general_command("UO_FIR", "Recodificare coduri Firme", kFirms, "M")});
}

}  // namespace

DemoPart vdremu_corrections_demo() { return {{}, fill}; }

}  // namespace vdinit
