// The print position, output translation, page control and the page-end
// rule.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

using xb::Value;

namespace print {

Engine& engine() {
  // One Engine serves the whole program and is created on first use. Every print function reads
  // and changes its shared position, job, sink and status.
  static Engine e;
  return e;
}

// Unwinds the print by throwing a BreakSignal; H_REPORT catches it and returns false.
void abandon() { throw xb::BreakSignal{Value("H_LISTARE_INTRERUPTA")}; }

// Writes bytes without moving the column. Nothing is written while discard is set, and H_NEWPG
// clears discard when the first page to print begins.
void out_raw(std::string_view bytes) {
  Engine& e = engine();
  if (e.discard || bytes.empty()) return;
  if (e.sink.write(bytes)) return;
  // On a failed write the status becomes kPrnAbandoned, the sink is closed, the error is shown
  // with the sink's reason, and the print is abandoned, so this call does not return normally.
  const std::string why = e.sink.error();
  e.status = kPrnAbandoned;
  e.sink.close();
  H_MESERR("Eroare la scriere pe " + e.opened + " (" + why + ") - listare abandonata !", 0);
  abandon();
}

void out_text(std::string_view text) {
  out_raw(text);
  // The column advances even while discard drops the bytes, so positions stay right on skipped
  // pages.
  engine().col += static_cast<int>(text.size());
}

void newline() {
  out_raw("\r\n");
  engine().row++;
  engine().col = 0;
}

void form_feed() {
  out_raw("\f");
  engine().row = 0;
  engine().col = 0;
}

// The first row of a page goes to the job's top row, or stays on the current row if already below
// it. Each later row advances by one. Example: top row 2 after a form feed puts the header on row
// 2.
void new_row(int col) {
  Engine& e = engine();
  const int top = e.job.is_array() ? job_int(e.job, PJ_TOPROW) : 0;
  const int row = e.page_start ? std::max(top, e.row) : e.row + 1;
  e.page_start = false;
  print_at(row, col);
}

// Only an Esc is taken from the keyboard: other keys typed ahead wait for
// whatever reads keys after the listing.
void poll_escape() {
  con::Console* c = con::current_console();
  // The key is only peeked at with nextkey; inkey consumes it only when it is Esc.
  if (!c || c->nextkey() != con::K_ESC) return;
  c->inkey(con::Wait::none());
  // The notice goes two rows below the current one before the print is abandoned.
  print_at(engine().row + 2, 0);
  out_text("Listare intrerupta !");
  H_MESWAR("Listare intrerupta !", 2);
  abandon();
}

}  // namespace print

using print::at;
using print::engine;

int PROW() { return engine().row; }
int PCOL() { return engine().col; }
Value active_job() { return engine().job; }

// Rows are reached only by writing newlines, so a row above the current one is never reached. A
// column left of the current one is reached by a carriage return and then blanks. Example: at
// column 12, print_at(row, 5) writes CR and 5 blanks.
void print_at(int row, int col) {
  print::Engine& e = engine();
  while (e.row < row) print::newline();
  if (col < e.col) {
    print::out_raw("\r");
    e.col = 0;
  }
  if (col > e.col) print::out_text(std::string(static_cast<size_t>(col - e.col), ' '));
}

// Returns the status from before the call and changes it only when a value is given.
int H_PRNSTATUS(std::optional<int> status) {
  const int old = engine().status;
  if (status) engine().status = *status;
  return old;
}

