// The XF_ variables' tests: the demo database in a throw-away folder with
// issue documents, lines, lots and receipts of their own -- a currency
// invoice with VAT, a lei notice without, a line whose lot and article are
// missing, validated and unvalidated documents and receipts for the
// weighted-average price -- the user files of fiscal risk (u3) and of
// transport (c5), and the program started on it in this process with
// messages collected (batch mode).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/schema.h"
#include "framework/session/batch.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "platform/xbase/text.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "reference/dict/dict.h"
#include "reference/pattern/ref_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/scratch_db.h"
#include "tools/vdinit/demo_db.h"
#include "tools/vdinit/demo_userfiles.h"

namespace vd::facxftest {

using reftest::areas;
using reftest::rt;
using vdinit::Record;
using xb::Value;

// Builds a calendar date from year, month and day, so the records below read as dates and not as
// packed numbers.
inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }
// Numeric value with the given decimals, two by default; quantities take 3 and unit prices 4, as
// the lot and line records pass them.
inline Value n(double v, int dec = 2) { return Value::num(v, dec); }

// The demo's user file of the tariff codes, its fiscal-risk marks set for
// the tests: "D" in SU3A11 marks e-invoice risk, in SU3A12 e-transport
// risk.  A code it lacks is added.
inline bool mark_risk(const std::string& dir, const std::string& code, const char* invoice, const char* transport) {
  // Looks up the U3 user-file kind's layout only to get its file name inside dir; the table is
  // opened directly, outside the program's work areas.
  const schema::TableLayout& u3 = vdinit::uf::layout_of(*vdinit::uf::kind("U3"));
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + u3.file, {true, false}, &t).ok()) return false;
  bool found = false, ok = true;
  // Stops at the first code that matches, at end of file, or when a move fails, so only the first
  // matching row gets the marks.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof() && !found; s = t->skip(1)) {
    Value v;
    (void)t->get("SU3A1", &v);
    // SU3A1 is padded in the file, so it is trimmed before the exact comparison with code.
    if (xb::text::trim(v.str()) != code) continue;
    found = true;
    ok = t->put("SU3A11", Value(invoice)).ok() && t->put("SU3A12", Value(transport)).ok();
  }
  // The table is closed on every path before returning or appending, and a failed close fails the
  // whole call even when the marks were written.
  ok = t->close().ok() && ok;
  // A failed put or close returns false here without appending; only a clean pass that found no
  // row falls through to add a new record with the code and both marks.
  if (!ok || found) return ok;
  return vdinit::add_records(dir, u3, {{{"SU3A1", Value(code)}, {"SU3A11", Value(invoice)},
                                        {"SU3A12", Value(transport)}}})
      .ok();
}

// The user file of the documents' transport records.
inline const schema::TableLayout& transport_layout() {
  // Built once on first call and shared by the master build and the tests; its single index key
  // TIP+NRFAC matches the 5- and 6-character TIP and NRFAC that the document records use.
  static const schema::TableLayout t{"c5", "C5", "Documente de transport",
                                     {{"TIP", 'C', 5, 0}, {"NRFAC", 'C', 6, 0}, {"SC5C21", 'C', 16, 0},
                                      {"SC5B22", 'C', 4, 0}, {"SC5B23", 'C', 4, 0}},
                                     {{"C5", "TIP+NRFAC"}}, "TIP"};
  return t;
}

// Receipts: 250001 validated on 5 March, 250002 validated on 20 March,
// 250003 not validated.
inline std::vector<Record> receipt_records() {
  // Every receipt shares journal, type, model and location D1; only the number, the state ("V  "
  // validated, blank not) and the date vary.
  auto r = [](const char* nr, const char* state, xb::Date date) {
    return Record{{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value(nr)}, {"TIPDCM", Value("NIRD ")},
                  {"MODEL", Value("A")},     {"DATAINT", Value(date)}, {"GEST", Value("D1")},
                  {"STARE", Value(state)}};
  };
  // 250003 is dated between the two validated receipts but stays unvalidated.
  return {r("250001", "V  ", day(2025, 3, 5)), r("250002", "V  ", day(2025, 3, 20)),
          r("250003", "   ", day(2025, 3, 6))};
}

// The lot fields that vary between lots; lot_record fills all the others with fixed values.
struct LotRow {
  const char* nrtran;
  const char* codmat;
  const char* gest;
  double stoc, pcont;
};

