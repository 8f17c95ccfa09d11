// The code lists the goods programs look up: U3 customs tariff codes (NC)
// with their fiscal-risk marks, U4 public-procurement codes (CPV) and U5
// UN/ECE units of measure.  Each keeps the name as typed in the field
// ending "A21" and a capitals copy (U3M, U4A2, U5A2) that the name columns
// search by "contains".
//
// Windows of each: file 01 the list, file 02 the default pick list ("H",
// returning the code), record 01 (view, edit, add, delete), list 01.
#include "platform/xbase/text.h"
#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

namespace {

using xb::Value;

// The plain list is file window "01", with no type letters and no operations.
Def list_window(const char* name) { return {.ord = '2', .nr = "01", .name = name}; }
// The pick list is file window "02" of type "H"; its only operation is the code field handed back
// to the caller, for example "U3A1".
Def pick_window(const char* name, const char* key) { return {.ord = '2', .nr = "02", .name = name, .tipf = "H", .oper = {key}}; }
// The record window's letters "VMAS" match the view, edit, add and delete operations named above.
Def record_window(const char* name) { return {.ord = '3', .nr = "01", .name = name, .tipf = "VMAS"}; }

// The capitals copy a name column searches.
Field search_copy(const std::string& code, const std::string& of, int width) {
  // The copy is type 'T' with a single formula under any condition; search_copy("U3M", "U3A21",
  // 100) gives "UPPER(U3A21)". It has no window or list flags, so it is never shown. Every caller
  // passes the same width as the name it copies, so the capitals copy never truncates the name.
  return {.code = code, .name = "Denumire pentru cautare", .type = 'T', .width = width, .calc = {{"", "UPPER(" + of + ")"}}};
}

Field name_field(const std::string& code, int width) {
  // "XX" flags both file windows, "M" the record window, and "X" the list.
  return {.code = code, .name = "Denumire", .type = 'T', .width = width, .ff = "XX", .tf = "Denumire",
          .fg = "M", .tg = "Denumire", .ll = "X", .tl = {"Denumire"}};
}

// A risk mark: "D" the code is at fiscal risk, "N" not.
Field risk_field(const std::string& code, const char* name, const char* title, const char* label) {
  // The validation is appended as ".AND. U3A11 $ \"DN\"" for U3A11, so only D or N passes; a new
  // record starts at "N".
  return {.code = code, .name = name, .type = 'C', .width = 1, .ff = "X", .tf = title, .fg = "M", .tg = label,
          .ll = "X", .tl = {title}, .fval = ".AND. " + code + " $ \"DN\"", .fini = "\"N\""};
}

}  // namespace

Kind u3_kind() {
  Kind k{.prefix = "U3", .user = "Coduri tarifare NC", .singular = "Cod tarifar NC"};
  // Fields stay in code order. U3A1 refuses an empty code, and U3A3 refers to u5, so its values
  // are UN/ECE codes; the records use "LTR", "H87" and "MTR", all of which are among U5's rows.
  k.fields = {
      {.code = "U3A1", .name = "Cod NC", .type = 'C', .width = 12, .ff = "XX", .tf = "Cod NC", .fg = "M",
       .tg = "Cod NC", .ll = "X", .tl = {"Cod NC"}, .fval = ".AND. !EMPTY(U3A1)"},
      risk_field("U3A11", "Risc fiscal e-Factura", "eF", "Risc e-Factura"),
      risk_field("U3A12", "Risc fiscal e-Transport", "eT", "Risc e-Transport"),
      name_field("U3A21", 100),
      {.code = "U3A3", .name = "Unitate de masura suplimentara", .type = 'C', .width = 3, .ff = "X", .tf = "UMs",
       .fg = "M", .tg = "UM suplimentara", .ll = "X", .tl = {"UM", "supl."}, .fisn = "u5"},
      search_copy("U3M", "U3A21", 100),
  };
  // The first index is the key (code column SU3A1); the second sorts by the capitals copy SU3M.
  k.indexes = {{"U3", "SU3A1"}, {"U3M", "SU3M"}};
  // List 01 keeps only codes with either risk mark at "D"; its operation is a quoted title text.
  k.defs = {list_window("Coduri tarifare NC"), pick_window("Coduri tarifare NC", "U3A1"),
            record_window("Cod tarifar NC"),
            {.ord = '5', .nr = "01", .name = "Coduri NC cu risc fiscal", .tipl = "L",
             .oper = {"\" - Coduri tarifare cu risc fiscal ridicat\""}, .filt = "U3A11 = \"D\" .OR. U3A12 = \"D\""}};
  return k;
}

