// The legal journal's columns: the fixed document and payment columns,
// one column (or a base and a tax column under one heading) per P_
// description, the operation code and the error mark.  Every column has
// twelve heading lines framed by box characters; the frame's vertical
// lines are narrow columns of their own, so that the engine places them.
//
//   ┌──────┬─────────────────────┬ ... ┬────────────┐
//   │ Nr.  │     Documentul      │     │  Livrari   │   heading text
//   │ crt  │ ...                 │     │ Baza│TVA   │   (eighth line)
//   ├──────┼─────────────────────┼ ... ┼─────┼──────┤
//   │  A   │         B           │     │ L1B │ L1T  │   letters
//   ├──────┼─────────────────────┼ ... ┼─────┼──────┤
#include <functional>

#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "output/print/print.h"
#include "platform/dbf/table.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "vdremt/jurlegal/jurlegal_internal.h"
#include "vdremt/vatjur/vatjur.h"

namespace vd::vdremt::jurlegal {

namespace {

using xb::Value;

constexpr char kHorizontal = '\xC4', kVertical = '\xB3';
// Row indices of every column's heading: 0 is the top rule, 1 to 7 hold heading text, kSplitRow is
// the line a split column divides between base and tax, then a rule, the letter row and the bottom
// rule.
constexpr size_t kRows = 12, kRule1 = 0, kSplitRow = 8, kRule2 = 9, kLetterRow = 10, kRule3 = 11;
// Picture of the fixed amount columns E, F and G4; description columns get one sized to their
// width from nines().
constexpr const char* kAmount = "9999999999.99";

using Fn = std::function<Value()>;

// One printed column: its heading rows, value and picture.
struct Cell {
  // Exactly kRows strings, each as wide as the column.
  std::vector<std::string> rows;
  // Evaluated by the engine for each printed row, reading the Run shared by all the closures.
  Fn value;
  std::string picture;
  // Whether the groups add this column into their totals; build_layout copies it into
  // Layout::totalled.
  bool totalled = false;
  bool joined = false;  // the separator after it lies inside a split heading
  // One character per heading row 1..7, taken from the spanning heading at the position of the
  // separator; frame() prints it there instead of a vertical line.
  std::string joint;    // that separator's text rows 1..7
};

// padr makes the result exactly w wide even when the centred text is not.
std::string centred(const std::string& s, size_t w) {
  return xb::text::padr(H_PADC(xb::text::trim(s), w), w);
}

// Heading lines wider than their column go on in the lines below, broken
// at a blank where one fits: the empty lines at the bottom make the room.
std::vector<std::string> fitted(const std::vector<std::string>& lines, size_t w, size_t room) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    const std::string t = xb::text::trim(l);
    if (t.size() <= w) {
      out.push_back(t);
      continue;
    }
    // The overlong line is laid out by H_PADR and read back in slices of w, each trimmed, so one
    // heading line becomes several.
    const std::string all = H_PADR(std::vector<std::string>{t}, w, " ", " ");
    for (size_t at = 0; at < all.size(); at += w) out.push_back(xb::text::trim(all.substr(at, w)));
  }
  // Empty lines are dropped from the bottom up only while there are too many: seven lines with one
  // wrapped into two make eight, and the last empty line goes, leaving seven.
  for (size_t i = out.size(); out.size() > room && i-- > 0;)
    if (out[i].empty()) out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
  // If no empty lines were left to drop, the trailing text is cut.
  if (out.size() > room) out.resize(room);
  return out;
}

Cell cell(size_t w, const std::vector<std::string>& lines, const std::string& letter, Fn value,
          std::string picture = "", bool totalled = false) {
  Cell c;
  // Every row starts as w blanks, so unused heading lines print as empty space.
  c.rows.assign(kRows, std::string(w, ' '));
  c.value = std::move(value);
  c.picture = std::move(picture);
  c.totalled = totalled;
  for (size_t r : {kRule1, kRule2, kRule3}) c.rows[r] = std::string(w, kHorizontal);
  // Up to eight lines are taken (rows 1 to kSplitRow); the eighth is the split line a description
  // column passes in.
  for (size_t i = 0; i < lines.size() && i + 1 < kSplitRow + 1; ++i) c.rows[i + 1] = centred(lines[i], w);
  c.rows[kLetterRow] = centred(letter, w);
  return c;
}