// Every lot is in group ALIM, account 371, FIFO, with CENTLOT "C-LOT"; STOCI keeps 3 decimals and
// PCONT 4.
inline Record lot_record(const LotRow& l) {
  return {{"NRTRAN", Value(l.nrtran)},     {"CODMAT", Value(l.codmat)}, {"GEST", Value(l.gest)},
          {"GRUPA", Value("ALIM")},        {"CONT", Value("371")},      {"TIPGEST", Value("MF")},
          {"TIP", Value("I")},             {"METSTOC", Value("FIFO")},  {"STOCI", n(l.stoc, 3)},
          {"PCONT", n(l.pcont, 4)},        {"CENTLOT", Value("C-LOT")}};
}

// The currency invoice's lot carries every price and a packing of 12.
inline std::vector<Record> lot_records() {
  // Receipt 250001, XA01 in D1: stock 100 at PCONT 10, plus the currency prices the line cases
  // read back (PACH 10, PINR 10.5, PLIV 12, PVIN 14.28, PACHDOL 2).
  Record first = lot_record({"250001", "XA01", "D1", 100, 10});
  for (auto p : std::vector<std::pair<const char*, Value>>{
           {"MONEDA", Value("EUR")}, {"PACHDOL", n(2, 4)},  {"PACH", n(10, 4)},    {"PINI", n(11, 4)},
           {"PINR", n(10.5, 4)},     {"PLIV", n(12, 4)},    {"PVIN", n(14.28, 4)}, {"UMAMB", Value("BAX")},
           {"FCTCV", n(12, 3)}})
    first.push_back(p);
  // The lei lot of XB02 has no currency fields, only an initial price of 2 beside PCONT 1.5.
  Record lei = lot_record({"250001", "XB02", "D1", 40, 1.5});
  lei.push_back({"PINI", n(2, 4)});
  // The currency invoice's lot must stay the first physical record, because the packing test
  // patches whatever go_top reaches. The other lots give XA01 more receipts and a second location
  // (M1) and pair receipts with articles the catalogue lacks.
  return {first,
          lot_record({"250002", "XA01", "D1", 50, 13}),
          lot_record({"250002", "XA01", "M1", 10, 20}),
          lot_record({"250003", "XA01", "D1", 1000, 1}),
          lei,
          lot_record({"250009", "XC03", "D1", 1, 1}),
          lot_record({"250001", "XD04", "D1", 1, 1})};
}

// The fields in more are appended after the common ones. 000012 passes CONT a second time, and the
// cases expect its XF_CONTCLIENT to be 4111.9, so the later pair is the one stored.
inline Record doc_record(const char* jrn, const char* tip, const char* nr, const char* state, xb::Date date,
                         const char* kind, const char* client, bool vat, std::vector<std::pair<const char*, Value>> more) {
  Record r = {{"NRJUR", Value(jrn)},      {"TIP", Value(tip)},           {"NRFAC", Value(nr)},
              {"FACTVA", Value(vat)},     {"DATAFAC", Value(date)},      {"TIPBENEF", Value(kind)},
              {"CODBENEF", Value(client)}, {"STARE", Value(state)},      {"MODEL", Value("A")},
              {"CONT", Value("4111")},    {"NB_UPD", Value::num(0)}};
  for (auto& p : more) r.push_back(p);
  return r;
}

