// A walk over the screens VDREMI's menu reaches, on the virtual console:
// each screen is opened from the main menu, then the keys it advertises
// are pressed (F1 on every filter column, the bar's commands, Esc) with the
// screen taken after each.  Every screen must come without the program
// ending, without text written over a window's bottom frame, and, where
// the browse is on top again, with the rows of its table beside each other
// as the table holds them.
//
// The walks are a table: a screen is one row (the keys that reach it, the
// table its browse shows, the steps and what each must show).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

// One step of a walk: keys, then the screen is taken.  expect: a text the
// screen must show; empty: the browse is on top and shows its table.
struct Step {
  std::string keys, expect;
  bool writes = false;  // the step changes the table: the rows after it are the table's new ones
  std::string absent = "";  // a text the screen must not show (a row the screen hides)
};

// The table behind a browse and the fields of its visible columns, left
// to right ("" a column that is not compared).
struct Rows {
  std::string table, index;
  std::vector<std::string> fields;
};

// The demo a walk starts from: as vdinit builds it, with the stock cards in
// their simple layout, or with every invoice validated (the client cards
// take validated invoices only).
enum class Demo { kPlain, kSimpleCards, kValidatedInvoices };

struct Walk {
  const char* name;
  std::string path;  // keys from the main menu to the screen
  Rows rows;
  std::vector<Step> steps;
  std::string back = "Esc";  // keys that leave the screen for the main menu
  std::vector<Command> commands = {};  // general commands added to the demo first (packages)
  Demo demo = Demo::kPlain;
};

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

// --- Reading the snapped screens ------------------------------------------------

using Grid = std::vector<std::u32string>;

std::u32string decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Grid grid_of(const std::string& screen) {
  Grid g;
  std::stringstream in(screen);
  std::string line;
  std::getline(in, line);  // the "=== screen ===" mark
  while (std::getline(in, line)) g.push_back(decode(line));
  return g;
}

char32_t at(const Grid& g, size_t r, size_t c) { return r < g.size() && c < g[r].size() ? g[r][c] : U' '; }

bool is_rule(char32_t c) { return c == U'─' || c == U'┴' || c == U'┬' || c == U'═' || c == U'╧' || c == U'╨'; }
bool is_box(char32_t c) { return c >= 0x2500 && c <= 0x257F; }
bool is_text(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// Bottom edges (from └ to the first ┘ on its right) that carry letters or
// digits while no other window's frame cuts them: text written on the frame.
std::vector<std::string> text_on_frames(const Grid& g) {
  std::vector<std::string> found;
  for (size_t r = 0; r < g.size(); ++r)
    for (size_t c = 0; c < g[r].size(); ++c) {
      if (g[r][c] != U'└') continue;
      size_t e = c + 1;
      bool text = false, other = false;
      for (; e < g[r].size() && g[r][e] != U'┘'; ++e) {
        if (is_text(g[r][e])) text = true;
        else if (is_box(g[r][e]) && !is_rule(g[r][e])) other = true;
      }
      if (e < g[r].size() && text && !other) found.push_back("row " + std::to_string(r) + ": " + encode(g[r]));
    }
  return found;
}

// --- The browse's rows against its table ----------------------------------------------

// The browse under the bar: its heading row holds the column boundaries
// (│), its data lines follow the line under the headings and end at the
// line over the filter row (or the bottom frame).
struct Shown {
  std::vector<std::vector<std::string>> lines;  // cells of the non-empty data lines
};

std::string trim(const std::string& s) { return trimmed(s); }

bool shown_browse(const Grid& g, Shown& out) {
  size_t head = 0;
  std::vector<size_t> bounds;
  for (size_t r = 1; r + 2 < g.size() && !head; ++r) {
    if (at(g, r - 1, 0) != U'┌' || at(g, r, 0) != U'│' || at(g, r + 1, 1) != U'─') continue;
    bounds.clear();
    for (size_t c = 0; c < g[r].size(); ++c)
      if (g[r][c] == U'│') bounds.push_back(c);
    if (bounds.size() >= 3) head = r;  // a title row has only the frame's two
  }
  if (!head) return false;
  // Data lines until the line over the filter row (a junction under the
  // first column boundary) or the bottom frame.
  for (size_t r = head + 2; r < g.size() && at(g, r, 0) == U'│' && !is_box(at(g, r, bounds[1])); ++r) {
    std::vector<std::string> cells;
    bool any = false;
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
      const size_t from = bounds[k] + 1, to = bounds[k + 1];
      std::u32string cell = from < g[r].size() ? g[r].substr(from, to - from) : U"";
      cells.push_back(trim(encode(cell)));
      any = any || !cells.back().empty();
    }
    if (any) out.lines.push_back(cells);
  }
  return true;
}

// The table's rows in the index order, each field as text (dates
// yyyymmdd, numbers as numbers).
std::vector<std::vector<xb::Value>> table_rows(const std::string& dir, const Rows& rows) {
  std::vector<std::vector<xb::Value>> out;
  std::unique_ptr<dbf::Table> t;
  EXPECT_TRUE(dbf::Table::open(dir + rows.table, {false, true}, &t).ok()) << rows.table;
  if (!t) return out;
  if (!rows.index.empty()) {
    EXPECT_TRUE(t->attach_index(dir + rows.index).ok()) << rows.index;
  }
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    std::vector<xb::Value> row;
    for (const std::string& f : rows.fields) {
      xb::Value v;
      if (!f.empty()) (void)t->get(f.c_str(), &v);
      row.push_back(v);
    }
    out.push_back(row);
  }
  (void)t->close();
  return out;
}

std::string digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

bool cell_matches(const std::string& cell, const xb::Value& v) {
  if (v.is_nil()) return true;
  if (v.is_string()) {
    const std::string want = trim(v.str());
    return cell == want || (!cell.empty() && want.rfind(cell, 0) == 0);  // cut to the column
  }
  if (v.is_number()) {
    char* end = nullptr;
    const double shown = std::strtod(cell.c_str(), &end);
    if (cell.empty()) return v.n() == 0;
    const size_t point = cell.find('.');
    const double step = point == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(cell.size() - point - 1));
    return std::fabs(shown - v.n()) <= step / 2 + 1e-9;
  }
  if (v.is_date()) {
    if (v.date().empty()) return cell.empty();
    int y = 0, m = 0, d = 0;
    v.date().to_ymd(y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return digits(cell) == buf;
  }
  return true;
}

bool row_matches(const std::vector<std::string>& cells, const std::vector<xb::Value>& row) {
  for (size_t k = 0; k < row.size() && k < cells.size(); ++k)
    if (!cell_matches(cells[k], row[k])) return false;
  return true;
}