// The frame's character in a heading row: kind 0 first, 1 between, 2 last.
char frame(size_t row, int kind, const Cell* before) {
  static const char corners[3][3] = {{'\xDA', '\xC2', '\xBF'}, {'\xC3', '\xC5', '\xB4'}, {'\xC3', '\xC5', '\xB4'}};
  // After the base half of a split column the separator lies inside the spanning heading: the top
  // rule runs straight through and rows 1..7 show the heading's own character.
  if (before && before->joined) {
    if (row == kRule1) return kHorizontal;
    if (row < kSplitRow) return before->joint[row - 1];
  }
  // Rows kRule1, kRule2 and kRule3 take the joint character for the kind; every other row gets the
  // vertical line.
  if (row == kRule1) return corners[0][kind];
  if (row == kRule2) return corners[1][kind];
  if (row == kRule3) return corners[2][kind];
  return kVertical;
}

// The heading lines become the engine's heading array, and the value closure is wrapped as a block
// that ignores its arguments.
Value engine_column(const std::vector<std::string>& rows, Fn value, const std::string& picture) {
  xb::Array heading;
  for (const std::string& r : rows) heading.push_back(Value(r));
  return H_NEWPCOLUMN(Value::array(std::move(heading)),
                      native_block([value = std::move(value)](xb::Runtime&, std::span<Value>) { return value(); }),
                      picture);
}

// Counter 0 (no payment) or 1 (the first payment line) carries the document; with M0 "2" the row
// is payment-only and its document columns print blank.
bool document_line(const Run& r) { return payment_counter(r) < 2; }

std::string short_day(const Run& r, const std::string& code, const char* form) {
  Value v;
  // Blank unless the field exists and holds a date.
  return r.table && r.table->get(r.prefix + code, &v).ok() && v.is_date() ? H_DTOC(v.date(), form) : "";
}

// An amount of a document line; blank on payment-only lines.
Fn document_amount(const std::shared_ptr<Run>& run, const std::string& code) {
  return [run, code] { return document_line(*run) ? Value::num(field_number(*run, code), 2) : Value(""); };
}

// A text of a document line, cut or filled to its width.
Fn document_text(const std::shared_ptr<Run>& run, std::function<std::string(const Run&)> text, size_t w) {
  return [run, text = std::move(text), w] {
    return Value(document_line(*run) ? xb::text::padr(text(*run), w) : std::string(w, ' '));
  };
}

void add_document_cells(const std::shared_ptr<Run>& run, std::vector<Cell>& out) {
  const Run& r = *run;
  if (r.summary) {
    // In summary mode column A shows the E11 group key instead of a running number.
    out.push_back(cell(6, {"Jurnal"}, "A", [run] { return Value(" " + field_text(*run, "E11")); }));
  } else {
    out.push_back(cell(5, {"Nr.", "crt"}, "A", [run] {
      // The number grows only on document lines, so payment-only rows take no number; it grows on
      // each evaluation of this column.
      return Value(document_line(*run) ? H_PADL(std::to_string(++run->number), 5) : std::string(5, ' '));
    }));
  }
  if (r.purchases) {
    out.push_back(cell(20, {"Documentul", " Numar rec/document "}, "B1", document_text(run, [](const Run& x) {
                         return xb::text::trim(field_text(x, "A2") + "/" + xb::text::trim(field_text(x, "B2")));
                       }, 20)));
    out.push_back(cell(9, {"", "Data"}, "B2",
                       document_text(run, [](const Run& x) { return " " + short_day(x, "B3", "zz/ll/aa"); }, 9)));
  } else {
    // Sales fit number and date in one column: the number padded to 12, a blank and the
    // 8-character date make 21.
    out.push_back(cell(21, {"Documentul", "Numar", "docum.", "Data"}, "B1,B2", document_text(run, [](const Run& x) {
                         return xb::text::padr(xb::text::trim(field_text(x, "B2")), 12) + " " +
                                short_day(x, "B3", "zz/ll/aa");
                       }, 21)));
  }
  out.push_back(cell(30, {r.purchases ? "Furnizor/prestator" : "Client/beneficiar"}, "C",
                     document_text(run, [](const Run& x) { return field_text(x, "D2"); }, 30)));
  out.push_back(cell(15, {"Cod inregistr.", "in scopuri de", "TVA"}, "D",
                     document_text(run, [](const Run& x) { return field_text(x, "D5"); }, 15)));
  out.push_back(cell(13, {"Total", "document", "(inclusiv", "TVA)"}, "E", document_amount(run, "H3"), kAmount, true));
  out.push_back(cell(13, {"din care", "TVA"}, "F", document_amount(run, "H2"), kAmount, true));
}

