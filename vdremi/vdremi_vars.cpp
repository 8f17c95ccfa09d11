// The run-wide named variables VDREMI creates before the framework start,
// the module state, and the late-bound calls into modules that come later.
#include <algorithm>

#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"
#include "vdremi/variant.h"
#include "program/variables.h"
#include "ui/form/block.h"

namespace vd::vdremi {

namespace {

using xb::Value;

// The tables, folders and devices VDREMI may reach by alias.  The start
// fills the FIL_ variable of each one the catalogue defines; an alias the
// catalogue adds beyond these gets its variable from the start itself.
const char* const kAliases[] = {
    // framework
    "file", "fil0", "comp", "apl", "stat", "hlog", "gcmd", "col", "lst", "tmp", "doc", "img", "anx",
    "prn", "jrn", "prts", "paps", "pdf", "scat", "spro", "arch", "ext1", "ext2", "ext3", "ext4",
    "ext9", "frm",
    // reference data and partners
    "dict", "loc", "jud", "tari", "gest", "sect", "firm", "per", "tel", "csch", "cf", "funi",
    // goods catalogues
    "nomm", "grm", "um", "vama", "icm", "acc", "furn", "clie",
    // documents, journals and accounting
    "tdoc", "tjur", "cexp", "cexp1", "cnts", "x2", "msta", "dcm", "reg", "plic",
    // receipts, issues, payments and cards
    "tran", "lotm", "fac", "facr", "inc", "furf", "facf", "lotf",
    // user-defined data files and their definitions
    "tfl", "cmps", "cmpf", "cmpe", "q1", "c3", "f3", "c5", "f5", "n4", "n5", "n6", "n9", "x1", "x3",
    "j_", "u1", "u2", "u3", "u4", "u5",
    // the accounting product's database
    "c", "xstat", "xapl", "xcom", "aart", "acm", "ainr", "cart", "cbal", "cinr", "cm", "cnr1", "cont",
    "crt1", "tbal", "tfis",
    // reports program's period tables read here
    "l_", "tsta", "t1", "t2", "e3", "e3d", "e3p",
};

// The user-file kinds in menu order: {code, list name, singular name,
// descriptors, period field}; Q1 has a sixth slot.
Value user_file_kinds() {
  xb::Array kinds;
  for (const std::string& code : current_variant().kinds) {
    xb::Array k{Value(code), Value(""), Value(""), Value(), Value::num(0)};
    if (code == "Q1") k.push_back(Value());
    kinds.push_back(Value::array(std::move(k)));
  }
  return Value::array(std::move(kinds));
}


void create_dates() {
  for (const char* name : {"DATAMARFA", "DATAARHIVA", "DATACURENTA", "DATAAPPL", "DATA_INC", "DATA_SF"})
    set_public(name, Value(xb::Date{}));
  set_public("NUMEPERIOADA", Value(""));
}

void create_exchange_variables() {
  set_public("PGETWEB", Value::array({Value(), Value()}));
  for (const char* name : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA", "VERMFP_STARE", "VERMFP_SETARI", "T_PART394"})
    set_public(name, Value());
  for (int i = 1; i <= 9; ++i) set_public("X_" + std::to_string(i), Value());
  set_public("H_CAMPSUPL", Value(false));
}

void create_user_file_variables() {
  set_public("NRFER", Value("  "));
  set_public("X_FISIERE", user_file_kinds());
  set_public("X_INDEX", Value::num(0));
  set_public("X_FIL", Value::num(0));
}

}  // namespace

ProgramState& program() {
  static ProgramState s;
  return s;
}

void reset_program() { program() = ProgramState{}; }

const std::vector<std::string>& program_aliases() {
  static const std::vector<std::string> all(std::begin(kAliases), std::end(kAliases));
  return all;
}

void create_program_variables() {
  ::vd::program::create_identity(current_variant().product_name, kProgramVersion, "M");
  create_dates();
  create_exchange_variables();
  create_user_file_variables();
  ::vd::program::create_alias_variables(program_aliases());
}

}  // namespace vd::vdremi
