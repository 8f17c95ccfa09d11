// Touch windows' descriptor tables for tests: the rows a case writes, and
// a panel of the kinds of object the cases use.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::test {

// One descriptor row.
struct Row {
  std::string window = "W1", active = "D", name = "", caption = "", type = "Buton";
  int order = 0;
  std::string locked = "N", framed = "D";
  int colour = 0, key = 0;
  std::string key_label = "", key_text = "";
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<std::string> texts = {};
  std::string picture = "", access = "", action = "", valid = "";
};

inline void write_descriptors(const std::string& dir, const std::vector<Row>& rows) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  auto c = [](const char* n, uint16_t len) { return dbf::Field{std::string("STW") + n, 'C', len, 0}; };
  auto n = [](const char* f) { return dbf::Field{std::string("STW") + f, 'N', 3, 0}; };
  std::vector<dbf::Field> fields{c("06", 8),   c("A1", 1),   c("07", 10),  c("0701", 20), c("0702", 5),
                                 n("0703"),    c("A2", 1),   c("A3", 1),   c("A4", 2),    c("A5", 5),
                                 c("A51", 11), c("A52", 30), n("B11"),     n("B12"),      n("B13"),
                                 n("B14"),     c("0711", 30), c("0712", 30), c("0713", 30), c("0714", 30),
                                 c("0721", 10), c("C1", 120), c("C2", 120), c("C3", 120)};
  ASSERT_TRUE(dbf::Table::create(dir + "TW", fields).ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + "TW", {true, false}, &t).ok());
  for (const Row& r : rows) {
    ASSERT_TRUE(t->append_blank().ok());
    auto put = [&](const char* f, xb::Value v) { ASSERT_TRUE(t->put(std::string("STW") + f, v).ok()) << f; };
    put("06", xb::Value(r.window)), put("A1", xb::Value(r.active)), put("07", xb::Value(r.name));
    put("0701", xb::Value(r.caption)), put("0702", xb::Value(r.type)), put("0703", xb::Value::num(r.order));
    put("A2", xb::Value(r.locked)), put("A3", xb::Value(r.framed)), put("A4", xb::Value(std::to_string(r.colour)));
    put("A5", xb::Value(std::to_string(r.key))), put("A51", xb::Value(r.key_label)), put("A52", xb::Value(r.key_text));
    put("B11", xb::Value::num(r.top)), put("B12", xb::Value::num(r.left)), put("B13", xb::Value::num(r.bottom));
    put("B14", xb::Value::num(r.right));
    const char* text_fields[] = {"0711", "0712", "0713", "0714"};
    for (size_t i = 0; i < r.texts.size() && i < 4; ++i) put(text_fields[i], xb::Value(r.texts[i]));
    put("0721", xb::Value(r.picture)), put("C1", xb::Value(r.access)), put("C2", xb::Value(r.action));
    put("C3", xb::Value(r.valid));
  }
  ASSERT_TRUE(t->close().ok());
}

// A panel of the kinds of object the cases use.
inline std::vector<Row> panel() {
  return {
      {.name = "OK", .caption = "Confirmare", .order = 1, .key = 287, .key_label = "Alt S",
       .key_text = "Salvare", .top = 0, .left = 0, .bottom = 2, .right = 11, .texts = {"Salveaza"},
       .action = "TW_LOG := TW_LOG + 'ok;'"},
      {.name = "TITLU", .type = "TextL", .framed = "N", .top = 0, .left = 14, .bottom = 1, .right = 40,
       .texts = {"Introduceti cantitatea", "", ""}},
      {.name = "CANT", .type = "Edit ", .key = -1, .top = 3, .left = 0, .bottom = 5, .right = 11,
       .picture = "999.99", .action = "TW_LOG := TW_LOG + 'cant=' + LTRIM(STR(othis:otext, 8, 2)) + ';'",
       .valid = "HT_VALSNR(STR(othis:otext, 8, 2), 3, 2, .T., .T.)"},
      {.name = "LISTA", .type = "Grid1", .top = 6, .left = 0, .bottom = 13, .right = 30, .texts = {"Produse"},
       .action = "TW_LOG := TW_LOG + 'rand=' + LTRIM(STR(othis:nActiv())) + ';'"},
      {.active = "N", .name = "INACTIV", .top = 0, .left = 50, .bottom = 2, .right = 60},
      {.name = "ALTTIP", .type = "Combo", .top = 0, .left = 50, .bottom = 2, .right = 60},
      {.window = "W2", .name = "ALTA", .top = 0, .left = 50, .bottom = 2, .right = 60},
      {.name = "DUBLU", .key = 287, .top = 0, .left = 44, .bottom = 2, .right = 48,
       .action = "TW_LOG := TW_LOG + 'dublu;'"},
  };
}

}  // namespace vd::test
