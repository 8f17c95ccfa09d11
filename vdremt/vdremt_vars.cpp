// VDREMT's run-wide named variables, its x-file kinds and the module state.
#include "program/variables.h"
#include "ui/form/block.h"
#include "vdremt/vdremt.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt::mainmod {

namespace {

using xb::Value;

// The tables VDREMT may reach by alias.
const char* const kAliases[] = {
    // framework and definitions
    "file", "fil0", "comp", "apl", "stat", "hlog", "gcmd", "col", "lst", "tmp", "doc", "prn", "pdf",
    "cmps", "cmpf", "cmpe", "tfl", "cf", "funi", "x2", "msta",
    // the goods database's catalogues and documents
    "firm", "per", "gest", "sect", "loc", "jud", "tari", "nomm", "grm", "vama", "csch", "tran", "fac",
    "lotm", "facr", "inc", "tdoc", "dict", "tjur", "cnts", "cont", "icm", "cexp", "facf", "furf",
    // external files
    "ext1", "ext2", "ext3", "ext4", "ext5", "ext6", "ext7", "ext8", "ext9",
    // the accounting database
    "c", "xstat", "xapl", "xcom", "aart", "acm", "ainr", "cart", "cbal", "cinr", "cm", "cnr1", "crt1",
    "tbal", "tfis"};

// One x-file kind: its prefix, the titles of its list and of one record, and the kinds it goes
// together with.
struct KindRow {
  const char* prefix;
  const char* list;
  const char* record;
  const char* together;  // ";"-separated, nullptr: slot 8 unset
};

// The order of these rows is the order of the X_FISIERE entries, which X_INDEX counts from 1.
// Prefixes starting with 'E' get two more variables in create_catalogue_variables.
const KindRow kKinds[] = {
    {"L_", "Perioade", "Perioada", nullptr},
    {"T1", "Jurnal cumparari", "Document cumparare", "L_;P_;P1;N_"},
    {"T2", "Jurnal vanzari", "Document vanzare", "L_;P_;P1;N_"},
    {"T3", "Arhiva jur.cumparari", "Document cumparare", "L_;T1;P_;P1;N_"},
    {"T4", "Arhiva jur.vanzari", "Document vanzare", "L_;T2;P_;P1;N_"},
    {"T5", "Stoc disp.client UE", "Client", nullptr},
    {"T6", "Facturi aditionale", "Factura", nullptr},
    {"T7", "Arhiva facturi adit.", "Factura", nullptr},
    {"C_", "", "", nullptr},
    {"C1", "Extras clienti", "Extras client", nullptr},
    {"C2", "", "", nullptr},
    {"F_", "", "", nullptr},
    {"F1", "Extras furnizori", "Extras furnizor", nullptr},
    {"F2", "", "", nullptr},
    {"N_", "Randuri D300 primare", "Rand primar decont", nullptr},
    {"N1", "", "", nullptr},
    {"N2", "", "", nullptr},
    {"P_", "Coloane jurnale TVA", "Coloana jurnal", nullptr},
    {"P1", "", "", nullptr},
    {"P6", "", "", "L_;T1;T2;T3;T4;T6;T7;P5"},
    {"S1", "Inventar", "", "L_;S1;S2"},
    {"S2", "Inventar faptic", "", "L_;S1;S2"},
    {"S3", "", "", "L_;N1"},
    {"S4", "", "", "L_;N1"},
    {"R1", "Raport de gestiune", "", "L_"},
    {"E2", "", "", nullptr},
    {"E3", "Declaratia 300-TVA", "Rand", "L_;T1;T2;P_;P1;N_"},
    {"E4", "Declaratia 390-VIES", "Inregistrare", nullptr},
    {"E5", "Declaratia 394", "Inregistrare", "L_;T1;T2;T3;T4;T6;T7;P5;N2"},
    {"E6", "Declaratia 392", "Inregistrare", nullptr},
    {"E7", "Declaratia 394", "Inregistrare", "L_;T1;T2;T3;T4;T6;T7;P5;N2"},
    {"E8", "Declaratia A4200", "Inregistrare", "L_"},
    {"E9", "Declaratia D318", "Inregistrare", "L_"},
    {"J_", "Notite", "Nota", nullptr},
};

// Splits on ';', keeping inner empty pieces. For example "L_;P_;P1;N_" gives
// {"L_","P_","P1","N_"}, "a;;b" gives {"a","","b"}, and a trailing ';' adds nothing. An empty text
// gives an empty array.
Value together_list(const char* text) {
  xb::Array out;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t semi = rest.find(';');
    out.push_back(Value(std::string(rest.substr(0, semi))));
    // With no ';' left, substr took the whole rest, so rest is emptied to end the loop.
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  }
  return Value::array(std::move(out));
}

