// hlp_salC: the definition object scripts hand to HLP_SAL.
#include <memory>

#include "platform/xbase/classes.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal {

namespace {

struct HlpSal : xb::Instance, std::enable_shared_from_this<HlpSal> {
  using Instance::Instance;
};

xb::Value or_nothing(const xb::Value& v) {
  return v.is_string() && pick::trim(v.str()).empty() ? xb::Value() : v;
}

// Init(kind, columns, title, key formula, active column): a kind other than
// "F" or "a" is "A"; columns that are no list become empty; empty texts
// become nothing and an empty column number 0.
xb::Value init(xb::Instance& self, xb::Args& a) {
  const xb::Value kind = a[1].deref();
  const std::string k = kind.is_string() ? kind.str() : std::string();
  *self.field("OTYPE") = xb::Value(k == "F" || k == "a" ? k : std::string("A"));
  *self.field("FLD_LIST") = a[2].deref().is_array() ? a[2].deref() : xb::Value::array();
  *self.field("TITLE") = or_nothing(a[3].deref());
  *self.field("KEYE") = or_nothing(a[4].deref());
  *self.field("NCOL") = a[5].deref().is_number() ? a[5].deref() : xb::Value::num(0);
  return xb::Value(xb::ObjectPtr(static_cast<HlpSal&>(self).shared_from_this()));
}

const xb::ClassPtr& hlp_sal_class() {
  static const xb::ClassPtr cls = xb::ClassDef::create("HLP_SALC")
                                      ->data("otype", xb::Value("a"))
                                      .data("title")
                                      .data("keyE")
                                      .data("ncol", xb::Value::num(0))
                                      .data("fld_list", xb::Value::array())
                                      .method("Init", init)
                                      .method("New", init)
                                      .shared();
  return cls;
}

}  // namespace

xb::Value new_hlp_sal_object() { return xb::Value(xb::ObjectPtr(std::make_shared<HlpSal>(hlp_sal_class()))); }

}  // namespace vd::sal