// FACT 000010: the currency invoice with VAT, validated, due date empty,
// free text of three lines with a blank one; AVIZ 000011: a lei notice
// without VAT of a person; FACT 000012 validated, FACT 000013 not, for the
// average price; FACT 000014 the applied rates' document.
inline std::vector<Record> document_records() {
  // 000010 has no DSCAD; the cases expect XF_DATASCAD 20250409, 30 days after DATAFAC. Its TXTLIB
  // uses CRLF breaks with an empty middle line, which the cases expect as a NIL XF_LINIA2.
  return {
      doc_record("MVF  ", "FACT ", "000010", "V  ", day(2025, 3, 10), "F", "1001", true,
                 {{"NRRS", Value("ALF000000000010")}, {"MONEDA", Value("EUR")}, {"CURS", n(5, 6)},
                  {"VALINC", n(119)}, {"DOLINC", n(23.8)}, {"VALREV", n(1)}, {"VALVIN", n(110)},
                  {"VALLIV", n(100)}, {"DOLLIV", n(20)}, {"VALINR", n(80)}, {"VALICM", n(19)},
                  {"VALACC", n(3)}, {"CODL", Value("F")}, {"OPTVA", Value("1Aa")}, {"ETMASA", n(7)},
                  {"ETVLIV", n(70)}, {"ET_TIP", Value("T1")}, {"EF_TIP", Value("E1")},
                  {"TXTLIB", Value("Linia unu\r\n\r\nLinia trei")}}),
      doc_record("MVI  ", "AVIZ ", "000011", "   ", day(2025, 3, 11), "P", "P0001", false,
                 {{"DSCAD", Value(day(2025, 4, 1))}, {"VALINC", n(50)}, {"VALVIN", n(50)}, {"VALLIV", n(50)},
                  {"VALICM", n(4)}, {"VALACC", n(3)}, {"CODL", Value("F")}}),
      doc_record("MVF  ", "FACT ", "000012", "V  ", day(2025, 3, 15), "F", "1003", true,
                 {{"NRRS", Value("ALF000000000012")}, {"CONT", Value("4111.9")}}),
      doc_record("MVF  ", "FACT ", "000013", "   ", day(2025, 3, 16), "F", "1001", true, {}),
      doc_record("MVF  ", "FACT ", "000014", "   ", day(2025, 3, 17), "F", "1001", true, {}),
  };
}

// The line fields that vary; line_record fixes only NB_UPD beside them.
struct LineRow {
  const char* tip;
  const char* nr;
  const char* grupa;
  const char* codmat;
  const char* gest;
  const char* nrtran;
  double cant, pucont, icm;
};

// CANT keeps 3 decimals, PUCONT 4 and ICM 2; NB_UPD starts at 0 as in the documents.
inline Record line_record(const LineRow& l) {
  return {{"TIP", Value(l.tip)},       {"NRFAC", Value(l.nr)},         {"GRUPA", Value(l.grupa)},
          {"CODMAT", Value(l.codmat)}, {"GEST", Value(l.gest)},        {"NRTRAN", Value(l.nrtran)},
          {"CANT", n(l.cant, 3)},      {"PUCONT", n(l.pucont, 4)},     {"ICM", n(l.icm)},
          {"NB_UPD", Value::num(0)}};
}

inline std::vector<Record> line_records() {
  // The main currency line: 30 of XA01 at 10.2, so the cases' XF_VCONT 306 = 30 × 10.2, XF_VLIV
  // 375 = 30 × 12.5 and XF_VVINZ 446.25 = 30 × 14.875.
  Record a = line_record({"FACT ", "000010", "ALIM", "XA01", "D1", "250001", 30, 10.2, 19});
  for (auto p : std::vector<std::pair<const char*, Value>>{
           {"CENT", Value("D1")}, {"CENTLOT", Value("C-LINIE")}, {"DESCR", Value("Descriere pe factura")},
           {"PUINI", n(11.5, 4)}, {"PULIV", n(12.5, 5)},        {"PUVIN", n(14.875, 4)},
           {"PUDOL", n(2.5, 4)},  {"TVAN", n(19)},              {"TVAPOZ", Value("AS ")},
           {"ACC", n(2)},         {"VBAZA", n(375)},            {"VTVA", n(71.25)},
           {"OBS1", Value("obs unu")}})
    a.push_back(p);
  // 5 of XB02 with PUINI 2, so the expected XF_VINIT is 10.
  Record lei = line_record({"AVIZ ", "000011", "BIRO", "XB02", "D1", "250001", 5, 1.5, 4});
  for (auto p : std::vector<std::pair<const char*, Value>>{
           {"PUINI", n(2, 4)}, {"PULIV", n(3, 5)}, {"PUVIN", n(3, 4)}, {"TVAN", n(4)}, {"TVAPOZ", Value("AS ")}, {"ACC", n(3)}})
    lei.push_back(p);
  // The currency line again comes first for go_top in the packing test. X999 in group ZZZZ has
  // neither a catalogue article nor a lot with its receipt. 000099 has no header. 000014's four
  // lines carry ICM 19, 0, 9 and 19 in stored order, but sorted on TIP+NRFAC+GRUPA+CODMAT they run
  // A/1 19, A/2 9, B/1 19, B/2 0, so their distinct rates are {19,9,0} and not {19,0,9}.
  return {a,
          line_record({"FACT ", "000010", "ZZZZ", "X999", "D1", "250009", 1, 0, 0}),
          lei,
          line_record({"FACT ", "000012", "ALIM", "XA01", "D1", "250001", 20, 10, 19}),
          line_record({"FACT ", "000013", "ALIM", "XA01", "D1", "250001", 5, 10, 19}),
          line_record({"FACT ", "000099", "ALIM", "XD04", "D1", "250001", 1, 1, 19}),
          line_record({"FACT ", "000014", "A", "1", "D1", "250001", 1, 1, 19}),
          line_record({"FACT ", "000014", "B", "2", "D1", "250001", 1, 1, 0}),
          line_record({"FACT ", "000014", "A", "2", "D1", "250001", 1, 1, 9}),
          line_record({"FACT ", "000014", "B", "1", "D1", "250001", 1, 1, 19})};
}

