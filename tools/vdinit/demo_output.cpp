#include <fstream>

#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

// A printer and a paper of the same use value "U1", so the print dialog
// proposes them at once, and the page-format help of the lists folder.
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
  std::ofstream help(dir + "LISTE/FORMAT.HLP", std::ios::binary);
  help << "Formate de pagina\r\n"
          "A4 portret:  80 coloane la 10 cpi, 133 la 17 cpi; 66 rinduri la 6 lpi, 88 la 8 lpi\r\n"
          "Hirtie continua: 136 coloane la 10 cpi, pagina fara sfirsit\r\n";
  if (s.ok() && !help) s = dbf::Status::IoError("cannot write " + dir + "LISTE/FORMAT.HLP");
  return s;
}

}  // namespace

DemoPart output_demo() { return {{}, fill}; }

}  // namespace vdinit
