// The validation's crash and multi-station tests, their station program
// and the validation's benchmark: the receipts' demo database (working
// month March 2026) with lots of a receipt of its own, invoices of a type
// whose validation script counts the lines (XF_1) and may stop where a
// test wants the station to stop, and the client's VAT status query
// turned off (no tax-authority call from a test).  The files are read
// straight from the disk.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "issues/fac/fac_schema.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_schema.h"
#include "tests/receipts/tran/tran_fixture.h"
#include "tests/support/scratch_db.h"

namespace vd::facvalidstation {

using trantest::day;
using xb::Value;

inline constexpr const char* kLot = "ST0001";

// Counts the lines; HOOK_INCEPUT / HOOK_RIND / HOOK_SFIRSIT are where a
// test puts a call of its own.
inline const char* const kScript =
    "#INCEPUT\r\n"
    "    # XF_1 := 0\r\n"
    "HOOK_INCEPUT"
    "#RIND\r\n"
    "    # XF_1 := XF_1 + 1\r\n"
    "HOOK_RIND"
    "#SFIRSIT\r\n"
    "HOOK_SFIRSIT";

// The script with the hooks filled (the others empty).
inline std::string script(const std::string& at_start, const std::string& in_line, const std::string& at_end) {
  std::string s = kScript;
  for (const auto& [hook, text] : {std::pair<std::string, std::string>{"HOOK_INCEPUT", at_start},
                                   {"HOOK_RIND", in_line},
                                   {"HOOK_SFIRSIT", at_end}})
    s.replace(s.find(hook), hook.size(), text);
  return s;
}

// Every number the record does not give stored as 0, as the program
// stores it: a roll-back writes a blank number back as 0, so only then
// are the files byte for byte as before.
inline vdinit::Record with_zeros(const schema::TableLayout& layout, vdinit::Record r) {
  for (const dbf::Field& f : layout.fields) {
    bool given = false;
    for (const auto& [name, v] : r) given = given || f.name == name;
    if (f.type == 'N' && !given) r.emplace_back(f.name.c_str(), Value::num(0, f.dec));
  }
  return r;
}

inline vdinit::Record type_record(const std::string& code, const std::string& validare) {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", "T");
  (void)H_PUTSUBMEMO(memo, "VALIDARE", validare);
  return {{"NRJUR", Value(tjur_key("MVF"))}, {"COD", Value(trantest::padr_text(code, 5))},
          {"MODEL", Value("A")},             {"DENUM", Value(code)},
          {"DESCH", Value(true)},            {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(tdoc_descriptor(memo, 'A', PageFormat{}).value_or(""))},
          {"NB_UPD", Value::num(0)}};
}

inline vdinit::Record lot_record(const std::string& article, double received, const std::string& lot = kLot) {
  return with_zeros(schema::lotm(), {{"NRTRAN", Value(lot)},        {"CODMAT", Value(article)},         {"GEST", Value("D1")},
          {"GRUPA", Value("ALIM")},       {"CONT", Value("371")},             {"TIPGEST", Value("MF")},
          {"TIP", Value("C")},            {"STOCI", Value::num(received, 3)}, {"IESIRI", Value::num(0, 3)},
          {"PACH", Value::num(2.5, 4)},   {"PINI", Value::num(2.5, 4)},       {"PINR", Value::num(2.5, 4)},
          {"PCONT", Value::num(2.5, 4)},  {"PLIV", Value::num(3.2, 4)},       {"PVIN", Value::num(3.81, 4)},
          {"NB_UPD", Value::num(0)}});
}

inline vdinit::Record header_record(const std::string& type, const std::string& number) {
  return with_zeros(schema::fac(), {{"NRJUR", Value(tjur_key("MVF"))}, {"TIP", Value(trantest::padr_text(type, 5))},
          {"NRFAC", Value(number)},          {"NRRS", Value("STV" + number)},
          {"FACTVA", Value(true)},           {"DATAFAC", Value(day(2026, 3, 10))},
          {"DSCAD", Value(day(2026, 4, 9))}, {"TIPBENEF", Value("F")},
          {"CODBENEF", Value("1001")},       {"TVAIBENEF", Value(" ")},
          {"STARE", Value("   ")},           {"MODEL", Value("A")},
          {"CONT", Value("4111")},           {"CODL", Value("F")},
          {"OPTVA", Value("1Aa")},           {"NB_UPD", Value::num(0)}});
}

inline vdinit::Record line_record(const std::string& type, const std::string& number, const std::string& article,
                                  double quantity, const std::string& lot = kLot) {
  return with_zeros(schema::facr(), {{"TIP", Value(trantest::padr_text(type, 5))},
          {"NRFAC", Value(number)},
          {"GRUPA", Value("ALIM")},
          {"CODMAT", Value(article)},
          {"GEST", Value("D1")},
          {"NRTRAN", Value(lot)},
          {"CANT", Value::num(quantity, 3)},
          {"PUCONT", Value::num(2.5, 4)},
          {"PUINI", Value::num(2.5, 4)},
          {"PULIV", Value::num(3.2, 5)},
          {"PUVIN", Value::num(3.81, 4)},
          {"TVAN", Value::num(19, 2)},
          {"TVAPOZ", Value("AS ")},
          {"NB_UPD", Value::num(0)}});
}

// An invoice: its number and the quantity each of its lines takes from
// the lot of an article.
struct Invoice {
  std::string number;
  std::vector<std::pair<std::string, double>> lines;
};

// The issue parameters: the client's VAT status is not asked.
inline bool no_status_query(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + schema::stat().file, {true, false}, &t).ok() || !t->go_top().ok()) return false;
  Value memo;
  (void)t->get("DESCR", &memo);
  std::string descr = memo.is_string() ? memo.str() : std::string();
  std::string params = H_GETSUBMEMO(descr, kParamSubmemo);
  const size_t at = params.find("[IESIRI]\r\n");
  if (at == std::string::npos) return false;
  params.insert(at + 10, "VALID_ANAF = NU\r\n");
  const bool ok = H_PUTSUBMEMO(descr, kParamSubmemo, params) && t->put("DESCR", Value(descr)).ok();
  return t->close().ok() && ok;
}