// The shown lines are consecutive rows of the table, from the one the
// first line shows.
std::string rows_mismatch(const Grid& g, const std::vector<std::vector<xb::Value>>& want) {
  Shown shown;
  if (!shown_browse(g, shown)) return "no browse on the screen";
  if (shown.lines.empty()) return want.empty() ? "" : "no rows shown";
  size_t first = 0;
  while (first < want.size() && !row_matches(shown.lines[0], want[first])) ++first;
  if (first == want.size()) return "the first line is no row of the table";
  for (size_t i = 0; i < shown.lines.size(); ++i) {
    if (first + i >= want.size()) return "line " + std::to_string(i + 1) + " past the table's rows";
    if (!row_matches(shown.lines[i], want[first + i])) {
      std::string row;
      for (const xb::Value& v : want[first + i]) row += " [" + (v.is_string() ? v.str() : v.is_number() ? std::to_string(v.n()) : v.is_date() ? v.date().dtos() : "") + "]";
      return "line " + std::to_string(i + 1) + " is not the next row:" + row;
    }
  }
  return "";
}

// --- The walks ------------------------------------------------------------------------------

// F1 on each filter column from the first (Ctrl Right skips the columns
// without a filter): the help it names, Esc back to the browse, Ctrl Right
// to the next ("" a column without help: F1 there only beeps, and Esc would
// leave the browse; "*" a help window of its own).
std::vector<Step> filter_helps(const std::vector<std::string>& titles) {
  std::vector<Step> steps;
  for (size_t i = 0; i < titles.size(); ++i) {
    if (!titles[i].empty()) {
      steps.push_back({"F1", titles[i]});
      steps.push_back({"Esc", ""});
    }
    if (i + 1 < titles.size()) steps.push_back({"Ctrl-Right", ""});
  }
  return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const char* const kCode = "SELECTARE COD SAU NUME";
const char* const kName = "SELECTARE NUME";
const char* const kNumber = "SELECTARE NUMAR";
// With a mouse the bar over a browse drops its own bottom text: the
// browse's buttons (no Enter: the bar runs it) serve both windows.
const char* const kBarButtons = "Help   F1   Fx   |<   <<   <   >   >>   >|   Esc";

class Walks : public VdremiTest, public ::testing::WithParamInterface<Walk> {
 protected:
  void build_demo(Demo demo) {
    vdinit::Options o;
    o.simple_cards = demo == Demo::kSimpleCards;
    build(o);
    if (demo != Demo::kValidatedInvoices) return;
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FAC.DBF", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      ASSERT_TRUE(t->put("STARE", xb::Value("V  ")).ok());
    ASSERT_TRUE(t->close().ok());
  }
};

TEST_P(Walks, EveryAdvertisedKeyKeepsTheScreenWhole) {
  const Walk& w = GetParam();
  ASSERT_NO_FATAL_FAILURE(build_demo(w.demo));
  ASSERT_NO_FATAL_FAILURE(add_commands(w.commands));
  // The rows before the first step that writes, and after the last one.
  const auto before = w.rows.table.empty() ? std::vector<std::vector<xb::Value>>{} : table_rows(dir_, w.rows);
  size_t first_write = w.steps.size() + 1, last_write = 0;
  for (size_t i = 0; i < w.steps.size(); ++i)
    if (w.steps[i].writes) first_write = std::min(first_write, i + 1), last_write = i + 1;
  // A user reads the screen before the next key: a browse stabilises (and
  // takes function keys) only once no key is waiting.
  std::string keys = w.path + " Wait 0.5 Snap";
  for (const Step& s : w.steps) keys += "\n" + s.keys + " Wait 0.5 Snap";
  // Back on the main menu: Esc asks whether to end.
  keys += "\n" + w.back + " Esc Enter";
  Outcome r = run(keys);
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_GE(screens.size(), 1u) << r.err;
  const auto after = w.rows.table.empty() ? std::vector<std::vector<xb::Value>>{} : table_rows(dir_, w.rows);
  for (size_t i = 0; i < screens.size() && i <= w.steps.size(); ++i) {
    const Grid g = grid_of(screens[i]);
    const std::string step = i == 0 ? "the screen opened" : "step " + std::to_string(i) + " (" + w.steps[i - 1].keys + ")";
    SCOPED_TRACE(step);
    for (const std::string& f : text_on_frames(g)) ADD_FAILURE() << "text on a frame, " << f << "\n" << screens[i];
    const std::string expect = i == 0 ? "" : w.steps[i - 1].expect;
    const std::string absent = i == 0 ? "" : w.steps[i - 1].absent;
    if (!absent.empty()) {
      EXPECT_EQ(screens[i].find(absent), std::string::npos) << absent << "\n" << screens[i];
    }
    if (expect == "*") continue;  // a window of its own: only the frames are checked
    if (!expect.empty()) {
      EXPECT_NE(screens[i].find(expect), std::string::npos) << expect << "\n" << screens[i];
    } else if (!w.rows.table.empty() && (i < first_write || i >= last_write)) {
      EXPECT_EQ(rows_mismatch(g, i < first_write ? before : after), "") << screens[i];
    }
  }
  EXPECT_EQ(screens.size(), w.steps.size() + 1) << "the walk stopped early\n" << r.err << screens.back();
}

std::string name_of(const ::testing::TestParamInfo<Walk>& info) { return info.param.name; }

// From the main menu: the bar's pull-down, n items down, Enter.
std::string menu(int bar, int down) {
  std::string keys;
  for (int i = 0; i < bar; ++i) keys += "Right ";
  for (int i = 0; i < down; ++i) keys += "Down ";
  return keys + "Enter";
}

// The bar is focused when a browse opens: Down hands the browse a key
// (and on a short table leaves the first row current).
const std::vector<Step> kDown = {{"Down", ""}};

const std::vector<Walk> kPartners = {
    {"Firme", menu(6, 0), {"FIRM.DBF", "FIRM.NTX", {"COD", "INITIALE", "TIP", "LOCALITATE"}},
     // The short name starts in prefix search (Ins switches it).
     kDown + filter_helps({kCode, kCode, kName, kCode}) +
         // F10: the operations listed for the firms; the demo's exports
         // them as a spreadsheet shown in the viewer.
         std::vector<Step>{{"F10", "Export firme in Excel"}, {"Enter", "Workbook"}, {"Esc", ""}}},
    // A new firm's form refuses accounts the chart lacks (4111 it has) and
    // tells a fiscal code of letters (wrong) from one without its number
    // (missing); "N" keeps the code and the firm is saved.
    {"FirmaNouaRefuzuri", menu(6, 0), {},
     {{"Right Right Enter Wait 0.3 Enter", "ADAUGARE FIRMA"},
      {"Enter \"GAMA\" Enter Enter Enter \"ROABC\" Enter Enter \"9999\" Enter", "Cont inexistent !"},
      {"Ctrl-Y \"4111\" Enter \"9999\" Enter", "Cont datorie: 9999"},
      {"Ctrl-Y Enter \"Bucuresti\" Ctrl-W", "CIF: eronat, corectati ? <D>"},
      {"Enter Ctrl-Y \"RO\" Ctrl-W", "CIF: absent, corectati ? <D>"},
      {"\"N\"", "Salvati ?"},
      {"Enter", "GAMA"}},
     "Esc Esc"},
    // Opened, the browse takes the first F1 and F10 itself, not only the focus.
    {"FirmePrimaTasta", menu(6, 0), {"FIRM.DBF", "FIRM.NTX", {"COD", "INITIALE", "TIP", "LOCALITATE"}},
     {{"F1", kCode}, {"Esc", ""}, {"F10", "Export firme in Excel"}, {"Esc", ""}}},
    {"Persoane", menu(6, 1), {"PER.DBF", "PER.NTX", {"MARCA", "NUME", "CODFIRMA", "LOCALITATE", "FUNCTIA"}},
     kDown + filter_helps({kCode, kCode, kCode, kCode, kCode})},
    {"Gestiuni", menu(6, 2), {"GEST.DBF", "GEST.NTX", {"COD", "DENUM", "DESCR"}},
     kDown + filter_helps({kCode, kName, kName})},
    {"Sectii", menu(6, 3), {"SECT.DBF", "SECT.NTX", {"COD", "DENUM", "DESCR"}},
     kDown + filter_helps({kCode, kName, kName}) +
         // The first row deleted: it leaves the browse at once.
         std::vector<Step>{{"Home", ""}, {"Right Right Right Enter", "Stergeti ?"}, {"\"D\"", "", true}}},
    // The personal code's correction question answered by one letter: "D"
    // takes the cursor back to the code, typed over it saves.
    {"SectieCNP", menu(6, 3), {},
     {{"Right Right Enter", "ADAUGARE SECTIE"},
      {"\"S1\" Enter \"Sectia unu\" Enter \"1800101400017\" Ctrl-W",
       "CNP: cifra de control eronata, corectati ? <D>  N"},
      {"\"D\"", "Cod id.fiscala: 1800101400017", false, "corectati"},
      {"Ctrl-Y \"1800101400016\" Ctrl-W", "Salvati ? <D>  N"},
      {"\"D\"", "S1   Sectia unu", true}}},
    {"Localitati", menu(6, 4), {"LOC.DBF", "LOC.NTX", {"DENUM", "TARA", "JUD", "PREFIX", "CODPOSTAL"}},
     kDown + filter_helps({kCode, kCode, kCode, kCode, kCode})},
    {"Judete", menu(6, 5), {"JUD.DBF", "JUD.NTX", {"COD", "DENUM", "RES"}},
     kDown + filter_helps({kCode, kName, kCode})},
    {"Tari", menu(6, 6), {"TARI.DBF", "TARI.NTX", {"COD", "DENUM", "PREFIX", "DECORA"}},
     kDown + filter_helps({kCode, kName, kCode, kNumber})},
};

// Today as the date filters write it.
std::string today_text() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y.%m.%d", &tm);
  return buf;
}

