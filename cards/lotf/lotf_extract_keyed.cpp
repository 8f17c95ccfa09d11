// The keyed extraction: over a period, a lot pass that opens every card
// and adds its receipts, an issue pass that adds the issues, and a closing
// pass that totals each card into its closing row with the average prices.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "cards/lotf/lotf_extract.h"
#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "platform/xbase/format.h"
#include "receipts/lotm/lotm_regs.h"
#include "output/view/editor.h"
#include "ui/window/messages.h"

namespace vd::lotf {

using xb::Value;

std::string extraction_log_path() {
  const int n = catalog_entry("tmp");
  const std::string folder = n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
  return folder + "LOTFEX" + lotm_regs::work_file_station() + ".TXT";
}

namespace {

class ExtractLog {
 public:
  bool open(const std::string& path) {
    path_ = path;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (ec || std::filesystem::exists(path_)) return false;
    out_.open(path_, std::ios::binary | std::ios::trunc);
    return out_.is_open();
  }
  void line(const std::string& s) { out_ << s << "\r\n"; }
  void shown(const std::string& s) { line(s); show_ = true; }
  bool show() const { return show_; }
  void close() { out_.close(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ofstream out_;
  bool show_ = false;
};

std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d%H:%M:%S", &tm);
  return buf + pad(H_STATID(), 2).substr(0, 2);
}

std::string H_DTOC_dots(xb::Date d) { return H_DTOC(d, "aaaa.ll.zz"); }

std::string company_name() {
  for (const char* f : {"NAME", "SH_NAME"}) {
    const Value v = X_SOCDATA(f);
    if (v.is_string() && !trim(v.str()).empty()) return trim(v.str());
  }
  return "";
}

std::string data_folder_name() {
  std::string dir = catalog_data_dir();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir.substr(dir.find_last_of("/\\") + 1);
}

// True when the rule of the lot (or issue line) marks the card "CMPL".
bool cmpl_rule(const std::string& rule) {
  if (rule.empty()) return false;
  Value v = xb::Runtime::current().eval(rule);
  if (v.is_string() && !trim(v.str()).empty()) v = xb::Runtime::current().eval(v.str());
  return v.is_logical() && v.logical();
}

bool admits(const std::string& criterion, const std::string& value) {
  return criterion.empty() || value.rfind(criterion, 0) == 0;
}

struct Run {
  Criteria c;
  std::string mark, stamp, rule;
  double tolerance = 0.10;
  ExtractLog log;
  dbf::Table *cards = nullptr, *lots = nullptr, *receipts = nullptr, *docs = nullptr, *lines = nullptr;

  std::string opening_key(const std::string& card) const {
    return row_key(card, xb::Date{c.start.jd - 1}, "B3+", mark);
  }

  void fill_common(const std::string& key, const std::string& kind) {
    put(cards, "CHEIE", Value(key));
    put(cards, "EXTRASLA", Value(stamp));
    put(cards, "TIP", Value(kind));
  }

  // The card's opening row, appended when absent; the table stays on it.
  bool opening(const std::string& card, const std::string& cont, const std::string& gest,
               const std::string& grupa, const std::string& codmat, const std::string& nrtran, double price,
               const std::string& obs, bool cmpl) {
    const std::string key = opening_key(card);
    if (seek_in(cards, 1, key)) return true;
    if (!cards->append_blank().ok()) return false;
    fill_common(key, "B3+");
    put(cards, "CONT", Value(cont));
    put(cards, "GEST", Value(gest));
    put(cards, "GRUPA", Value(grupa));
    put(cards, "CODMAT", Value(codmat));
    put(cards, "OBS", Value(obs));
    put(cards, "NRTRAN", Value(by_lot(c.flags) ? nrtran : ""));
    put(cards, "CODDOC", Value("STOCP"));
    put(cards, "DATADOC", Value(xb::Date{c.start.jd - 1}));
    put(cards, "PUSTOC", Value::num(by_price(c.flags) ? price : 0, 4));
    put(cards, "METSTOC", Value(cmpl ? "CMPL" : ""));
    return true;
  }

