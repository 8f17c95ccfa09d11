// The notes J_ ("Note" / "Nota"): a number, a date, a title and a memo
// text, with a few notes of the working month; and the dictionary terms
// the demo's user files name (range types of X2, fuels of N5).
#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

namespace {

using xb::Value;

// Keeps the year and month of month and replaces the day, so day 19 with any date of a March gives
// March 19 of that year. The notes use days 2 to 19, which exist in every month.
xb::Date day_of(xb::Date month, int day) {
  int y, m, d;
  month.to_ymd(y, m, d);
  return xb::Date::from_ymd(y, m, day);
}

// Unlike the tax catalogue's term, LUNG is the code's own length ("MOT" gives 3, "FC" gives 2),
// UPPER is true and NB_UPD starts at 0.
Record term(const char* rubric, const char* code, const char* name, const char* order) {
  return {{"RUB", Value(rubric)}, {"TERM", Value(code)},  {"LUNG", Value::num(double(std::string(code).size()))},
          {"UPPER", Value(true)}, {"TIP", Value("Mt")},   {"DEN", Value(name)},
          {"ORD", Value(order)},  {"REZ", Value(false)},  {"NB_UPD", Value::num(0)}};
}

}  // namespace

Kind j_kind() {
  // J_O is a memo field whose decimals value of 10 is its window's height. J_02B is initialised to
  // DATE(), and J_02C has no list flags.
  Kind k{.prefix = "J_", .user = "Note", .singular = "Nota"};
  // clang-format off
  // The fields the programs write notes into themselves (an update keeps
  // its log here): number, date, kind, title and text.
  k.fields = {
      {.code = "J_02A", .name = "Numar nota", .type = 'C', .width = 6, .ff = "XX", .tf = "Numar", .fg = "M",
       .tg = "Numar", .ll = "X", .tl = {"Numar"}, .fval = ".AND. !EMPTY(J_02A)"},
      {.code = "J_02B", .name = "Data", .type = 'D', .width = 10, .ff = "XX", .tf = "Data", .fg = "M",
       .tg = "Data", .ll = "X", .tl = {"Data"}, .fini = "DATE()"},
      {.code = "J_02C", .name = "Tip nota", .type = 'C', .width = 3, .ff = "X", .tf = "Tip", .fg = "M",
       .tg = "Tip"},
      {.code = "J_A1", .name = "Titlu", .type = 'T', .width = 50, .ff = "XX", .tf = "Titlu", .fg = "M",
       .tg = "Titlu", .ll = "X", .tl = {"Titlu"}},
      {.code = "J_O", .name = "Text", .type = 'M', .width = 78, .decimals = 10, .fg = "M", .tg = "Text",
       .ll = "X", .tl = {"Text"}},
  };
  // The key is the note number; J_D orders by DTOS of the date followed by the number, so notes of
  // the same day sort by number.
  k.indexes = {{"J_", "SJ_02A"}, {"J_D", "DTOS(SJ_02B)+SJ_02A"}};
  // The pick window "02" hands back J_02A, the note number.
  k.defs = {
      {.ord = '2', .nr = "01", .name = "Note"},
      {.ord = '2', .nr = "02", .name = "Note", .tipf = "H", .oper = {"J_02A"}},
      {.ord = '3', .nr = "01", .name = "Nota", .tipf = "VMAS"},
      {.ord = '5', .nr = "01", .name = "Lista notelor", .tipl = "L", .oper = {"\" - Note\""}},
  };
  // clang-format on
  return k;
}

// Every note falls within the working month passed in. Texts break lines with CR LF, and the kind
// column SJ_02C is left unset.
std::vector<Record> j_records(xb::Date month) {
  struct Note {
    const char* number;
    int day;
    const char* title;
    const char* text;
  };
  // clang-format off
  const Note notes[] = {
      {"000001", 2, "Inventar la sfirsitul lunii",
       "Inventarul gestiunilor se face in ultima zi lucratoare a lunii.\r\n"
       "Comisia: Popescu Ion, Ionescu Maria.\r\n"
       "Listele de inventar se predau contabilitatii a doua zi."},
      {"000002", 5, "Revizie tehnica B-202-ALF",
       "Autoutilitara B-202-ALF are revizia programata la service.\r\n"
       "Foile de parcurs din acea zi nu vor cuprinde livrari."},
      {"000003", 12, "Preturi noi la bauturi",
       "Furnizorul BETA IMPEX SA a anuntat preturi noi la bere si vin\r\n"
       "de la inceputul lunii viitoare. De actualizat nomenclatorul."},
      {"000004", 19, "Declaratii fiscale",
       "Termen de depunere a declaratiilor lunare: ziua 25 a lunii urmatoare."},
  };
  // clang-format on
  std::vector<Record> out;
  // Each note's day number becomes a full date of the given month through day_of.
  for (const Note& n : notes)
    out.push_back({{"SJ_02A", Value(n.number)}, {"SJ_02B", Value(day_of(month, n.day))}, {"SJ_A1", Value(n.title)},
                   {"SJ_O", Value(n.text)}, {"NB_UPD", Value::num(0)}});
  return out;
}

std::vector<Record> dictionary_terms() {
  // ORD restarts at "001" in each rubric; "Tip plaja" and "Tip combust" are the rubrics the X2 and
  // N5 fields name.
  return {term("Tip plaja", "FC", "Facturi cu numar de regim special", "001"),
          term("Tip plaja", "FA", "Facturi fara numar de regim special", "002"),
          term("Tip plaja", "FB", "Bonuri fiscale si chitante", "003"),
          term("Tip combust", "MOT", "Motorina", "001"),
          term("Tip combust", "BEN", "Benzina", "002"),
          term("Tip combust", "GPL", "Gaz petrolier lichefiat", "003"),
          term("Tip combust", "ELE", "Energie electrica", "004")};
}

}  // namespace vdinit::uf