namespace {

// Switches bold, italic or underline and writes the matching sequence.
void toggle(const Value& job, PrintSlot slot) {
  Value s = job_slot(job, slot).deref();
  if (!s.is_array() || s.arr().size() < 3) return;
  // When the flag is on, element 3 is written to switch off; otherwise element 2 is written to
  // switch on.
  const bool on = print::as_flag(s.arr()[0]);
  print::out_raw(print::as_text(s.arr()[on ? 2 : 1]));
  s.arr()[0] = Value(!on);
}

// Bytes 0x0F, 0x0E and 0x11 toggle bold, italic and underline, and 0x15 selects a font. Pending
// plain text is flushed first, so each sequence lands in its place in the output. Only plain text
// advances the column.
void write_translated(const Value& job, const std::string& text) {
  const std::string conv = job_text(job, PJ_CONVTABLE);
  const Value fonts = job_slot(job, PJ_FONTS).deref();
  std::string plain;
  auto flush = [&] {
    print::out_text(plain);
    plain.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x0F || c == 0x0E || c == 0x11) {
      flush();
      toggle(job, c == 0x0F ? PJ_BOLD : c == 0x0E ? PJ_ITALIC : PJ_UNDERLINE);
    } else if (c == 0x15) {
      flush();
      int font = print::as_int(at(fonts, 1), 1);
      // A digit 1 to 4 right after 0x15 is taken as the font and consumed. Otherwise the job's
      // current font is used.
      if (i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '4') font = text[++i] - '0';
      print::out_raw(print::as_text(at(fonts, static_cast<size_t>(std::clamp(font, 1, 4) + 1))));
    } else if (c >= 128 && !conv.empty() && c - 128u < conv.size()) {
      plain += conv[c - 128u];
    } else {
      plain += static_cast<char>(c);
    }
  }
  flush();
}

}  // namespace

// In raw mode the formatted text is written as it is and the column does not move. With no active
// job it goes out without translation.
void H_PDEVOUT(const Value& value, const std::string& picture, bool raw) {
  const std::string text = print::format_value(value, picture);
  if (raw) return print::out_raw(text);
  const Value& job = engine().job;
  if (!job.is_array()) return print::out_text(text);
  write_translated(job, text);
}

// An empty section name clears every section setting. Any other name records whether that
// section's marks switch bold.
void H_STESCSECV(const std::string& section, bool on) {
  if (section.empty()) {
    engine().sections.clear();
    return;
  }
  engine().sections[section] = on;
}

// The mark is split at its last underscore, so "titl_inc" names section "titl". A section with no
// setting counts as enabled.
void H_ESCSECV(const Value& job, const std::string& mark) {
  const size_t us = mark.rfind('_');
  if (us == std::string::npos || !is_print_job(job)) return;
  const std::string section = mark.substr(0, us);
  auto it = engine().sections.find(section);
  const bool enabled = it == engine().sections.end() || it->second;
  if (enabled) toggle(job, PJ_BOLD);
  // Bold is toggled unless the section is off, and an "_sf" mark then switches the section back
  // on. A pair of marks around a text therefore bolds it and leaves bold as it was, and a disabled
  // section stays plain only until its "_sf" mark.
  if (mark.substr(us) == "_sf") engine().sections[section] = true;
}