const char* const kCalendar = "L  M  M  J  V  S  D";

const std::vector<Walk> kCatalogues = {
    {"Cursuri", menu(0, 6), {"CSCH.DBF", "CSCHD.NTX", {"DATAC", "MONEDA", "CURS", "CURSREV"}},
     kDown + filter_helps({kCalendar, "*", kNumber, kNumber}) +
         // The rate's sum by sign, inside its window.
         std::vector<Step>{{"Ctrl-T", "Apasati orice pentru continuare"}, {"Space", ""},
                           // After the currencies' help the rows are the table's again.
                           {"Ctrl-Left Ctrl-Left", ""}, {"F1", "*"}, {"Esc", ""}, {"Home", ""}, {"Ctrl-L", ""},
                           // The calendar types the day chosen into the date filter.
                           {"Ctrl-Left", ""}, {"F1", kCalendar}, {"Home Enter", today_text()},
                           // The rates of this year (the demo's are of this month).
                           {"Ctrl-Y \"" + today_text().substr(0, 4) + "\"", ""},
                           {"Ctrl-Y", ""}}},
    // The VAT types' history: its date filter has the calendar.
    {"CoteTvaIstoric", menu(0, 4), {},
     {{"Enter Wait 0.3 Down Wait 0.3 Enter Wait 0.3", "Cote TVA [Istoric cote]"}, {"F1", kCalendar}, {"Esc", "Cote TVA [Istoric cote]"}}},
    // A changed rate in the first row: the pull-down stays open, whole,
    // over the rows the change repainted, until Esc.
    {"CursModificat", menu(0, 6), {"CSCH.DBF", "CSCHD.NTX", {"DATAC", "MONEDA", "CURS", "CURSREV"}},
     {{"Down", ""},
      {"Home", ""},
      {"Left Enter Enter", "MODIFICARE CURS DE SCHIMB OPERATIE"},
      {"\"5.1\" Enter", "Modificare curs reevaluare", true},
      {"Esc", ""}}},
    // F9 in the rate's field, then on the rate's filter: the calculator's
    // result is typed into each, by its picture.
    {"CursCalculator", menu(0, 6), {"CSCH.DBF", "CSCHD.NTX", {"DATAC", "MONEDA", "CURS", "CURSREV"}},
     {{"Down", ""},
      {"Home", ""},
      {"Left Enter Enter", "MODIFICARE CURS DE SCHIMB OPERATIE"},
      {"F9", "R-Citire de pe ecran"},
      {"\"2*3,5\" Enter Enter", "EUR   =     7.000000 LEI"},
      {"Esc Wait 1.5", "Modificare curs reevaluare"}},
     "Esc Wait 0.5 Esc"},
    {"CursFiltruCalculator", menu(0, 6), {"CSCH.DBF", "CSCHD.NTX", {"DATAC", "MONEDA", "CURS", "CURSREV"}},
     {{"Down", ""},
      {"Ctrl-Right Ctrl-Right F9", "R-Citire de pe ecran"},
      {"\"4,9+\" Enter Enter", "│4.900000"},
      {"Ctrl-Y", ""}}},
    // An impossible date in a new rate: the date error, the typing kept
    // with the cursor at its start, the next digit typed over it.
    {"CursDataImposibila", menu(0, 6), {},
     kDown + std::vector<Step>{{"Enter", "Adaugare curs operatie"},
                               {"Enter", "ADAUGARE CURS DE SCHIMB OPERATIE"},
                               {"\"310226\"", "Data eronata !  ESC - abandon"},
                               {"\"1\"", "Data: 11/02/26"}},
     // Abandoned, the rate's pull-down is open again.
     "Esc Wait 1.5 Esc Wait 0.5 Esc"},
    {"Constante", menu(0, 7), {"CF.DBF", "CF.NTX", {"COD", "DENUMIRE", "TIP", ""}},
     kDown + filter_helps({"", "", "*"}) +
         // The first row is a function on whole intervals: its calculation.
         std::vector<Step>{{"Home", ""},
                           {"Right Left Enter", "VIZUALIZARE FUNCTIE"},
                           {"F10", "CALCULE"},
                           {"\"5\" Enter", "Valoare:"},
                           {"\"N\"", "*"},
                           {"Esc", ""}}},
    // An argument in no interval: the message on the message line, not in
    // the window; nothing of it stays on the intervals or the browse.
    {"ConstanteCalculeEroare", menu(0, 7), {"CF.DBF", "CF.NTX", {"COD", "DENUMIRE", "TIP", ""}},
     {{"Down", ""},
      {"Home", ""},
      {"Right Left Enter", "VIZUALIZARE FUNCTIE"},
      {"F10", "CALCULE"},
      {"\"30.5\" Enter", "COFCT(), CAL-PRV-01   - argument in afara limitelor ! ..."},
      {"Space", "Continuati ?"},
      {"\"N\"", "*", false, "in afara limite"},
      {"Esc", "", false, "in afara limite"}}},
    // The question of a selective delete leaves the bottom row once answered.
    {"CursuriStergereSelectiva", menu(0, 6), {"CSCH.DBF", "CSCHD.NTX", {"DATAC", "MONEDA", "CURS", "CURSREV"}},
     {{"Down", ""},
      {"Right Enter Wait 0.3 Down Enter", "Stergeti cursurile selectate ?"},
      {"\"N\"", "selectiva", false, "Stergeti cursurile selectate"},
      {"Esc", ""}}},
};

