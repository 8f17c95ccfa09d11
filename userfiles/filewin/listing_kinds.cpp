// The kinds of listing that hand the records to someone else: the document
// printer of the document types, the spreadsheet file and the general
// command of a programmed list.
#include <filesystem>

#include "framework/commands/gcmd.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib_util.h"
#include "framework/session/prompts.h"
#include "framework/session/xparam.h"
#include "userfiles/filewin/listing.h"

namespace vd::filewin {

namespace {

using xb::Value;

std::string blanks_to_underscores(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

// The work-table letter of the document printer; nullopt when the
// parameters cannot be read.
std::optional<std::string> work_table_letter() {
  xb::Array pairs;
  if (!XPARAM_SCT(kParamSubmemo, "TIPURI_DOCUMENTE", pairs)) return std::nullopt;
  Value v;
  if (XPARAM_GV(pairs, "MANEVRA", v) && v.is_string() && !xb::text::trim(v.str()).empty())
    return xb::text::trim(v.str());
  return std::string("M");
}

}  // namespace

void print_document(const sal::Definition& d) {
  if (!truthy(nl::var("TDOC_MODE") ? *nl::var("TDOC_MODE") : Value())) return;
  std::string journal;
  if (!SAL_CODJRN(journal)) return;
  const std::optional<std::string> letter = work_table_letter();
  if (!letter) return;
  const std::string own = xb::text::padr(prefix() + d.number, 5) + "A";
  const char density = d.oper[1].empty() ? ' ' : d.oper[1][0];
  const Value lpi = std::isdigit(static_cast<unsigned char>(density)) ? Value::num(density - '0') : Value();
  // The reports program alone has the document printer.
  (void)call_named("TDOC_PDHM2", {Value(xb::text::padr(journal, 5) + own), Value(blanks_to_underscores(own)), Value(*letter), lpi});
}

void print_sheet(const sal::Definition& d) {
  const std::string p = prefix();
  const int entry = catalog_entry(nl::lower(p) + "x");
  if (entry == 0) {
    prompt::error(p + "x -nedefinit in Catalogul fisierelor!", 0.0);
    return;
  }
  const std::string file = catalog_file_name(entry) + ".XML";
  // The export run writes it, with the headers and totals of every export.
  (void)call_named("OPEXPORTSEL", {Value(""), Value(), Value::num(0), Value("XLSXML"), Value(), Value(d.number)});
  if (!std::filesystem::exists(file)) return;
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_1", Value(file));
  std::string result;
  (void)GCMD_EXEC("RUND", "", result);
}

bool print_programmed(const sal::Definition& d) {
  if (catalog_entry("gcmd") == 0) {
    prompt::error("Comenzi generale nedefinite !", 0.0);
    return true;
  }
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("NRLIST", Value(d.number));
  std::string result;
  return GCMD_EXEC(blanks_to_underscores(xb::text::padr(prefix() + "L" + d.number, 5)), "", result);
}

}  // namespace vd::filewin