namespace {

// A number writes that many newlines and restarts the row count at 0. False feeds lines up to the
// page length, except in a final eject. Anything else, nil and true included, writes a form feed.
void apply_rule(const Value& rule, const Value& job, bool final_eject) {
  print::Engine& e = engine();
  if (rule.is_number()) {
    for (int i = 0; i < print::as_int(rule); ++i) print::newline();
    e.row = 0;
  } else if (rule.is_logical() && !rule.logical() && !final_eject) {
    while (e.row < job_int(job, PJ_PAGELEN)) print::newline();
    e.row = 0;
  } else {
    print::form_feed();
  }
}

void eject(const Value& job, bool final_eject) {
  Value rule = job_slot(job, PJ_EJECT).deref();
  // A list of rules is picked by page number in a cycle: with n rules, page p uses element p mod
  // n, and 0 takes the last. Example with 3 rules: page 3 uses rule 3 and page 4 uses rule 1. An
  // empty list gives a form feed.
  if (rule.is_array()) {
    const size_t n = rule.arr().size();
    if (n == 0) return print::form_feed();
    const size_t i = static_cast<size_t>(job_int(job, PJ_PAGE)) % n;
    return apply_rule(rule.arr()[i == 0 ? n - 1 : i - 1].deref(), job, final_eject);
  }
  // A single rule is always applied as an ordinary eject, so the final flag affects only rules
  // taken from a list.
  apply_rule(rule, job, false);
}

// C adds the list code, D the job date in the form "zz/ll/aa" (an empty date when the slot holds
// none), and P "Pag." with the page number through H_PADL to 3. Other letters are ignored, and
// trailing blanks are cut.
std::string header_parts(const Value& job, const std::string& letters) {
  std::string parts;
  for (char c : letters) {
    if (c == 'C') parts += job_text(job, PJ_LISTCODE) + " ";
    if (c == 'D') parts += H_DTOC(job_slot(job, PJ_DATE).deref().is_date() ? job_slot(job, PJ_DATE).date() : xb::Date{},
                                  "zz/ll/aa") + " ";
    if (c == 'P') parts += "Pag." + H_PADL(std::to_string(job_int(job, PJ_PAGE)), 3);
  }
  while (!parts.empty() && parts.back() == ' ') parts.pop_back();
  return parts;
}

// The header's first line with the parts at its right.  On a line too
// narrow for both the text gives way: the page number stays, a blank apart.
std::string first_header_line(const std::string& text, const std::string& parts, size_t width) {
  // Parts wider than or as wide as the line keep only their last width characters. When text and
  // parts fit together, H_PADM spreads them across the width. Otherwise the text is cut to width -
  // parts - 1. Example: width 20 with parts of 8 keeps 11 text characters.
  if (!parts.empty() && parts.size() >= width) return parts.substr(parts.size() - width);
  if (parts.empty() || text.size() + 1 + parts.size() <= width) return H_PADM(text, parts, width);
  return text.substr(0, width - parts.size() - 1) + " " + parts;
}

void print_header(const Value& job, const Value& header_arg) {
  std::string letters = "CDP";
  // A text argument lists the letters and false prints no parts. Any other value uses "CDP".
  if (header_arg.is_logical() && !header_arg.logical()) letters.clear();
  if (header_arg.is_string()) letters = header_arg.str();
  const std::string parts = header_parts(job, letters);
  const Value h = job_slot(job, PJ_HEADER).deref();
  std::vector<std::string> lines;
  if (h.is_string()) lines.push_back(h.str());
  if (h.is_array())
    for (const Value& l : h.arr()) lines.push_back(print::as_text(l));
  if (lines.empty() && parts.empty()) return;
  if (lines.empty()) lines.push_back("");
  const int offset = H_PGOFFSET(job);
  size_t width = static_cast<size_t>(job_int(job, PJ_WIDTH));
  // With job width 0, the first line is as wide as the text, a blank and the parts.
  if (width == 0) width = lines[0].size() + 1 + parts.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    print::new_row(offset);
    print::out_text(i == 0 ? first_header_line(lines[0], parts, width) : H_PADR(lines[i], width));
  }
}

// Each title may be a block called with the job; results that are not text are skipped. Each title
// is centred in the job width, or in its own width if longer, trailing blanks are cut, and it is
// printed between the "titl" section marks.
void print_titles(const Value& job) {
  Value titles = job_slot(job, PJ_TITLES).deref();
  if (titles.is_nil()) return;
  std::vector<Value> list = titles.is_array() ? titles.arr() : std::vector<Value>{titles};
  const int offset = H_PGOFFSET(job);
  const size_t width = static_cast<size_t>(job_int(job, PJ_WIDTH));
  for (const Value& t : list) {
    Value text = print::eval_value(t, {job});
    if (!text.is_string()) continue;
    print::new_row(offset);
    std::string s = width ? H_PADC(text.str(), std::max(width, text.str().size())) : text.str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    H_ESCSECV(job, "titl_inc");
    print::out_text(s);
    H_ESCSECV(job, "titl_sf");
  }
}

// The number of heading rows is the longest heading list. A text heading appears only on row 1,
// and shorter lists give blank cells. Each cell is centred in its column width at the column
// position.
void print_headings(const Value& job) {
  const Value cols = job_slot(job, PJ_COLUMNS).deref();
  if (!cols.is_array() || cols.arr().empty()) return;
  size_t rows = 1;
  for (const Value& c : cols.arr())
    if (at(c, PC_HEADING).is_array()) rows = std::max(rows, at(c, PC_HEADING).arr().size());
  H_ESCSECV(job, "capt_inc");
  for (size_t r = 0; r < rows; ++r) {
    print::new_row(H_PGOFFSET(job));
    for (const Value& c : cols.arr()) {
      const Value h = at(c, PC_HEADING);
      std::string line = h.is_string() ? (r == 0 ? h.str() : "") : print::as_text(at(h, r + 1));
      print_at(engine().row, print::as_int(at(c, PC_POS)));
      print::out_text(H_PADC(line, static_cast<size_t>(print::as_int(at(c, PC_WIDTH)))));
    }
  }
  H_ESCSECV(job, "capt_sf");
}

}  // namespace

