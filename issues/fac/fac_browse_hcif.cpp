// F3 of the documents' browse and form: the company status of a firm
// client through the installation's general command "HCIF".
//
// The fiscal code is handed over only as the value of HCIF_CIF: nothing
// here builds script or command text out of it, so whatever the firm
// record holds cannot change what the command runs.
#include "framework/commands/gcmd.h"
#include "issues/fac/fac_browse.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/input/keys.h"

namespace vd::fac {

namespace {

using xb::Value;
using namespace ref::detail;

struct Client {
  std::string kind, code;
  Value date;
};

std::string var_text(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : "";
}

// Inside a record operation the buffer's client, else the current record's.
Client current_client() {
  if (rt().var("FAC_TIPBENEF") && rt().var("FAC_CODBENEF")) {
    const Value* d = rt().var("FAC_DATAFAC");
    return {var_text("FAC_TIPBENEF"), var_text("FAC_CODBENEF"), d ? d->deref() : Value()};
  }
  dbf::Table* t = table_of("fac");
  if (!t || t->eof() || t->bof()) return {};
  return {text_of(t, "TIPBENEF"), text_of(t, "CODBENEF"), field_of(t, "DATAFAC")};
}

void set_variable(const char* name, Value v) {
  if (!rt().var(name)) rt().make_public(name);
  rt().assign(name, std::move(v));
}

}  // namespace

bool FAC_HCIF() {
  const Client c = current_client();
  Partner firm;
  if (c.kind != "F" || rtrim(c.code).empty() || !VF_PART("F" + c.code, &firm)) {
    H_BEEPKEY();
    return false;
  }
  set_variable("HCIF_COD", Value(c.code));
  set_variable("HCIF_CIF", Value(firm.fiscal));
  set_variable("HCIF_DATA", c.date.is_date() ? c.date : Value(xb::Date()));
  std::string result;
  const bool ok = GCMD_EXEC("HCIF", "", result);
  set_variable("HCIF_COD", Value(""));
  set_variable("HCIF_CIF", Value(""));
  return ok;
}

}  // namespace vd::fac