// The units' UN/ECE column and the articles' column name helps of other
// modules: F1 is not pressed there.
const std::vector<Walk> kGoodsCatalogues = {
    {"Grupe", menu(0, 1), {"GRM.DBF", "GRM.NTX", {"COD", "DENUM", "UM", "CONTV", "", ""}},
     kDown + filter_helps({kCode, kName, "*", "*", kNumber, kNumber})},
    {"Unitati", menu(0, 2), {"UM.DBF", "UM.NTX", {"COD", "CODN", "DENUM"}},
     kDown + filter_helps({kCode, "", kName})},
    {"FurnizoriArticole", menu(1, 3), {"FURN.DBF", "FURN.NTX", {"FURN", "GRUPA", "MARFA", "OBS1"}},
     kDown + filter_helps({"*", "*", "", kName})},
    {"ClientiArticole", menu(3, 3), {"CLIE.DBF", "CLIE.NTX", {"CLIE", "GRUPA", "MARFA", "OBS1"}},
     kDown + filter_helps({"*", "*", "", kName})},
};

const std::vector<Walk> kAccounting = {
    {"FunctiiConturi", menu(5, 1), {"CNTS.DBF", "CNTS.NTX", {"GEST", "GRUPA", "TIP", "", "", "", ""}},
     kDown + filter_helps({kCode, kCode, kCode, kCode, kCode, kCode, kCode}) +
         // The other layout at once; the bar comes back on the first item.
         std::vector<Step>{{"Right Left Enter Down Enter", "Cont decontare"}}},
    // The accounting-entries buffer, empty on the demo: its filters' helps,
    // a second view, and the posting run's form with Romanian letters in a
    // criterion, left with Esc (the abandon is acknowledged with a key).
    // After the run every entry shows, from the first, not only those from
    // the entry the run stopped on.
    {"ContareRulata", menu(5, 0), {},
     {{"Right Right Enter", "CONTARE AUTOMATA"},
      {"Enter Enter Enter Enter Enter Enter Wait 2", "Contare automata perioada"},
      {"Enter Wait 1", "MIBRO OP    102/01"}}},
    {"Contare", menu(5, 0), {},
     kDown + filter_helps({"", "*", "*", "", "", "", "*", "*"}) +
         std::vector<Step>{{"Right Left Enter Down Enter", "2. Inregistrari cu explicatii"},
                           {"Right Right Enter", "CONTARE AUTOMATA"},
                           {"Enter Enter Enter Enter \"ăîșțâ\"", "Nr.document:"},
                           {"Esc", "ESC apasat => Abandon"},
                           {"Space", "2. Inregistrari cu explicatii"}}},
    // The working month changed for the run: the status line follows.
    {"LunaTemporara", "F6", {}, {{"\"202403\" Enter", "DEMO COMERT / martie 2024"}}, ""},
};

const std::vector<Walk> kTypes = {
    {"Jurnale", menu(7, 0), {"TJUR.DBF", "TJUR.NTX", {"NRJUR", "DENUM", "CONTBANCA", "", ""}},
     kDown + filter_helps({kCode, kName, kCode})},
    {"Documente", menu(7, 1), {"TDOC.DBF", "TDOC.NTX", {"NRJUR", "COD", "MODEL", "DENUM", "", "", "", "", ""}},
     kDown + filter_helps({"*", kCode, kCode, kName, kCode, kCode, kCode, kCode, kCode}) +
         // The type's description on the screen, as wide as its lines.
         std::vector<Step>{{"Home", ""},
                           {"Left Left Enter Enter", "Listare tip document"},
                           {"\"ECRAN\" Enter", "JURNAL:MI    DOCUMENT:CHIT /A - Chitanta"},
                           {"Esc", "*"},
                           {"Esc", "*"}},
     "Esc Esc"},
    {"Dictionar", menu(7, 2), {},
     kDown + filter_helps({"*", "", "*"}) +
         std::vector<Step>{{"Right Left Enter Down Enter", "Dictionar / Denumire 2"}}},
    // A new term's "Salvati ?" answered: the bottom row is the pull-down's
    // again.
    {"DictionarSalvati", menu(7, 2), {},
     {{"Down", ""}, {"Home", ""}, {"Right Right Right Enter Wait 0.5 Enter", "ADAUGARE Functia"},
      {"\"Casier\" Enter Wait 0.3 \"Casier\" Enter Wait 0.3 Ctrl-W", "Salvati ?"},
      {"\"N\"", "Adaugare prin copiere", false, "Salvati ?"},
      {"Esc", "*"}}},
    // The trip sheets (a user file): the kind's pull-down opens its file
    // window; a new sheet's form, its vehicle picked with F1, left again.
    {"FoiDeParcurs", menu(7, 3) + " Wait 0.5 Enter", {},
     {{"Right Right Right Wait 0.5 Enter Wait 0.3 Enter", "ADAUGARE FOAIE DE PARCURS / Foaie de parcurs"},
      {"F1", "Autovehicule / Autovehicule"},
      {"Enter", "Combustibil         : MOT"},
      {"Esc", "ESC apasat => Abandon"},
      {"Wait 1", "Foi de parcurs / Foi de parcurs"}},
     "Esc Esc Esc"},
    // The trip sheets' date filter opens the calendar, as the other date
    // filters do.
    {"FoiDeParcursFiltruData", menu(7, 3) + " Wait 0.5 Enter", {},
     {{"Down", ""}, {"Ctrl-Right Ctrl-Right", ""}, {"F1", kCalendar}, {"Esc", "Foi de parcurs / Foi de parcurs"}},
     "Esc Esc Esc Esc"},
    // A driver picked from the persons' list fills the driver's code: the
    // form moves on to the odometer by itself, and the Enter after the
    // code does not skip the odometer.
    {"FoiDeParcursSofer", menu(7, 3) + " Wait 0.5 Enter", {},
     {{"Right Right Right Wait 0.5 Enter Wait 0.3 Enter", "ADAUGARE FOAIE DE PARCURS / Foaie de parcurs"},
      {"F1", "Autovehicule / Autovehicule"},
      {"Enter \"X2\" Enter Enter F1", "Persoane"},
      {"Enter", "Sofer               : P0002"},
      {"\"123\" Enter", "Km la plecare       :     123"},
      {"Esc", "ESC apasat => Abandon"},
      {"Wait 1", "Foi de parcurs / Foi de parcurs"}},
     "Esc Esc Esc"},
    // The trip sheets' operation from their pull-down: the access test
    // judges the sheets, not the read-only definitions beside them, so
    // the operation asks to be run; refused, the pull-down is back.
    {"FoiDeParcursOperatie", menu(7, 3) + " Wait 0.5 Down Wait 0.3 Enter",
     {},
     {{"", "Executati ?", false, "ACCES INTERZIS"},
      {"Esc", "Operatia : 01 Recalculare foi de parcurs"}},
     "Esc"},
    // The trip sheets' fields from their pull-down: the editor shows them,
    // and outside the troubleshooting mode a new field is refused before
    // its form opens.
    {"FoiDeParcursCimpuri", menu(7, 3) + " Wait 0.5 Up Up Wait 0.3 Enter",
     {},
     {{"", "Cimpuri / Foi de parcurs"},
      {"Right Right Right Enter Wait 0.3 Enter", "ACCES INTERZIS", false, "ADAUGARE CIMP"},
      {"Esc", "Cimpuri / Foi de parcurs"}},
     "Esc Esc Esc"},
    // Their definitions: a record window viewed in its form.
    {"FoiDeParcursDefinitii", menu(7, 3) + " Wait 0.5 Up Wait 0.3 Enter",
     {},
     {{"", "Operatii, ferestre si liste / Foi de parcurs"},
      {"Down Down Right Enter", "VIZUALIZARE TIP"},
      {"Esc", "Operatii, ferestre si liste / Foi de parcurs", false, "VIZUALIZARE TIP"}},
     "Esc Esc Esc Esc"},
    // The vehicles' spreadsheet list: the export run writes it and the
    // viewer opens it.
    {"AutovehiculeFoaieDeCalcul", "Up Up Enter Wait 0.5 Enter", {},
     {{"Right Right Right Right Right Wait 0.5 Enter Wait 0.3", "02 Autovehicule - foaie de calcul (xls)"},
      {"Down Enter", "N5X.XML"},
      {"Esc", "Autovehicule / Autovehicule"}},
     "Esc Esc Esc"},
    // The notes (Ctrl F1 from the main menu): their list on the screen has
    // the company's name apart from the list's header.
    {"NoteLista", "Ctrl-F1", {},
     {{"Right Right Right Right Right Wait 0.5 Enter Wait 0.3 Enter", "Listare lista notelor"},
      {"\"ECRAN\" Enter", "DEMO COMERT - Note", false, "DEMO COMERTNote"},
      {"Esc", "*"}},
     "Esc Esc"},
    // A note edited: its text shows below the form, as when it is viewed.
    {"NotaModificare", "Ctrl-F1", {},
     {{"Right Right Wait 0.5 Enter Wait 0.5 Enter Wait 0.5", "Inventarul gestiunilor se face"},
      {"Esc Wait 1", "Note / Note"}},
     "Esc Esc"},
};