namespace print {

namespace {
bool framed(const Value& job) {
  const Engine::Frame& f = engine().frame;
  // A job is framed only while a bottom line is set and the frame's job is this very array.
  return job.deref().is_array() && !f.bottom.empty() && f.job.lock() == job.deref().array_ptr();
}
}  // namespace

// Reserves one line for the bottom line, so page checks leave room to close the frame.
int frame_lines(const Value& job) { return framed(job) ? 1 : 0; }

void frame_opened(const Value& job) {
  if (framed(job)) engine().frame.open = true;
}

// The open flag is cleared first, so the bottom line is written once per opening. Empty pieces and
// columns the cursor has already passed are skipped.
void close_frame(const Value& job) {
  Engine::Frame& f = engine().frame;
  if (!f.open || !framed(job)) return;
  f.open = false;
  const Value cols = job_slot(job, PJ_COLUMNS).deref();
  if (!cols.is_array()) return;
  new_row(H_PGOFFSET(job));
  for (size_t c = 0; c < cols.arr().size() && c < f.bottom.size(); ++c) {
    const int pos = as_int(at(cols.arr()[c], PC_POS));
    if (f.bottom[c].empty() || pos < engine().col) continue;
    print_at(engine().row, pos);
    out_text(f.bottom[c]);
  }
}

}  // namespace print

void frame_detail_rows(const Value& job, std::vector<std::string> bottom) {
  if (!is_print_job(job)) return;
  // Replaces any earlier frame. The frame starts closed until frame_opened marks that detail rows
  // were printed.
  engine().frame = {job.deref().array_ptr(), std::move(bottom), false};
}

void H_EJECT(const Value& job) {
  if (is_print_job(job)) eject(job, false);
}

// The final eject of a job that is no longer active: a list rule gives a
// form feed.
namespace print {
void final_eject(const Value& job) { eject(job, true); }
}  // namespace print

// With lines given, returns false when they fit: room is page length - bottom lines - 1 - row. A
// page length of 0 or less always fits. Example: length 66, bottom 1 and row 60 leave 5, so 5
// lines fit and 6 start a new page. Esc and the page action are checked on every call.
bool H_NEWPG(const Value& job, std::optional<int> lines, bool titles, const Value& header) {
  print::Engine& e = engine();
  print::poll_escape();
  print::eval_value(job_slot(job, PJ_PAGEACT), {job});
  const int len = job_int(job, PJ_PAGELEN);
  if (lines && (len <= 0 || len - job_int(job, PJ_BOTTOMLINES) - 1 - e.row >= *lines)) return false;
  const int page = job_int(job, PJ_PAGE), first = job_int(job, PJ_FIRSTPAGE), last = job_int(job, PJ_LASTPAGE);
  if (last > 0 && page + 1 > last) print::abandon();
  print::close_frame(job);
  // The current page is finished only if something was printed on it, so the first page has no
  // leading eject.
  if (e.row != 0 || e.col != 0) {
    print::newline();
    H_EJECT(job);
  }
  job_slot(job, PJ_PAGE) = Value::num(page + 1);
  // Reaching the first page to print turns output on and writes the init sequence. The counters
  // are reset because the skipped pages moved them.
  if (first > 1 && page + 1 == first) {
    e.discard = false;
    print::out_raw(H_PRINISEQ(job));
    e.row = e.col = 0;
  }
  // The columns are measured again because odd and even pages may have different left margins.
  H_PRINTWCB(job);
  e.page_start = true;
  print_header(job, header);
  if (titles) print_titles(job);
  print_headings(job);
  return true;
}

// Returns every engine field to its starting state, the sink closed and the frame cleared.
void reset_print_engine() {
  print::Engine& e = engine();
  e.sink.close();
  e.job = Value();
  e.opened.clear();
  e.row = e.col = 0;
  e.status = kPrnNormal;
  e.device_cache.reset();
  e.sections.clear();
  if (e.waiting) e.waiting->forget();
  e.waiting.reset();
  e.discard = e.strip_head = false;
  e.page_start = true;
  e.frame = {};
}

}  // namespace vd
