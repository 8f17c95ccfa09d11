// The month, year-and-month and date dialogs.
#include <algorithm>
#include <cstdio>

#include "documents/accounts/account_internal.h"
#include "documents/journals/month.h"
#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "reference/partners/tvai.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/browse/list.h"
#include "ui/window/window.h"
#include "output/view/calendar.h"

namespace vd {

namespace {

using xb::Value;

// The block captures the cell by reference: called with a non-NIL argument it stores it, and it
// always returns the cell, so the cell must outlive the form, as the dialog functions' locals do.
Value bind(Value& cell) {
  return native_block([&cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) cell = a[0];
    return cell;
  });
}

// Wraps a C++ predicate as a block returning a logical.
Value check(std::function<bool()> fn) {
  return native_block([fn](xb::Runtime&, std::span<Value>) { return Value(fn()); });
}

// Unlike a fixed text, the text is computed again each time the block is evaluated, so a label can
// follow edits.
Value say(int row, int col, std::function<std::string()> text) {
  return Value::array({Value::num(row), Value::num(col),
                       native_block([text](xb::Runtime&, std::span<Value>) { return Value(text()); }), Value()});
}

// The fields are also the variables GETN_<name> while the form runs.  The
// window is as high as its lines need, with a blank line above and below
// them inside the frame (a title takes the frame's top three rows).
bool run_form(const std::string& title, int cols, Value items) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  int last_row = 0;
  for (const Value& item : items.arr()) {
    // Slot 1 of every item is its row; the window height comes from the greatest one.
    last_row = std::max(last_row, static_cast<int>(item.arr()[0].n()));
    // Each field becomes a private variable named after it, dropped when the scope ends at return.
    if (is_field(item)) rt.make_private(item.arr()[G_NAME - 1].str(), item);
  }
  // Lines plus a blank above and below, plus the frame's rows: last row 3 with a title gives 3 + 2
  // + 4 = 9 rows, and 7 without one.
  const int rows = last_row + 2 + (title.empty() ? 2 : 4);
  const int top = H_WTOP(rows), left = H_WLEFT(cols);
  Window w = H_NEWGETWINDOW("", top, left, top + rows - 1, left + cols - 1, Value(title), {}, items);
  H_BEGWINDOW(w);
  // The form's result counts as accepted only when it dereferences to a logical true.
  Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  return r.is_logical() && r.logical();
}

// Zero-padded to two digits: 3 gives "03".
std::string two(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// The company's VAT-on-receipt status beside the month.
std::string status_label(xb::Date month) {
  int y, m, d;
  month.to_ymd(y, m, d);
  std::string unused;
  // GET_TVAISOC's message is dropped; "D" or "N" is shown after the label, any other answer shows
  // the bare label from 2013 on, and before 2013 or with no month nothing is shown.
  const std::string s = month.empty() ? "" : GET_TVAISOC(xb::Value(month), &unused);
  if (s == "D" || s == "N") return "- TVAI Societate:" + s;
  return !month.empty() && y >= 2013 ? "- TVAI Societate:" : "";
}

// Documents of a month need the company's status known; a database
// without the reports program's periods has none to know.
bool status_known(xb::Date month, std::string* message) {
  // Without l_ catalogued every month passes; otherwise an empty status fails with GET_TVAISOC's
  // message.
  if (!catalog_entry("l_")) return true;
  return !GET_TVAISOC(xb::Value(month), message).empty();
}

// F1 on the month: the reports program's periods, starting on the one that
// holds the month's first day; Enter types the chosen period's month.
Value period_list(const Value& month_text) {
  // month_text is captured by reference and must be the dialog's own value, which outlives the
  // form.
  return native_block([&month_text](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = acct::table("l_");
    // With no l_ table, the block returns H_BEEPKEY's result.
    if (!t) return Value(H_BEEPKEY());
    const std::string wanted = month_text.is_string() ? acct::trim(month_text.str()) : "";
    PickColumn period{"Perioada", {}}, vat{"TVA", {}}, receipt{"TVAI", {}};
    // The list starts on the first row unless a period matches; when several match, the last one
    // wins.
    int start = 1;
    {
      // Puts the record pointer back after the scan.
      acct::KeepPosition keep(t);
      for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
        if (t->deleted()) continue;
        // The first seven characters of SL_00 are compared with the trimmed month text, as in
        // "2014.03".
        period.values.push_back(acct::text(t, "SL_00").substr(0, 7));
        vat.values.push_back(acct::text(t, "SL_000"));
        receipt.values.push_back(acct::text(t, "SL_000I"));
        if (period.values.back() == wanted) start = static_cast<int>(period.values.size());
      }
    }
    const int chosen = pick_list(5, {}, {}, "", Value("HELP"), {period, vat, receipt}, start);
    if (chosen > 0) {
      std::string typed = period.values[static_cast<size_t>(chosen - 1)];
      // "2014.03" is typed as "201403"; the picture "9999.99" puts the point back.
      typed.erase(std::remove(typed.begin(), typed.end(), '.'), typed.end());  // the picture holds the point
      // Ctrl Y is stuffed ahead of the typed text.
      H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(typed)}));
    }
    return Value(chosen > 0);
  });
}

