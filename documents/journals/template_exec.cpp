// The template printer: section requests with their fit test, printed
// lines with formatted and wrapped fields, continuation lines and rows
// counted into pages.
//
// Paging keeps two promises.  A page is counted once: rows advance the
// page only by passing its last row, so a page-end section that fills the
// page, or a turn asked for at the top of a page, never skips a number.
// And a field's wrapped rest never starts a page before that page's
// page-start section: a rest that reaches the end of the page turns it
// (page-end section, blank rows, page-start section) before going on.
#include <algorithm>

#include "documents/journals/template.h"
#include "platform/xbase/format.h"
#include "platform/xbase/transform.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// The printer a field formula runs under (XF_NEWPG reaches it).
TemplatePrinter* g_active = nullptr;

// Installs a printer as g_active for the guard's lifetime and puts back the previous one on
// destruction, so a section started from inside a formula hands the outer printer back when it
// returns. Copying is deleted so the restore happens exactly once.
class ActiveGuard {
 public:
  explicit ActiveGuard(TemplatePrinter* p) : prev_(g_active) { g_active = p; }
  ~ActiveGuard() { g_active = prev_; }
  ActiveGuard(const ActiveGuard&) = delete;
  ActiveGuard& operator=(const ActiveGuard&) = delete;

 private:
  TemplatePrinter* prev_;
};

// Continuation lines copy these two characters from the main line into any column that no wrapped
// rest covers.
const char kBorderSingle = '\xB3';
const char kBorderDouble = '\xBA';

// True only for a picture that starts with "@" and whose letters up to the first blank include T
// or t. With no blank, find gives npos and substr takes the whole tail. "@T 999" gives letters "T"
// and true; "@!" gives false. place() then appends such text at its own length instead of fitting
// it.
bool keeps_length(const std::string& picture) {
  if (picture.empty() || picture[0] != '@') return false;
  std::string letters = picture.substr(1, picture.find(' ') - 1);
  return letters.find('T') != std::string::npos || letters.find('t') != std::string::npos;
}

// Pads with blanks or cuts to exactly width characters; a negative width gives "". ("abc", 5)
// gives "abc  " and ("abcdef", 4) gives "abcd".
std::string fit(std::string s, int width) {
  s.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return s;
}

}  // namespace

TemplatePrinter::TemplatePrinter(xb::Runtime& rt, const CompiledForm& form, PageState page,
                                 TemplateSink& out)
    : rt_(rt), form_(form), page_(std::move(page)), out_(out) {}

// Works through g_active, so it does nothing outside a running section. left counts the rows still
// free, the current one included. With 60 lines at row 58, left is 3: a call with no argument
// always asks for a break, and a call with 5 asks for one because 3 < 5. The break is only flagged
// here; apply_break acts on it after the current element.
void TemplatePrinter::request_page_break(std::optional<double> lines) {
  if (!g_active) return;
  const PageState& page = g_active->page_;
  int left = page.get(kPageLines) - page.get(kPageRow) + 1;
  if (!lines || left < *lines) g_active->break_ = true;
}

// Returns false for an unknown section and prints nothing. The fit test takes the larger of this
// section's height and the page-end section's height. With 60 lines, row 50 and space 11, 49 + 11
// = 60 >= 60, so the page turns first. row > 1 keeps a turn from ever happening at the top of a
// page.
bool TemplatePrinter::section(std::string_view name, std::string_view page_end,
                              std::string_view page_start) {
  const FormSection* s = form_.find(name);
  if (!s) return false;
  ActiveGuard guard(this);
  break_ = false;
  xb::Runtime::PrivateScope scope(rt_);
  // FCALL holds the page state for the formulas of this section only; the scope removes it when
  // section returns.
  rt_.make_private("FCALL", page_.value());
  paging_ = {page_end.empty() ? nullptr : form_.find(page_end),
             page_start.empty() ? nullptr : form_.find(page_start)};
  int space = std::max(s->height, paging_.end ? paging_.end->height : 0);
  int lines = page_.get(kPageLines);
  int row = page_.get(kPageRow);
  if (space > 0 && lines > 0 && row > 1 && row - 1 + space >= lines) turn_page();
  // The reset comes after the fit test, so a turn caused by this section is still counted against
  // the old numbering. It also clears every field's use counter.
  if (name == "#INCEPUT") {
    page_.set(kPageNumber, 1);
    page_.set(kPageRow, 1);
    page_.set(kPageColumn, 1);
    page_.reset_uses();
  }
  // need_start_ only concerns the wrapped rests of the line that passed a page end, so each new
  // section starts without it.
  need_start_ = false;
  run(*s, false);
  return true;
}