void add_payment_cells(const std::shared_ptr<Run>& run, std::vector<Cell>& out) {
  if (!run->payments) return;
  // True on any row with a payment counter, including the first document line.
  auto payment = [run] { return payment_counter(*run) > 0; };
  // Summary mode drops the payment document's text but keeps its totalled value G4.
  if (!run->summary) {
    out.push_back(cell(34, {run->purchases ? "Document de plata" : "Document de incasare", "Nr.fila", "Data", "Nr.doc."},
                       "G1-G3", [run, payment] {
                         if (!payment()) return Value(std::string(34, ' '));
                         // 10 + 1 + 10 + 1 + 12 = 34, the column's width.
                         return Value(xb::text::padr(field_text(*run, "M1"), 10) + " " +
                                      xb::text::padr(short_day(*run, "M2", "zz/ll/aaaa"), 10) + " " +
                                      xb::text::padr(field_text(*run, "M3"), 12));
                       }));
  }
  out.push_back(cell(13, {"Valoarea", run->purchases ? "platita" : "incasata", "(inclusiv", "TVA)"}, "G4",
                     [run, payment] { return payment() ? Value::num(field_number(*run, "M5"), 2) : Value(""); },
                     kAmount, true));
}

// A correspondence amount: the row's correspondence is loaded once, by
// the first column that asks; zero prints blank.
Fn corr_amount(const std::shared_ptr<Run>& run, const std::string& column) {
  return [run, column] {
    Run& r = *run;
    load_row(r);
    const std::string op = field_text(r, "E");
    const double v = r.purchases ? JC_CIT(op, column) : JV_CIT(op, column);
    return document_line(r) && v != 0 ? Value::num(v, 2) : Value("");
  };
}

std::string nines(int width) {
  // Width minus three nines, at least one, then ".99": width 13 gives ten nines, width 4 gives
  // "9.99".
  return std::string(static_cast<size_t>(std::max(width - 3, 1)), '9') + ".99";
}

void add_description_cells(const std::shared_ptr<Run>& run, const Description& d, std::vector<Cell>& out) {
  const std::string letter = d.code + (d.suffix.empty() ? "" : "-" + d.suffix);
  // A width missing or under 4 is raised to 4.
  const size_t wb = static_cast<size_t>(std::max(d.base_width, 4));
  if (!d.split) {
    std::vector<std::string> lines = fitted(d.headings, wb, 7);
    // Exactly seven lines, so the split line always lands in the eighth line and thus in
    // kSplitRow.
    lines.resize(7);
    lines.push_back(d.split_line);
    out.push_back(cell(wb, lines, letter, corr_amount(run, d.code), nines(static_cast<int>(wb)), true));
    return;
  }
  // The heading spans both halves plus the separator between them: widths 10 and 8 give a span of
  // 19.
  const size_t wt = static_cast<size_t>(std::max(d.tax_width, 4)), span = wb + 1 + wt;
  Cell base = cell(wb, {}, letter + "B", corr_amount(run, d.code + "B"), nines(static_cast<int>(wb)), true);
  Cell tax = cell(wt, {}, letter + "T", corr_amount(run, d.code + "T"), nines(static_cast<int>(wt)), true);
  const std::vector<std::string> headings = fitted(d.headings, span, 7);
  for (size_t i = 0; i < headings.size(); ++i) {
    // centred returns exactly span characters, so the cuts below stay in range; with wb 10 the
    // character at index 10 sits over the separator and becomes the joint.
    const std::string line = centred(headings[i], span);
    base.rows[i + 1] = line.substr(0, wb);
    base.joint += line[wb];
    tax.rows[i + 1] = line.substr(wb + 1);
  }
  // frame() reads joint for rows 1 to 7, so it is padded to seven.
  base.joint.resize(7, ' ');
  base.joined = true;
  const size_t bar = d.split_line.find('|');
  // A '|' in the split line gives each half its own centred text; otherwise one line is padded
  // over the span and cut into the two widths.
  if (bar != std::string::npos) {
    base.rows[kSplitRow] = centred(d.split_line.substr(0, bar), wb);
    tax.rows[kSplitRow] = centred(d.split_line.substr(bar + 1), wt);
  } else {
    const std::string line = xb::text::padr(d.split_line, span);
    base.rows[kSplitRow] = line.substr(0, wb);
    tax.rows[kSplitRow] = line.substr(wb, wt);
  }
  out.push_back(std::move(base));
  out.push_back(std::move(tax));
}

}  // namespace