// F1 on the month number: the twelve months, starting on the one the
// field holds; Enter types the chosen month's number.
Value month_list(const Value& month) {
  return native_block([&month](xb::Runtime&, std::span<Value>) {
    PickColumn months{"Luna          ", {}};
    // Each row reads like "03 - " followed by the month name padded to nine characters.
    for (int m = 1; m <= 12; ++m) months.values.push_back(two(m) + " - " + xb::text::padr(month_name(m), 9));
    const int held = month.is_number() ? static_cast<int>(month.n()) : 0;
    // A field value outside 1 to 12 starts the list on January.
    const int chosen = pick_list({}, {}, {}, "", Value("HELP"), {months}, held >= 1 && held <= 12 ? held : 1);
    if (chosen > 0) H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(two(chosen))}));
    return Value(chosen > 0);
  });
}

}  // namespace

// "2014.03" gives 2014-03-01; "2014.3" fails the length, "2014-03" fails the point, and "1949.12"
// fails the year range.
std::optional<xb::Date> parse_month(const std::string& text, std::string* message) {
  const std::string t = acct::trim(text);
  int y = 0, m = 0;
  char dot = 0;
  if (t.size() != 7 || std::sscanf(t.c_str(), "%4d%c%2d", &y, &dot, &m) != 3 || dot != '.' || m < 1 || m > 12) {
    *message = "Luna vida/incorecta !";
    return std::nullopt;
  }
  if (y < 1950 || y > 2049) {
    *message = "Eroare interval ! Trebuie sa fie >= 1950 si <= 2049";
    return std::nullopt;
  }
  return xb::Date::from_ymd(y, m, 1);
}

bool GETPERIOADA(const std::string& title, xb::Date& month, xb::Date& day) {
  // When l_ is catalogued it stays open for the whole dialog; if it cannot be opened, false is
  // returned before any window.
  std::optional<AliasGuard> periods;
  if (catalog_entry("l_")) {
    periods.emplace(AliasList("l_"), "S");
    if (!periods->ok()) return false;
  }
  // The word in the title selects permanent mode: no day field, and the day becomes today clamped
  // into the month.
  const bool permanent = title.find("permanenta") != std::string::npos;
  const xb::Date start = month.empty() ? DATACURENTA() : month;
  Value month_text(H_DTOC(start, "aaaa.ll"));
  // parsed starts as the start month's first day, so the status label has a month before any edit.
  std::optional<xb::Date> parsed = xb::Date{};
  {
    std::string unused;
    parsed = parse_month(month_text.str(), &unused);
  }
  Value day_value(day_in_month(start, DATACURENTA()));
  Value items = Value::array({say(1, 2, [] { return std::string("Luna [aaaa.ll]:"); })});
  // A bad text or an unknown status keeps the cursor in the field with the message; a good month
  // sets parsed and clamps the day into it, so day 2014-03-31 with month 2014.02 becomes
  // 2014-02-28.
  Value month_field = GETNEW(1, 18, bind(month_text), "GETN_LUNA", "9999.99", {}, check([&] {
    std::string message;
    std::optional<xb::Date> m = parse_month(month_text.str(), &message);
    if (!m) return H_VALID(false, message);
    parsed = m;
    if (!status_known(*m, &message)) return H_VALID(false, message);
    day_value = Value(day_in_month(*m, day_value.is_date() ? day_value.date() : *m));
    return true;
  }), "", period_list(month_text));
  items.arr().push_back(month_field);
  // Computed again from parsed at each display.
  items.arr().push_back(say(1, 27, [&] { return status_label(parsed ? *parsed : xb::Date{}); }));
  if (!permanent) {
    items.arr().push_back(say(3, 2, [] { return std::string("Ziua          :"); }));
    items.arr().push_back(GETNEW(3, 18, bind(day_value), "GETN_ZIUA", "", {}, check([&] {
      xb::Date m = parsed ? *parsed : xb::Date{};
      // The day must be a date inside parsed's month; for February 2014 the message reads "... 1
      // ... 28 !".
      bool inside = day_value.is_date() && !m.empty() && day_value.date() >= m && day_value.date() <= H_LDOM(m);
      int y, mm, last;
      H_LDOM(m).to_ymd(y, mm, last);
      return H_VALID(inside, "Introduceti o zi intre 1 ... " + two(last) + " !");
    })));
  }
  // False on Esc, or when no month was parsed.
  if (!run_form(title, 50, items) || !parsed) return false;
  month = *parsed;
  // A day that is not a date falls back to the month's first day.
  day = day_value.is_date() ? day_value.date() : month;
  // In permanent mode the day is always today clamped into the chosen month.
  if (permanent) {
    xb::Date now;
    std::string time;
    H_DATETIME(now, time);
    day = day_in_month(month, now);
  }
  return true;
}