// The database: lots of receipt ST0001 (article, quantity received), a
// type STV of the invoices' journal with the validation script, and the
// invoices of that type.
inline bool build_database(const std::string& dir, const std::vector<std::pair<std::string, double>>& lots,
                           const std::string& validare, const std::vector<Invoice>& invoices) {
  if (!trantest::build_receipts_db(dir).ok() || !no_status_query(dir)) return false;
  std::vector<vdinit::Record> lot_rows, headers, lines;
  for (const auto& [article, received] : lots) lot_rows.push_back(lot_record(article, received));
  for (const Invoice& inv : invoices) {
    headers.push_back(header_record("STV", inv.number));
    for (const auto& [article, quantity] : inv.lines) lines.push_back(line_record("STV", inv.number, article, quantity));
  }
  return vdinit::add_records(dir, schema::lotm(), lot_rows).ok() &&
         vdinit::add_records(dir, schema::tdoc(), {type_record("STV", validare)}).ok() &&
         vdinit::add_records(dir, schema::fac(), headers).ok() &&
         vdinit::add_records(dir, schema::facr(), lines).ok();
}

// A file's bytes.
using vdtest::bytes_of;

// A field of the first live record whose key fields hold the texts given
// (trimmed), read from the files; NIL when none.
inline Value stored_field(const std::string& path, const std::vector<std::pair<const char*, std::string>>& key,
                          const char* name) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {false, true}, &t).ok()) return {};
  Value out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof() && out.is_nil(); s = t->skip(1)) {
    bool match = !t->deleted();
    for (const auto& [f, v] : key) {
      Value k;
      (void)t->get(f, &k);
      match = match && k.is_string() && xb::text::trim(k.str()) == v;
    }
    if (match) (void)t->get(name, &out);
  }
  (void)t->close();
  return out;
}

inline double issued_from(const std::string& dir, const std::string& article) {
  const Value v = stored_field(dir + "LOTM", {{"NRTRAN", kLot}, {"CODMAT", article}}, "IESIRI");
  return v.is_number() ? v.n() : -1;
}

inline std::string state_of(const std::string& dir, const std::string& number) {
  const Value v = stored_field(dir + "FAC", {{"TIP", "STV"}, {"NRFAC", number}}, "STARE");
  return v.is_string() ? v.str() : "<none>";
}

}  // namespace vd::facvalidstation
