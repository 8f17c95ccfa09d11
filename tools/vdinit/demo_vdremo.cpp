// The demo: the second goods program's parameters.  Station 02, which the
// stock library already keeps to the shop's location, works in the
// simplified mode; every other station gets the full menu.
#include <memory>
#include <string_view>

#include "framework/data/schema.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/dbf/table.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

constexpr std::string_view kSection = "[VDREMO]\r\n";
const char* const kKeys =
    "SIMPLIFICAT_02 = \"DA\"       // statia 02 (magazinul) lucreaza simplificat\r\n"
    "LOTM_PU = \"DA\"              // NU: fara preturi in fisa lotului, in regim simplificat\r\n";

// Parameters are read from the first section of a name, so the keys join
// the section another part may have begun.
std::string with_keys(std::string params) {
  if (size_t at = params.find(kSection); at != std::string::npos) return params.insert(at + kSection.size(), kKeys);
  return params + std::string(kSection) + kKeys;
}

dbf::Status fill(const std::string& dir, const Options&) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + vd::schema::stat().file, {true, false}, &t);
  xb::Value memo;
  if (s.ok()) s = t->go_top();
  if (s.ok()) s = t->get("DESCR", &memo);
  std::string text = memo.is_string() ? memo.str() : "";
  (void)vd::H_PUTSUBMEMO(text, vd::kParamSubmemo, with_keys(vd::H_GETSUBMEMO(text, vd::kParamSubmemo)));
  if (s.ok()) s = t->put("DESCR", xb::Value(text));
  if (t) {
    const dbf::Status c = t->close();
    if (s.ok()) s = c;
  }
  return s;
}

}  // namespace

DemoPart vdremo_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