// build_master is handed to MasterCopyTest as the builder of the "facxf" database; dir_ is the
// folder the tests open and patch.
class FacXfTest : public vdtest::MasterCopyTest {
 protected:
  FacXfTest() : MasterCopyTest("facxf", build_master) {}

  // A single && chain, so the first failing step ends the build with false and leaves every later
  // table or record out.
  static bool build_master(const std::string& dir) {
    (void)dbf::WorkAreas::of(rt());
    // force and a working month of March 2025 put every document, lot and receipt date inside the
    // demo's month.
    vdinit::Options o;
    o.force = true;
    o.working_month = day(2025, 3, 1);
    if (!vdinit::build(dir, o).ok()) return false;
    for (const schema::TableLayout* l : {&schema::fac(), &schema::facr(), &schema::lotm(), &schema::tran()})
      if (!schema::create_table(*l, dir).ok() || !vdinit::add_catalogue_entry(dir, *l).ok()) return false;
    if (!schema::create_table(transport_layout(), dir).ok() ||
        !vdinit::add_catalogue_entry(dir, transport_layout()).ok())
      return false;
    // Dictionary terms under "Oper.TVA-den". Only Aa and Iz exist, so XF_DENOPTVA finds names only
    // for operation codes that contain one of them.
    auto term = [](const char* code, const char* name) {
      return Record{{"RUB", Value("Oper.TVA-den")}, {"TERM", Value(code)}, {"LUNG", Value::num(2)},
                    {"UPPER", Value(false)},        {"TIP", Value("Mt")},  {"DEN", Value(name)}};
    };
    // A 30-character firm name: NRRS (15) + a space + the name cut to 24 gives the 40-character
    // XF_EXPLICATII the header cases expect for 000012.
    const std::string long_name = "GAMMA DISTRIBUTIE GENERALA SRL";  // 30: the explanation is cut
    return vdinit::add_records(dir, schema::tran(), receipt_records()).ok() &&
           vdinit::add_records(dir, schema::lotm(), lot_records()).ok() &&
           vdinit::add_records(dir, schema::fac(), document_records()).ok() &&
           vdinit::add_records(dir, schema::facr(), line_records()).ok() &&
           vdinit::add_records(dir, schema::nomm(),
                               {{{"COD", Value("XA01")}, {"DENUM", Value("Articol A")}, {"UM", Value("KG")},
                                 {"GRUPA", Value("ALIM")}, {"VAMA", n(1.5, 1)}, {"ICM", n(5)}, {"ACC", n(2)},
                                 {"NC", Value("22021000")}, {"CPV", Value("15000000")}, {"MASAB", n(1.5, 6)},
                                 {"MASAN", n(1.25, 6)}},
                                {{"COD", Value("XB02")}, {"DENUM", Value("Articol B")}, {"UM", Value("BUC")},
                                 {"GRUPA", Value("BIRO")}, {"NC", Value("48000000")}}})
               .ok() &&
           vdinit::add_records(dir, schema::firm(),
                               {{{"COD", Value("1003")}, {"INITIALE", Value(long_name)}, {"TIP", Value("C")},
                                 {"COD1", Value("RO34567892")}, {"LOCALITATE", Value("Budapesta")},
                                 {"CONTDB", Value("4111.1")}}})
               .ok() &&
           mark_risk(dir, "22021000", "D", "D") && mark_risk(dir, "48000000", "N", "N") &&
           vdinit::add_records(dir, transport_layout(),
                               {{{"TIP", Value("FACT ")}, {"NRFAC", Value("000010")},
                                 {"SC5C21", Value("UIT0000000000001")}, {"SC5B22", Value("F1")},
                                 {"SC5B23", Value("S1")}}})
               .ok() &&
           vdinit::add_records(dir, schema::dict(),
                               {term("Aa", "Livrari taxabile de bunuri"), term("Iz", "TVA la incasare")})
               .ok();
  }