Kind u4_kind() {
  Kind k{.prefix = "U4", .user = "Coduri CPV", .singular = "Cod CPV"};
  // U4A2 precedes U4A21 because fields are kept in code order, even though the copy is computed
  // from U4A21.
  k.fields = {
      {.code = "U4A1", .name = "Cod CPV", .type = 'C', .width = 12, .ff = "XX", .tf = "Cod CPV", .fg = "M",
       .tg = "Cod CPV", .ll = "X", .tl = {"Cod CPV"}, .fval = ".AND. !EMPTY(U4A1)"},
      search_copy("U4A2", "U4A21", 100),
      name_field("U4A21", 100),
  };
  // U4 is the key on the code, and U4N orders by the capitals copy of the name.
  k.indexes = {{"U4", "SU4A1"}, {"U4N", "SU4A2"}};
  k.defs = {list_window("Coduri CPV"), pick_window("Coduri CPV", "U4A1"), record_window("Cod CPV"),
            {.ord = '5', .nr = "01", .name = "Lista codurilor CPV", .tipl = "L"}};
  return k;
}

Kind u5_kind() {
  Kind k{.prefix = "U5", .user = "Unitati de masura UN/ECE", .singular = "Unitate de masura UN/ECE"};
  // The code is three characters wide, matching U5 codes such as "KGM" and "MTR".
  k.fields = {
      {.code = "U5A1", .name = "Cod UN/ECE", .type = 'C', .width = 3, .ff = "XX", .tf = "Cod", .fg = "M",
       .tg = "Cod UN/ECE", .ll = "X", .tl = {"Cod"}, .fval = ".AND. !EMPTY(U5A1)"},
      search_copy("U5A2", "U5A21", 60),
      name_field("U5A21", 60),
      {.code = "U5A3", .name = "Simbol", .type = 'C', .width = 10, .ff = "XX", .tf = "Simbol", .fg = "M",
       .tg = "Simbol", .ll = "X", .tl = {"Simbol"}},
  };
  // U5 is the key on the code, and U5N orders by the capitals name.
  k.indexes = {{"U5", "SU5A1"}, {"U5N", "SU5A2"}};
  k.defs = {list_window("Unitati de masura UN/ECE"), pick_window("Unitati de masura UN/ECE", "U5A1"),
            record_window("Unitate de masura UN/ECE"),
            {.ord = '5', .nr = "01", .name = "Lista unitatilor de masura", .tipl = "L"}};
  return k;
}

// U3 builds its records itself instead of calling named_codes, because each row also carries two
// risk marks and an optional unit.
std::vector<Record> u3_records() {
  struct Row {
    const char *code, *invoice_risk, *transport_risk, *name, *unit;
  };
  // clang-format off
  const Row rows[] = {
      {"09012100", "N", "N", "Cafea prajita, nedecafeinizata", ""},
      {"10063098", "N", "D", "Orez semialbit sau albit, cu bob lung", ""},
      {"11010015", "N", "D", "Faina de grau comun si de alac", ""},
      {"15121191", "N", "D", "Ulei de floarea-soarelui, rafinat, pentru consum alimentar", "LTR"},
      {"16041421", "N", "N", "Preparate si conserve de ton, in ulei vegetal", ""},
      {"17019910", "N", "D", "Zahar alb", ""},
      {"18063210", "N", "N", "Ciocolata cu lapte, neumpluta, in tablete sau batoane", ""},
      {"19021990", "N", "N", "Paste fainoase nefierte, neumplute, fara oua", ""},
      {"19053199", "N", "N", "Biscuiti dulci, cu un continut de grasimi din lapte sub 8 %", ""},
      {"20091200", "N", "N", "Suc de portocale, nefermentat, necongelat, cu valoare Brix de maximum 20", "LTR"},
      {"22011011", "N", "N", "Ape minerale naturale, negazoase", "LTR"},
      {"22019000", "N", "N", "Alte ape, fara adaos de zahar sau de alti indulcitori, nearomatizate", "LTR"},
      {"22021000", "N", "N", "Ape, inclusiv ape minerale si ape gazeificate, cu adaos de zahar, aromatizate", "LTR"},
      {"22030001", "D", "D", "Bere din malt, in sticle de maximum 10 l", "LTR"},
      {"22030009", "D", "D", "Bere din malt, in alte recipiente de maximum 10 l", "LTR"},
      {"22042110", "D", "D", "Vinuri cu denumire de origine protejata, in recipiente de maximum 2 l", "LTR"},
      {"34022090", "N", "N", "Preparate pentru spalat, conditionate pentru vanzarea cu amanuntul", ""},
      {"39232100", "N", "N", "Saci si pungi din polimeri ai etilenei", ""},
      {"48025620", "N", "N", "Hartie format A4, alba, de 40-150 g/m2", ""},
      {"48181010", "N", "N", "Hartie igienica, cu greutate pe strat de maximum 25 g/m2", ""},
      {"48202000", "N", "N", "Caiete scolare", ""},
      {"85061018", "N", "N", "Pile si baterii de pile alcaline cu dioxid de mangan", "H87"},
      {"85395000", "N", "N", "Lampi si tuburi cu diode emitatoare de lumina (LED)", "H87"},
      {"85444993", "N", "N", "Conductori electrici pentru tensiuni de maximum 1 000 V, neizolati cu mase plastice", "MTR"},
      {"96081010", "N", "N", "Pixuri cu bila, cu cerneala lichida", "H87"},
  };
  // clang-format on
  std::vector<Record> out;
  for (const Row& r : rows) {
    // SU3M is computed here with upper_ascii, giving the same text the UPPER formula of U3M would.
    // Rows with no supplementary unit store an empty SU3A3, and NB_UPD starts at 0.
    out.push_back({{"SU3A1", Value(r.code)}, {"SU3A11", Value(r.invoice_risk)}, {"SU3A12", Value(r.transport_risk)},
                   {"SU3A21", Value(r.name)}, {"SU3A3", Value(r.unit)}, {"SU3M", Value(xb::text::upper_ascii(r.name))},
                   {"NB_UPD", Value::num(0)}});
  }
  return out;
}