// Saves and restores nested_ around the run. Page-end and page-start sections run with nested set,
// so their own rows neither start continuation paging nor set need_start_.
void TemplatePrinter::run(const FormSection& s, bool nested) {
  bool saved = nested_;
  nested_ = nested;
  run_elements(s);
  nested_ = saved;
}

// A false If sets i to its EndIf's index, and ++i then steps past it. Nested blocks are skipped
// whole because end points at the matching EndIf. A pending break is applied after every element,
// skipped Ifs included.
void TemplatePrinter::run_elements(const FormSection& s) {
  for (size_t i = 0; i < s.elements.size(); ++i) {
    const Element& e = s.elements[i];
    switch (e.kind) {
      case ElementKind::Print: print_line(e); break;
      case ElementKind::If:
        if (!condition(e)) i = e.end;
        break;
      case ElementKind::Eval: eval_line(e); break;
      case ElementKind::EndIf: break;
    }
    apply_break();
  }
}

// --- Fields ----------------------------------------------------------------

xb::Value TemplatePrinter::evaluate(const Piece& p, int column) {
  // Literal pieces and placeholders naming no field give blanks of the placeholder's width, and no
  // formula runs.
  if (p.field < 0) return xb::Value(std::string(static_cast<size_t>(p.width), ' '));
  const TemplateField& f = form_.fields.fields[static_cast<size_t>(p.field)];
  // The field's use counter and the page slots are updated before the formula runs, so the formula
  // can read its use count, column, width and break characters through FCall. A field with no
  // block still counts a use but gives nil, which place() prints as blanks and reports as not
  // printed.
  int uses = page_.uses(p.field);
  page_.set_uses(p.field, uses + 1);
  page_.set(kPageUse, uses + 1);
  page_.set(kPageColumn, column);
  page_.set(kPageWidth, p.width);
  page_.set(kPageBreaks, xb::Value(f.breaks));
  if (f.block.is_nil()) return xb::Value();
  std::vector<xb::Value> args{page_.value()};
  return format(f, rt_.call(f.block, std::span<xb::Value>(args)).deref());
}

// Untyped fields and nil values come back unchanged. A picture wins for strings, numbers, dates
// and logicals. Without one, 'D' dates become date text and 'N' numbers get fixed length and
// decimals. Anything else is returned as is.
xb::Value TemplatePrinter::format(const TemplateField& f, xb::Value v) const {
  if (v.is_nil() || !f.type) return v;
  const bool plain = v.is_string() || v.is_number() || v.is_date() || v.is_logical();
  if (!f.picture.empty() && plain) return xb::Value(xb::transform(v, f.picture, rt_.settings()));
  if (f.type == 'D' && v.is_date()) return xb::Value(xb::dtoc(v.date(), rt_.settings()));
  if (f.type == 'N' && v.is_number() && f.length > 0)
    return xb::Value(xb::str_number(v.n(), f.length, f.decimals));
  return v;
}

// Only an explicit logical false fails. Nil, numbers and strings all count as true.
bool TemplatePrinter::condition(const Element& e) {
  xb::Value v = evaluate(e.pieces.front(), 1);
  return !(v.is_logical() && !v.logical());
}

// Runs each placeholder's formula only for its effects. Use counters still advance.
void TemplatePrinter::eval_line(const Element& e) {
  for (const Piece& p : e.pieces) evaluate(p, 1);
}

// --- Lines -----------------------------------------------------------------

bool TemplatePrinter::place(const Piece& p, const xb::Value& v, std::string& line,
                            std::vector<Rest>& rests) {
  // Returns false only for nil, after still filling the width with blanks. A field with break
  // characters places its first piece and queues the rest with its 1-based start column, width and
  // breaks. A typed 'N' text wider than the width shows a message and stars. A keep-length picture
  // appends the full text, which can shift later columns.
  if (v.is_nil()) {
    line.append(static_cast<size_t>(p.width), ' ');
    return false;
  }
  std::string text = v.is_string() ? v.str() : xb::display(v, rt_.settings());
  const TemplateField* f = p.field < 0 ? nullptr : &form_.fields.fields[size_t(p.field)];
  if (f && !f->breaks.empty()) {
    auto [piece, rest] = wrap_piece(text, p.width, f->breaks);
    if (!rest.empty()) rests.push_back({rest, static_cast<int>(line.size()) + 1, p.width, f->breaks});
    line += fit(piece, p.width);
  } else if (f && f->type == 'N' && text.size() > static_cast<size_t>(p.width)) {
    H_MESERR("spatiul insuficient pt.cimpul " + f->name + " !");
    line.append(static_cast<size_t>(p.width), '*');
  } else if (f && keeps_length(f->picture)) {
    line += text;
  } else {
    line += fit(text, p.width);
  }
  return true;
}

