// The printed field lists of the current kind: one block of lines a field,
// side by side columns cut into lines, a new page where a block does not
// fit.  The formulas' printed forms come from the formulas family by name;
// a program without it lists the fields without them.
#include "userfiles/fields/fields_print.h"

#include "framework/data/netlib_util.h"
#include "output/print/print.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "userfiles/fields/fields.h"
#include "userfiles/fields/fields_form.h"
#include "userfiles/fields/fields_internal.h"
#include "userfiles/filewin/listing.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

using xb::Value;
using Block = std::vector<std::string>;
using xb::text::padr;

// One printed column: its width and lines.
struct Column {
  size_t width;
  Block lines;
};

// The columns side by side, a space between, as many lines as the longest.
Block side_by_side(const std::vector<Column>& cols) {
  size_t rows = 0;
  for (const Column& c : cols) rows = std::max(rows, c.lines.size());
  Block out;
  for (size_t r = 0; r < rows; ++r) {
    std::string line;
    for (const Column& c : cols) line += padr(r < c.lines.size() ? c.lines[r] : "", c.width) + " ";
    // Trimming removes the trailing padding and separators, so a line whose columns are all empty
    // becomes "" and can be dropped below.
    out.push_back(nl::rtrim(line));
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// Cuts the right-trimmed text into pieces of at most width characters. The first piece is led by
// lead and later ones by as many spaces, so continuation lines align. For example, lead "FORM:INI:
// " (10 characters), 120 characters of text and width 50 give lines of 60, 60 and 30 characters.
// Blank text gives no lines.
Block pieces(const std::string& lead, const std::string& text_in, size_t width) {
  Block out;
  const std::string text = nl::rtrim(text_in);
  for (size_t at = 0; at < text.size(); at += width)
    out.push_back((at == 0 ? lead : std::string(lead.size(), ' ')) + text.substr(at, width));
  return out;
}

// The text a function of another family gives, as lines ("" none).
Block named_lines(const std::string& expr, const std::string& function) {
  // With the other family's function not registered, nothing is evaluated and the field prints
  // without these lines.
  if (!nl::registered(function)) return {};
  const Value v = nl::rt().eval(expr).deref();
  Block out;
  // A result that is not a string counts as empty text.
  std::string text = v.is_string() ? v.str() : "";
  // Splits on "\n", drops a trailing "\r" from each piece and skips empty pieces. The "<=" lets
  // the piece after the last newline be taken.
  for (size_t from = 0; from <= text.size();) {
    size_t cut = text.find('\n', from);
    std::string line = text.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  return out;
}

// One cmps record of the current kind, copied into plain values so the print block can run over
// them without the table.
struct Row {
  std::string code, name, type, cond, rubric, alias, fini, fval, ff, tf, fg, tg, ll, tl[4];
  int width = 0, decimals = 0;
  bool open = true;
};

std::vector<Row> kind_rows() {
  std::vector<Row> out;
  const std::string prefix = kind_prefix();
  (void)each_row("cmps", "R", [&](dbf::Table& t) {
    Row r;
    r.code = nl::trim(column_text(t, "COMP"));
    // Codes not starting with the kind prefix are skipped; rfind at position 0 tests the prefix.
    if (r.code.rfind(prefix, 0) != 0) return true;
    r.name = column_text(t, "DENUM"), r.type = column_text(t, "TIP"), r.cond = nl::trim(column_text(t, "COND"));
    r.rubric = column_text(t, "RUBR"), r.alias = column_text(t, "FISN");
    r.fini = column_text(t, "FINI"), r.fval = column_text(t, "FVAL");
    r.ff = column_text(t, "FF"), r.tf = column_text(t, "TF"), r.fg = column_text(t, "FG"), r.tg = column_text(t, "TG");
    r.ll = column_text(t, "LL");
    for (int i = 0; i < 4; ++i) r.tl[i] = column_text(t, "TL" + std::to_string(i + 1));
    Value v;
    // A missing or non-numeric width or decimals reads as 0. The field counts as open only for a
    // logical true DESCH.
    r.width = t.get("LGE", &v).ok() && v.is_number() ? xb::to_int(v.n()) : 0;
    r.decimals = t.get("LGZ", &v).ok() && v.is_number() ? xb::to_int(v.n()) : 0;
    r.open = t.get("DESCH", &v).ok() && v.is_logical() && v.logical();
    out.push_back(r);
    return true;
  });
  // each_row walks in record order, so the list is sorted by code here.
  std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.code < b.code; });
  return out;
}

// Unknown type letters print as they are.
std::string type_word(const std::string& t) {
  if (t == "C") return "Cod";
  if (t == "T") return "Text";
  if (t == "F") return "Cimp";
  if (t == "N") return "Numeric";
  if (t == "D") return "Data calendaristica";
  if (t == "M") return "Memo";
  return t;
}

Block characteristics(const Row& r) {
  const bool number = r.type == "N";
  // For example, a numeric field of width 10 with 2 decimals gives "Latime.zecimale:10.2", and a
  // text field of width 20 gives "Latime:20".
  Block b{r.name, type_word(r.type),
          std::string("Latime") + (number ? ".zecimale" : "") + ":" + std::to_string(r.width) +
              (number ? "." + std::to_string(r.decimals) : ""),
          "Cimp conditie:  " + r.cond};
  // The rubric and alias lines appear only when non-blank.
  if (!nl::trim(r.rubric).empty()) b.push_back("Rubrica:         " + r.rubric);
  if (!nl::trim(r.alias).empty()) b.push_back("Fis.nomenclator: " + r.alias);
  b.push_back(r.open ? "Deschis" : "Inchis");
  // Padded to 31, the width of the characteristics column in full_block.
  for (std::string& l : b) l = padr(l, 31);
  return b;
}

Block full_block(const Row& r) {
  // Formulas are cut into 50-character pieces, which with the 10-character lead fill the 60-wide
  // formulas column.
  Block formulas = pieces("FORM:INI: ", r.fini, 50);
  for (std::string& l : pieces("     VAL: ", r.fval, 50)) formulas.push_back(l);
  // The code reaches the named function's expression through the private CMPS_PCODE, set again for
  // each row before evaluation.
  nl::rt().make_private("CMPS_PCODE", Value(r.code));
  for (std::string& l : named_lines("CMPF_PRINT(CMPS_PCODE)", "CMPF_PRINT")) formulas.push_back(l);
  // The widths 6+31+28+50+60 plus five separating spaces make 180, the width of the full
  // description list.
  return side_by_side({{6, {r.code}},
                       {31, characteristics(r)},
                       {28, {"Fisier :" + r.ff, "Articol:" + r.fg, "Liste  :" + r.ll, "        12345678901234567890"}},
                       {50, {r.tf, r.tg, r.tl[0], r.tl[1], r.tl[2], r.tl[3]}},
                       {60, formulas}});
}

// A field counts as manually editable when its FG column holds "M" or "C".
bool editable_somewhere(const Row& r) { return r.fg.find_first_of("MC") != std::string::npos; }

Block formulas_block(const Row& r) {
  Block lines;
  const std::string init = nl::trim(r.fini);
  // The special initialisation is printed only when non-blank, not just the field's own code, and
  // not starting with '0'.
  if (!init.empty() && init != r.code && init[0] != '0') lines.push_back("INITIALIZARE SPECIALA          = " + init);
  if (editable_somewhere(r)) lines.push_back("MODIFICABIL MANUAL");
  nl::rt().make_private("CMPS_PCODE", Value(r.code));
  for (std::string& l : named_lines("CMPF_FPRINT(CMPS_PCODE)", "CMPF_FPRINT")) lines.push_back(l);
  // A field with nothing to print gives an empty block, which print skips.
  if (lines.empty()) return {};
  // The widths 6+30+106 plus three spaces make 145, the formulas list's width.
  return side_by_side({{6, {r.code}}, {30, {r.name}}, {106, lines}});
}

// The export's formulas of a field, one printed block a cmpf row.
Block export_block(const Row& r, const std::string& exp) {
  // First collects the record numbers of this field's cmpf rows for the export, then reads the
  // field's condition for that export.
  Block out;
  std::vector<uint32_t> rows;
  (void)each_row("cmpf", "R", [&](dbf::Table& t) {
    if (nl::trim(column_text(t, "COMP")) == r.code && nl::trim(column_text(t, "FEXP")) == exp) rows.push_back(t.recno());
    return true;
  });
  if (rows.empty()) return out;
  // For example, export "E1" reads the condition from column "E1COND".
  const std::string cond_col = "E" + exp.substr(1, 1) + "COND";
  std::string cond;
  (void)each_row("cmps", "R", [&](dbf::Table& t) {
    // The walk does not stop, so the last matching cmps row gives the condition.
    if (nl::trim(column_text(t, "COMP")) == r.code) cond = nl::trim(column_text(t, cond_col));
    return true;
  });
  dbf::Table* cmpf = open_table("cmpf");
  for (uint32_t recno : rows) {
    if (cmpf) (void)cmpf->go_to(recno);
    // CMPS_PTEXT is reset before each call because CMPF_EPRINT fills it by reference ("@").
    nl::rt().make_private("CMPS_PTEXT", Value(""));
    Block text;
    std::string value;
    if (nl::registered("CMPF_EPRINT") && cmpf) {
      // The returned string fills the condition-value column; the text left in CMPS_PTEXT gives
      // the formula lines.
      const Value v = nl::rt().eval("CMPF_EPRINT(CMPS_PTITLES, @CMPS_PTEXT)").deref();
      value = v.is_string() ? nl::rtrim(v.str()) : "";
      text = named_lines("CMPS_PTEXT", "CMPF_EPRINT");
    } else if (cmpf) {
      value = column_text(*cmpf, "TIPF");
      text = {column_text(*cmpf, "FCALC")};
    }
    // The code and name appear only on the first formula's lines, since out is empty only before
    // the first.
    for (std::string& l : side_by_side({{6, {out.empty() ? r.code : ""}}, {30, {out.empty() ? r.name : ""}},
                                        {8, {cond}}, {15, {value}}, {80, text}}))
      out.push_back(l);
  }
  return out;
}

bool print(const std::string& title, const std::vector<std::string>& headings, int width,
           std::function<Block(const Row&)> block, bool dotted, bool eight_lpi) {
  // Rows are read once, before the job starts, and captured by value into the page block.
  const std::vector<Row> rows = kind_rows();
  Block head;
  // Each heading is padded to the page width and underlined with a line of dashes. The titles are
  // a blank line, the title, a blank line, then these heading lines.
  for (const std::string& h : headings) head.push_back(padr(h, static_cast<size_t>(width)));
  head.push_back(std::string(static_cast<size_t>(width), '-'));
  xb::Array titles{Value(""), Value(title), Value("")};
  for (const std::string& h : head) titles.push_back(Value(h));
  NewPrintArgs a;
  a.titles = Value::array(std::move(titles));
  // The job is named by the lowercased kind prefix followed by "CMPS".
  const Value job = H_NEWPRINT("", nl::lower(kind_prefix()) + "CMPS", title, a);
  job_slot(job, PJ_WIDTH) = Value::num(width);
  if (eight_lpi) job_slot(job, PJ_LPI) = Value::num(8);
  return filewin::run_job(job, native_block([rows, block, dotted, width](xb::Runtime&, std::span<Value> args) {
                            // The block gets the print job as its first argument; without it, it
                            // prints nothing and returns false.
                            if (args.empty()) return Value(false);
                            const Value j = args[0];
                            (void)H_NEWPG(j, std::nullopt, true);
                            for (const Row& r : rows) {
                              Block b = block(r);
                              if (b.empty()) continue;
                              // Dotted lists end each field's block with a line of dots as wide as
                              // the page.
                              if (dotted) b.push_back(std::string(static_cast<size_t>(width), '.'));
                              // Passing the block's line count lets a block that does not fit
                              // start on a new page.
                              H_NEWPG(j, static_cast<int>(b.size()), true);
                              for (const std::string& l : b) {
                                // Each line goes on the next printer row at the job's page offset.
                                print_at(PROW() + 1, H_PGOFFSET(j));
                                H_PDEVOUT(Value(l));
                              }
                            }
                            return Value(true);
                          }));
}

}  // namespace

