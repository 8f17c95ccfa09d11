// Script adaptors of the spreadsheet export.
#include "output/view/xmlexp.h"

namespace vd {

namespace {

xb::Value s_H_EXPXLSXML(xb::Args& a) {
  std::string err;
  bool ok = false;
  if (a.count() < 5 || !a[1].is_string()) {
    err = "Erorare Parametrii!!! Cod Eroare:100";
    reset_xls_export();
  } else {
    ok = H_EXPXLSXML(a[1].str(), a[2], a[3], a[4], err, a[6]);
  }
  a.set_ref(5, xb::Value(err));
  return xb::Value(ok);
}

xb::Value s_H_DBF2XLSXML(xb::Args& a) {
  std::string err;
  bool ok = false;
  if (a.count() < 4) err = "Cod:1.Erorare parametrii!";
  else ok = H_DBF2XLSXML(a[1], a[2], a[3], err, a[5]);
  a.set_ref(4, xb::Value(err));
  return xb::Value(ok);
}

const xb::FunctionEntry kFunctions[] = {
    {"H_EXPXLSXML", s_H_EXPXLSXML},
    {"H_DBF2XLSXML", s_H_DBF2XLSXML},
};

}  // namespace

XB_REGISTRATION void register_xmlexport_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
