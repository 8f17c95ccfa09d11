// The demo company's road walked on the real program from one key script on
// a fresh demo database of this month: a new article in the catalogue, the
// supplier's receipt of it (with more flour) validated, an invoice selling
// it and more flour than one lot holds validated over the lots, the
// client's collection of the invoice and the payment of the supplier's
// receipt validated in the cash desk, and the posting run over the month; then
// what the files hold afterwards and the entries the run wrote.
//
// The road is a table of legs: the keys of each, and a text the screen
// shows when the leg is done.  Fields are typed one key group at a time
// with a short wait between, as a user who reads the screen does.
#include <cstdio>
#include <ctime>

#include "tests/support/source_dir.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

struct Leg {
  const char* what;
  std::string keys;
  std::string shows;  // on the screen snapped after the leg; empty: not looked at
};

// The receipt and sheet numbers begin with the working year's two digits.
std::string year2() {
  int y = 0, m = 0, d = 0;
  vdinit::Options::first_of_this_month().to_ymd(y, m, d);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", y % 100);
  return buf;
}

std::string month2() {
  int y = 0, m = 0, d = 0;
  vdinit::Options::first_of_this_month().to_ymd(y, m, d);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", m);
  return buf;
}

// The day of the working month as yyyymmdd: the demo's own documents'
// dates.
std::string day_of_month(int day) {
  return xb::Date{vdinit::Options::first_of_this_month().jd + day - 1}.dtos();
}

// Today as yyyymmdd: the date new documents take.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

// A code span of the README's walk, typed as written: each key followed by
// a short wait, as a user who reads the screen types.  The span is kept so
// that the test can find it in the README.
std::vector<std::string>& readme_spans() {
  static std::vector<std::string> spans;
  return spans;
}

std::string typed(const std::string& span) {
  readme_spans().push_back(span);
  std::string keys;
  std::stringstream in(span);
  for (std::string item; in >> item;) {
    while (item.front() == '"' && (item.size() == 1 || item.back() != '"')) {
      std::string more;
      if (!(in >> more)) break;
      item += " " + more;
    }
    keys += item + (item.front() == '"' ? " " : " Wait 0.3 ");
  }
  return keys;
}