namespace {

// Code, name: the capitals copy follows the name.  names: the table's
// code, capitals copy, name and (when symbols are given) symbol columns.
std::vector<Record> named_codes(const std::vector<const char*>& names,
                                const std::vector<std::pair<const char*, const char*>>& rows,
                                const std::vector<const char*>& symbols = {}) {
  // Precondition: names holds at least three column names, which are indexed without a check.
  std::vector<Record> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    // For example, {"KGM", "Kilogram"} with U5's names gives SU5A1 "KGM", SU5A2 "KILOGRAM" and
    // SU5A21 "Kilogram".
    out.push_back({{names[0], Value(rows[i].first)}, {names[1], Value(xb::text::upper_ascii(rows[i].second))},
                   {names[2], Value(rows[i].second)},
                   {"NB_UPD", Value::num(0)}});
    // A symbol is appended only when one exists at the same index and a fourth column is named. U4
    // passes neither, so its records have no symbol. U5 passes 13 symbols for its 13 rows, so
    // "KGM" gets "kg".
    if (i < symbols.size() && names.size() > 3) out.back().push_back({names[3], Value(symbols[i])});
  }
  return out;
}

}  // namespace

// Only three column names are passed, so no symbol column is written.
std::vector<Record> u4_records() {
  // clang-format off
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"15241400-6", "Conserve de ton"},
      {"15411200-6", "Ulei de gatit"},
      {"15612100-5", "Faina de grau"},
      {"15614000-5", "Orez prelucrat"},
      {"15821200-1", "Biscuiti dulci"},
      {"15831000-2", "Zahar"},
      {"15842100-1", "Ciocolata"},
      {"15850000-1", "Paste fainoase"},
      {"15861000-1", "Cafea"},
      {"15321100-4", "Suc de portocale"},
      {"15931100-6", "Vin nespumos"},
      {"15961000-2", "Bere"},
      {"15981000-8", "Apa minerala"},
      {"19640000-4", "Saci si pungi de gunoi din polietilena"},
      {"22832000-6", "Caiete de exercitii"},
      {"30192121-5", "Pixuri cu bila"},
      {"30197630-1", "Hartie de imprimanta"},
      {"31411000-0", "Baterii alcaline"},
      {"31531000-7", "Becuri"},
      {"33761000-2", "Hartie igienica"},
      {"39831200-8", "Detergenti"},
      {"45310000-3", "Lucrari de instalatii electrice"},
      {"60100000-9", "Servicii de transport rutier"},
      {"71318000-0", "Servicii de consultanta in inginerie"},
      {"80500000-9", "Servicii de formare"},
  };
  // clang-format on
  return named_codes({"SU4A1", "SU4A2", "SU4A21"}, rows);
}

// Symbols follow the rows' order one to one; reordering either list without the other mismatches
// units and symbols.
std::vector<Record> u5_records() {
  // clang-format off
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"BX", "Cutie"}, {"C62", "Unu (bucata)"}, {"H87", "Bucata"}, {"HUR", "Ora"}, {"KGM", "Kilogram"},
      {"KWH", "Kilowatt-ora"}, {"LTR", "Litru"}, {"MTK", "Metru patrat"}, {"MTQ", "Metru cub"}, {"MTR", "Metru"},
      {"PR", "Pereche"}, {"SET", "Set"}, {"TNE", "Tona metrica"},
  };
  // clang-format on
  return named_codes({"SU5A1", "SU5A2", "SU5A21", "SU5A3"}, rows, {"cutie", "buc", "buc", "h", "kg", "kWh", "l", "m2", "m3", "m", "per", "set", "t"});
}

}  // namespace vdinit::uf
