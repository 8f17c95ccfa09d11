// TFL_PRINT: the printed list of the current user file's named
// definitions by kind, each with its characteristics under its name and
// its formulas beside them, in a framed table.
#include <algorithm>

#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "userfiles/defs/defs.h"

namespace vd::defs {

namespace {

using xb::Value;
using Lines = std::vector<std::string>;

// Widths of the three framed columns. A printed line is their sum plus four separators, 2+31+112+4
// = 149, which TFL_PRINT sets as the job width.
constexpr size_t kNr = 2, kName = 31, kExpr = 112;
// Indent for continuation lines in the expression column, as wide as labels such as "FORM.-FIS1: "
// (12 characters).
const std::string kIndent(12, ' ');

// A horizontal frame line: the three arguments are the end and junction characters, with runs of
// fill as wide as each column between them.
std::string rule(const char* left, const char* mid, const char* right) {
  return std::string(left) + std::string(kNr, '\xC4') + mid + std::string(kName, '\xC4') + mid +
         std::string(kExpr, '\xC4') + right;
}

// Each text is padded with padr to its column's width between separators, so every row is as wide
// as the rules.
std::string row(const std::string& nr, const std::string& name, const std::string& expr) {
  return "\xB3" + xb::text::padr(nr, kNr) + "\xB3" + xb::text::padr(name, kName) + "\xB3" + xb::text::padr(expr, kExpr) +
         "\xB3";
}

// Only "D", after trimming, prints as yes; blank or any other value prints "Nu".
std::string yes_no(const std::string& flag) { return xb::text::trim(flag) == "D" ? "Da" : "Nu"; }

std::string list_word(const std::string& kind) {
  const std::string k = xb::text::trim(kind);
  if (k == "L") return "Lista";
  if (k == "C") return "Centralizator";
  if (k == "E") return "Extras";
  if (k == "D") return "Document";
  return "?";
}

void counts(Lines& out, const sal::Definition& d) {
  out.push_back("Nr. cimpuri: " + std::to_string(d.ncol));
  out.push_back("Latime:      " + std::to_string(d.width));
}

// The first line is always the name; the rest depend on the kind. For a list of type "E", the
// count per row replaces the field count and width lines.
Lines characteristics(const sal::Definition& d) {
  Lines out{d.name};
  switch (d.kind) {
    case '2':
      counts(out, d);
      if (!d.letters.empty() && d.letters[0] == 'H') out.push_back("Tip fer.:    Ajutor");
      out.push_back("Col.inceput: " + std::to_string(d.nflut));
      break;
    case '3':
      if (xb::text::trim(d.list_kind) == "m") out.push_back("Coloane:     mixte");
      counts(out, d);
      break;
    case '5': {
      const bool cards = xb::text::trim(d.list_kind) == "E";
      out.push_back(list_word(d.list_kind));
      if (cards) out.push_back("Nr.extras pe orizontala: " + std::to_string(d.nflut));
      // Density is the first character of the second formula; an empty or blank formula prints 6.
      const char density = d.oper[1].empty() || d.oper[1][0] == ' ' ? '6' : d.oper[1][0];
      out.push_back(std::string("Densitatea: ") + density + " LPI");
      // Only the groups that are set print, each with its page-break flag.
      for (int i = 0; i < 3; ++i)
        if (!d.group[i].empty())
          out.push_back("Grupa" + std::to_string(i + 1) + ":  " + d.group[i] + " Salt de pg: " + yes_no(d.page_break[i]));
      if (!cards) counts(out, d);
      break;
    }
    // Export type "C" prints Cimp; any other value prints Articol.
    case '7': out.push_back(std::string("Tip export: ") + (xb::text::trim(d.list_kind) == "C" ? "Cimp" : "Articol")); break;
    default: break;
  }
  return out;
}

void filter_lines(Lines& out, const sal::Definition& d) {
  out.push_back(xb::text::padr("FILT.-CIMP: " + d.filter_field + " =", 100));
  out.push_back("     -VAL:  " + d.filter_value);
}

// Kind ' ' and unknown kinds get no lines here, so their blocks hold only their characteristics.
Lines expressions(const sal::Definition& d) {
  Lines out;
  switch (d.kind) {
    case '0':
    case '1':
      out.push_back("FORM.-FIS1: " + d.oper[0]);
      out.push_back("     -ART:  " + d.oper[1]);
      // The third to fifth formulas print only when present, indented under the label.
      for (int i = 2; i <= 4; ++i)
        if (!d.oper[i].empty()) out.push_back(kIndent + d.oper[i]);
      out.push_back("     -FIS2: " + d.oper[5]);
      if (d.kind == '1') {
        // The first explanation always prints; the next three print only when not blank.
        out.push_back("EXPL:       " + xb::text::rtrim(d.expl[0]));
        for (int i = 1; i < 4; ++i)
          if (!xb::text::trim(d.expl[i]).empty()) out.push_back(kIndent + xb::text::rtrim(d.expl[i]));
      }
      break;
    case '2':
    case '3':
      filter_lines(out, d);
      // Kind '2' shows its first formula as the key, kind '3' its filter expression.
      out.push_back("Cheie:      " + (d.kind == '2' ? d.oper[0] : d.filter));
      break;
    case '5':
    case '7':
      filter_lines(out, d);
      out.push_back("FILT.-EXPR: " + d.filter);
      break;
    default: break;
  }
  return out;
}

// Pairs left and right lines row by row, the number only on the first. The block is as tall as the
// longer side: 4 characteristic lines and 2 expression lines give 4 rows.
Lines block(const sal::Definition& d) {
  const Lines left = characteristics(d), right = expressions(d);
  Lines out;
  for (size_t i = 0; i < std::max(left.size(), right.size()); ++i)
    out.push_back(row(i == 0 ? d.number : "", i < left.size() ? left[i] : "", i < right.size() ? right[i] : ""));
  return out;
}

void heading(const Value& job) {
  // Top rule, column titles, then the separator rule, each on the next printer row at the page
  // offset.
  for (const std::string& h : {rule("\xDA", "\xC2", "\xBF"), row("Nr", "Denumire", "Expresii"), rule("\xC3", "\xC5", "\xB4")}) {
    print_at(PROW() + 1, H_PGOFFSET(job));
    H_PDEVOUT(Value(h));
  }
}

// Lines kept together on a page, the column heading over every new page.
void print_lines(const Value& job, const Lines& lines) {
  // Room is asked for all lines plus one. When H_NEWPG answers true the heading is printed again.
  if (H_NEWPG(job, static_cast<int>(lines.size()) + 1, true)) heading(job);
  for (const std::string& l : lines) {
    print_at(PROW() + 1, H_PGOFFSET(job));
    H_PDEVOUT(Value(xb::text::rtrim(l)));
  }
}

// Goes through kinds in the order of kinds() and skips definitions with blank names. A kind left
// with none prints nothing; the others print a TIP row, then each block. The closing rule ends the
// table.
void print_all(const Value& job, const std::string& prefix) {
  (void)H_NEWPG(job, std::nullopt, true);
  heading(job);
  for (char kind : kinds()) {
    std::vector<sal::Definition> named = sal::definitions(prefix, kind);
    std::erase_if(named, [](const sal::Definition& d) { return xb::text::trim(d.name).empty(); });
    if (named.empty()) continue;
    print_lines(job, {row("", " TIP:" + kind_name(kind), "")});
    for (const sal::Definition& d : named) print_lines(job, block(d));
  }
  print_at(PROW() + 1, H_PGOFFSET(job));
  H_PDEVOUT(Value(rule("\xC0", "\xC1", "\xD9")));
}

}  // namespace

bool TFL_PRINT() {
  const std::string prefix = current_prefix();
  if (prefix.empty() || !tfl()) return false;
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", Value(std::string("P")));
  // Without print access it returns true having printed nothing; only a missing prefix or table
  // returns false.
  if (!X_ACCESTEST("P")) return true;
  const std::string title = "Tipuri de ferestre/liste - " + list_name();
  NewPrintArgs a;
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(std::string()), Value(title), Value(), Value(std::string())});
  const Value job = H_NEWPRINT("", nl::lower(prefix) + "tfl", title, a);
  // 149 characters, so the framed rows fit the job's line.
  job_slot(job, PJ_WIDTH) = Value::num(static_cast<double>(kNr + kName + kExpr + 4));
  rt().make_private("X_OPRINT", job);
  (void)select_tfl();
  // X_LIST calls the block with the job as its first argument; without arguments nothing prints.
  return X_LIST(job, {}, native_block([prefix](xb::Runtime&, std::span<Value> args) {
                  if (!args.empty()) print_all(args[0], prefix);
                  return Value(true);
                }),
                Value());
}

}  // namespace vd::defs