std::vector<Leg> road() {
  // The open cash sheet is of the month's fifth day; the road's receipt
  // and invoice are of today.
  const bool late = today() > day_of_month(5);
  return {
      // Cataloage > Nomenclator articole > Adaugare > Creare.
      {"a new article", "Enter Wait 0.5 Right Right Right Enter Wait 0.5 Enter Wait 0.5", "ADAUGARE ARTICOL"},
      {"its fields",
       typed("\"ALIM010\" Enter Enter \"Miere de albine 500g\" Enter Enter \"ALIM\" Enter \"BUC\" Enter Enter "
             "Enter Enter \"25\" Enter"),
       "Pret unitar vanzare:                                       30.25 lei"},
      {"saved, back to the main menu", typed("Ctrl-W Enter") + "Wait 0.5 " + typed("Esc Esc") + "Wait 0.5", ""},
      // Intrari > Receptii/Intrari, journal MRF, Adaugare, type NIRC.
      {"a receipt", "Right Down Up Enter Wait 0.5 Enter Wait 0.5 Right Right Right Enter Wait 0.5 Enter Wait 0.5",
       "ADAUGARE RECEPTIE"},
      {"its header", typed("Enter Enter Enter \"D1\" Enter Enter \"1002\" Enter Enter \"FB 10400\" Enter Enter Enter "
                           "\"1Ax\" Enter \"1596.3\" Enter \"266.3\" Enter"),
       "Total document furnizor =      1596.30"},
      {"saved through the expenses rows", typed("Enter Enter Enter Enter Enter Enter Enter Enter Enter") + "Wait 0.5",
       "ADAUGARE LOT DE INTRARE/STOC"},
      {"the honey: 100 at 12.00, markup 20%",
       typed("\"ALIM010\" Enter \"100\" Enter \"12\" Enter Enter Enter \"20\" Enter Enter Enter Enter") + "Wait 0.5", ""},
      {"the flour: 50 kg at 2.60, markup 20%",
       typed("\"ALIM001\" Enter \"50\" Enter \"2.6\" Enter Enter Enter \"20\" Enter Enter Enter Enter") + "Wait 0.5", ""},
      // Esc ends the lots without a word of loss.
      {"no more lots", typed("Esc"), "ESC apasat => Sfirsit adaugare loturi"},
      {"the free text kept", "Wait 0.5 " + typed("Shift-Tab Ctrl-W") + "Wait 0.5",
       "D1   ALIM010              100.000        12.00"},
      {"validated final", typed("Enter Enter") + "Wait 1", ""},
      // Its message gone, one Esc is the main menu.
      {"back to the main menu", "Wait 2.5 " + typed("Esc") + "Wait 0.5", "Cataloage"},
      // Iesiri > Facturi/Iesiri > Adaugare, type FACT A.
      {"an invoice", "Right Right Enter Wait 0.5 Right Right Right Enter Wait 0.5 Home Wait 0.5",
       "MVF   FACT  A     Factura fiscala"},
      {"its header: client 1001, VAT operation 1Ax",
       "Enter Wait 0.5 " + typed("Enter Enter Enter Enter Enter \"1001\" Enter \"1Ax\" Enter") + "Wait 0.5",
       "ADAUGARE LOT DE IESIRE"},
      {"30 of the honey from its lot", typed("\"ALIM010\" Enter Enter Enter Enter \"30\" Enter Enter") + "Wait 0.5", ""},
      {"200 kg of flour from the first lot",
       typed("\"ALIM001\" Enter Enter Enter Enter \"200\" Enter Enter") + "Wait 0.5", ""},
      // One Esc ends the lines; its message goes by itself.
      {"no more lines", typed("Esc") + "Wait 1.5", "ALIM001         ALIM   D1   P00001       50.000"},
      {"the free text kept", typed("Shift-Tab Ctrl-W") + "Wait 0.5", "VALIDARE / ANULARE"},
      {"validated final, its totals saved", typed("Enter") + "Wait 1 " + typed("Ctrl-W") + "Wait 0.5 " + typed("\"D\"") + "Wait 1",
       ""},
      // Incasari/Plati, journal MIC, Adaugare, type INCN.
      {"the client's collection", typed("Esc") + "Wait 0.5 Right Wait 0.5 Enter Wait 0.5 Enter Wait 0.5 Right Right Right Enter "
                                  "Wait 0.5 Enter Wait 0.5",
       "ADAUGARE INCASARE / Casa in lei"},
      {"of invoice 000004", typed("Enter Enter Enter Enter Enter \"000004\" Enter") + "Wait 0.5",
       "DE INCASAT:        0.00 x  0.000000 =      1233.12"},
      // After the open sheet's day the invoice is younger than the
      // collection: the validation warns, and the warning goes by itself.
      {"saved and validated", typed("Ctrl-W Enter") + "Wait 0.5", late ? "< Data factura (" : ""},
      // Back on the bar: with a mouse the browse's buttons stand on the
      // bottom row again, over the validation's messages.
      {"the warning gone", "Wait 2.5", "Help   F1   Fx   |<   <<   <   >   >>   >|   Esc"},
      // Adaugare again, type PLN: the supplier paid on account 401.
      {"the supplier's payment", "Enter Wait 0.5 Down Wait 0.3 Enter Wait 0.5",
       "ADAUGARE PLATA / Casa in lei"},
      {"for its receipt", typed("Enter Enter Enter Enter Enter Enter") + "\"" + year2() + "0004\" Enter Wait 0.5",
       ""},
      {"saved and validated", typed("Ctrl-W Enter") + "Wait 0.5", late ? "Data plata (" : ""},
      {"the warning gone", "Wait 2.5", "1596.30 PLN   A 000002"},
      {"back to the main menu", typed("Esc") + "Wait 0.5", "Incasari/Plati"},
      // Contab. > Contare, "Contare automata" over the working month.
      {"the posting run's form", "Right Wait 0.3 Enter Wait 0.5 Right Right Enter Wait 0.5",
       "Blocare actualizare in timpul contarii ? [D/N] : D"},
      // The run reads the keyboard for Esc while it works (the screen is
      // taken then, the form still shown) and empties it at the end: its
      // log's viewer takes the second key.
      {"run", "Enter Wait 0.3 Enter Wait 0.3 Enter Wait 0.3 Enter Wait 0.3 Enter Wait 2", ""},
      {"its log", "Enter Wait 1", "*   Documente de iesire nevalidate/anulate:  5"},
      {"the log closed: the entries' browse", "Esc Wait 0.5", "MVF   FACT  000004 "},
      {"back to the main menu", "Esc Wait 0.5", "Functii de conturi"},
  };
}

