// Units of measure: the configuration of table um on the reference-table
// component.  A unit names its UN/ECE code, a key of the user file U5 when
// that file is installed.
#include "goods/catalog/umgrm_internal.h"
#include "goods/catalog/user_codes.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"

namespace vd::umgrm {

using namespace ref;
using namespace ref::detail;

namespace {

// Without the U5 file the code cannot be checked and is taken as typed.
std::string unece_rule(const std::string& v) {
  if (trim(v).empty() || !table_of("u5")) return "";
  const std::optional<bool> known = catalog_codes::exists("U5", v);
  return (known ? *known : note_related("u5", v)) ? "" : "Cod eronat";
}

// The code after eight blanks, as the listing's first column shows it.
std::function<xb::Value()> indented_code() {
  return [] { return xb::Value(std::string(8, ' ') + text_of(table_of("um"), "COD")); };
}

}  // namespace

RefTable um_table() {
  RefTable t;
  t.code = "UM";
  t.alias = "um";
  t.title = "Unitati de masura";
  t.entity = "UNITATE DE MASURA";
  t.entity_word = "Unitate de masura";
  t.exists_text = "Unitate de masura EXISTENTA !";
  t.also_open_catalogued = {"u5", "tfl"};
  t.form_rows = 8;
  t.form_cols = 48;
  FormItem code = key_item(1, 2, "Cod:", "COD", "@!");
  FormItem unece = checked(form_item(2, 2, "Cod UN/ECE:", "CODN", "@!"), rule_check(unece_rule),
                           catalog_codes::form_picker("U5", 10));
  unece.visit = true;
  t.form = {code, unece, name_item(3, 2, "Denumire:", "DENUM", "!" + std::string(29, 'X'))};
  Column unece_column = column("Cod UN/ECE", "CODN");
  unece_column.filter_help = catalog_codes::filter_help("U5");
  t.columns = {column("Cod", "COD", Filter::kCode, 1), unece_column,
               column("           Denumire           ", "DENUM", Filter::kName)};
  t.picker_columns = t.columns;
  t.print_columns = {print_column("Cod", "COD", 11, indented_code()), print_column("Num.", "CODN"),
                     print_column("Denumire", "DENUM", 30)};
  t.total_label = "        TOTAL:";
  t.delete_checks = {{"nomm", "Nomenclator marfuri", DeleteCheck::How::kScan, "UM", 0, "", "", "", ""}};
  t.view_key_word = "unitate de masura";
  t.picker_edits = true;
  t.delete_answer = "D";
  return t;
}

}  // namespace vd::umgrm
