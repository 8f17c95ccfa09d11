// The dialogs of the take-over runs: the period and the currencies, the
// checks against the bank's data, the question, the run and its log.
#include <algorithm>
#include <set>

#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "output/view/editor.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/bnr.h"
#include "reference/rates/csch.h"
#include "reference/dict/dict.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

std::string dmy(xb::Date d) { return H_DTOC(d, "zz.ll.aaaa"); }

int year_of(xb::Date d) {
  int y, m, dd;
  d.to_ymd(y, m, dd);
  return y;
}

xb::Date current_date() {
  if (rt().registry().find("DATACURENTA")) {
    Value v = rt().call("DATACURENTA", std::span<Value>());
    if (v.is_date() && !v.date().empty()) return v.date();
  }
  xb::Date d;
  std::string time;
  H_DATETIME(d, time);
  return d;
}

// Returns a block that works as getter and setter of `cell`: a non-nil first argument is stored,
// and the cell's value is returned either way. The cell is captured by reference, so it must
// outlive the form that uses the block, as the dialog locals below do.
Value bind(Value& cell) {
  return native_block([&cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) cell = a[0];
    return cell;
  });
}

// A label item for a form's item list: row, column, a block yielding the fixed text, and a nil
// fourth slot.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// The codes of a list written "XXX,YYY,"; empty when a code is unknown.
std::vector<std::string> currency_list(const std::string& text) {
  // Spaces are removed, the text is split at commas, empty pieces are skipped, and each code is
  // padded or cut to three characters. A code already taken is dropped. For example, "EUR,
  // USD,,EUR" gives {"EUR","USD"}. An empty or blank list also gives an empty result, so the
  // dialogs' checks reject it as they reject an unknown code.
  std::vector<std::string> codes;
  std::string cleaned;
  for (char c : text)
    if (c != ' ') cleaned += c;
  size_t start = 0;
  while (start < cleaned.size()) {
    size_t comma = cleaned.find(',', start);
    std::string code = cleaned.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? cleaned.size() : comma + 1;
    if (code.empty()) continue;
    code.resize(3, ' ');
    // The dictionary key is the fixed "Moneda      " prefix followed by the padded code.
    if (!VF_DICT("Moneda      " + code)) return {};
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  return codes;
}

// Up to ten currencies of the rows of the 60 days before the latest row.
std::string proposed_currencies() {
  // Without an open csch area there is nothing to propose, and the field starts blank.
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  dbf::Table* t = w.area_of("csch") ? w.table(w.area_of("csch")) : nullptr;
  if (!t) return "";
  // The table's order and record are saved and put back at the end, so the browse behind the
  // dialog keeps its position.
  const int order = t->order();
  const uint32_t before = t->recno();
  (void)t->set_order(2);
  (void)t->go_bottom();
  std::string list;
  std::set<std::string> seen;
  Value d, m;
  // The date of the last row in order 2 is the reference point. On an empty table the loop below
  // never runs.
  xb::Date latest = !t->eof() && t->get("DATAC", &d).ok() && d.is_date() ? d.date() : xb::Date{};
  // The walk goes backwards and stops at the first row more than 60 days older than `latest`, at
  // ten distinct currencies, or at the start of the table.
  for (; !t->bof() && !t->eof() && seen.size() < 10; vd::nl::disk_ok(t->skip(-1))) {
    if (!t->get("DATAC", &d).ok() || !d.is_date() || d.date().jd < latest.jd - 60) break;
    // Only a currency's first occurrence is added, each followed by a comma. The trailing comma
    // leaves an empty last piece that currency_list skips.
    if (t->get("MONEDA", &m).ok() && m.is_string() && seen.insert(m.str()).second) list += m.str() + ",";
    if (t->bof()) break;
  }
  (void)t->set_order(order);
  (void)t->go_to(before);
  return list;
}

// The 13 by 60 window sits where H_WTOP/H_WLEFT place it. Only a logical true from the read counts
// as accepted; any other result is a cancel.
bool form(const std::string& title, Value items) {
  const int top = H_WTOP(13), left = H_WLEFT(60);
  Window w = H_NEWGETWINDOW("", top, left, top + 12, left + 59, Value(title), {}, items);
  H_BEGWINDOW(w);
  Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  return r.is_logical() && r.logical();
}

void show_log(const TakeOverResult& r, const std::string& title) {
  // When the run left no log file, nothing is shown.
  if (r.log_file.empty()) return;
  H_VIEWFILE(r.log_file, title, 96, 60, "P");
}

bool confirm() {
  // The answer starts as "N", so only an explicit "D" confirms.
  std::string answer = "N";
  return H_MESQRY("Preluati ? [D/N] : ", "DN", answer) && answer == "D";
}

}  // namespace

