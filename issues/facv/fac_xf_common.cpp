// The XF_ variables' plumbing: private variables of the running operation,
// the document type's key and the walk over a document's lines.
#include <cmath>

#include "framework/data/netlib.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;
using xb::Value;

namespace facvalid {

namespace {

// The running operation's activity code, ' ' when none. Activity sets it and gives back the outer
// code on destruction, so nested scopes unwind in order.
char g_activity = ' ';

// declare_all makes every name here a private nil. put_var then skips any of them the scripts
// never set, leaving the field as stored.
const char* const kHeaderNames[] = {
    "XF_APLICATIE", "XF_JRN",       "XF_NRFAC",     "XF_NRREGSP",   "XF_FACTVA",    "XF_STAREFAC",
    "XF_CODLISTA",  "XF_OPTVA",     "XF_DATAFAC",   "XF_DATASCAD",  "XF_TIPFAC",    "XF_NRREF",
    "XF_NRCMD",     "XF_CENTDOC",   "XF_DELEGAT",   "XF_UPD_ID",    "XF_CODCLIENT", "XF_TVAICLIENT",
    "XF_CONTCLIENT", "XF_CLIENT",   "XF_TIPCLIENT", "XF_CODPC",     "XF_LOCC",      "XF_ADR1C",
    "XF_ADR2C",     "XF_JUDC",      "XF_CODJUDC",   "XF_CODTARAC",  "XF_TARAC",     "XF_BANCAC",
    "XF_CONTC",     "XF_CODFISC",   "XF_CODRCOC",   "XF_TOTFAC",    "XF_TOTFACVAL", "XF_TOTFACT",
    "XF_TOTDEINC",  "XF_VALREV",    "XF_VALREV2",   "XF_VALPRV",    "XF_TOTVINZ",   "XF_TOTLIV",
    "XF_TOTLIVVAL", "XF_INCCURS",   "XF_MONEDA",    "XF_CURSSCH",   "XF_TOTCONT",   "XF_TOTTVA",
    "XF_TOTACZ",    "XF_TOTICM",    "XF_TOTACC",    "XF_TOTRABAT",  "XF_EXPLICATII", "XF_LINIA1",
    "XF_LINIA2",    "XF_LINIA3",    "XF_LINIA4",    "XF_LINIA5",    "XF_LINIA6",    "XF_LINIA7",
    "XF_LINIA8",    "XF_LINIA9",    "XF_IDINC",     "XF_IDDES",     "XF_EFTIP",     "XF_EFSTARE",
    "XF_UIT",       "XF_ETTIP",     "XF_ETFAZA",    "XF_ETSTARE",   "XF_ETMASA",    "XF_ETVLIV",
    "XF_EXRISCEF",  "XF_EXRISCET"};
// Line variables, declared nil with the header's.
const char* const kLineNames[] = {
    "XF_CODM",     "XF_DENUMM",   "XF_DESCRM",   "XF_OBS1",     "XF_OBS2",     "XF_OBS3",     "XF_TIPM",
    "XF_PROV",     "XF_GEST",     "XF_NRREC",    "XF_DATAREC",  "XF_CENT",     "XF_CENTSTOC", "XF_CENTLOT",
    "XF_CODGR",    "XF_DENUMGR",  "XF_CONTM",    "XF_CONTV",    "XF_METSTOC",  "XF_UM",       "XF_UMN",
    "XF_MASAN",    "XF_MASAB",    "XF_NC",       "XF_CPV",      "XF_RISCEF",   "XF_RISCET",   "XF_CANTIT",
    "XF_PUCMPVAL", "XF_MONEDACMP", "XF_CURSCMP", "XF_CURSACT",  "XF_PUINIT",   "XF_PUCMP",    "XF_PUINR",
    "XF_PULIVCAT", "XF_PUVINZCAT", "XF_PUCONTL", "XF_PUCONT",   "XF_PULIV",    "XF_PULIVVAL", "XF_PUVINZ",
    "XF_ADCOMV",   "XF_RABAT",    "XF_TVAN",     "XF_TVA",      "XF_ACZ",      "XF_ICM",      "XF_ACC",
    "XF_TIPTVA",   "XF_VCMPVAL",  "XF_VINIT",    "XF_VCMP",     "XF_VINR",     "XF_VLIVCAT",  "XF_VVINZCAT",
    "XF_VCONTL",   "XF_VCONT",    "XF_VLIV",     "XF_VLIVVAL",  "XF_VVINZ",    "XF_VRABAT",   "XF_VBAZATVA",
    "XF_VTVA",     "XF_VICM",     "XF_VACZ",     "XF_VACC",     "XF_VCIST",    "XF_CODGRN",   "XF_VAMAN",
    "XF_ICMN",     "XF_ACCN"};
// Account, stock-permission, step and collection variables, declared nil with the rest.
const char* const kOtherNames[] = {
    "XF_CONTI", "XF_CONTID", "XF_CONTE", "XF_CONTED", "XF_GESTI", "XF_GESTID", "XF_GESTE", "XF_GESTED",
    "XF_LSTOCNEG", "XF_1", "XF_2", "XF_3", "XF_4", "XF_5", "XF_6", "XF_7", "XF_8", "XF_9", "XF_SF",
    "XF_SFGRUPA", "XF_NREX", "XF_SDCM", "XTOTINC", "XVALINC"};

}  // namespace

// Builds an 11-character key: NRJUR padded to 5, TIP padded to 5, MODEL padded to 1. "MVF", "F"
// and "1" give "MVF  F    1".
std::string type_key(dbf::Table* fac) {
  return padr(text_of(fac, "NRJUR"), 5) + padr(text_of(fac, "TIP"), 5) + padr(text_of(fac, "MODEL"), 1);
}

// Walks order 4 from the key TIP padded to 5 plus NRFAC padded to 6. The walk continues while the
// line's TIP and NRFAC texts joined equal that key. Order and record are reset after each
// callback, so the callback may move the table, and the original order and record are restored at
// the end. With no facr table, or a failed seek, it returns true and visits nothing.
bool for_each_line(const std::string& tip, const std::string& nrfac, const std::function<bool()>& each) {
  dbf::Table* lines = table_of("facr");
  if (!lines) return true;
  const int order = lines->order();
  const uint32_t start = lines->recno();
  const std::string key = padr(tip, 5) + padr(nrfac, 6);
  bool ok = true;
  if (lines->set_order(4).ok() && lines->seek(Value(key), false).ok()) {
    while (ok && !lines->eof() && text_of(lines, "TIP") + text_of(lines, "NRFAC") == key) {
      const uint32_t here = lines->recno();
      // Deleted lines are skipped. A callback returning false ends the walk, and the whole call
      // returns false.
      if (!lines->deleted()) ok = each();
      (void)lines->set_order(4);
      (void)lines->go_to(here);
      // A failing skip ends the walk without changing the result.
      if (!lines->skip(1).ok()) break;
    }
  }
  (void)lines->set_order(order);
  (void)lines->go_to(start);
  return ok;
}

void declare_all() {
  for (const char* n : kHeaderNames) make_private(n, Value());
  for (const char* n : kLineNames) make_private(n, Value());
  for (const char* n : kOtherNames) make_private(n, Value());
}

// Sets the code with no restore, unlike Activity.
void set_activity(char a) { g_activity = a; }
Activity::Activity(char a) : before(g_activity) { g_activity = a; }
Activity::~Activity() { g_activity = before; }

}  // namespace facvalid

char fac_activity() { return facvalid::g_activity; }

}  // namespace vd
