// What the reports program VDREMT shows of its own on the demo: a utility
// that tells the current period and a command that writes it, to run
// unattended.  Both are the reports program's only (application "t").
#include "framework/data/schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Record command(const char* code, const char* name, const char* expl, const char* script) {
  return {{"COD", Value(code)},   {"NUME", Value(name)}, {"APLIC", Value("t")},
          {"DESCH", Value(true)}, {"EXPL1", Value(expl)}, {"CMD", Value(script)}};
}

constexpr const char* kShowPeriod =
    "// Perioada curenta si intervalul ei\r\n"
    "H_MESWAR(\"Perioada curenta: \" + PERIOADA + \" \" + NUMEPERIOADA + \" (\" + DTOC(DATA_INC) + \" - \" + "
    "DTOC(DATA_SF) + \")\")\r\n";

// Unattended: vdremt DATADIR TPER writes PERIOADA.TXT in the temporary folder.
constexpr const char* kWritePeriod =
    "// Scrie perioada curenta in PERIOADA.TXT din folderul temporar\r\n"
    "MEMOWRIT(H_FILEPATHES[FIL_TMP] + \"PERIOADA.TXT\", PERIOADA + \" \" + NUMEPERIOADA)\r\n";

dbf::Status fill(const std::string& dir, const Options&) {
  return add_records(dir, vd::schema::gcmd(),
                     {command("UPERC", "Perioada curenta", "Arata perioada curenta si intervalul ei", kShowPeriod),
                      command("TPER", "Scriere perioada curenta", "Scrie perioada curenta in PERIOADA.TXT",
                              kWritePeriod)});
}

}  // namespace

DemoPart vdremt_program_demo() { return {{}, fill}; }

}  // namespace vdinit