// Returns false when the form or the confirmation is cancelled; otherwise returns whether the
// take-over ran. The variables live outside the loop, so each rejection shows the form again with
// the values typed.
bool CSCH_BNROPE() {
  const std::string title = "Preluare cursuri pentru operatii de la BNR";
  // The currency field is 40 characters wide. Ten proposed codes at four characters each ("XXX,")
  // fill it exactly, and any longer text is cut.
  Value first(current_date()), last(current_date()), list(proposed_currencies() + std::string(40, ' '));
  list = Value(list.str().substr(0, 40));
  for (;;) {
    Value items = Value::array({say(1, 2, "Perioada:"),
                                GETNEW(1, 12, bind(first), "GETN_DATA1", "", {}, native_block([&](xb::Runtime&, std::span<Value>) {
                                  return Value(H_VALID(first.is_date() && !first.date().empty(), "Data incorecta !"));
                                })),
                                GETNEW(1, 24, bind(last), "GETN_DATA2", "", {}, native_block([&](xb::Runtime&, std::span<Value>) {
                                  return Value(H_VALID(last.is_date() && !last.date().empty(), "Data incorecta !"));
                                })),
                                say(3, 2, "  Monede:"),
                                GETNEW(3, 12, bind(list), "GETN_MONEDE", "@!", {}, native_block([&](xb::Runtime&, std::span<Value>) {
                                  return Value(H_VALID(!currency_list(list.str()).empty(), "Lista monede incorecta !"));
                                })),
                                say(5, 2, "Pentru operatii cursurile vor fi cele publicate in"),
                                say(6, 2, "ultima zi bancara anterioara operatiei."),
                                say(7, 2, "Cursurile vor fi inscrise pentru ziua urmatoare datei"),
                                say(8, 2, "publicarii.")});
    if (!form(title, items)) return false;
    const xb::Date a = first.date(), b = last.date();
    if (a > b) { H_MESERR("Data inceput > Data sfarsit!"); continue; }
    if (year_of(a) != year_of(b)) { H_MESERR("Date din ani diferiti !"); continue; }
    H_MESHLP("Asteptati, se acceseaza site-ul BNR...");
    xb::Date min, pub;
    std::string err;
    // The bank's data for the start year gives the first allowed day `min` and the last
    // publication day `pub`. A failure shows its error and returns to the form.
    if (!H_INITBNRCURS(year_of(a), &min, &pub, &err)) { H_MESERR(err); continue; }
    if (a < min) { H_MESERR(dmy(a) + " < prima zi admisa:" + dmy(min)); continue; }
    // Rates are written for the day after publication, so the period may end one day past `pub`:
    // with `pub` at day number N, `b` may be at most N+1.
    const xb::Date last_allowed{pub.jd + 1};
    if (b > last_allowed) {
      H_MESERR(dmy(b) + " > ultima zi admisa:" + dmy(last_allowed) + " ultima zi bancara (" + dmy(pub) + ")");
      continue;
    }
    if (!confirm()) return false;
    TakeOverResult r = bnr_take_over_operation(a, b, currency_list(list.str()), min, last_allowed, pub);
    show_log(r, title);
    return r.ran;
  }
}