// --- What the files hold ----------------------------------------------------------------

using Record = std::map<std::string, std::string>;

// The live records of a table, every field as text (numbers as the file
// holds them, trimmed).
std::vector<Record> records(const std::string& path) {
  std::vector<Record> out;
  std::unique_ptr<dbf::Table> t;
  EXPECT_TRUE(dbf::Table::open(path, {false, true}, &t).ok()) << path;
  if (!t) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    Record r;
    for (const dbf::Field& f : t->fields()) {
      xb::Value v;
      (void)t->get(f.name, &v);
      char buf[32];
      if (v.is_number()) std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(f.dec), v.n());
      r[f.name] = v.is_string() ? trimmed(v.str()) : v.is_number() ? buf : v.is_date() ? v.date().dtos() : "";
    }
    out.push_back(std::move(r));
  }
  (void)t->close();
  return out;
}

// The one record whose fields hold the key's values.
Record find(const std::vector<Record>& rows, const Record& key) {
  for (const Record& r : rows) {
    bool all = true;
    for (const auto& [f, v] : key) all = all && r.count(f) && r.at(f) == v;
    if (all) return r;
  }
  return {};
}

// The key script of the legs.  A screen is taken after every pause of
// half a second or more (the program has read every key before it, and a
// browse that opened has settled before the next key comes) and at the end
// of each leg; last receives the number of each leg's last screen.  Typed
// texts hold single blanks only: the keys are read item by item.
std::string script(const std::vector<Leg>& legs, std::vector<size_t>* last) {
  std::string keys;
  size_t taken = 0;
  for (const Leg& l : legs) {
    std::stringstream in(l.keys);
    bool snapped = false;
    for (std::string item, pause; in >> item;) {
      keys += item + " ";
      snapped = item == "Wait" && in >> pause && (keys += pause + " ", std::stod(pause) >= 0.5);
      if (snapped) keys += "Snap ", ++taken;
    }
    if (!snapped) keys += "Snap", ++taken;
    keys += "\n";
    last->push_back(taken - 1);
  }
  return keys;
}

class DemoRoad : public VdremiTest {};

// Blanks and line breaks as single blanks.
std::string collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

