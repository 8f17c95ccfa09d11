// The monthly average's tests, its killed-station test and its benchmark:
// the demo database (working month March 2026) with stock cards of April
// 2026 extracted by article without selection criteria, their lots, and
// April's issue documents drawing on them.  Cards, lots and documents are
// given as data; the cards' rows carry what the extraction leaves (sums
// and average on the closing row).
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cards/lotf/lotf_schema.h"
#include "issues/fac/fac_schema.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_schema.h"
#include "tools/vdinit/demo_db.h"

namespace vd::cmptest {

using xb::Value;
using xb::text::padr;

inline xb::Date april(int d) { return xb::Date::from_ymd(2026, 4, d); }

// A movement of a card: 'O' the stock before the month (a lot received
// earlier), 'R' a receipt, 'I' an issue line of document doc.
struct Move {
  char kind;
  int day;
  double quantity;
  double price;
  const char* lot;
  const char* doc = "";
};

struct Card {
  const char* article;
  bool cmpl;
  double average;  // PUMED of the closing row
  std::vector<Move> moves;
  const char* flags = "NNN ";
};

struct Doc {
  const char* number;
  xb::Date date;
  const char* journal = "MVF";
  const char* state = "V  ";
  const char* client_kind = "F";
};

inline constexpr const char* kLocation = "D1";
inline constexpr const char* kGroup = "ALIM";
inline constexpr const char* kAccount = "371";

inline std::string stamp() { return "20260501" + std::string("12:00:00") + "/1"; }

// The card part of a row's key, as the cards were extracted.
inline std::string card_of(const Card& c) {
  const std::string f = c.flags;
  std::string key;
  if (f[0] == 'D') key += padr(kAccount, 11);
  if (f[1] == 'D') key += padr(kLocation, 4);
  if (f[2] == 'D') key += padr(kGroup, 6);
  return padr(key + padr(c.article, 15), 48) + f;
}

inline vdinit::Record card_row(const Card& c, xb::Date date, const char* kind, const char* type, double in,
                               double out, double vin, double vout, double price, double average,
                               const std::string& doc = "", bool transfer = false, const char* journal = "") {
  const bool dated = std::string(kind) != "B3+" && std::string(kind) != "D2 ";
  return {{"CHEIE", Value(card_of(c) + date.dtos() + kind + "X")},
          {"EXTRASLA", Value(stamp())},
          {"CONT", Value(kAccount)},
          {"METSTOC", Value(c.cmpl ? "CMPL" : "")},
          {"GEST", Value(kLocation)},
          {"GRUPA", Value(kGroup)},
          {"CODMAT", Value(c.article)},
          {"NRTRAN", Value("")},
          {"NRJUR", Value(journal)},
          {"CODDOC", Value(type)},
          {"TRSF", Value(dated ? (transfer ? "D" : "N") : "")},
          {"NRDOC", Value(doc)},
          {"DATADOC", Value(date)},
          {"CANTI", Value::num(in, 3)},
          {"CANTE", Value::num(out, 3)},
          {"VALI", Value::num(vin, 2)},
          {"VALE", Value::num(vout, 2)},
          {"PUSTOC", Value::num(price, 4)},
          {"PUMED", Value::num(average, 4)},
          {"TIP", Value(kind)},
          {"OBS", Value("")},
          {"NB_UPD", Value::num(0)}};
}

inline double r2(double v) { return xb::round_decimal(v, 2); }

// The rows of a card in key order: opening, the month by date (receipts
// before issues on a day), closing with the sums.
inline std::vector<vdinit::Record> card_rows(const Card& c, const std::map<std::string, Doc>& docs) {
  double oq = 0, ov = 0;
  for (const Move& m : c.moves)
    if (m.kind == 'O') oq += m.quantity, ov += r2(m.quantity * m.price);
  std::vector<vdinit::Record> rows{
      card_row(c, xb::Date{april(1).jd - 1}, "B3+", "STOCP", oq, 0, ov, 0,
               oq ? ov / oq : 0, 0)};
  double ti = oq, te = 0, tvi = ov, tve = 0;
  std::vector<Move> month;
  for (const Move& m : c.moves)
    if (m.kind != 'O') month.push_back(m);
  std::stable_sort(month.begin(), month.end(),
                   [](const Move& a, const Move& b) { return a.day != b.day ? a.day < b.day : a.kind == 'R' && b.kind == 'I'; });
  for (const Move& m : month) {
    const double v = r2(m.quantity * m.price);
    if (m.kind == 'R') {
      rows.push_back(card_row(c, april(m.day), "C1+", "NIR", m.quantity, 0, v, 0, m.price, 0, m.lot, false, "MR"));
      ti += m.quantity, tvi += v;
      continue;
    }
    const Doc& d = docs.at(m.doc);
    const bool transfer = std::string(d.client_kind) == "G";
    rows.push_back(card_row(c, d.date, "C1-", "FAC", 0, m.quantity, 0, v, m.price, 0, m.doc, transfer, d.journal));
    te += m.quantity, tve += v;
  }
  const double q = xb::round_decimal(ti - te, 3);
  rows.push_back(card_row(c, april(30), "D2 ", "TSUME", ti, te, tvi, tve, q ? r2(tvi - tve) / q : 0, c.average));
  return rows;
}

// Every number and logical the record does not give stored as the
// program stores it (0, false): a roll-back writes a blank one back so,
// and only then are the files byte for byte as before.
inline vdinit::Record complete(const schema::TableLayout& layout, vdinit::Record r) {
  for (const dbf::Field& f : layout.fields) {
    bool given = false;
    for (const auto& [name, v] : r) given = given || f.name == name;
    if (given) continue;
    if (f.type == 'N') r.emplace_back(f.name.c_str(), Value::num(0, f.dec));
    if (f.type == 'L') r.emplace_back(f.name.c_str(), Value(false));
  }
  return r;
}

inline vdinit::Record lot_row(const Card& c, const Move& m) {
  return {{"NRTRAN", Value(m.lot)}, {"CODMAT", Value(c.article)}, {"GEST", Value(kLocation)},
          {"GRUPA", Value(kGroup)},  {"CONT", Value(kAccount)},   {"TIPGEST", Value("MF")},
          {"TIP", Value("C")},       {"STOCI", Value::num(m.quantity, 3)},
          {"PCONT", Value::num(m.price, 4)}, {"METSTOC", Value(c.cmpl ? "CMPL" : "")}, {"NB_UPD", Value::num(0)}};
}

inline vdinit::Record doc_row(const Doc& d, double book) {
  return complete(schema::fac(), {{"NRJUR", Value(d.journal)},      {"TIP", Value("FAC")},        {"NRFAC", Value(d.number)},
          {"DATAFAC", Value(d.date)},       {"TIPBENEF", Value(d.client_kind)}, {"CODBENEF", Value("1001")},
          {"STARE", Value(d.state)},        {"VALINR", Value::num(book, 2)},    {"VALINC", Value::num(book, 2)},
          {"VALLIV", Value::num(book, 2)},  {"VALVIN", Value::num(book, 2)},    {"NB_UPD", Value::num(0)}});
}

inline vdinit::Record line_row(const Card& c, const Move& m) {
  return complete(schema::facr(), {{"TIP", Value("FAC")},         {"NRFAC", Value(m.doc)},        {"GRUPA", Value(kGroup)},
          {"CODMAT", Value(c.article)},  {"GEST", Value(kLocation)},     {"NRTRAN", Value(m.lot)},
          {"CANT", Value::num(m.quantity, 3)}, {"PUCONT", Value::num(m.price, 4)},
          {"PULIV", Value::num(m.price, 5)},   {"PUVIN", Value::num(m.price, 4)},  {"NB_UPD", Value::num(0)}});
}

// Lines of documents given here that no card holds (documents of other
// months, not validated, or whose card is missing).
struct Loose {
  Card card;
  Move line;
};

// Appends the cards' rows, their lots (a lot missing from `missing_lots`
// is left out), the documents and their lines.
inline dbf::Status add_cards(const std::string& dir, const std::vector<Card>& cards, const std::vector<Doc>& docs,
                             const std::vector<Loose>& loose = {}, const std::set<std::string>& missing_lots = {}) {
  std::map<std::string, Doc> by_number;
  for (const Doc& d : docs) by_number[d.number] = d;
  std::vector<vdinit::Record> rows, lots, lines, headers;
  std::set<std::string> lot_keys;
  std::map<std::string, double> book;
  auto line = [&](const Card& c, const Move& m) {
    lines.push_back(line_row(c, m));
    book[m.doc] += r2(m.quantity * m.price);
  };
  for (const Card& c : cards) {
    for (auto& r : card_rows(c, by_number)) rows.push_back(std::move(r));
    for (const Move& m : c.moves) {
      if (m.kind == 'I') line(c, m);
      if (m.kind != 'I' && !missing_lots.count(m.lot) && lot_keys.insert(std::string(m.lot) + c.article).second)
        lots.push_back(lot_row(c, m));
    }
  }
  for (const Loose& l : loose) line(l.card, l.line);
  for (const Doc& d : docs) headers.push_back(doc_row(d, book[d.number]));
  dbf::Status s = vdinit::add_records(dir, schema::lotf1(), rows);
  if (s.ok()) s = vdinit::add_records(dir, schema::lotm(), lots);
  if (s.ok()) s = vdinit::add_records(dir, schema::fac(), headers);
  if (s.ok()) s = vdinit::add_records(dir, schema::facr(), lines);
  return s;
}

// April's documents and cards: receipts and issues interleaved, a
// transfer out, a return, a lot emptied and refilled, a card not priced by
// the average, a line whose lot is missing (L00009).
inline const std::vector<Doc>& month_docs() {
  static const std::vector<Doc> docs = {
      {"A00001", april(3)},
      {"A00002", april(12)},
      {"A00003", april(15), "MVI01"},
      {"A00004", april(20), "MVF", "V  ", "G"},  // a transfer to another location
      {"A00005", april(22), "MVF", "   "},       // not validated
      {"A00006", april(25)},
      {"A00008", april(26)},                     // a return from the client
      {"A00007", xb::Date::from_ymd(2026, 5, 2)},
  };
  return docs;
}

inline const std::vector<Card>& month_cards() {
  static const std::vector<Card> cards = {
      {"ART01", true, 6.00,
       {{'O', 0, 10, 5.00, "L00001"}, {'R', 5, 10, 7.00, "L00002"}, {'I', 3, 5, 5.00, "L00001", "A00001"},
        {'I', 12, 4, 7.00, "L00002", "A00002"}, {'I', 26, -2, 7.00, "L00002", "A00008"}}},
      {"ART02", true, 6.25,
       {{'O', 0, 10, 5.00, "L00003"}, {'R', 5, 10, 7.00, "L00004"}, {'I', 15, 5, 5.00, "L00003", "A00003"},
        {'I', 20, 4, 5.00, "L00003", "A00004"}}},
      {"ART03", true, 5.5385,
       {{'O', 0, 5, 4.00, "L00005"}, {'I', 3, 5, 4.00, "L00005", "A00001"}, {'R', 8, 8, 6.50, "L00006"},
        {'I', 25, 3, 6.50, "L00006", "A00006"}}},
      {"ART04", false, 3.00, {{'O', 0, 10, 3.00, "L00007"}, {'I', 12, 2, 3.10, "L00007", "A00002"}}},
      {"ART05", true, 2.50,
       {{'O', 0, 10, 2.00, "L00009"}, {'R', 2, 10, 3.00, "L00010"}, {'I', 25, 1, 2.00, "L00009", "A00006"}}},
  };
  return cards;
}

// Lines no card holds: a document not validated and one of May.
inline std::vector<Loose> loose_lines() {
  return {{month_cards()[0], {'I', 22, 1, 5.00, "L00001", "A00005"}},
          {month_cards()[0], {'I', 2, 1, 5.00, "L00001", "A00007"}}};
}

// The demo database with an empty keyed card table catalogued.
inline dbf::Status build_database(const std::string& dir) {
  vdinit::Options o;
  o.force = true;
  o.working_month = xb::Date::from_ymd(2026, 3, 1);
  dbf::Status s = vdinit::build(dir, o);
  if (s.ok()) s = vdinit::add_catalogue_entry(dir, schema::lotf1());
  if (s.ok()) s = schema::create_table(schema::lotf1(), dir);
  return s;
}

}  // namespace vd::cmptest
