// CF_PRINT: the listing of constants and functions, one block per
// constant: its code, its name and the texts that explain it, and beside
// them its value or, for a function, one line per interval row.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/transform.h"
#include "reference/rates/legal.h"
#include "reference/rates/legal_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"

namespace vd {

namespace {

using xb::Value;

// Column widths of the listing: the code, the name and texts, and four numeric columns. block_line
// pads every column to these widths.
constexpr size_t kCodeWidth = 12, kTextWidth = 51, kNumberWidth = 15;

// Each heading has three rows: a rule of width characters, the text padded to width, and the same
// rule again.
Value heading(const std::string& text, size_t width) {
  std::string line(width, '\xC4');
  return Value::array({Value(line), Value(part::pad(text, width)), Value(line)});
}

// The columns give the page its headings and width; the body prints.
Value columns() {
  const Value nothing;
  return Value::array({H_NEWPCOLUMN(heading("    Cod     ", kCodeWidth), nothing),
                       H_NEWPCOLUMN(heading("       Constanta / functie                        ", kTextWidth), nothing),
                       H_NEWPCOLUMN(heading("Lim. inferioara", kNumberWidth), nothing),
                       H_NEWPCOLUMN(heading("Lim. superioara", kNumberWidth), nothing),
                       H_NEWPCOLUMN(heading("Cota fixa/ val.", kNumberWidth), nothing),
                       H_NEWPCOLUMN(heading("     Cota %    ", kNumberWidth), nothing)});
}

// The value is right-aligned in 15 characters. A longer result keeps its last 15, so a
// 17-character value loses its two leftmost characters.
std::string number(double v, const std::string& picture) {
  std::string s = xb::transform(Value::num(v), picture, xb::Runtime::current().settings());
  if (s.size() < kNumberWidth) s.insert(0, kNumberWidth - s.size(), ' ');
  return s.substr(s.size() - kNumberWidth);
}

// One block: the texts under the name, the figures in the four columns
// (one entry per line, each entry the columns' texts).
struct Block {
  std::string code;
  std::vector<std::string> texts;
  std::vector<std::vector<std::string>> figures;
  // A block is as tall as its longer list: a name with two notes beside five interval rows takes
  // five lines.
  size_t lines() const { return std::max(texts.size(), figures.size()); }
};

Block current_block() {
  auto text = [](const char* f) { return part::field_text("cf", f); };
  Block b;
  b.code = text("COD");
  b.texts.push_back(text("DENUMIRE"));
  const std::pair<const char*, const char*> notes[] = {
      {"Temei legal: ", "TLEG"}, {"Argumentul : ", "RARG"}, {"Valoarea   : ", "RVAL"}};
  // Each note is added only when its field is not blank, so the name is always the first text.
  for (const auto& [label, field] : notes)
    if (!part::trim(text(field)).empty()) b.texts.push_back(label + text(field));
  const std::string kind = part::trim(text("TIP"));
  // A constant shows VALOARE in the third column, using a picture from cf's structure. Codes show
  // VALCOD padded in the same column.
  if (kind == "C") {
    const std::string pict = CF_FUNI_PICT(catalog_entry("cf"), "VALOARE", kind);
    b.figures.push_back({"", "", number(part::field_number("cf", "VALOARE"), pict), ""});
  } else if (kind == "O" || kind == "D") {
    b.figures.push_back({"", "", part::pad(text("VALCOD"), kNumberWidth), ""});
  } else if (kind == "F" || kind == "I" || kind == "P") {
    const std::vector<legal::Interval> rows = legal::intervals(part::pad(b.code, 12));
    // A function with no rows still prints its code and texts, with empty figure columns.
    if (rows.empty()) return b;
    const int funi = catalog_entry("funi");
    const std::string lo = CF_FUNI_PICT(funi, "ARGI", kind), hi = CF_FUNI_PICT(funi, "ARGS", kind),
                      fix = CF_FUNI_PICT(funi, "CFIX", kind), pro = CF_FUNI_PICT(funi, "CPRO");
    for (const legal::Interval& r : rows)
      b.figures.push_back({number(r.lower, lo), number(r.upper, hi), number(r.fixed, fix),
                           kind == "P" ? number(r.percent, pro) : ""});
  }
  return b;
}

void print_line(const Value& job, const std::string& text) {
  // Each line first asks H_NEWPG for room for one line, then prints on the row below the current
  // one, shifted by the page offset.
  H_NEWPG(job, 1, true);
  print_at(PROW() + 1, H_PGOFFSET(job));
  H_PDEVOUT(Value(text));
}

std::string block_line(const Block& b, size_t i) {
  // Only the first line of a block carries the code; later lines leave the code column blank.
  std::string line = part::pad(i == 0 ? b.code : "", kCodeWidth);
  line += part::pad(i < b.texts.size() ? b.texts[i] : "", kTextWidth);
  for (size_t c = 0; c < 4; ++c)
    line += part::pad(i < b.figures.size() ? b.figures[i][c] : "", kNumberWidth);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The rule between two blocks, across the page.
std::string rule(const Value& job) {
  std::string line;
  // The page width comes from the job and is at least 2. For width 7 the loop builds " - - - -"
  // and cuts it to " - - - ".
  const size_t width = static_cast<size_t>(std::max(job_int(job, PJ_WIDTH), 2));
  while (line.size() < width) line += " -";
  return line.substr(0, width);
}

void print_blocks(const Value& job) {
  // Walks the current work area's table, which CF_PRINT has selected as cf, from the top and skips
  // deleted records.
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
  if (!t) return;
  H_STESCSECV();
  H_NEWPG(job, std::nullopt, true);
  bool first = true;
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted()) continue;
    const Block b = current_block();
    // A small block is kept on one page; the rule opens no page.
    const bool new_page = H_NEWPG(job, static_cast<int>(std::min<size_t>(b.lines(), 10)) + (first ? 0 : 1), true);
    if (!first && !new_page) print_line(job, rule(job));
    first = false;
    for (size_t i = 0; i < b.lines(); ++i) print_line(job, block_line(b, i));
  }
}

}  // namespace

// Prints only with access for operation "P", which is set as a private X_OPER for the call's
// scope. The cf record pointer is put back afterwards unless it was 0.
bool CF_PRINT() {
  xb::Runtime& rt = xb::Runtime::current();
  dbf::Table* t = legal::select("cf");
  if (!t) return false;
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return false;
  const uint32_t recno = t->recno();
  NewPrintArgs a;
  a.columns = columns();
  a.page_len = Value::num(0);
  const std::string title = "Lista de constante si functii";
  a.titles = Value::array({Value(""), Value(title), Value(), Value("")});
  Value job = H_NEWPRINT("", "", title, a);
  // The body prints only when given an argument, which it takes as the job.
  Value body = native_block([](xb::Runtime&, std::span<Value> args) {
    if (!args.empty()) print_blocks(args[0]);
    return Value(true);
  });
  const Value* w = rt.var("X_WFILE");
  // X_WFILE, when defined, is handed to X_LIST as the browse; otherwise NIL is passed.
  const bool printed = X_LIST(job, Value(), body, w ? w->deref() : Value());
  if ((t = legal::select("cf")) != nullptr && recno) (void)t->go_to(recno);
  return printed;
}

}  // namespace vd