// Periods are "aaaa.ll" text. Both default to the month before the current date's month.
bool CSCH_BNRREV() {
  const std::string title = "Preluare cursuri pentru reevaluare de la BNR";
  const std::string previous = H_ADDPERIOADA(H_DTOC(current_date(), "aaaa.ll"), -1);
  Value first(previous), last(previous), list(std::string(40, ' '));
  list = Value((proposed_currencies() + std::string(40, ' ')).substr(0, 40));
  // A month is accepted only when it is 7 characters long and H_DIFPERIOADE measures it against
  // itself as 0 with no error.
  auto valid_month = [](const Value& v) {
    std::string error;
    return v.is_string() && v.str().size() == 7 && H_DIFPERIOADE(v.str(), v.str(), error) == 0 && error.empty();
  };
  for (;;) {
    Value items = Value::array({say(1, 2, "Perioada:"),
                                GETNEW(1, 12, bind(first), "GETN_LUNA1", "9999.99", {}, native_block([&](xb::Runtime&, std::span<Value>) {
                                  return Value(H_VALID(valid_month(first), "Perioada incorecta !"));
                                })),
                                GETNEW(1, 22, bind(last), "GETN_LUNA2", "9999.99", {}, native_block([&](xb::Runtime&, std::span<Value>) {
                                  return Value(H_VALID(valid_month(last), "Perioada incorecta !"));
                                })),
                                say(1, 31, "(format aaaa.ll)"),
                                say(3, 2, "  Monede:"),
                                GETNEW(3, 12, bind(list), "GETN_MONEDE", "@!", {}, native_block([&](xb::Runtime&, std::span<Value>) {
                                  return Value(H_VALID(!currency_list(list.str()).empty(), "Lista monede incorecta !"));
                                })),
                                say(5, 2, "Pentru reevaluare cursurile vor fi cele publicate in"),
                                say(6, 2, "ultima zi bancara din luna."),
                                say(7, 2, "Cursurile vor fi inscrise pentru data publicarii.")});
    if (!form(title, items)) return false;
    const std::string a = first.str(), b = last.str();
    // Plain string comparison orders these periods correctly, because both are the same fixed
    // width and zero-padded from year to month.
    if (a > b) { H_MESERR("Perioada inceput > Perioada sfarsit!"); continue; }
    if (a.substr(0, 4) != b.substr(0, 4)) { H_MESERR("Perioade din ani diferiti !"); continue; }
    H_MESHLP("Asteptati, se acceseaza site-ul BNR...");
    xb::Date min, pub;
    std::string err;
    if (!H_INITBNRCURS(std::stoi(a.substr(0, 4)), &min, &pub, &err)) { H_MESERR(err); continue; }
    // The last allowed month is the one before the month of `pub`, so if `pub` falls in month M,
    // the period may end at M-1 at the latest.
    const std::string min_month = H_DTOC(min, "aaaa.ll"), last_month = H_ADDPERIOADA(H_DTOC(pub, "aaaa.ll"), -1);
    if (a < min_month) { H_MESERR(a + " < prima luna admisa:" + min_month); continue; }
    if (b > last_month) { H_MESERR(b + " > ultima luna admisa:" + last_month); continue; }
    if (!confirm()) return false;
    TakeOverResult r = bnr_take_over_revaluation(a, b, currency_list(list.str()));
    show_log(r, title);
    return r.ran;
  }
}

namespace {

// The two dialogs exposed as runtime functions, each returning its logical result.
Value fn_bnrope(xb::Args&) { return Value(CSCH_BNROPE()); }
Value fn_bnrrev(xb::Args&) { return Value(CSCH_BNRREV()); }

const xb::FunctionEntry kDialogFunctions[] = {{"CSCH_BNROPE", fn_bnrope}, {"CSCH_BNRREV", fn_bnrrev}};

}  // namespace

XB_REGISTRATION void register_csch_dialogs(xb::Registry& r) { r.add(kDialogFunctions); }

}  // namespace vd
