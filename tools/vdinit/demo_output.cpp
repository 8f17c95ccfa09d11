#include <fstream>

#include "platform/xbase/file_rights.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

// Printers and papers paired by use value ("U1" A4, "U2" wide continuous
// paper), so the print dialog proposes a pair that holds the listing, and
// the page-format help of the lists folder.
dbf::Status fill(const std::string& dir, const Options&) {
  dbf::Status s = add_records(
      dir, vd::schema::prts(),
      {{{"CODE", Value("LINIE")}, {"NAME", Value("Imprimanta matriciala")}, {"USED", Value("U1")},
        {"SINI", Value("1B,40,")}, {"S6LPI", Value("1B,32,")}, {"S8LPI", Value("1B,30,")},
        {"S10CPI", Value("12,")}, {"S12CPI", Value("1B,4D,")}, {"S17CPI", Value("0F,")},
        {"SBLD1", Value("1B,45,")}, {"SBLD0", Value("1B,46,")}, {"NF1", Value("Draft")}, {"NF2", Value("NLQ")}}});
  if (s.ok())
    s = add_records(dir, vd::schema::paps(),
                    {{{"CODE", Value("A4P")}, {"NAME", Value("A4 pentru matriciala")}, {"USED", Value("U1")},
                      {"WIDTH", Value::num(80)}, {"LEN", Value::num(66)}}});
  // A wide-carriage printer on continuous paper for listings wider than
  // A4 takes (up to 226 columns at 17 cpi).
  if (s.ok())
    s = add_records(dir, vd::schema::prts(),
                    {{{"CODE", Value("LINIE136")}, {"NAME", Value("Imprimanta matriciala car lat")},
                      {"USED", Value("U2")}, {"SINI", Value("1B,40,")}, {"S6LPI", Value("1B,32,")},
                      {"S8LPI", Value("1B,30,")}, {"S10CPI", Value("12,")}, {"S12CPI", Value("1B,4D,")},
                      {"S17CPI", Value("0F,")}, {"SBLD1", Value("1B,45,")}, {"SBLD0", Value("1B,46,")}}});
  if (s.ok())
    s = add_records(dir, vd::schema::paps(),
                    {{{"CODE", Value("CONT136")}, {"NAME", Value("Hirtie continua 136 coloane")},
                      {"USED", Value("U2")}, {"WIDTH", Value::num(136)}, {"LEN", Value::num(72)}}});
  std::ofstream help = xb::rights::new_stream(dir + "LISTE/FORMAT.HLP");
  help << "Formate de pagina\r\n"
          "A4 portret:  80 coloane la 10 cpi, 133 la 17 cpi; 66 rinduri la 6 lpi, 88 la 8 lpi\r\n"
          "Hirtie continua: 136 coloane la 10 cpi, pagina fara sfirsit\r\n";
  if (s.ok() && !help) s = dbf::Status::IoError("cannot write " + dir + "LISTE/FORMAT.HLP");
  return s;
}

}  // namespace

DemoPart output_demo() { return {{}, fill}; }

}  // namespace vdinit
