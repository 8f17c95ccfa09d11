// The cash document's record buffer: INC_READ and INC_WRITE, with the
// supplementary fields, and the working variables both fill.
#include "documents/family/doc_buffer.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/inc/inc_internal.h"
#include "platform/dbf/workareas.h"
#include "framework/data/tables.h"
#include "reference/rates/csch.h"
#include "ui/form/form_supl.h"

namespace vd {

using namespace inc;
using nl::nb_upd_of;
using nl::rt;
using nl::select_alias;

namespace inc {

// The fields INC_WRITE stores: the program's own ones from NB_UPD to
// CONTCR; the validation's trace and the import's references belong to
// the modules that write them.
constexpr const char* kWritten[] = {"NB_UPD",   "NRJUR",   "NRFILA",  "DATA",     "TIPIP",    "TIPDOC",
                                    "MODEL",    "NRCMD",   "NRDOC",   "DATADOC",  "NRFAC",    "TIPFACT",
                                    "CENTDOC",  "OBS1FAC", "OBS2FAC", "TIPPART",  "PARTENER", "OBSPART",
                                    "SUMAVAL",  "MONEDA",  "SUMA",    "SUMAREV",  "SUMAREV2", "SUMAPRV2",
                                    "TVAIP",    "SUMAFAC", "STARE",   "CODL",     "CONTCR"};

void load_supplementary() { set("INC_CS", docbuf::supplementary_descriptors("inc", "INC_")); }

const char* const kWorking[] = {"INC_FL",       "INC_CURS",    "INC_CONTIT", "CENTD_DENUM", "INC_DEVAL",
                                "INC_DEMONEDA", "INC_DE",      "INC_DECURS", "INC_FTVANEEX", "INC_SUMARV",
                                "INC_SRV0",     "INC_SUMAR",   "INC_SUMAR0", "INC_SMONEDA", "INC_CS",
                                "INC_NRPROP"};

BufferScope::BufferScope(const std::string& op) : scope_(op, "inc", kWorking) {}

}  // namespace inc

namespace {

bool written(const std::string& name) {
  for (const char* f : kWritten)
    if (name == f) return true;
  return false;
}

// The supplementary fields' values by their position after NB_UPD.
dbf::Status store_supplementary(dbf::Table* tb) { return docbuf::store_supplementary(tb, rt().var("INC_CS")); }

}  // namespace

void INC_READ() {
  dbf::Table* tb = table();
  if (!tb) return;
  nl::AreaRestore keep;
  docbuf::read_steady(tb, "inc", "INC_NB_UPD");
  set("INC_CURS", xb::Value::num(CSCH_CALCUL(number("INC_SUMAVAL"), number("INC_SUMA")), 6));
  set("INC_FL", xb::Value(text("INC_TIPIP") == "S" ? std::string() : type_flags(text("INC_NRJUR"), text("INC_TIPDOC"))));
  note_names();
  note_due();
  note_allocation();
  load_supplementary();
}

bool INC_WRITE() {
  dbf::Table* tb = table();
  if (!tb) return false;
  for (const dbf::Field& f : tb->fields()) {
    if (!written(f.name)) continue;
    const xb::Value* var = rt().var("INC_" + f.name);
    if (!var) continue;
    const dbf::Status s = tb->put(f.name, var->deref());
    if (!s.ok()) {
      dbf::WorkAreas::of(rt()).raise(s, xb::EG_WRITE, "DBWRITE", "inc");
      return false;
    }
  }
  const dbf::Status s = store_supplementary(tb);
  if (!s.ok()) dbf::WorkAreas::of(rt()).raise(s, xb::EG_WRITE, "DBWRITE", "inc");
  return s.ok();
}

}  // namespace vd