std::string field_text(const Run& r, const std::string& code) {
  Value v;
  // The field is the run's prefix plus the code; a missing table or field, or a non-string, reads
  // as "".
  if (!r.table || !r.table->get(r.prefix + code, &v).ok()) return "";
  return v.is_string() ? xb::text::rtrim(v.str()) : "";
}

double field_number(const Run& r, const std::string& code) {
  Value v;
  return r.table && r.table->get(r.prefix + code, &v).ok() && v.is_number() ? v.n() : 0;
}

int payment_counter(const Run& r) {
  const std::string m0 = xb::text::trim(field_text(r, "M0"));
  // An empty counter counts as 0; otherwise atoi reads the number.
  return m0.empty() ? 0 : std::atoi(m0.c_str());
}

void load_row(Run& r) {
  // The record number marks the loaded row, so the correspondence is computed once per row however
  // many columns ask; 0 means none loaded.
  if (r.loaded == r.table->recno()) return;
  r.purchases ? JC_INIT() : JV_INIT();
  r.loaded = r.table->recno();
}

std::string error_mark(Run& r) {
  // Loading first lets the mark work even when no amount column has asked for the row.
  load_row(r);
  return r.purchases ? JC_VERIF() : JV_VERIF();
}

Layout build_layout(const std::shared_ptr<Run>& run, const std::vector<Description>& descriptions) {
  std::vector<Cell> cells;
  add_document_cells(run, cells);
  add_payment_cells(run, cells);
  for (const Description& d : descriptions) add_description_cells(run, d, cells);
  // Op and Err exist in detail mode only.
  if (!run->summary) {
    cells.push_back(cell(5, {"Op", "TVA"}, "H", [run] { return Value(xb::text::padr(field_text(*run, "E"), 5)); }));
    cells.push_back(cell(5, {"Err"}, "I", [run] { return Value(xb::text::padr(error_mark(*run), 5)); }));
  }
  Layout out{Value::array(), {}};
  // Each gap gets a one-character column; its false entry in totalled keeps the flags aligned with
  // the engine's column indices.
  auto separator = [&](int kind, const Cell* before) {
    std::vector<std::string> rows;
    for (size_t r = 0; r < kRows; ++r) rows.emplace_back(1, frame(r, kind, before));
    out.columns.arr().push_back(engine_column(rows, [] { return Value(std::string(1, kVertical)); }, ""));
    out.totalled.push_back(false);
  };
  for (size_t i = 0; i < cells.size(); ++i) {
    // n cells give 2n + 1 engine columns, each cell preceded by a separator that sees the cell
    // before it, so a split heading is joined.
    separator(i == 0 ? 0 : 1, i == 0 ? nullptr : &cells[i - 1]);
    out.columns.arr().push_back(engine_column(cells[i].rows, cells[i].value, cells[i].picture));
    out.totalled.push_back(cells[i].totalled);
  }
  // The closing separator gets no previous cell, so it is never joined.
  separator(2, nullptr);
  return out;
}

}  // namespace vd::vdremt::jurlegal
