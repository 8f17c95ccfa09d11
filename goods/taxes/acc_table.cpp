// The excise positions: a four-character position and its rate, kept as
// a three-character text that callers read as a number.
#include "goods/taxes/taxes_tables.h"
#include "reference/pattern/refconfig.h"

namespace vd::taxes {

using namespace ref;

// Describes the excise catalogue for the reference pattern, which drives the form, browse, pick
// list and print from it. Records are keyed by ACCPOZ in the acc work area.
RefTable acc_table() {
  RefTable t;
  t.code = "ACC";
  t.alias = "acc";
  t.key_field = "ACCPOZ";
  t.title = "Accize";
  t.entity = "ACCIZA";
  t.entity_word = "Acciza";
  t.exists_text = "Acciza EXISTENTA !";
  t.empty_key_text = "Pozitie vida !";
  t.form_rows = 8;
  t.form_cols = 74;
  // Form positions are row and column offsets inside the 8x74 form. The rate takes the picture
  // ###, three digits for the three-character ACC field. The % item at row 2, column 15 is a bare
  // label with no field.
  t.form = {form_item(0, 2, "Denumire:", "DENUM"), key_item(1, 2, "Pozitia:", "ACCPOZ", "@!"),
            form_item(2, 2, "Cota:", "ACC", "###"), form_item(2, 15, "%", "")};
  t.columns = {column("Pozitia", "ACCPOZ", Filter::kCode, 1),
               column("                          Denumire                          ", "DENUM", Filter::kName),
               column("Cota", "ACC", Filter::kCode)};
  t.picker_columns = {column("Pozitia", "ACCPOZ", Filter::kCode, 1),
                      column("                          Denumire                          ", "DENUM", Filter::kName),
                      column("Cota", "ACC", Filter::kCode)};
  t.picker_operations = false;
  // Names print at 60 characters, the full width of DENUM. Position and rate take their default
  // widths, and no total line is asked for.
  t.print_columns = {print_column("Pozitia", "ACCPOZ"), print_column("Denumire", "DENUM", 60),
                     print_column("Cota", "ACC")};
  t.print_total = false;
  t.delete_answer = "D";
  t.view_key_word = "acciza";
  return t;
}

}  // namespace vd::taxes