  // The program on the database with the documents' tables open.
 public:
  // A 25×80 virtual console is installed before the program starts. started_ is set before the
  // ASSERT, because a failed ASSERT returns only from start and stop must still undo the program,
  // batch mode and console.
  void start() {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    reftest::start_program(dir_);
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_issues_functions(rt().registry());
    H_SETBAT(true);
    started_ = true;
    ASSERT_TRUE(H_USEALIAS(AliasList{"fac", "facr", "lotm", "tran", "nomm", "grm", "um", "csch", "u3", "c5"}));
  }

  // Guarded by started_ so a test that already called stop, as the packing test does for each
  // case, is not torn down twice; the steps undo start's in reverse.
  void stop() override {
    if (!started_) return;
    H_SETBAT(false);
    reftest::stop_program();
    con::set_console(nullptr);
    started_ = false;
  }

  // Callers check the result for null before use.
  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }

  // Stands on a document (fac order 1) with fac selected.
  bool on_document(const std::string& tip, const std::string& nr) {
    // Order 1 is keyed on TIP padded to 5 and NRFAC padded to 6, so "FACT" and "000010" seek "FACT
    // 000010"; the result is true only on an exact find.
    dbf::Table* t = table("fac");
    return t && areas().select(areas().area_of("fac")).ok() && t->set_order(1).ok() &&
           t->seek(Value(xb::text::padr(tip, 5) + xb::text::padr(nr, 6)), false).ok() && t->found();
  }

  // Stands on a document's line of an article (facr selected), the
  // document current in fac.
  bool on_line(const std::string& tip, const std::string& nr, const std::string& codmat) {
    // fac is positioned first so the line's document is current for XF_VARIABILE.
    if (!on_document(tip, nr)) return false;
    dbf::Table* t = table("facr");
    if (!t || !areas().select(areas().area_of("facr")).ok() || !t->set_order(1).ok() ||
        !t->seek(Value(xb::text::padr(tip, 5) + xb::text::padr(nr, 6)), false).ok())
      return false;
    // Scans forward from the document's first line in order 1 until the trimmed CODMAT equals
    // codmat; false at end of file.
    for (; !t->eof(); (void)t->skip(1)) {
      Value c;
      (void)t->get("CODMAT", &c);
      if (xb::text::trim(c.str()) == codmat) return true;
    }
    return false;
  }

  // A value as the cases write it: texts as they are, numbers with up to
  // six decimals and no trailing zeros, dates as DTOS, logicals .T./.F.
  static std::string shown(const Value& v) {
    // Strings come back untrimmed, so expected texts keep their padding.
    if (v.is_string()) return v.str();
    if (v.is_logical()) return v.logical() ? ".T." : ".F.";
    if (v.is_date()) return v.date().dtos();
    if (v.is_nil()) return "NIL";
    if (v.is_number()) {
      char buf[64];
      // Six decimals, then trailing zeros and a bare point are cut: 4.976300 → "4.9763", 30.000000
      // → "30", 0 → "0".
      std::snprintf(buf, sizeof buf, "%.6f", v.n());
      std::string s = buf;
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
      return s;
    }
    if (v.is_array()) {
      // Elements are dereferenced and joined with commas and no spaces, as in "{19,3,0,0}"; an
      // empty array gives "{}".
      std::string s = "{";
      for (const Value& e : v.arr()) s += (s.size() > 1 ? "," : "") + shown(e.deref());
      return s + "}";
    }
    return "?";
  }

  std::string eval(const std::string& expr) { return shown(rt().eval(expr)); }

  bool started_ = false;
};

// Whether one of the lines ends with the text.
inline bool shown_message(const std::string& text) {
  // Matches on a suffix of any collected batch line; an empty text matches any line, and with no
  // lines the result is false.
  for (const std::string& l : batch_lines())
    if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

}  // namespace vd::facxftest
