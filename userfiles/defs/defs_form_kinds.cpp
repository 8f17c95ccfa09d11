// The rows of the definition form for each kind.
#include <memory>

#include "platform/xbase/text.h"
#include "userfiles/defs/defs_form.h"

namespace vd::defs {

namespace {

constexpr int kFormulaShown = 60;

// The filter value formula can be entered only while a filter field is given.
bool filter_set() { return !xb::text::trim(text_of("FILC")).empty(); }

// Blanks a buffer text by filling it with width spaces.
void set_text(const char* field, size_t width) { rt().assign(var_name(field), xb::Value(std::string(width, ' '))); }

// The filter field: a field of the file; emptied, it empties its value.
std::string filter_field_check(const std::string& v) {
  // Emptying the filter field blanks its 100-character value formula, so no stale value is left
  // without a field.
  if (xb::text::trim(v).empty()) set_text("FILV", 100);
  return filter_field_error(v);
}

// The filter field and its value formula at (row, col) and the row under it.
void filter_rows(FormRows& f, int row, const std::string& field_label, const std::string& value_label, int input_col,
                 int value_col) {
  // Uses two rows: the field with an "=" after its 6-character input, and the value formula under
  // it.
  f.say(row, 1, field_label);
  f.input(row, input_col, "FILC", "@!", filter_field_check);
  f.say(row, input_col + 7, "=");
  f.say(row + 1, 1, value_label);
  f.formula(row + 1, value_col, "FILV", kFormulaShown, "cfa", filter_set);
}

// Seven rows: the heading, the OPER1 file formula, the OPER2-OPER5 record formulas, and the OPER6
// file formula after them. OPER2 shares its row with the "-articol:" label.
int formula_block(FormRows& f, int row) {
  f.say(row, 1, "Formule");
  f.say(row + 1, 1, "-fisier :");
  f.formula(row + 1, 11, "OPER1", kFormulaShown, "cfa");
  f.say(row + 2, 1, "-articol:");
  for (int i = 2; i <= 5; ++i) f.formula(row + i, 11, "OPER" + std::to_string(i), kFormulaShown, "cfa");
  f.say(row + 6, 1, "-fisier :");
  f.formula(row + 6, 11, "OPER6", kFormulaShown, "cfa");
  return row + 7;
}

}  // namespace

// The blank kind has only one action formula.
int start_end_rows(FormRows& f, int row) {
  f.say(row, 1, "Actiune:");
  f.formula(row, 10, "OPER1", kFormulaShown, "cfa");
  return row + 1;
}

// The filter heading and its two rows take 3 rows. A non-initial operation adds the letters and
// four explanation lines, 5 rows more. For example, starting at row 3, an initial operation puts
// its filter on rows 3-5 and its formulas on 6-12, and returns 13.
int operation_rows(FormRows& f, int row, bool initial) {
  f.say(row, 1, "Filtru tip cimp");
  filter_rows(f, row + 1, " cimp   :", " valoare:", 11, 11);
  row += 3;
  if (!initial) {
    f.say(row, 1, "Operatii:");
    f.letters(row, 11, "TIPF", "", [](const std::string& v) { return operation_letters_error(v); },
              {"R  - numai citire (fara rescriere)", "F  - numai pe fisier", "A  - numai pe articol",
               "D  - implicit Da", "N  - implicit Nu", "-  - fara confirmare"});
    f.say(row + 1, 1, "Explic. :");
    for (int i = 1; i <= 4; ++i) f.input(row + i, 11, "EXPL" + std::to_string(i), "");
    row += 5;
  }
  return formula_block(f, row);
}

// Choosing the blank (file) window kind blanks OPER1, and the returned-key formula can be entered
// only when the kind starts with H or h.
int file_window_rows(FormRows& f, int row) {
  filter_rows(f, row, "Filtru cimp    :", "       valoare :", 18, 18);
  f.say(row + 2, 1, "Tip fereastra  :");
  f.letters(row + 2, 18, "TIPF", "X",
            [](const std::string& v) {
              const std::string e = file_window_kind_error(v);
              if (e.empty() && xb::text::trim(v).empty()) set_text("OPER1", 100);
              return e;
            },
            {"   - fereastra de fisier", "H  - fereastra de ajutor principala", "h  - fereastra ajutor de ajutor secundara"});
  f.say(row + 3, 1, "Coloana inceput:");
  f.input(row + 3, 18, "NFLUT", "9");
  f.say(row + 4, 1, "Cheie returnata:");
  f.formula(row + 4, 18, "OPER1", kFormulaShown, "cfa", [] {
    const std::string k = text_of("TIPF");
    return !k.empty() && (k[0] == 'H' || k[0] == 'h');
  });
  return row + 5;
}

// The field filter takes rows row and row+1, with its value formula at column 10 instead of 18.
int record_window_rows(FormRows& f, int row) {
  filter_rows(f, row, "Filtru: cimp   :", "valoare:", 18, 10);
  f.say(row + 2, 1, "Cheie ciclare  :");
  f.formula(row + 2, 18, "FILT", kFormulaShown, "ctfa");
  f.say(row + 3, 1, "Operatii:");
  f.letters(row + 3, 11, "TIPF", "", [](const std::string& v) { return record_letters_error(v); },
            {"V  - Vizualizare", "M  - Modificare", "N  - Modificare (supervizor)", "m  - Modificare in ciclu",
             "A  - Adaugare", "a  - Adaugare in ciclu", "#  - Fara confirmare (adaugare, modificare)", "S  - Stergere"});
  f.say(row + 4, 1, "Coloane :");
  f.input(row + 4, 11, "TIPL", "X", [](const std::string& v) { return layout_error(v); });
  f.say(row + 5, 1, "Actiune :");
  f.formula(row + 5, 11, "OPER1", kFormulaShown, "ctfa");
  return row + 6;
}

// The header is a ';'-separated list of formulas, each of which must compile. The kind input sits
// just after the prompt, whose length changes with document mode.
int list_rows(FormRows& f, int row) {
  f.say(row, 1, "Antet:");
  f.input(row, 8, "OPER1", "@S" + std::to_string(kFormulaShown), [](const std::string& v) { return header_error(v); });
  const std::string prompt = std::string("Lista, Centralizator, Extras, eXcel/openoffice") +
                             (document_mode() ? ", Document" : "") + " sau Programat:";
  f.say(row + 1, 1, prompt);
  // A new kind of list starts again with no cards across.
  auto previous = std::make_shared<std::string>(text_of("TIPL"));
  const int kind_col = 2 + static_cast<int>(prompt.size());
  f.input(row + 1, kind_col, "TIPL", "!", [previous](const std::string& v) {
    const std::string e = list_kind_error(v, text_of("DENUM"));
    if (e.empty() && v != *previous) rt().assign(var_name("NFLUT"), xb::Value::num(0, 2, 0));
    if (e.empty()) *previous = v;
    return e;
  });
  f.say(row + 2, 1, "Numar extrase pe orizontala:");
  // Cards across can be entered only for the E kind.
  f.input(row + 2, 30, "NFLUT", "99", {}, {}, [] { return xb::text::trim(text_of("TIPL")) == "E"; });
  f.say(row + 3, 1, "Densitate (8/6 Lpi, necompletat=6 Lpi):");
  f.input(row + 3, 41, "OPER2", "X", [](const std::string& v) { return density_error(v); });
  filter_rows(f, row + 4, "Filtru: cimp   :", "        valoare:", 18, 18);
  f.say(row + 6, 1, "Filtru expresie:");
  f.formula(row + 6, 18, "FILT", kFormulaShown, "cfa");
  f.say(row + 7, 34, "Grupa1  Grupa2  Grupa3");
  f.say(row + 8, 1, "Criteriu grupare  (cimpul)    :");
  f.say(row + 9, 1, "Salt pagina dupa grupa ? [D,N]:");
  // Groups sit at columns 34, 42 and 50 under their headings. The page-break flag must be D or N
  // even when its group field is blank, since page_break_error refuses a blank.
  for (int i = 1; i <= 3; ++i) {
    const int col = 34 + (i - 1) * 8;
    f.input(row + 8, col, "GR" + std::to_string(i), "@!", [](const std::string& v) { return group_field_error(v); });
    f.input(row + 9, col, "FF" + std::to_string(i), "!", [](const std::string& v) { return page_break_error(v); });
  }
  return row + 10;
}

// Four rows: the export kind, the two field-filter rows and the filter expression.
int export_rows(FormRows& f, int row) {
  f.say(row, 1, "Tip export ? [Articol, Cimp]:");
  f.input(row, 31, "TIPL", "!", [](const std::string& v) { return export_kind_error(v, text_of("DENUM")); });
  filter_rows(f, row + 1, "Filtru: cimp   :", "        valoare:", 18, 18);
  f.say(row + 3, 1, "Filtru expresie:");
  f.formula(row + 3, 18, "FILT", kFormulaShown, "cfa");
  return row + 4;
}

// NCOL and LAT come from the buffer, as 0 when missing or not numbers, and are formatted for the
// kind as the browse formats them.
int count_rows(FormRows& f, int row) {
  const std::string ord = text_of("ORD");
  const char kind = ord.empty() ? ' ' : ord[0];
  const xb::Value* n = nl::var(var_name("NCOL"));
  const xb::Value* w = nl::var(var_name("LAT"));
  const int ncol = n && n->deref().is_number() ? static_cast<int>(n->deref().n()) : 0;
  const int lat = w && w->deref().is_number() ? static_cast<int>(w->deref().n()) : 0;
  f.say(row, 1, "Numar cimpuri: " + TFL_AFNCOL(kind, ncol));
  f.say(row, 30, "Latime: " + TFL_AFLAT(kind, lat));
  return row + 1;
}

}  // namespace vd::defs
