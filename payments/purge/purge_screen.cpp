// The purge's screen: one window over the whole screen but the last row,
// the form at its top, the stages' explanations in place of the general
// one, and the counters' rows below the options.
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib_util.h"
#include "payments/purge/purge_screen.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::purge {

namespace {

using xb::Value;

// The explanation area runs from row 2 through row 8, seven lines, so stage 2's seven-line text
// fits above the options at row 9; each line is padded to 64 columns so a shorter text overwrites
// a longer one.
constexpr int kDateRow = 0, kExplanationRow = 2, kExplanationLines = 7, kTextWidth = 64;
// The counters take row 13 for the heading, row 14 for the rule and rows 15 to 19 for the five
// counters. The current record is padded to 50 - 23 - 1 = 26 columns so it stops one column short
// of the totals.
constexpr int kOptionsRow = 9, kCountersRow = 13, kCurrentCol = 23, kTotalCol = 50;
constexpr int kOptionCol = 49;

// These six lines fill rows 2 to 7 until the first stage's explanation replaces them.
const char* const kGeneral[] = {"EXPLICATII:",
                                "    Se executa stergerea selectiva a documentelor cu data     ",
                                "anterioara celei indicate, pastrand totusi coerenta bazei de  ",
                                "de date.                                                      ",
                                "    Inaintea acestei operatii efectuati salvarea datelor !    ",
                                "    Stergerea are 5 etape.                                    "};

// The labels follow the order of the Counter enum, so counter i is drawn on row kCountersRow + 2 +
// i.
const char* const kRows[] = {"Receptie/intrare   :", "Lot de intrare/stoc:", "Factura/doc.iesire :", "Lot de iesire      :",
                             "Incasare/plata     :"};

// Does nothing when the window is empty, and makes w the active window only when it is not already
// active.
void put(const Window& w, int row, int col, const std::string& text) {
  if (!w) return;
  if (H_ACTWINDOW() != w) H_ACTWINDOW(w);
  H_SETPOS(row, col);
  H_SCREENOUT(Value(text));
}

Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// A get/set block for a form field: a non-nil argument is stored into the cell, and the block
// always returns the cell's current value.
Value bind(Value* cell) {
  return native_block([cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) *cell = a[0];
    return *cell;
  });
}

// The last day a purge may name: the archive date, else the first day of
// the working month.
xb::Date latest_date() {
  // For example, with no archive date and a working month of 15/03, the limit is 01/03. An empty
  // working month gives an empty limit, which the date check reports as an undefined month.
  const xb::Date archive = nl::var_date("DATAARHIVA");
  if (!archive.empty()) return archive;
  const xb::Date month = nl::var_date("DATAMARFA");
  int y = 0, m = 0, d = 0;
  month.to_ymd(y, m, d);
  return month.empty() ? xb::Date{} : xb::Date::from_ymd(y, m, 1);
}

// An empty or non-date value is not refused here. A date equal to the limit is accepted, because
// the limit is inclusive.
std::string date_refusal(const Value& v) {
  if (!v.is_date() || v.date().empty()) return "";
  const xb::Date limit = latest_date();
  const bool archived = !nl::var_date("DATAARHIVA").empty();
  if (limit.empty()) return "Luna curenta nedefinita !";
  if (v.date() <= limit) return "";
  return std::string(archived ? "Data trebuie sa fie <= data arhivei: " : "Data trebuie sa fie <= inceputul lunii curente: ") +
         H_DTOC(limit, "zz/ll/aaaa") + " !";
}

// Stage 2's text depends on both options. The default case serves stage 5.
std::vector<std::string> explanation(int stage, const Context& c) {
  switch (stage) {
    case 1:
      return {"ETAPA 1. - Lot iesire      ", "Sterge loturile de iesire daca:", " - factura/doc.iesire nevalidat/proform,",
              " - factura/doc.iesire cu data < d"};
    case 2:
      return {"ETAPA 2. - Lot intrare/stoc", "Sterge lotul de intrare/stoc si loturile de iesire crsp.daca: ",
              "  - data receptie < d,",
              std::string("  - lotul cu stoc=0 sau ") + (c.expenses ? "de tip Cheltuieli (C) sau" : ""),
              c.retail ? "    de tip Marfa cu amanuntul (MA) sau din receptie nevalidata" : "    din receptie nevalidata,",
              "  - toate loturile de iesire crsp. apartin la doc. de iesire  ", "    cu data < d"};
    case 3:
      return {"ETAPA 3. - Receptii/intrari", "Sterge receptiile si platile aferente daca:", "  - data receptie < d,",
              "  - toate facturile din receptie sint platite,", "  - receptia nu are loturi de intrare/stoc,",
              "  - toate platile crsp. au data < d"};
    case 4:
      return {"ETAPA 4. - Facturi/iesiri  ", "Sterge facturile/doc.iesire si incasarile aferente daca:",
              "  - data factura/doc.iesire < d,", "  - factura/doc.iesire este incasata,",
              "  - factura/doc.iesire nu are loturi de iesire,", "  - toate incasarile crsp. au data < d"};
    default:
      return {"ETAPA 5. - Incasari/plati  ", "Sterge incasarile, platile daca:",
              " - inregistrarea este nevalidata sau nr.factura necompletata, ", " - data inregistrarii < d",
              "Sterge soldurile daca:", " - data soldului < d"};
  }
}

}  // namespace

// The form's blocks hold raw pointers into day, expenses and retail, so this State must outlive
// the window. open records whether H_BEGWINDOW ran.
struct PurgeScreen::State {
  Window w;
  Value day{xb::Date{}}, expenses{std::string("N")}, retail{std::string("N")};
  bool open = false;
};