bool GETANLUNA(const std::string& title, int& year, int& month, xb::Date& date) {
  xb::Date start = date.empty() ? DATACURENTA() : date;
  int y, m, d;
  start.to_ymd(y, m, d);
  // A year or month of 0 takes the start date's; on acceptance date becomes the chosen month's
  // first day.
  Value yv = Value::num(year ? year : y), mv = Value::num(month ? month : m);
  Value items = Value::array({say(1, 2, [] { return std::string("Anul:"); }),
                              GETNEW(1, 8, bind(yv), "GETN_AN", "9999", {}, check([&] {
                                return H_VALID(yv.n() >= 1950 && yv.n() <= 2049,
                                               "Eroare interval ! Trebuie sa fie >= 1950 si <= 2049");
                              })),
                              say(2, 2, [] { return std::string("Luna:"); }),
                              GETNEW(2, 8, bind(mv), "GETN_LUNA", "99", {}, check([&] {
                                return H_VALID(mv.n() >= 1 && mv.n() <= 12, "Luna incorecta !");
                              }), "", month_list(mv))});
  if (!run_form(title, 30, items)) return false;
  year = static_cast<int>(yv.n());
  month = static_cast<int>(mv.n());
  date = xb::Date::from_ymd(year, month, 1);
  return true;
}

bool GETDATA(const std::string& title, const std::string& label, xb::Date& date) {
  // An empty date is accepted only when the date came in empty.
  const bool was_empty = date.empty();
  Value dv(date);
  // The date takes the place of "XXXXXXXX"; the label's text on either side
  // of it stays around the field.
  const size_t at = label.find("XXXXXXXX");
  // Label "De la XXXXXXXX pina azi" gives before "De la " and after " pina azi"; without the
  // marker the whole label is before and after is "".
  const std::string before = label.substr(0, at == std::string::npos ? label.size() : at);
  const std::string after = at == std::string::npos ? std::string() : label.substr(at + 8);
  // The field is at least eight columns, wider when the date format is longer.
  const int width = std::max<int>(8, static_cast<int>(xb::Runtime::current().settings().date_format.size()));
  const int field_col = 2 + static_cast<int>(before.size());
  Value items = Value::array({say(1, 2, [before] { return before; }),
                              GETNEW(1, field_col, bind(dv), "GETN_DATA", "", {}, check([&] {
                                return H_VALID((dv.is_date() && !dv.date().empty()) || was_empty, "Data incorecta !");
                              }), "", date_field_calendar())});
  if (!after.empty()) items.arr().push_back(say(1, field_col + width, [after] { return after; }));
  // Window width: field column, field width, after-text, plus four columns.
  if (!run_form(title, field_col + width + static_cast<int>(after.size()) + 4, items)) return false;
  date = dv.is_date() ? dv.date() : xb::Date{};
  return true;
}

}  // namespace vd