// 180 columns at 8 lines per inch, with dotted lines between fields.
bool print_full_description() {
  return print("Lista de cimpuri / " + list_name() + " / descriere completa",
               {" Cimp  Denumire/caracteristici         Ferestre/liste               Titluri" + std::string(44, ' ') +
                "Formule"},
               180, full_block, true, true);
}

// 145 columns, no separators; fields with nothing to print are left out.
bool print_formulas() {
  return print("Lista de cimpuri / " + list_name() + " / formule de calcul",
               {" Cimp  Denumire                       Conditie", std::string(38, ' ') + "Formule"}, 145, formulas_block,
               false, false);
}

bool print_export(const std::string& exp, const std::string& export_name) {
  // The titles come from CMPE_GETTITLE when it is registered, otherwise an empty array. They are
  // made private as CMPS_PTITLES so CMPF_EPRINT's expression can reach them.
  Value titles = nl::registered("CMPE_GETTITLE") ? call_named("CMPE_GETTITLE", {Value(exp), Value(false)}) : Value::array();
  nl::rt().make_private("CMPS_PTITLES", titles);
  return print("Lista de cimpuri / " + list_name() + " / formule de export: " + export_name,
               {" Cimp  Denumire                        C.cond   Val. conditie   Formula 1" + std::string(27, ' ') +
                "Formula 2"},
               145, [exp](const Row& r) { return export_block(r, exp); }, false, false);
}

}  // namespace vd::cmps