PurgeScreen::PurgeScreen() : s_(std::make_shared<State>()) {}

PurgeScreen::~PurgeScreen() {
  if (s_->open) H_ENDWINDOW(s_->w);
}

namespace {

// Accepts only "D" or "N" after trimming.
Value option_check(Value* cell) {
  return native_block([cell](xb::Runtime&, std::span<Value>) {
    const std::string v = cell->is_string() ? xb::text::trim(cell->str()) : "";
    return Value(H_VALID(v == "D" || v == "N", "Valoare eronata, tastati: D sau N"));
  });
}

}  // namespace

// The Context is filled only when the read ends with logical true. Any other result, such as
// leaving the form, returns false and leaves c untouched.
bool PurgeScreen::ask(Context& c) {
  State& s = *s_;
  Value* day = &s.day;
  Value items = Value::array(
      {say(kDateRow, 2, "Sterge documentele mai vechi decit:"),
       GETNEW(kDateRow, 38, bind(day), "GETN_DATA", "", {},
              native_block([day](xb::Runtime&, std::span<Value>) {
                const std::string refusal = date_refusal(*day);
                return Value(H_VALID(refusal.empty(), refusal));
              }),
              "", native_block([](xb::Runtime& r, std::span<Value>) {
                // The calendar runs only when H_HCALENDAR is registered; otherwise the block
                // yields false.
                return r.registry().find("H_HCALENDAR") ? r.call("H_HCALENDAR", {}) : Value(false);
              })),
       say(kDateRow, 50, "(exclusiv)")});
  for (int i = 0; i < 6; ++i) items.arr().push_back(say(kExplanationRow + i, 2, kGeneral[i]));
  items.arr().push_back(say(kOptionsRow, 2, "OPTIUNI:"));
  items.arr().push_back(say(kOptionsRow + 1, 2, "Stergeti loturile de intrare"));
  items.arr().push_back(say(kOptionsRow + 2, 2, "   - de tip Cheltuieli           (C)  ? [D,N] :"));
  items.arr().push_back(
      GETNEW(kOptionsRow + 2, kOptionCol + 1, bind(&s.expenses), "GETN_OPTC", "!", {}, option_check(&s.expenses)));
  items.arr().push_back(say(kOptionsRow + 3, 2, "   - de tip Marfuri cu amanuntul (MA) ? [D,N] :"));
  items.arr().push_back(
      GETNEW(kOptionsRow + 3, kOptionCol + 1, bind(&s.retail), "GETN_OPTMA", "!", {}, option_check(&s.retail)));
  // The window spans the whole screen except its last row.
  const con::Screen& screen = con::console().screen();
  s.w = H_NEWGETWINDOW("", 0, 0, screen.max_row() - 1, screen.max_col(), Value("STERGERI DOCUMENTE"), {}, items);
  H_BEGWINDOW(s.w);
  s.open = true;
  const Value r = H_READ(s.w).deref();
  if (!r.is_logical() || !r.logical()) return false;
  // A value that is not a date becomes an empty purge date.
  c.before = s.day.is_date() ? s.day.date() : xb::Date{};
  c.expenses = s.expenses.is_string() && xb::text::trim(s.expenses.str()) == "D";
  c.retail = s.retail.is_string() && xb::text::trim(s.retail.str()) == "D";
  return true;
}

// The heading and labels are drawn once. The callbacks hold c by reference and the window by
// value, so c must outlive every stage that calls them.
void PurgeScreen::attach(Context& c) {
  const Window w = s_->w;
  put(w, kCountersRow, 2, "                     Inregistrarea curenta       Total sterse");
  put(w, kCountersRow + 1, 2, std::string(60, '-'));
  for (int i = 0; i < 5; ++i) put(w, kCountersRow + 2 + i, 2, kRows[i]);
  // Each call redraws all five totals, so counters raised since the last call are refreshed too.
  c.show = [&c, w](Counter row, const std::string& current) {
    put(w, kCountersRow + 2 + row, kCurrentCol, xb::text::padr(current, kTotalCol - kCurrentCol - 1));
    for (int i = 0; i < 5; ++i)
      put(w, kCountersRow + 2 + i, kTotalCol, xb::str_number(static_cast<double>(c.counts[i]), 8, 0));
  };
  c.error = [](const std::string& text) { (void)H_MESERR(text, 0); };
  // All seven explanation rows are rewritten, with missing lines written as blanks, so the
  // previous stage's text is erased. The answer defaults to "N", and the stage runs only when the
  // query succeeds with "D".
  c.confirm = [&c, w](int stage) {
    const std::vector<std::string> lines = explanation(stage, c);
    for (int i = 0; i < kExplanationLines; ++i)
      put(w, kExplanationRow + i, 2, xb::text::padr(i < static_cast<int>(lines.size()) ? lines[i] : "", kTextWidth));
    std::string answer = "N";
    return H_MESQRY("Stergeti ? [D,N] :", "DN", answer) && answer == "D";
  };
}

// When the purge was not kept, the totals are shown as zero because the roll-back undid every
// counted deletion.
void PurgeScreen::finish(const Context& c, bool done) {
  for (int i = 0; i < 5; ++i)
    put(s_->w, kCountersRow + 2 + i, kTotalCol, xb::str_number(static_cast<double>(done ? c.counts[i] : 0), 8, 0));
  if (done) (void)H_MESHLP("Stergere documente terminata", 0);
  else (void)H_MESERR("Stergere documente abandonata, nimic nu s-a modificat !", 0);
}

}  // namespace vd::purge
