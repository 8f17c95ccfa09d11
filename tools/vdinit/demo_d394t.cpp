// The demo database's user files of the VAT declaration: the VAT
// correspondences of the demo's operation codes and the allowed supplier
// documents (the numbering ranges X2 are with the other user files).
//
// The declaration codes are the company's own choice; here the result
// columns hold the operation kind (A taxable purchase, N purchase without
// VAT, I VAT on receipt, L taxable sale), the rate, goods or services (B,
// S) and the document kind (1 invoice, 2 receipt or ticket).
#include "reference/partners/d394t_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Record journal_op(const char* kind, const char* code, const char* key, const char* note) {
  const bool sales = kind[1] == 'V';
  return {{"SP1020", Value(kind)},
          {sales ? "SP102A" : "SP102B", Value(code)},
          {sales ? "SP1CT" : "SP1DT", Value(key)},
          {"SP1O", Value(note)}};
}

// A correspondence: the key, the partner type and the document type as
// patterns ("~" any), then the four declaration codes.
Record correspondence(const char* kind, const char* key, const char* type, const char* doc,
                      const char* op, const char* rate, const char* goods, const char* doc_kind) {
  const bool sales = kind[0] == 'L';
  return {{"SP1020", Value(kind)},
          {sales ? "SP1EA1" : "SP1FA1", Value(key)},
          {sales ? "SP1EA2" : "SP1FA2", Value(type)},
          {sales ? "SP1EA21" : "SP1FA21", Value("~~")},
          {sales ? "SP1EA22" : "SP1FA22", Value("~~")},
          {sales ? "SP1EA6" : "SP1FA6", Value(doc)},
          {sales ? "SP1EB1" : "SP1FB1", Value(op)},
          {sales ? "SP1EB3" : "SP1FB3", Value(rate)},
          {sales ? "SP1EB4" : "SP1FB4", Value(goods)},
          {sales ? "SP1EB5" : "SP1FB5", Value(doc_kind)}};
}

Record allowed(const char* type, const char* person, const char* doc, const char* name, const char* series,
               const char* sort) {
  return {{"SP1020", Value("DA")}, {"SP1H2", Value(type)},   {"SP1H21", Value(person)}, {"SP1H6", Value(doc)},
          {"SP1H61", Value(name)}, {"SP1H62", Value(series)}, {"SP1H63", Value(sort)}};
}

std::vector<Record> correspondences() {
  return {
      journal_op("JC", "1Ax", "AIB", "Achizitii interne taxabile"),
      journal_op("JC", "1AIz", "AII", "Achizitii cu TVA la incasare"),
      journal_op("JC", "3Ax", "", "Achizitii intracomunitare (D390)"),
      journal_op("JV", "1Ax", "LIB", "Livrari interne taxabile"),
      journal_op("JV", "3Sd", "", "Livrari intracomunitare (D390)"),
      correspondence("A", "AIB", "1", "~~", "A", "21", "B", "1"),
      correspondence("A", "AIB", "2", "~~", "N", "0", "B", "2"),
      correspondence("A", "AII", "1", "~~", "I", "21", "B", "1"),
      correspondence("L", "LIB", "1", "~~", "L", "21", "B", "1"),
      correspondence("L", "LIB", "2", "B ", "L", "21", "B", "2"),
      correspondence("L", "LIB", "2", "~~", "L", "21", "B", "1"),
      allowed("1", "J", "F", "Factura", "", "01"),
      allowed("1", "J", "A", "Aviz de insotire", "", "04"),
      allowed("2", "J", "F", "Factura", "", "01"),
      allowed("2", "J", "B", "Bon fiscal", "BF", "02"),
      allowed("2", "F", "B", "Bon fiscal", "BF", "02"),
      allowed("2", "F", "C", "Chitanta", "CH", "03"),
      allowed("2", "F", "C", "Chitanta", "CHS", "03"),
      allowed("3", "J", "F", "Factura", "", "01"),
      allowed("4", "J", "F", "Factura", "", "01"),
      allowed("4", "J", "D", "Declaratie vamala", "", "05"),
  };
}

dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  return add_records(dir, s::p1(), correspondences());
}

}  // namespace

DemoPart d394t_demo() {
  DemoPart part;
  // The numbering ranges X2 are a user file, built with the others.
  part.tables.push_back({&vd::schema::p1(), ""});
  part.fill = fill;
  return part;
}

}  // namespace vdinit