  void add_to_opening(double qty, double value, double price) {
    const double canti = r3(number(cards, "CANTI") + qty);
    const double vali = r2(number(cards, "VALI") + value);
    put(cards, "CANTI", Value::num(canti, 3));
    put(cards, "VALI", Value::num(vali, 2));
    const double pu = by_price(c.flags) ? price : (canti == 0 ? 0 : vali / canti);
    put(cards, "PUSTOC", Value::num(pu, 4));
  }

  bool stop(const std::string& message) {
    log.line(message);
    H_MESERR(message, 0);
    return false;
  }

  bool lot_pass();
  bool one_lot();
  bool issue_pass();
  bool one_line();
  bool closing_pass();
};

bool Run::one_lot() {
  const std::string nrtran = text(lots, "NRTRAN");
  if (!admits(c.cont, text(lots, "CONT")) || !admits(c.gest, text(lots, "GEST")) ||
      !admits(c.grupa, text(lots, "GRUPA")))
    return true;
  if (!seek_in(receipts, 1, nrtran)) return stop("Receptie:" + nrtran + " absenta !");
  if (text(receipts, "STARE").find('V') == std::string::npos) return true;
  const bool cmpl = cmpl_rule(rule);
  const double pcont = number(lots, "PCONT");
  const std::string card = LOTM_CHEIE();
  if (!opening(card, text(lots, "CONT"), text(lots, "GEST"), text(lots, "GRUPA"), text(lots, "CODMAT"), nrtran,
               pcont, text(lots, "OBS"), cmpl))
    return false;
  const xb::Date received = date(receipts, "DATAINT");
  const double stoci = number(lots, "STOCI");
  if (received < c.start) {
    add_to_opening(stoci, r2(stoci * pcont), pcont);
  } else if (received <= c.end) {
    if (!cards->append_blank().ok()) return false;
    fill_common(row_key(card, received, "C1+", mark), "C1+");
    for (const char* f : {"CONT", "GEST", "GRUPA", "CODMAT", "NRTRAN"}) put(cards, f, field(lots, f));
    put(cards, "NRJUR", field(receipts, "NRJUR"));
    put(cards, "CODDOC", field(receipts, "TIPDCM"));
    put(cards, "TRSF", Value(TRAN_TRANSFER()));
    put(cards, "NRDOC", Value(nrtran));
    put(cards, "DATADOC", Value(received));
    put(cards, "CANTI", Value::num(stoci, 3));
    put(cards, "PUSTOC", Value::num(pcont, 4));
    put(cards, "VALI", Value::num(r2(stoci * pcont), 2));
    put(cards, "METSTOC", Value(cmpl ? "CMPL" : ""));
  }
  // The lot carries its method; a changed lot gets its counter raised so
  // that a form opened on it before cannot save the old mark back.
  const std::string method = text(cards, "METSTOC");
  if (trim(method) != trim(text(lots, "METSTOC"))) {
    put(lots, "METSTOC", Value(method));
    put(lots, "NB_UPD", Value::num(next_nb_upd(static_cast<int>(number(lots, "NB_UPD")))));
  }
  return true;
}

bool Run::lot_pass() {
  (void)lots->set_order(2);
  for ((void)lots->go_top(); !lots->eof(); (void)lots->skip(1)) {
    if (esc_pressed()) return stop("ESC apasat => Abandon");
    if (lots->deleted()) continue;
    const uint32_t here = lots->recno();
    if (!one_lot()) return false;
    (void)lots->go_to(here);
  }
  (void)cards->commit();
  (void)lots->commit();
  return true;
}

bool Run::one_line() {
  const std::string nrfac = text(lines, "NRFAC"), codmat = text(lines, "CODMAT"), gest = text(lines, "GEST"),
                    nrtran = text(lines, "NRTRAN");
  const bool lot = seek_in(lots, 1, nrtran + codmat + gest);
  const std::string cont = lot ? text(lots, "CONT") : "???";
  const std::string grupa = lot ? text(lots, "GRUPA") : text(lines, "GRUPA");
  const double pucont = number(lines, "PUCONT");
  const double price = lot ? number(lots, "PCONT") : pucont;
  if (!lot)
    log.line("Lotul de iesire: " + nrfac + " " + codmat + " " + gest + " " + nrtran + " --> lipseste intrarea");
  if (!admits(c.cont, cont) || !admits(c.gest, gest) || !admits(c.grupa, grupa)) return true;
  const std::string tip = text(lines, "TIP");
  if (!seek_in(docs, 1, tip + nrfac)) return stop("Doc.iesire:" + tip + nrfac + " absent !");
  if (text(docs, "STARE").find('V') == std::string::npos) return true;
  const bool cmpl = cmpl_rule(rule);
  const std::string card = FACR_CHEIE(cont, grupa);
  if (!opening(card, cont, gest, grupa, codmat, nrtran, price, "", cmpl)) return false;
  const xb::Date day = date(docs, "DATAFAC");
  const double cant = number(lines, "CANT");
  if (day < c.start) {
    add_to_opening(-cant, -r2(cant * pucont), pucont);
  } else if (day <= c.end) {
    if (!cards->append_blank().ok()) return false;
    fill_common(row_key(card, day, "C1-", mark), "C1-");
    const double pu = cmpl ? pucont : price;
    put(cards, "CONT", Value(cont));
    put(cards, "GEST", Value(gest));
    put(cards, "GRUPA", Value(grupa));
    put(cards, "CODMAT", Value(codmat));
    put(cards, "NRTRAN", Value(nrtran));
    put(cards, "NRJUR", field(docs, "NRJUR"));
    put(cards, "CODDOC", Value(tip));
    put(cards, "TRSF", Value(FAC_TRANSFER()));
    put(cards, "NRDOC", Value(nrfac));
    put(cards, "DATADOC", Value(day));
    put(cards, "CANTE", Value::num(cant, 3));
    put(cards, "PUSTOC", Value::num(pu, 4));
    put(cards, "VALE", Value::num(r2(cant * pu), 2));
    put(cards, "METSTOC", Value(cmpl ? "CMPL" : ""));
  }
  if (!lot) return true;
  if (trim(text(lines, "GRUPA")) != trim(text(lots, "GRUPA"))) {
    log.shown("Lotul de iesire:  " + nrfac + " " + codmat + " " + gest + " " + nrtran + " --> Grupa=" +
              text(lines, "GRUPA"));
    log.shown("Lotul de intrare:        " + text(lots, "CODMAT") + " " + gest + " " + text(lots, "NRTRAN") +
              " --> Grupa=" + text(lots, "GRUPA"));
  }
  if (!cmpl && pucont != price) {
    log.shown("Lotul de iesire:  " + nrfac + " " + codmat + gest + "  " + nrtran + " --> PU Cont=" +
              xb::str_number(pucont, 12, 3));
    log.shown("Lotul de intrare:        " + codmat + gest + "  " + nrtran + " --> PU Cont=" +
              xb::str_number(price, 12, 3));
  }
  return true;
}

bool Run::issue_pass() {
  (void)lines->set_order(2);
  for ((void)lines->go_top(); !lines->eof(); (void)lines->skip(1)) {
    if (esc_pressed()) return stop("ESC apasat => Abandon");
    if (lines->deleted()) continue;
    const uint32_t here = lines->recno();
    if (!one_line()) return false;
    (void)lines->go_to(here);
  }
  (void)cards->commit();
  return true;
}

struct CardSums {
  double canti = 0, cante = 0, vali = 0, vale = 0, trq = 0, trv = 0;
  std::vector<uint32_t> rows;
};

bool Run::closing_pass() {
  std::vector<std::pair<std::string, CardSums>> list;
  (void)cards->set_order(1);
  for ((void)cards->go_top(); !cards->eof(); (void)cards->skip(1)) {
    if (cards->deleted()) continue;
    const std::string card = pad(text(cards, "CHEIE"), schema::kCheieCard).substr(0, schema::kCheieCard);
    if (list.empty() || list.back().first != card) list.push_back({card, {}});
    CardSums& s = list.back().second;
    s.rows.push_back(cards->recno());
    s.canti = r3(s.canti + number(cards, "CANTI"));
    s.cante = r3(s.cante + number(cards, "CANTE"));
    s.vali = r2(s.vali + number(cards, "VALI"));
    s.vale = r2(s.vale + number(cards, "VALE"));
    if (trim(text(cards, "TIP")) == "C1-" && text(cards, "TRSF") == "D") {
      s.trq = r3(s.trq + number(cards, "CANTE"));
      s.trv = r2(s.trv + r2(number(cards, "PUSTOC") * number(cards, "CANTE")));
    }
  }
  for (auto& [card, s] : list) {
    if (esc_pressed()) return stop("ESC apasat => Abandon");
    (void)cards->go_to(s.rows.front());
    const bool alone = s.rows.size() == 1 && trim(text(cards, "CODDOC")) == "STOCP";
    if (alone && r3(number(cards, "CANTI")) == 0 && std::abs(r2(number(cards, "VALI"))) <= tolerance) {
      const double v = r2(number(cards, "VALI"));
      if (v != 0)
        log.shown("Sters fisa fara stoc: Cod: " + text(cards, "CODMAT") + " Cont: " + text(cards, "CONT") +
                  " Gest: " + text(cards, "GEST") + " Grupa: " + text(cards, "GRUPA") +
                  " Sold: " + trim(xb::str_number(v, 15, 2)));
      (void)cards->mark_deleted();
      continue;
    }
    const Value cont = field(cards, "CONT"), method = field(cards, "METSTOC"), gest = field(cards, "GEST"),
                grupa = field(cards, "GRUPA"), codmat = field(cards, "CODMAT"), nrtran = field(cards, "NRTRAN");
    const double card_price = number(cards, "PUSTOC");
    if (!cards->append_blank().ok()) return false;
    fill_common(row_key(card, c.end, "D2 ", mark), "D2 ");
    put(cards, "CONT", cont);
    put(cards, "METSTOC", method);
    put(cards, "GEST", gest);
    put(cards, "GRUPA", grupa);
    put(cards, "CODMAT", codmat);
    put(cards, "NRTRAN", by_lot(c.flags) ? nrtran : Value(""));
    put(cards, "CODDOC", Value("TSUME"));
    put(cards, "DATADOC", Value(c.end));
    put(cards, "CANTI", Value::num(s.canti, 3));
    put(cards, "CANTE", Value::num(s.cante, 3));
    put(cards, "VALI", Value::num(s.vali, 2));
    put(cards, "VALE", Value::num(s.vale, 2));
    double pustoc = card_price, pumed = card_price;
    if (!by_price(c.flags)) {
      const double q = r3(s.canti - s.cante), mq = r3(s.canti - s.trq);
      pustoc = q == 0 ? 0 : r2(s.vali - s.vale) / q;
      pumed = mq == 0 ? 0 : r2(s.vali - s.trv) / mq;
    }
    put(cards, "PUSTOC", Value::num(pustoc, 4));
    put(cards, "PUMED", Value::num(pumed, 4));
  }
  (void)cards->commit();
  return true;
}

void write_header(ExtractLog& log, const Criteria& c) {
  log.line("Extragere fise de magazie");
  log.line("Societatea:      " + company_name());
  if (const std::string base = data_folder_name(); !base.empty()) log.line("Baza de date:    " + base);
  log.line("Statia de lucru: " + H_STATID());
  log.line(std::string(120, '-'));
  log.line("Fisier jurnal extragere: " + std::filesystem::absolute(log.path()).string());
  log.line("");
  log.line("CRITERII DE SELECTARE: Perioada: " + H_DTOC_dots(c.start) + " - " + H_DTOC_dots(c.end));
  log.line("                       Cont                              : " + c.cont);
  log.line("                       Gestiune                          : " + c.gest);
  log.line("                       Grupa                             : " + c.grupa);
  const std::string f = pad(c.flags, 4);
  log.line(std::string("CRITERII DE GRUPARE:   Fise pe conturi [D,N]             : ") + f[0]);
  log.line(std::string("                       Fise pe gestiuni [D,N]            : ") + f[1]);
  log.line(std::string("                       Fise pe grupe de articole [D,N]   : ") + f[2]);
  log.line(std::string("                       Fise pe articole/Pu/Lot [' ',P,L] : ") + f[3]);
  log.line("");
}

}  // namespace

namespace {

double tolerance_param(const Value& raw) {
  if (!raw.is_string() || trim(raw.str()).empty()) return 0.10;
  const Value v = xb::Runtime::current().eval(raw.str());
  return v.is_number() ? v.n() : 0.10;
}

void empty_cards() {
  if (select("lotf")) H_ZAP();
}

bool run_passes(Run& r, Value& save) {
  if (!H_USEALIAS({"fac", "facr"}, save, "SR")) {
    r.log.shown("Deschidere nereusita fisiere: fac,facr !");
    return false;
  }
  r.docs = table("fac");
  r.lines = table("facr");
  if (!select("lotm") || !H_FILLOCK()) {
    r.log.shown("Blocare nereusita fisier: " + std::string("lotm") + " !");
    return false;
  }
  const bool ok = r.lot_pass();
  (void)select("lotm");
  H_UNLOCK();
  return ok && r.issue_pass() && r.closing_pass();
}

}  // namespace

bool extract_keyed(const Criteria& c, bool* kept) {
  if (kept) *kept = false;
  card_state() = {c.start, c.end, pad(c.flags, 4)};
  Run r;
  r.c = c;
  r.c.cont = trim(c.cont);
  r.c.gest = trim(c.gest);
  r.c.grupa = trim(c.grupa);
  r.c.flags = pad(c.flags, 4);
  r.mark = r.c.cont.empty() && r.c.gest.empty() && r.c.grupa.empty() ? "X" : " ";
  H_MESHLP("Asteptati !");
  r.stamp = stamp();
  r.cards = table("lotf");
  r.lots = table("lotm");
  r.receipts = table("tran");
  const std::optional<Value> rule = card_param("CRIT_CMPL");
  const std::optional<Value> tolerance = card_param("DIF_NESEMN");
  if (!rule || !tolerance || !r.cards || !r.lots || !r.receipts) {
    empty_cards();
    return false;
  }
  r.rule = rule->is_string() ? trim(rule->str()) : "";
  r.tolerance = tolerance_param(*tolerance);
  if (!r.log.open(extraction_log_path())) {
    if (kept) *kept = true;
    H_MESERR("Fisierul " + extraction_log_path() + " nu poate fi sters !", 0);
    return false;
  }
  write_header(r.log, r.c);
  bool ok = false;
  {
    LogLock lock;
    if (!lock.ok()) {
      empty_cards();
      r.log.close();
      return false;
    }
    (void)select("lotf");
    H_LOG("<", LogKey::kNo, "Extragere fise de magazie");
    empty_cards();
    Value save = Value::array();
    ok = run_passes(r, save);
    if (!ok) empty_cards();
    H_CLOSEALIAS({"fac", "facr"}, save);
    (void)select("lotf");
    H_LOG(">", LogKey::kNo, "Extragere fise de magazie");
  }
  (void)select("lotf");
  (void)r.cards->set_order(1);
  (void)r.cards->go_top();
  r.log.line("");
  r.log.line("Terminat extragere fise de magazie");
  r.log.close();
  if (r.log.show()) H_VIEWFILE(r.log.path(), "Extragere Fise de magazie", 120, 0, "");
  return ok;
}

}  // namespace vd::lotf
