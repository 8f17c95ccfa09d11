// The demo database's share of the stock program library: the parameter
// sections it reads (cost-centre rubrics of the document kinds, the cash
// register's receipt type, the stations of the second Windows program).
// The VAT-on-payment rules stay the built-in ones.  The lines are few:
// the parameters window shows them all on one page.
#include <memory>

#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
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

dbf::Status fill(const std::string& dir, const Options&) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + vd::schema::stat().file, {true, false}, &t);
  xb::Value memo;
  if (s.ok()) s = t->go_top();
  if (s.ok()) s = t->get("DESCR", &memo);
  std::string text = memo.is_string() ? memo.str() : "";
  std::string params = vd::H_GETSUBMEMO(text, vd::kParamSubmemo) + kStockParams;
  vd::H_PUTSUBMEMO(text, vd::kParamSubmemo, params);
  if (s.ok()) s = t->put("DESCR", xb::Value(text));
  if (t) {
    dbf::Status c = t->close();
    if (s.ok()) s = c;
  }
  return s;
}

}  // namespace

DemoPart stock_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