// The receipts of the first journal, their views, and the lot registers.
const std::vector<Walk> kReceipts = {
    {"Receptii", menu(1, 0) + " Wait 0.5 Enter", {},
     kDown + filter_helps({"", "*", "*", "*", "*", "*", "*", "*", "*", "*"}) +
         std::vector<Step>{{"Right Left Enter Down Enter", "[ 2. Furnizori (in lei   )]"},
                           {"Right Left Enter End Enter", "[12. e-Transport]"}}},
    // An impossible date in a new receipt's header: kept, with the date error.
    {"ReceptieDataImposibila", menu(1, 0) + " Wait 0.5 Enter", {},
     {{"Right Right Right Enter Wait 0.5 Enter", "ADAUGARE RECEPTIE"},
      {"Enter Enter \"310226\"", "Data eronata !  ESC - abandon"},
      {"\"1\"", "din 11/02/26"}},
     "Esc Wait 1.5 Esc"},
    {"LoturiIntrare", menu(1, 1), {},
     kDown + filter_helps({"*", "*", "*", "*", "*", "*", "*", "*"}) +
         std::vector<Step>{{"Right Left Enter Down Enter", "[2. Loturi-denumiri"}}},
    {"LoturiStoc", menu(2, 0), {},
     kDown + filter_helps({"*", "*", "*", "*", "*", "*", "*"}) +
         std::vector<Step>{{"Right Left Enter Down Enter", "[2. Loturi-denumiri"}}},
};


// The cash desk's register: the journal picked, its views.
const std::vector<Walk> kPayments = {
    // The journal picker proposes the cash desk with the bank above it in
    // sight, and Enter takes the cash desk.
    {"JurnalCasa", menu(4, 0), {}, {{"", "MIBRO Banca in lei"}, {"Enter", "Casa in lei"}}},
    {"Incasari", menu(4, 0) + " Wait 0.5 Enter", {},
     kDown + filter_helps({"*", "*", "*"}) +
         std::vector<Step>{{"Right Left Enter Down Enter", "2. Documente (in valuta)"}, {"Right Left Enter End Enter", "*"}}},
    // The supplier payment's view: the label apart from the partner.
    {"PlataVizualizare", menu(4, 0) + " Wait 0.5 Enter", {},
     {{"Down", ""}, {"Home", ""}, {"Down Down", ""}, {"Right Enter", "BENEFICIAR: F-1002"}, {"Esc", "*"}}},
};

// One issue line typed into the line form: 5 of the flour from its first
// lot, saved.
const std::string kIssueLine =
    "\"ALIM001\" Enter Wait 0.3 Enter Wait 0.5 Enter Wait 0.5 Enter Wait 0.2 \"5\" Enter Wait 0.3 Enter";

