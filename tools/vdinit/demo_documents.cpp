// The demo database's journal and document types: receipts, sales and
// cash, each a family with last-level journals, and the types the document
// programs start from; and the accounting-entries buffer the posting run
// fills from them, empty.
#include "documents/cexp/cexp_schema.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/submemo.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Record journal(const char* code, const char* name, const char* bank = "", const char* currency = "") {
  return {{"NRJUR", Value(vd::tjur_key(code))}, {"DENUM", Value(name)}, {"CONTBANCA", Value(bank)},
          {"MONEDA", Value(currency)}, {"APLIC", Value("MC")}, {"REZ", Value("N")}, {"NB_UPD", Value::num(0)}};
}

// The descriptor of a demo type: the default page format for a printed
// model, a free text for the full model.
std::string descriptor(char model, const std::string& free_text) {
  std::string memo;
  if (model == 'A' && !free_text.empty()) (void)vd::H_PUTSUBMEMO(memo, "TXTLIBER", free_text);
  return vd::tdoc_descriptor(memo, model, vd::PageFormat{}).value_or("");
}

// Partner types stay empty: the demo dictionary has no partner-type terms.
Record type(const char* journal, const char* code, char model, const char* name, const std::string& free_text = "") {
  return {{"NRJUR", Value(vd::tjur_key(journal))}, {"COD", Value(code)}, {"MODEL", Value(std::string(1, model))},
          {"DENUM", Value(name)}, {"DESCH", Value(true)},
          {"OK", Value(std::string(10, ' '))}, {"DESCR", Value(descriptor(model, free_text))},
          {"NB_UPD", Value::num(0)}};
}

dbf::Status fill(const std::string& dir, const Options&) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  dbf::Status st = add_records(folder, vd::schema::tjur(), {
      journal("MR", "Receptii"),
      journal("MRF", "Receptii de la furnizori", "", "RON"),
      journal("MRI", "Receptii din import", "", "EUR"),
      journal("MV", "Vanzari"),
      journal("MVF", "Facturi clienti", "", "RON"),
      journal("MVI", "Avize de insotire", "", "RON"),
      journal("MI", "Incasari si plati"),
      journal("MIC", "Casa in lei", "", "RON"),
      journal("MIB", "Banci"),
      journal("MIBRO", "Banca in lei", "RO49AAAA1B31007593840000", "RON"),
  });
  if (st.ok()) st = add_records(folder, vd::schema::tdoc(), {
      type("MR", "NIR  ", 'A', "Nota de receptie"),
      type("MR", "NIR  ", ' ', "Nota de receptie - contare"),
      type("MVF", "FACT ", 'A', "Factura fiscala",
           "Marfa circula pe raspunderea cumparatorului."),
      type("MVF", "FACT ", 'B', "Factura fiscala - duplicat"),
      type("MVI", "AVIZ ", 'A', "Aviz de insotire a marfii"),
      type("MI", "CHIT ", 'A', "Chitanta"),
      type("MI", "DISP ", 'A', "Dispozitie de plata"),
      type("MIB", "OP   ", 'A', "Ordin de plata"),
  });
  return st;
}

}  // namespace

DemoPart documents_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::tjur(), ""}, {&vd::schema::tdoc(), ""}, {&vd::schema::cexp(), ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
