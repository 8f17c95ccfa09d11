// The demo database's share of the stock program library: the parameter
// sections it reads (cost-centre rubrics of the document kinds, the cash
// register's receipt type, the stations of the second Windows program).
// The VAT-on-payment rules stay the built-in ones.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

const char* const kStockParams =
    "[CENTRE]\r\n"
    "CENTRU_V = \"Centru\"         // centrele de cost ale iesirilor\r\n"
    "[CASEMARCAT]\r\n"
    "TDOC = \"BONF\"               // bonurile fiscale ale caselor de marcat\r\n"
    "[VDREMO]\r\n"
    "GESTIUNI_02 = {\"M1\"}        // statia 02 vinde doar din magazin\r\n";

dbf::Status fill(const std::string& dir, const Options&) { return append_parameters(dir, kStockParams); }

}  // namespace

DemoPart stock_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