// The issue documents of every journal, their screens, and the issue lines.
const std::vector<Walk> kIssues = {
    {"Facturi", menu(3, 0), {},
     kDown + filter_helps({"*", "*", "*", "*", "*", "*"}) +
         std::vector<Step>{{"Right Left Enter Down Enter", "[ 2. Facturi-valuta"},
                           {"Right Left Enter End Enter", "[12. e-Transport"}}},
    // An impossible date in a new invoice's header: the date error, not the
    // working month's; the next digit stays in the date, not in "Tip".
    {"FacturaDataImposibila", menu(3, 0), {},
     {{"Right Right Right Enter Wait 0.5 Home Wait 0.5 Enter", "ADAUGARE FACTURA/DOC.IESIRE"},
      {"Enter Enter \"310226\"", "Data eronata !  ESC - abandon", false, "Data nu este in luna curenta"},
      {"\"1\"", "Data: 11/02/26"}},
     "Esc Wait 1.5 Esc"},
    // A line of the return deleted with Alt S: one "D" answers the question.
    {"FacturaStergereRand", menu(3, 0), {},
     {{"Right Right Enter", "MODIFICARE FACTURA/DOC.IESIRE"},
      {"Ctrl-W", "ALIM001         ALIM   D1"},
      {"Alt-S", "Stergeti ?"},
      {"\"D\"", "MODIFICARE FACTURA/DOC.IESIRE", false, "Stergeti ?"}},
     "Esc Wait 0.5 Esc"},
    {"LoturiIesire", menu(3, 1), {},
     kDown + std::vector<Step>{{"Right Left Enter Down Enter", "[2. Facturi-articole"}}},
    // An invoice's view: its special-regime number apart from "Nr.fac:".
    {"FacturaVizualizare", menu(3, 0), {},
     {{"Down", ""}, {"Home", ""}, {"Down", ""}, {"Right Enter", "ALF-000000000001 Nr.fac: 000001"}, {"Esc", "*"}}},
    // A new invoice's lines: the window under the line form shows each line
    // as it is added (the first two rows lie under the form, the third
    // shows), not only once the adding ends.
    {"FacturaRinduriAdaugate", menu(3, 0), {},
     {{"Right Right Right Enter Wait 0.5 Home Wait 0.5 Enter Wait 0.5 Enter Wait 0.2 Enter Wait 0.2 Enter Wait 0.2 "
       "Enter Wait 0.2 Enter Wait 0.2 \"1001\" Enter Wait 0.3 \"1Aa\" Enter",
       "ADAUGARE LOT DE IESIRE"},
      {kIssueLine, "ADAUGARE LOT DE IESIRE"},
      {kIssueLine, "ADAUGARE LOT DE IESIRE"},
      {kIssueLine, "│ALIM001         ALIM   D1   260001        5.000         3.55        17.75  28 │"},
      {"Esc", "ESC apasat => Sfirsit adaugare linii"},
      {"Esc", "*"},
      {"Esc", "*"}}},
};

// The partner cards of suppliers and customers and the stock cards: the
// browse empty and extracted, its window menu, the extraction dialog with
// Romanian letters typed into its fields, the filter helps, the row view,
// the listings menu and the question on leaving.
const std::vector<Walk> kCards = {
    {"FiseFurnizori", menu(1, 2), {},
     kDown + std::vector<Step>{{"Right Left Enter Down Enter", "[2. Furnizori in lei]"},
                               {"Right Left Enter Wait 0.3 Esc Wait 0.3 Right Right Enter Wait 0.3 Down Enter", "EXTRAGERE"},
                               {"\"ăîș\" Enter Enter \"ăâîșț\"", "EXTRAGERE"},
                               {"F1", "*"},
                               {"Esc", "ESC apasat => Abandon"},
                               {"Space", "Vizualizare criterii"},
                               {"Esc", ""},
                               {"Esc", "Golire fise furnizori ?  D  <N>"}},
     "Enter"},
    {"FiseGoale", menu(1, 2), {},
     {{"Right Enter", kBarButtons, false, "ENTER-"}, {"Right Right Enter", "Balanta furnizori"},
      {"Down Down Enter", "Balanta furnizori"}, {"Esc", kBarButtons, false, "ENTER-"},
      {"Esc", "Golire fise furnizori ?  D  <N>"}},
     "Enter"},
    {"FiseExtrase", menu(1, 2), {},
     {{"Right Right Enter Wait 0.3 Down Down Down Down Down Enter Wait 0.5 Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Wait 1",
       "F-1002    260001 2026.12.03 NIRC"},
      {"Down", ""}, {"F1", "ALFA COM SRL"}, {"Esc", ""}, {"Ctrl-Right", ""}, {"F1", "F-1002"}, {"Esc", ""},
      {"Enter Wait 0.3 Esc Wait 0.3 Right Enter", "VIZUALIZARE FACTURA"}, {"\"ăâîșț\"", "*"},
      {"Esc", "Golire fise furnizori ?  D  <N>"}},
     "Enter"},
    {"FiseClienti", menu(3, 2), {},
     kDown + std::vector<Step>{{"Right Left Enter Down Enter", "[2. Clienti in lei]"},
                               {"Right Left Enter Wait 0.3 Esc Wait 0.3 Right Right Enter Wait 0.3 Down Enter", "EXTRAGERE"},
                               {"\"ăîș\" Enter Enter \"ăâîșț\"", "EXTRAGERE"},
                               {"F1", "*"},
                               {"Esc", "ESC apasat => Abandon"},
                               {"Space", "Vizualizare criterii"},
                               {"Esc", ""},
                               {"Esc", "Golire fise clienti ?  D  <N>"}},
     "Enter"},
    // The client cards of validated invoices by invoice: the period's
    // calendar in the extraction, every column's help, the penalty
    // parameters inside their window.
    {"FiseClientiExtrase", menu(3, 2), {},
     {{"Right Right Enter Wait 0.3 Down Down Down Down Down Down Enter", "EXTRAGERE"}, {"F1", kCalendar},
      {"Esc", "Nivelul 4.:"},
      {"Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Wait 1", "FACT  ALF000000000001"},
      {"Down", "*"}, {"F1", "Firme"}, {"Esc", "*"}, {"Ctrl-Right F1", "Facturi/Iesiri"}, {"Esc", "*"},
      {"Ctrl-Right F1", kCalendar}, {"Esc", "*"}, {"Ctrl-Right F1", "Tipuri documente"}, {"Esc", "*"},
      {"Ctrl-Right F1", kName}, {"Esc", "*"}, {"Ctrl-Right F1", kNumber}, {"Esc", "*"},
      {"Ctrl-Right F1", kNumber}, {"Esc", "*"}, {"Ctrl-Right F1", "Rulaj si/sau sold final # 0 ?"}, {"Esc", "*"},
      {"Enter Wait 0.3 Esc Wait 0.3 Right Right Right Enter Wait 0.3 Down Down Down Down Down Enter",
       "│  Procent penalitate/zi:  0.10  %"},
      {"Esc", "*"}, {"Esc Esc Esc", "Golire fise clienti ?  D  <N>"}},
     "Enter", {}, Demo::kValidatedInvoices},
    // The currency screen over lei cards: no row shows, not even the one
    // current on the lei screen.
    {"FiseClientiEcrane", menu(3, 2), {},
     {{"Right Right Enter Wait 0.3 Down Down Down Down Down Down Enter Wait 0.5 "
       "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Wait 1",
       "[2. Clienti in lei]"},
      {"Enter Wait 0.3 Down Down Enter", "[3. Clienti in valuta]", false, "SOLDP"},
      {"Enter Wait 0.3 Down Enter", "[2. Clienti in lei]"},
      {"Esc", "Golire fise clienti ?  D  <N>"}},
     "Enter", {}, Demo::kValidatedInvoices},
    {"FiseMagazieExtrase", menu(2, 1), {},
     {{"Right Enter", "Luna curenta"}, {"Enter", "EXTRAGERE"},
      {"Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Wait 1", "Fise de magazie: decembrie 2026", true},
      {"Down", ""}, {"F1", "Plan de conturi"}, {"Esc", ""}, {"Ctrl-Right F1", "*"}, {"Esc", ""}, {"Ctrl-Right F1", "*"}, {"Esc", ""},
      {"Ctrl-Right F1", "*"}, {"Esc", ""}, {"Home", ""},
      {"Enter", "VIZUALIZARE MISCARE"}, {"PgDn", "*"}, {"\"ăâîșț\"", "*"},
      {"Esc", "Golire fise de magazie ?  D  <N>"}},
     "Enter"},
    {"FiseMagazieListe", menu(2, 1), {},
     {{"Right Right Enter", "Balanta sintetica"}, {"Down Down Down Enter", "LISTA DE INVENTARIERE"},
      {"Esc", "ESC apasat => Abandon"}, {"Wait 1", kBarButtons, false, "ESC apasat"},
      {"Right Right Right Enter", "Golire fise de magazie ?  D  <N>"}},
     "Enter"},
    // The simple layout by location, article and price: the view of a
    // production receipt names its type, defined on the journal's family;
    // the month of the movements by month is picked from the months, the
    // inventory's date from the calendar.
    {"FiseMagazieSimple", menu(2, 1), {},
     {{"Right Enter Wait 0.3 Down Enter Wait 0.5 Enter Wait 1", "ALIM001         PROD  P00001"},
      {"Down", "*"}, {"Enter", "Tip: PROD --> Raport de productie"}, {"PgDn", "Tip: NIRC --> Nota receptie furnizori"},
      {"\"ăâîșț\"", "*"},
      {"Right Right Enter Wait 0.3 Down Enter", "De la anul si luna:"}, {"Enter F1", "│Luna          │"},
      {"Home Enter", "Luna:  1"}, {"Esc", "ESC apasat => Abandon"}, {"Space", "*"},
      {"Right Right Enter Wait 0.3 End Up Up Enter", "LISTA DE INVENTARIERE"}, {"F1", kCalendar}, {"Esc", "La data:"},
      {"Esc", "ESC apasat => Abandon"}, {"Esc", "*"},
      {"Esc", "Golire fise de magazie ?  D  <N>"}},
     "Enter", {}, Demo::kSimpleCards},
    // Empty: the view (Enter on the bar's first command) has no row and
    // the window stays.
    {"FiseMagazie", menu(2, 1), {},
     {{"Enter", "Fise de magazie:"}, {"Right Enter", "Luna curenta"}, {"Enter", "EXTRAGERE"},
      {"\"ăâîșț\"", "ĂÂÎŞŢ"}, {"F1", "Plan de conturi"}, {"Esc", "ĂÂÎŞŢ"}, {"Esc", "ESC apasat => Abandon"},
      {"Wait 1", kBarButtons, false, "ESC apasat"},
      {"Right Enter", "Luna curenta"}, {"Esc", kBarButtons, false, "ENTER-"}, {"Right Enter", "Balanta sintetica"}, {"Esc", ""},
      {"Right Enter", "Golire fise de magazie ?  D  <N>"}},
     "Enter"},
};