void create_identity() {
  ::vd::program::create_identity(kProductName, kProgramVersion, "t");
  set_public("H_GRUPEUTIL", Value(""));
}

// For "E3" this creates FIL_E3, FIL_E3X, FIL_E3D and FIL_E3P; for "T1" only FIL_T1 and FIL_T1X.
// All of them start as a default Value.
void create_catalogue_variables() {
  ::vd::program::create_alias_variables(std::vector<std::string>(std::begin(kAliases), std::end(kAliases)));
  for (const KindRow& k : kKinds) {
    set_public(std::string("FIL_") + k.prefix, Value());
    set_public(std::string("FIL_") + k.prefix + "X", Value());
    if (k.prefix[0] == 'E') {
      set_public(std::string("FIL_") + k.prefix + "D", Value());
      set_public(std::string("FIL_") + k.prefix + "P", Value());
    }
  }
}

// Names start as "", dates as an empty xb::Date and PERIOADATEMP as logical false; the access test
// reads PERIOADATEMP only when it is logical.
void create_period_variables() {
  for (const char* name : {"PERIOADA", "NUMEPERIOADA", "TRIMESTRU", "SEMESTRU"}) set_public(name, Value(""));
  for (const char* name : {"DATAAPPL", "DATA_INC", "DATA_SF"}) set_public(name, Value(xb::Date{}));
  set_public("DATAAPPL0", Value());
  set_public("PERIOADATEMP", Value(false));
  set_public("NUMEPERTEMP", Value(""));
  set_public("H_FILE0", Value());
  set_public("H_FILE1", Value());
}

void create_script_variables() {
  for (const char* name : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA", "VERMFP_STARE", "VERMFP_SETARI",
                           "D394_SERIIMODEL", "T_PART394"})
    set_public(name, Value());
  set_public("T_DIF", Value::num(0));
  set_public("T_COR", Value::num(0));
  set_public("H_CAMPSUPL", Value(false));
  // The VAT journals compare with X_1 as a tolerance: a number from the start.
  set_public("X_1", Value::num(0));
  // X_2 to X_9 start as default Values; only X_1 is numeric.
  for (int i = 2; i <= 9; ++i) set_public("X_" + std::to_string(i), Value());
  set_public("NRFER", Value("  "));
  // X_INDEX 0 points at no entry of X_FISIERE, so no x-file counts as current until it is set to 1
  // or more.
  set_public("X_FISIERE", initial_kinds());
  set_public("X_INDEX", Value::num(0));
  set_public("X_FIL", Value::num(0));
  set_public("TDOC_MODE", Value(false));
  set_public("APELBAT", Value(false));
  set_public("X_CONFIGHS", Value(""));
}

}  // namespace

// Each kind becomes an 8-slot array: 1 the prefix, 2 the list title, 3 the record title, 4 a
// default Value, 5 the number 0, 6 and 7 default Values, 8 the together list. Each call builds a
// fresh array.
Value initial_kinds() {
  xb::Array kinds;
  for (const KindRow& k : kKinds) {
    xb::Array e{Value(k.prefix), Value(k.list), Value(k.record), Value(), Value::num(0), Value(), Value(),
                k.together ? together_list(k.together) : Value()};
    kinds.push_back(Value::array(std::move(e)));
  }
  return Value::array(std::move(kinds));
}

// A function-local static, built on first use and shared by every caller.
ProgramState& program() {
  static ProgramState s;
  return s;
}

// Assigns over the same object, so references taken from program() stay valid after a reset.
void reset_program() { program() = ProgramState{}; }

// Identity first, then catalogue, period and script variables; X_FISIERE is filled last, from
// initial_kinds.
void create_program_variables() {
  create_identity();
  create_catalogue_variables();
  create_period_variables();
  create_script_variables();
}

}  // namespace vd::vdremt::mainmod