TEST_F(DemoRoad, FromANewArticleToItsPaidInvoiceAndThePaidSupplier) {
  build();
  readme_spans().clear();
  const std::vector<Leg> legs = road();
  // The keys typed are the README's, as it writes them.
  const std::string readme = collapsed(read_file(std::string(source_dir()) + "/README.md"));
  for (const std::string& span : readme_spans())
    EXPECT_NE(readme.find("`" + span + "`"), std::string::npos) << "the README's walk lacks `" << span << "`";
  std::vector<size_t> last;
  std::string keys = script(legs, &last);
  keys += "Esc Enter\n";  // "Sfirsit program ?" Da
  Outcome r = run(keys);
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), last.back() + 1) << "the road stopped early\n" << r.err << (screens.empty() ? "" : screens.back());
  for (size_t i = 0; i < legs.size(); ++i) {
    if (legs[i].shows.empty()) continue;
    EXPECT_NE(screens[last[i]].find(legs[i].shows), std::string::npos) << legs[i].what << "\n" << screens[last[i]];
  }

  const std::string receipt = year2() + "0004";
  struct Want {
    const char* table;
    Record key, values;
  };
  const std::vector<Want> wants = {
      // The article with its lei price and the sale price with 21% VAT.
      {"NOMM.DBF", {{"COD", "ALIM010"}},
       {{"DENUM", "Miere de albine 500g"}, {"UM", "BUC"}, {"GRUPA", "ALIM"}, {"PVIN", "25.00"}, {"PVINA", "30.25"}}},
      // The receipt: validated, owed to the supplier on 401, and paid.
      {"TRAN.DBF", {{"NRTRAN", receipt}},
       {{"NRJUR", "MRF"}, {"TIPDCM", "NIRC"}, {"FURNIZOR", "1002"}, {"STARE", "V"}, {"CODL", "F1"}, {"CONT", "401"},
        {"VAL", "1596.30"}, {"TVA", "266.30"}, {"PLA", "1596.30"}}},
      // Its lots at their recording price, what the invoice took out of
      // each lot of flour in receipt order, and the gain the sale realised
      // on each (delivery less book value).
      {"LOTM.DBF", {{"NRTRAN", receipt}, {"CODMAT", "ALIM010"}},
       {{"STOCI", "100.000"}, {"PINR", "12.0000"}, {"PLIV", "14.4000"}, {"IESIRI", "30.000"}, {"CIST", "72.00"}}},
      {"LOTM.DBF", {{"NRTRAN", receipt}, {"CODMAT", "ALIM001"}},
       {{"STOCI", "50.000"}, {"PINR", "2.6000"}, {"IESIRI", "50.000"}, {"CIST", "30.00"}}},
      {"LOTM.DBF", {{"NRTRAN", year2() + "0001"}, {"CODMAT", "ALIM001"}}, {{"STOCI", "100.000"}, {"IESIRI", "100.000"}}},
      {"LOTM.DBF", {{"NRTRAN", "P00001"}, {"CODMAT", "ALIM001"}}, {{"STOCI", "80.000"}, {"IESIRI", "50.000"}}},
      // The invoice: validated final, owed by the client on 4111, and
      // collected in full.
      {"FAC.DBF", {{"TIP", "FACT"}, {"NRFAC", "000004"}},
       {{"NRJUR", "MVF"}, {"CODBENEF", "1001"}, {"STARE", "V"}, {"CODL", "F1"}, {"CONT", "4111"}, {"OPTVA", "1Ax"},
        {"VALLIV", "1072.00"}, {"VALICM", "161.12"}, {"VALINC", "1233.12"}, {"VALINR", "880.00"}, {"VALPLA", "1233.12"}}},
      // The two cash documents of the open sheet, validated, each naming
      // what it settles.
      {"INC.DBF", {{"NRJUR", "MIC"}, {"TIPDOC", "INCN"}, {"NRDOC", "000003"}},
       {{"NRFILA", year2() + "0002"}, {"TIPIP", "I"}, {"NRFAC", "000004"}, {"PARTENER", "1001"}, {"SUMA", "1233.12"},
        {"CONTCR", "4111"}, {"STARE", "V"}}},
      {"INC.DBF", {{"NRJUR", "MIC"}, {"TIPDOC", "PLN"}, {"NRDOC", "000002"}},
       {{"NRFILA", year2() + "0002"}, {"TIPIP", "P"}, {"TIPFACT", "F"}, {"NRFAC", receipt}, {"PARTENER", "1002"}, {"SUMA", "1596.30"}, {"CONTCR", "401"},
        {"STARE", "V"}}},
  };
  for (const Want& w : wants) {
    const Record got = find(records(dir_ + w.table), w.key);
    SCOPED_TRACE(std::string(w.table) + " " + w.key.begin()->second);
    ASSERT_FALSE(got.empty());
    for (const auto& [f, v] : w.values) EXPECT_EQ(got.count(f) ? got.at(f) : "<none>", v) << f;
  }

  // The buffer holds the month's validated documents' entries, summed by
  // their whole key: each purchase's goods in per article and its VAT once,
  // the invoice's revenue and goods out per article (the flour's three lots
  // in one line each) and its VAT once, and each collection and payment
  // against the document it settles.
  std::vector<std::string> entries;
  for (const Record& e : records(dir_ + "CEXP.DBF"))
    entries.push_back(e.at("AN") + e.at("LUNA") + " " + e.at("NRJUR") + " " + e.at("CODDCM") + " " + e.at("NRDOC") + " " +
                      e.at("DATADOC") + " " + e.at("REF") + " " + e.at("CONTDB") + "/" + e.at("CONTCR") + " " + e.at("VAL") +
                      " " + e.at("NB_UPD"));
  const std::string ym = year2() + month2() + " ";
  const auto head = [&](const std::string& doc, int day) { return ym + doc + " " + day_of_month(day) + " "; };
  const std::string sale = ym + "MVF FACT 000004 " + today() + " ";
  const std::string bought = ym + "MRF NIRC " + receipt + " " + today() + " ";
  EXPECT_EQ(entries, (std::vector<std::string>{
                         head("MIBRO OP 102/01", 16) + "P00002 401/5121 968.000 0",
                         head("MIC INCN 000003", 5) + "000004 5311/4111 1233.120 0",
                         head("MIC PLN 000002", 5) + receipt + " 401/5311 1596.300 0",
                         head("MRF NIRC " + year2() + "0001", 3) + "ALIM001 371/401 250.000 0",
                         head("MRF NIRC " + year2() + "0001", 3) + "ALIM002 371/401 180.000 0",
                         head("MRF NIRC " + year2() + "0001", 3) + "TVA deductibila 4426/401 47.300 0",
                         head("MRF NIRC " + year2() + "0002", 5) + "BAUT003 371/401 576.000 0",
                         head("MRF NIRC " + year2() + "0002", 5) + "BIRO002 371/401 150.000 0",
                         head("MRF NIRC " + year2() + "0002", 5) + "TVA deductibila 4426/401 152.460 0",
                         bought + "ALIM001 371/401 130.000 0",
                         bought + "ALIM010 371/401 1200.000 0",
                         bought + "TVA deductibila 4426/401 266.300 0",
                         sale + "ALIM001 4111/707 640.000 0",
                         sale + "ALIM001 607/371 520.000 0",
                         sale + "ALIM010 4111/707 432.000 0",
                         sale + "ALIM010 607/371 360.000 0",
                         sale + "TVA colectata 4111/4427 161.120 0",
                     }));
  // The run's log names the period and what it left out, and no erroneous entry.
  const std::string log = file("data/TMP/CEXP_01.TXT");
  for (const std::string& line : {std::string("Contare automata perioada: 01/") + month2() + "/",
                                  std::string("*   Receptie/intrare:MRF  /") + year2() + "0003 nu este validata",
                                  std::string("*   Documente de iesire nevalidate/anulate:  5"),
                                  std::string("*   Fila            :MIC  /") + year2() + "0002 nu este inchisa",
                                  std::string("*   Inregistrari incasare/plata nevalidate:   6")})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("***"), std::string::npos) << log;

  // Every validation went through the event log.
  std::vector<std::string> validations;
  for (const LogRow& l : log_rows())
    if (l.text.rfind("Validare", 0) == 0) validations.push_back(l.alias + ": " + l.text);
  EXPECT_EQ(validations, (std::vector<std::string>{"tran: Validare finala", "fac: Validare finala",
                                                   "inc: Validare incasare/plata", "inc: Validare incasare/plata"}));
}

}  // namespace
}  // namespace vd::test