// The listings of the browses' "Listare" items and F10's VAT journals: each
// dialog reached, Romanian letters typed where a field takes text, the
// listing shown on the screen, and back to the pull-down or the browse.
const std::string kListare = "Right Left Left Left Enter";  // the bar's item before the last
const std::string kIssuesPath = menu(3, 0);
const std::string kReceiptsPath = menu(1, 0) + " Wait 0.5 Enter";
const std::string kCashPath = menu(4, 0) + " Wait 0.5 Enter";
const std::vector<Walk> kListings = {
    {"FacturiNeincasateLei", kIssuesPath, {},
     {{kListare + " Down Down Down Down Enter", "Pina la data:"},
      {"\"ăîșțâ\" Enter", "Listare facturi in lei neincasate"},
      {"\"ECRAN\" Enter", "Facturi emise in lei si neincasate"},
      {"Esc", "F.neincasate-lei"}},
     "Esc Esc"},
    {"FacturiNeincasateValuta", kIssuesPath, {},
     {{kListare + " Down Down Down Down Down Enter", "FACTURI EMISE IN VALUTA SI NEINCASATE"},
      {"\"ăîșțâ\" Enter", "Listare facturi in valuta neincasate"},
      {"Esc", "ESC apasat => Abandon"},
      {"Esc", "F.neincasate-lei"}},
     "Esc Esc"},
    {"FacturiScadente", kIssuesPath, {},
     {{kListare + " Down Down Down Down Down Down Enter", "FACTURI EMISE IN LEI SI NEINCASATE LA SCADENTA"},
      {"\"ĂÂÎȘȚ\" Enter", "Tip lista:"},
      {"Enter", "Listare facturi in lei neincasate la scaden"},
      {"\"ECRAN\" Enter", "Facturi in lei neincasate la scadenta"},
      {"Esc", "F.neincasate-lei"}},
     "Esc Esc"},
    {"ListaFacturilor", kIssuesPath, {},
     {{kListare + " Down Down Down Down Down Down Down Down Enter", "Cod lista:      FAC "},
      {"\"ăîșțâ\" Enter", "Destinatie eronata !"},
      {"\"ECRAN\" Enter", "Lista facturilor"},
      {"Esc", "F.neincasate-lei"}},
     "Esc Esc"},
    // The date dialog shows the label's text after the date, opens the
    // calendar on F1; the print dialog's font list shows the fonts' names.
    {"FacturiNeincasateDialoguri", kIssuesPath, {},
     {{kListare + " Down Down Down Down Enter", "Pina la data:   /  /   (inclusiv)"},
      {"F1", kCalendar}, {"Esc", "(inclusiv)"},
      {"Enter", "Listare facturi in lei neincasate"},
      {"\"ECRAN\" Up Up Up F1", "FORMATE DE PAGINA"}, {"Esc Up F1", "│1 - Draft"}, {"Esc", "Font:           1 -> Draft"},
      {"Esc", "*"}, {"Esc", "F.neincasate-lei"}},
     "Esc Esc"},
    // The demo's e-mail, e-invoice and e-transport commands write the
    // document (the return last, invoice 000003 above it) to a file and
    // say where; an e-invoice is only for a validated one.
    {"FacturiEmailTransport", kIssuesPath, {},
     kDown + std::vector<Step>{{"Up", "*"},
                               {kListare + " Down Enter", "De atasat la email: "},
                               {"Down Enter", "e-Factura se emite numai pentru facturi validate final !"},
                               {"Down Enter", "e-Transport 000003 scris in "}},
     "Esc Esc"},
    {"FacturiEFactura", kIssuesPath, {},
     kDown + std::vector<Step>{{"Up", "*"}, {kListare + " Down Down Enter", "e-Factura 000003 scrisa in "}},
     "Esc Esc", {}, Demo::kValidatedInvoices},
    // The page length the listing gets from its paper, not 0.
    {"FacturiNeincasateFormat", kIssuesPath, {},
     {{kListare + " Down Down Down Down Enter", "Pina la data:"},
      {"Enter", "Format pagina:   66  x"},
      {"Esc", "*"},
      {"Esc", "F.neincasate-lei"}},
     "Esc Esc"},
    // The invoice printed from its type's form on the screen: the form
    // alone, without the list's header and title.
    {"FacturaListata", kIssuesPath, {},
     {{"Down", ""}, {"Home", ""}, {"Down", ""},
      {kListare + " Enter", "Listare factura/iesire: FACT  000001"},
      {"\"ECRAN\" Enter", "│Furnizor: DEMO COMERT SRL", false, "Lista de facturi"},
      {"Esc", "*"}},
     "Esc Esc"},
    {"JurnalVinzari", kIssuesPath, {},
     {{"F10", "Jurnal vinzari"},
      {"Enter", "JRNVINZ1"},
      {"\"ECRAN\" Enter", "Jurnal vinzari[1]-2026.12"},
      {"Esc", "De incasat"}}},
    {"JurnalCumparari", kReceiptsPath, {},
     {{"F10", "Jurnal cumparari"},
      {"Enter", "JRNCUM_S"},
      {"\"ECRAN\" Enter", "Sel. jurnal cumparari[1]-2026.12"},
      {"Esc", "De plata"}}},
    {"ReceptiiFamilie", menu(1, 0) + " Wait 0.5 Ctrl-Right Ctrl-Right Wait 0.5 Backspace Wait 0.5 Enter", {},
     {{kListare, "Facturi de platit-lei"},
      {"Down Down Enter", "FACTURI PRIMITE IN LEI SI NEPLATITE"},
      {"\"ăîșțâ\" Enter", "Listare facturi in lei neplatite"},
      {"\"ECRAN\" Enter", "*"},
      {"Esc", "Facturi de platit-lei"}},
     "Esc Esc Esc Esc"},
    {"CasaBorderou", kCashPath, {},
     {{kListare + " Down Down Down Down Enter", "Listare fila tip borderou"},
      {"Enter", "Listare fila:260002 din:MIC"},
      {"Esc", "ESC apasat => Abandon"},
      {"Esc", "Fila tip borderou"}},
     "Esc Esc"},
    {"CasaRegistru", kCashPath, {},
     {{kListare + " Down Down Down Enter", "*"}, {"\"ăîș\" Enter", "*"}, {"Esc", "*"}, {"Esc", "*"}}},
    {"CasaSelectiv", kCashPath, {},
     {{kListare + " Down Down Down Down Down Enter", "*"}, {"\"ăîș\" Enter", "*"}, {"Esc", "*"}, {"Esc", "*"}},
     "Esc Esc"},
    // The sheets' range of the user sheet print: F1 lists the journal's
    // sheets in a window whole above the message line.
    {"CasaFileUtilizator", kCashPath, {},
     {{kListare + " Down Down Enter", "Listare selectiva - Fila utilizator"},
      {"Enter F1", "└───────────────────────┘"}, {"Esc", "Fila: de la  :"},
      {"Esc", "ESC apasat => Abandon"}, {"Esc", "Fila utilizator-sel"}},
     "Esc Esc"},
    // The family's journal balances: the date in the date dialog, with its
    // calendar, then the listing on the screen.
    {"CasaSolduriJurnale", menu(4, 0) + " Wait 0.5 Ctrl-Right Ctrl-Right Wait 0.5 Backspace Wait 0.5 \"F\" Wait 0.5 Enter", {},
     {{"Right Left Left Left Enter", "Solduri jurnale"}, {"Enter", "SOLDURI JURNALE"}, {"F1", kCalendar},
      {"Esc", "La data:"}, {"Enter", "Listare solduri jurnale"}, {"\"ECRAN\" Enter", "Solduri jurnale la data de:"},
      {"Esc", "Solduri jurnale"}},
     "Esc Esc Esc Esc"},
    // The import/export bar with packages of the invoices: an import whose
    // command has no section to walk its data is refused with its message.
    {"FacturiPachete", kIssuesPath, {},
     {{kListare, "-- Import --"}, {"Down Enter", "Pachetul nu are sectiunile de parcurgere a datelor !"},
      {"Enter", "-- Import --"}},
     "Esc Esc",
     {{"IFAC_1", "Facturi ăîș", ""}, {"EFAC_1", "Facturi text", ""}}},
    // An import whose command has no section to walk its data is refused
    // instead of going round for ever.
    {"ReceptiiPachete", kReceiptsPath, {},
     {{kListare, "-- Import --"}, {"Down Enter", "Pachetul nu are sectiunile de parcurgere a datelor !"},
      {"Enter", "-- Import --"}},
     "Esc Esc",
     {{"ITRAN1", "Receptii", ""}, {"ETRAN1", "Receptii text", ""}}},
};

