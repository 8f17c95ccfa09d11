// The forms folder (entry frm) and a few user report forms over the demo's
// browses: the receipts by journal with totals (the browse's number order
// keeps each journal's receipts together), the receipts as selected in the
// browse, the goods catalogue with its prices, and the invoices and the cash
// documents with their partners' names, which the families' variables
// functions look up for each row.
#include <fstream>

#include "output/repo/frm.h"
#include "platform/xbase/file_rights.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

namespace frm = vd::frm;

constexpr const char* kFolder = "FORME";

frm::Column col(int width, const char* contents, const char* heading, bool total = false, int decimals = 0) {
  return {width, total, decimals, contents, heading};
}

std::string selection_mark() { return std::string(60, 'X'); }

// Receipts grouped by journal, values totalled per journal.  VAL is the
// supplier's total with its VAT: the value column leaves the VAT out, so
// that value and VAT add up to the document.
frm::Form receipts_by_journal() {
  frm::Form f;
  f.title = "Receptii pe jurnale;" + selection_mark();
  f.group = "NRJUR", f.group_heading = "Jurnal";
  f.page_width = 80, f.page_len = 60, f.left = 2, f.right = 2;
  f.columns = {col(6, "NRTRAN", "Nr.rec"), col(4, "GEST", "Gest"), col(10, "DTOC(DATAINT)", "Data"),
               col(9, "TIPFURN + '-' + FURNIZOR", "Furnizor"), col(20, "NRDOC", "Document"),
               col(11, "VAL - TVA", "Valoare;fara TVA", true, 2), col(11, "TVA", "TVA", true, 2)};
  return f;
}

// The receipts the browse shows, in two-line headings.
frm::Form receipts_list() {
  frm::Form f;
  f.title = "Lista receptiilor;" + selection_mark();
  f.page_width = 80, f.page_len = 60, f.left = 2;
  f.columns = {col(5, "NRJUR", "Jurn."), col(6, "NRTRAN", "Nr.;rec."), col(8, "DTOC(DATADOC)", "Data;doc."),
               col(20, "NRDOC", "Document"), col(15, "VAL", "Valoare;cu TVA", true, 2)};
  return f;
}

frm::Form goods_catalogue() {
  frm::Form f;
  f.title = "Nomenclator articole;" + selection_mark();
  f.page_width = 80, f.page_len = 60, f.left = 2;
  f.columns = {col(15, "COD", "Cod articol"), col(30, "DENUM", "Denumire"), col(3, "UM", "UM"),
               col(6, "GRUPA", "Grupa"), col(12, "PVIN", "Pret;livrare", false, 2)};
  return f;
}

// The invoices with their clients: value, VAT and total add up per row
// and in the totals.
frm::Form invoices_list() {
  frm::Form f;
  f.title = "Facturi si iesiri;" + selection_mark();
  f.page_width = 80, f.page_len = 60, f.left = 2;
  f.columns = {col(6, "XF_VARIABILE(), NRFAC", "Nr.fac"), col(5, "TIP", "Tip"), col(10, "DTOC(DATAFAC)", "Data"),
               col(20, "XF_CLIENT", "Client"), col(10, "VALLIV", "Valoare;fara TVA", true, 2),
               col(9, "VALINC - VALLIV", "TVA", true, 2), col(11, "VALINC", "Total;de plata", true, 2)};
  return f;
}

// The cash and bank documents with their partners, collections and
// payments apart (balance rows show neither).
frm::Form cash_list() {
  frm::Form f;
  f.title = "Incasari si plati;" + selection_mark();
  f.page_width = 80, f.page_len = 60, f.left = 2;
  f.columns = {col(5, "XI_VARIABILE(), NRJUR", "Jurn."), col(5, "TIPDOC", "Tip"), col(10, "NRDOC", "Numar"),
               col(10, "DTOC(DATADOC)", "Data"), col(19, "XI_PARTENER", "Partener"),
               col(11, "IIF(TIPIP == 'I', SUMA, 0)", "Incasari", true, 2),
               col(11, "IIF(TIPIP == 'P', SUMA, 0)", "Plati", true, 2)};
  return f;
}

dbf::Status write_form(const std::string& folder, const char* name, const frm::Form& f) {
  const std::string bytes = frm::write(f);
  if (bytes.empty()) return dbf::Status::Invalid(std::string("form too large: ") + name);
  std::ofstream out = xb::rights::new_stream(folder + name);
  out << bytes;
  out.close();
  return out ? dbf::Status() : dbf::Status::IoError(std::string("cannot write ") + folder + name);
}

dbf::Status fill(const std::string& dir, const Options&) {
  const std::string folder = dir + kFolder + "/";
  if (!xb::rights::make_folders(folder)) return dbf::Status::IoError("cannot create " + folder);
  dbf::Status s = write_form(folder, "TRANJUR.FRM", receipts_by_journal());
  if (s.ok()) s = write_form(folder, "TRANLIST.FRM", receipts_list());
  if (s.ok()) s = write_form(folder, "NOMMPRET.FRM", goods_catalogue());
  if (s.ok()) s = write_form(folder, "FACULIST.FRM", invoices_list());
  if (s.ok()) s = write_form(folder, "INC_LIST.FRM", cash_list());
  return s;
}

}  // namespace

DemoPart forms_demo() {
  DemoPart part{{}, fill};
  part.entries = {{"frm", "", kFolder, "Formulare liste utilizator", "", {}, ""}};
  return part;
}

}  // namespace vdinit
