// Helpers of the document types' browse, pickers and listings.
#include <algorithm>

#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc_ui_internal.h"
#include "framework/data/disk_status.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd::tdocui {

dbf::Table* types() { return acct::table("tdoc"); }
dbf::Table* journals() { return acct::table("tjur"); }

std::string field(std::string_view name) {
  dbf::Table* t = types();
  return t && !t->eof() ? acct::text(t, name) : std::string();
}

char model_letter() {
  const std::string m = field("MODEL");
  return m.empty() ? ' ' : m[0];
}

std::string journal_aplic() {
  dbf::Table* t = types();
  dbf::Table* j = journals();
  if (!t || !j || t->eof()) return "";
  const std::string code = acct::pad(field("NRJUR"), 5);
  acct::KeepPosition keep(j);
  (void)j->set_order(1);
  if (!j->seek(xb::Value(code), false).ok() || !j->found()) return "";
  for (; !j->eof() && acct::text(j, "NRJUR") == code; vd::nl::disk_ok(j->skip(1)))
    if (!j->deleted()) return acct::trim(acct::text(j, "APLIC"));
  return "";
}

bool journal_used() { return journal_aplic().find(application_code()) != std::string::npos; }



xb::Value call(std::string_view name, std::vector<xb::Value> args) {
  if (!registered(name)) return xb::Value();
  return rt().call(name, std::span<xb::Value>(args));
}

std::string record_key() {
  return acct::pad(field("NRJUR"), 5) + acct::pad(field("COD"), 5) + acct::pad(field("MODEL"), 1);
}

xb::Value text_column(const std::string& heading, std::function<std::string()> value, bool code_filter, int order) {
  const size_t width = heading.size();
  xb::Value shown = native_block([value, width](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(acct::pad(value(), width));
  });
  xb::Value filter = native_block([code_filter](xb::Runtime&, std::span<xb::Value> a) {
    if (a.size() < 2 || !a[1].is_string()) return xb::Value(true);
    if (code_filter) return xb::Value(H_FEQNE(a[0], a[1].str()));
    const std::string v = a[0].is_string() ? acct::upper(a[0].str()) : std::string();
    return xb::Value(H_FNAME(xb::Value(v), a[1].str()));
  });
  xb::Value help = code_filter ? filter_help_block(H_HCODE, "H_HCODE") : filter_help_block(H_HNAME, "H_HNAME");
  return H_NEWFCOLUMN(xb::Value(heading), shown, {}, {}, filter, {}, order > 0 ? xb::Value::num(order) : xb::Value(),
                      help);
}

xb::Value only_column(std::function<bool()> test) {
  xb::Value filter = native_block([test](xb::Runtime&, std::span<xb::Value>) { return xb::Value(test()); });
  return H_NEWFCOLUMN(xb::Value(" "), constant_block(xb::Value(" ")), {}, xb::Value("N"), filter, xb::Value("*"));
}

}  // namespace vd::tdocui