// Esc on the main menu: the end question's help menu stands under the box,
// which stays whole.
const std::vector<Walk> kEndQuestion = {
    {"AjutorSfirsit", "Esc", {},
     {{"Shift-F1", "│  Sfirsit program ?  │"}, {"Esc", "Sfirsit program ?"}},
     "Esc"},
};

// The print utility (F8) over the stored listings; the calendar (Shift F9)
// and the calculator (F9) over the main menu, left with Esc.
const std::vector<Walk> kOutput = {
    {"UtilitarImprimare", "F8", {}, {{"", "Vizualizare "}, {"", "Nume lista"}}},
    // Shift F9 over the main menu: the calendar, which Esc takes down.
    {"Calendar", "Shift-F9", {}, {{"", kCalendar}, {"PgDn", kCalendar}, {"Esc", "*", false, kCalendar}}, ""},
    {"Calculator", "F9", {}, {{"\"12+3\" Enter", "15.000000"}, {"Home", "R-Citire de pe ecran"}}},
};

INSTANTIATE_TEST_SUITE_P(Partners, Walks, ::testing::ValuesIn(kPartners), name_of);
INSTANTIATE_TEST_SUITE_P(Catalogues, Walks, ::testing::ValuesIn(kCatalogues), name_of);
INSTANTIATE_TEST_SUITE_P(GoodsCatalogues, Walks, ::testing::ValuesIn(kGoodsCatalogues), name_of);
INSTANTIATE_TEST_SUITE_P(Accounting, Walks, ::testing::ValuesIn(kAccounting), name_of);
INSTANTIATE_TEST_SUITE_P(Types, Walks, ::testing::ValuesIn(kTypes), name_of);
INSTANTIATE_TEST_SUITE_P(Output, Walks, ::testing::ValuesIn(kOutput), name_of);
INSTANTIATE_TEST_SUITE_P(EndQuestion, Walks, ::testing::ValuesIn(kEndQuestion), name_of);
INSTANTIATE_TEST_SUITE_P(Receipts, Walks, ::testing::ValuesIn(kReceipts), name_of);
INSTANTIATE_TEST_SUITE_P(Issues, Walks, ::testing::ValuesIn(kIssues), name_of);
INSTANTIATE_TEST_SUITE_P(Payments, Walks, ::testing::ValuesIn(kPayments), name_of);
INSTANTIATE_TEST_SUITE_P(Cards, Walks, ::testing::ValuesIn(kCards), name_of);
INSTANTIATE_TEST_SUITE_P(Listings, Walks, ::testing::ValuesIn(kListings), name_of);

}  // namespace
}  // namespace vd::test