void TemplatePrinter::print_line(const Element& e) {
  need_start_ = false;
  std::string line;
  std::vector<Rest> rests;
  bool printed = true;
  for (const Piece& p : e.pieces) {
    if (p.name.empty()) {
      line += p.text;
      continue;
    }
    // The column is taken before placing, so it is the field's 1-based start in the line.
    int column = static_cast<int>(line.size()) + 1;
    // place() is called before the && so every field's formula still runs after a nil. One nil
    // field drops the whole line.
    printed = place(p, evaluate(p, column), line, rests) && printed;
  }
  if (!printed) {
    break_ = false;  // the line is gone, and so is the break it asked for
    return;
  }
  emit(line);
  continuation(line, rests);
}

void TemplatePrinter::continuation(const std::string& main, std::vector<Rest>& rests) {
  // Only a top-level line with a page-end or page-start section pages its continuation rows.
  const bool paged = !nested_ && (paging_.end || paging_.start);
  while (!rests.empty()) {
    // If the last row passed a page end, the page-start section runs first. Otherwise the next row
    // plus the page-end section must fit, with space at least 1. With 60 lines and page-end height
    // 3, row 57 gives 59 < 60 and no turn, while row 58 gives 60 and turns.
    if (paged && need_start_) {
      need_start_ = false;
      run(*paging_.start, true);
    } else if (paged) {
      int lines = page_.get(kPageLines), row = page_.get(kPageRow);
      int space = std::max(1, paging_.end ? paging_.end->height : 0);
      if (lines > 0 && row > 1 && row - 1 + space >= lines) turn_page();
    }
    // Each round builds one row as wide as the main line. Every rest drops its next piece at its
    // column, and taken marks the covered cells.
    std::string cont(main.size(), ' ');
    std::vector<bool> taken(main.size(), false);
    for (Rest& r : rests) {
      auto [piece, rest] = wrap_piece(r.text, r.width, r.breaks);
      size_t at = static_cast<size_t>(r.column - 1);
      // A piece running past the main line's width widens the row and its taken map together.
      if (cont.size() < at + piece.size()) {
        cont.resize(at + piece.size(), ' ');
        taken.resize(cont.size(), false);
      }
      std::copy(piece.begin(), piece.end(), cont.begin() + static_cast<long>(at));
      std::fill(taken.begin() + static_cast<long>(at),
                taken.begin() + static_cast<long>(at + piece.size()), true);
      r.text = std::move(rest);
    }
    for (size_t i = 0; i < main.size(); ++i)
      if (!taken[i] && (main[i] == kBorderSingle || main[i] == kBorderDouble)) cont[i] = main[i];
    // Rests that are used up are dropped, so the loop ends once every field's text has been
    // printed.
    std::erase_if(rests, [](const Rest& r) { return r.text.empty(); });
    emit(cont);
  }
}

// --- Rows and pages --------------------------------------------------------

void TemplatePrinter::emit(std::string_view text) {
  out_.line(text);
  count_row(true);
}

// Advances the row. Passing the last row raises the page number, sets row 1 and tells the sink the
// page ended. With 60 lines, row 60 becomes 61 > 60, so the next row is row 1 of the next page.
// Zero lines means no paging at all. Only text rows of a top-level line set need_start_.
void TemplatePrinter::count_row(bool by_text) {
  int lines = page_.get(kPageLines);
  int row = page_.get(kPageRow) + 1;
  if (lines > 0 && row > lines) {
    page_.set(kPageNumber, page_.get(kPageNumber) + 1);
    row = 1;
    out_.page_end();
    if (by_text && !nested_ && paging_.start) need_start_ = true;
  }
  page_.set(kPageRow, row);
}

// Writes blank rows until the row wraps to 1. At row 1 it writes nothing, so a turn at the top of
// a page adds no empty page. With 60 lines at row 58, left is 3 and the blanks take rows 58, 59
// and 60.
void TemplatePrinter::fill_page() {
  int lines = page_.get(kPageLines);
  if (lines <= 0) return;
  for (int left = lines - page_.get(kPageRow) + 1; page_.get(kPageRow) != 1 && left > 0; --left) {
    out_.line("");
    count_row(false);
  }
}

// Runs in this order: page-end section, blank fill, column reset, page-start section. A page-end
// section that ends exactly on the last row leaves row 1, so the fill adds nothing.
void TemplatePrinter::turn_page() {
  if (paging_.end) run(*paging_.end, true);
  fill_page();
  page_.set(kPageColumn, 1);
  if (paging_.start) run(*paging_.start, true);
  need_start_ = false;
}

void TemplatePrinter::apply_break() {
  if (!break_) return;
  break_ = false;
  fill_page();
}

}  // namespace vd
