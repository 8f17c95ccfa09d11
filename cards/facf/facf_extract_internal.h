// What the extraction's files share: the rows built in memory, the
// document values a card takes from an invoice or receipt, and the run.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cards/facf/facf_extract.h"
#include "platform/dbf/table.h"

namespace vd::facf::detail {

inline constexpr int kEscEvery = 256;

// One card row before it is written.
struct Row {
  std::string tipinr, nrcmd, jur, nr, tipfact, jurip, nrfila, tipdoc, optva, nrdoc, tippart, partener, denumire,
      localitate, cont, moneda, rs;
  xb::Date data, datadoc, datascad, dscadtva;
  double curs = 0, dolfac = 0, dolpla = 0, valfac = 0, valpla = 0, valtva = 0, inctva = 0, difcurs = 0, diffav = 0,
         difnef = 0, valrev2 = 0, valprv2 = 0;
  std::string key;       // the card key
  std::string sort_day;  // "aaaallzz" of the key's date
  bool dropped = false;
};

// The values an invoice (a receipt's kind of amount owed) gives its rows.
struct Doc {
  KeyFields k;
  std::string localitate, jur, optva, nrrs, tipdoc, codl, firm_types;
  xb::Date date, docdate, datascad, dscadtva;  // docdate: empty when it is date
  double lei = 0, dol = 0, vat = 0;
  bool follows_vat = false;
};

// A cash document's values.
struct Cash {
  std::string nrjur, nrfila, tipdoc, nrdoc, moneda;
  xb::Date data, datadoc;
  double suma = 0, sumaval = 0, sumarev = 0, sumarev2 = 0, sumaprv2 = 0, tvaip = 0, sumafac = 0;
};

class Run {
 public:
  Run(Side side, const Criteria& c, const ExtractOptions& o);
  ~Run();

  Side side;
  Criteria crit;
  ExtractOptions opt;
  std::string letters;        // the levels without blanks
  bool use_currency = false;  // level B or currency kind "V"
  bool last_f = false;
  bool second_method = false;  // the side's revaluation method is "2"
  bool errors = false;         // a flagged line was written
  bool stopped = false;
  long seen = 0;

  std::vector<Row> rows;
  std::unordered_map<std::string, size_t> openings;  // card key -> row

  // Error list.
  void error(const std::string& line, bool flag = true);
  // Esc, looked at every so many documents.
  bool esc();
  void progress(const std::string& text);

  // The partner's name, locality and firm types (cached); false when the
  // partner is not found.
  bool partner(const std::string& kind, const std::string& code, Doc* d);
  // Whether a document's values pass the criteria.
  bool passes(const Doc& d, const std::string& journal, const std::string& type) const;

  // Adds an invoice (receipt, return) to its card's opening or as a "C1+".
  void add_document(const Doc& d, const std::string& tipdoc, const std::string& nrdoc, bool count_currency);
  // Adds a collection (payment) of a document.
  void add_cash(const Doc& d, const Cash& c);

  // Whether a collection of the journal carries an exchange difference
  // (and counts in the closing sums).
  bool keeps_difference(const std::string& journal) const;

  // The card heading of a row, for the progress line.
  std::string heading(const Row& r) const;

  // The closing pass; false on a broken row sequence.
  bool close_cards();
  // Empties the card table and writes the rows.
  bool write_rows(dbf::Table* t);

 private:
  Row& opening(const Doc& d);
  void close_card(std::vector<Row*>& card, std::vector<Row>& out);
  Row period_row(const Doc& d, const char* tipinr) const;
  std::ofstream list_;
  std::unordered_map<std::string, std::unique_ptr<Doc>> partners_;
};

// Reading the sources of each side.
bool read_client(Run& r);
bool read_supplier(Run& r);
// The cash record's values.
Cash cash_values(dbf::Table* inc);

// Field readers.
std::string str(dbf::Table* t, const char* f);
double num(dbf::Table* t, const char* f);
xb::Date date(dbf::Table* t, const char* f);
bool holds(const std::string& s, char c);
std::string card_day(xb::Date d);
// A date as the progress line shows it.
std::string shown_day(xb::Date d);

}  // namespace vd::facf::detail
