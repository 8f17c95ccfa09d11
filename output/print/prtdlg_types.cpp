// Printer and paper types: reading them, the preselection for a job and
// the validation of the dialog's choices.
#include <algorithm>
#include <cmath>

#include "framework/data/netlib.h"
#include "output/print/lst_internal.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "output/print/prtdlg.h"
#include "platform/dbf/workareas.h"

namespace vd {

using xb::Value;

namespace {

const int kDensities[] = {10, 12, 17, 20};

template <typename Row, typename Fill>
std::vector<Row> load(const char* alias, Fill fill) {
  std::vector<Row> out;
  if (!catalog_entry(alias)) return out;
  lst::KeepArea area;
  AliasGuard guard({alias}, "SR", 0);
  dbf::Table* t = guard.ok() ? lst::select_alias(alias) : nullptr;
  if (!t) return out;
  const uint32_t keep = t->recno();
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted() || lst::field_text(*t, "USED").find('U') == std::string::npos) continue;
    Row r;
    fill(*t, r);
    out.push_back(std::move(r));
  }
  if (keep) (void)t->go_to(keep);
  return out;
}

std::string F(dbf::Table& t, const char* n) { return lst::field_text(t, n); }

}  // namespace

bool PrinterType::has_cpi(int cpi) const {
  const std::string& s = cpi == 10 ? s10cpi : cpi == 12 ? s12cpi : cpi == 17 ? s17cpi : s20cpi;
  std::optional<std::string> b = hex_to_bytes(s);
  return b && !b->empty();
}

bool PrinterType::has_lpi(int lpi) const {
  std::optional<std::string> b = hex_to_bytes(lpi == 8 ? s8lpi : s6lpi);
  return b && !b->empty();
}

std::vector<PrinterType> load_printer_types() {
  return load<PrinterType>("prts", [](dbf::Table& t, PrinterType& p) {
    p.code = F(t, "CODE"), p.name = F(t, "NAME"), p.used = lst::trim(F(t, "USED")), p.sini = F(t, "SINI");
    p.cvtbl = F(t, "CVTBL");
    const char* sf[] = {"SF1", "SF2", "SF3", "SF4"};
    const char* nf[] = {"NF1", "NF2", "NF3", "NF4"};
    for (int i = 0; i < 4; ++i) p.sf[i] = F(t, sf[i]), p.nf[i] = F(t, nf[i]);
    p.s6lpi = F(t, "S6LPI"), p.s8lpi = F(t, "S8LPI"), p.s10cpi = F(t, "S10CPI"), p.s12cpi = F(t, "S12CPI");
    p.s17cpi = F(t, "S17CPI"), p.s20cpi = F(t, "S20CPI"), p.bld1 = F(t, "SBLD1"), p.bld0 = F(t, "SBLD0");
    p.itl1 = F(t, "SITL1"), p.itl0 = F(t, "SITL0"), p.und1 = F(t, "SUND1"), p.und0 = F(t, "SUND0");
  });
}

std::vector<PaperType> load_paper_types() {
  return load<PaperType>("paps", [](dbf::Table& t, PaperType& p) {
    p.code = F(t, "CODE"), p.name = F(t, "NAME"), p.used = lst::trim(F(t, "USED"));
    p.width = static_cast<int>(lst::field_num(t, "WIDTH"));
    p.len = static_cast<int>(lst::field_num(t, "LEN"));
    Value fb;
    p.faceback = t.get("FACEBACK", &fb).ok() && fb.is_logical() && fb.logical();
  });
}

int line_at(const PaperType& p, int cpi) {
  if (cpi == 12) return p.width * 12 / 10;
  if (cpi == 17) return static_cast<int>(std::floor(p.width * 16.67 / 10));
  if (cpi == 20) return p.width * 2;
  return p.width;
}

int lines_at(const PaperType& p, int lpi) { return lpi == 8 ? p.len * 8 / 6 : p.len; }

namespace {

int page_width(const Value& job) {
  const int odd = job_int(job, PJ_LEFTODD) + job_int(job, PJ_RIGHTODD);
  const int even = job_int(job, PJ_LEFTEVEN) + job_int(job, PJ_RIGHTEVEN);
  return std::max(odd, even) + job_int(job, PJ_WIDTH);
}

int widest_line(const PrinterType& t, const PaperType& p) {
  int best = 0;
  for (int cpi : kDensities)
    if (t.has_cpi(cpi)) best = line_at(p, cpi);
  return best;
}

template <typename T>
const T* by_code(const std::vector<T>& rows, const std::string& code) {
  const std::string c = lst::trim(code);
  if (c.empty()) return nullptr;
  for (const T& r : rows)
    if (lst::trim(r.code) == c) return &r;
  return nullptr;
}

template <typename T>
const T* by_used(const std::vector<T>& rows, const std::string& used) {
  for (const T& r : rows)
    if (r.used == used) return &r;
  return nullptr;
}

bool paired_value(const std::string& used) {
  return used.size() == 2 && used[0] == 'U' && used[1] >= '0' && used[1] <= '9';
}

}  // namespace

void preselect(const Value& job, const std::vector<PrinterType>& prts, const std::vector<PaperType>& paps,
               PrintChoice& c) {
  const PrinterType* t = by_code(prts, job_text(job, PJ_PRINTERTYPE));
  const PaperType* p = by_code(paps, job_text(job, PJ_PAPERTYPE));
  c.lpi = print::as_int(print::at(job_slot(job, PJ_LPI), 1), 6);
  if (t && !p && paired_value(t->used)) p = by_used(paps, t->used);
  if (p && !t && paired_value(p->used)) t = by_used(prts, p->used);
  if (!t && !p) {
    const int len = job_int(job, PJ_PAGELEN), width = page_width(job);
    for (char d = job_int(job, PJ_PAGELEN) == 0 ? '1' : '0'; d <= '9' && !t; ++d) {
      const std::string used = std::string("U") + d;
      const PrinterType* tt = by_used(prts, used);
      const PaperType* pp = by_used(paps, used);
      if (!tt || !pp) continue;
      const int lpi = tt->has_lpi(c.lpi) ? c.lpi : (c.lpi == 6 ? 8 : 6);
      if (widest_line(*tt, *pp) >= width && lines_at(*pp, lpi) >= len) t = tt, p = pp, c.lpi = lpi;
    }
  }
  c.printer_type = t ? t->code : job_text(job, PJ_PRINTERTYPE);
  c.paper_type = p ? p->code : job_text(job, PJ_PAPERTYPE);
}

namespace {

// The odd or even margins balanced over the line.
void balance(int line, int width, int& left, int& right) {
  int s = line - (left + width + right);
  if (left == 0 && s >= 1) left = 1, --s;
  if (right == 0 && s >= 1) right = 1, --s;
  if (left + right > 0) {
    left *= static_cast<int>(std::lround(double(s + left + right) / (left + right)));
    if (left + right > 0) right *= static_cast<int>(std::lround(double(s + left + right) / (left + right)));
  }
  const int diff = line - (left + width + right);
  if (diff > 0) left += diff;
  if (diff < 0) {
    if (right + diff >= 0) right += diff;
    else left = std::max(0, left + diff);
  }
  while (left > 14 && 2 * right < left) --left, ++right;
}

std::string bytes(const std::string& hex) { return hex_to_bytes(hex).value_or(""); }

Value eject_rule(int page_len, const PaperType& p, int paper_lines) {
  if (page_len == 9999) return Value::num(4);
  if (p.len == 9999) return Value(false);
  if (paper_lines < 2 * page_len) return Value(true);
  xb::Array pages(static_cast<size_t>(paper_lines / page_len), Value(false));
  pages.back() = Value(true);
  return Value::array(std::move(pages));
}

std::string num_text(int n, size_t width) {
  std::string s = std::to_string(n);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

void set_sequences(const Value& job, const PrinterType& t, const PrintChoice& c, const std::string& init) {
  job_slot(job, PJ_INIT) = Value(init);
  std::optional<std::string> conv = hex_to_bytes(t.cvtbl);
  job_slot(job, PJ_CONVTABLE) = Value(conv ? *conv : t.cvtbl);
  job_slot(job, PJ_FONTS) = Value::array({Value::num(c.font), Value(bytes(t.sf[0])), Value(bytes(t.sf[1])),
                                          Value(bytes(t.sf[2])), Value(bytes(t.sf[3]))});
  job_slot(job, PJ_BOLD) = Value::array({Value(false), Value(bytes(t.bld1)), Value(bytes(t.bld0))});
  job_slot(job, PJ_ITALIC) = Value::array({Value(false), Value(bytes(t.itl1)), Value(bytes(t.itl0))});
  job_slot(job, PJ_UNDERLINE) = Value::array({Value(false), Value(bytes(t.und1)), Value(bytes(t.und0))});
  job_slot(job, PJ_LPI) = Value::array({Value::num(c.lpi), Value(bytes(c.lpi == 8 ? t.s8lpi : t.s6lpi))});
}

void screen_destination(const Value& job, const std::string& code) {
  job_slot(job, PJ_DEST) = Value("D");
  job_slot(job, PJ_LISTCODE) = Value(code + H_STATID());
  if (!job_slot(job, PJ_EJECT).deref().is_number()) job_slot(job, PJ_EJECT) = Value(false);
  for (PrintSlot s : {PJ_INIT, PJ_CONVTABLE}) job_slot(job, s) = Value("");
  job_slot(job, PJ_FONTS) = Value::array({Value::num(1), Value(""), Value(""), Value(""), Value("")});
  for (PrintSlot s : {PJ_BOLD, PJ_ITALIC, PJ_UNDERLINE}) job_slot(job, s) = Value::array({Value(false), Value(""), Value("")});
  job_slot(job, PJ_LPI).arr()[1] = Value("");
  job_slot(job, PJ_CPI).arr()[1] = Value("");
  for (PrintSlot s : {PJ_LEFTODD, PJ_LEFTEVEN, PJ_RIGHTODD, PJ_RIGHTEVEN}) job_slot(job, s) = Value::num(0);
}

}  // namespace

std::string X_VALPRINT(const Value& job, const PrintChoice& c, const std::vector<PrinterType>& prts,
                       const std::vector<PaperType>& paps) {
  const PrinterType* t = by_code(prts, c.printer_type);
  const PaperType* p = by_code(paps, c.paper_type);
  if (!t) return "Tip imprimanta INEXISTENTA !";
  if (!p) return "Tip hartie INEXISTENTA !";
  SiniParts parts;
  if (!X_SPLIT_SINI("", t->sini, parts)) parts = SiniParts{"   ", "", t->sini, false};
  if (!c.os_printer.empty()) parts.printer = c.os_printer;
  std::string init_hex;
  if (!X_MERGE_SINI("", parts, init_hex)) init_hex = t->sini;
  set_sequences(job, *t, c, bytes(init_hex));
  const int paper_lines = lines_at(*p, c.lpi);
  int len = c.page_len > 0 ? c.page_len : job_int(job, PJ_PAGELEN);
  if (len <= 0) len = paper_lines;
  if (len > paper_lines) return "Lg.pagina:" + num_text(len, 4) + " > lg.hartie:" + num_text(paper_lines, 4);
  const Value rule = eject_rule(len, *p, paper_lines);
  const int width = page_width(job);
  int cpi = 0, line = 0;
  for (int d : kDensities)
    if (t->has_cpi(d)) {
      line = line_at(*p, d);
      if (line >= width) {
        cpi = d;
        break;
      }
    }
  if (cpi == 0) return "Lat.pagina:" + std::to_string(width) + " > lat.hartie:" + std::to_string(line);
  const std::string& cseq = cpi == 10 ? t->s10cpi : cpi == 12 ? t->s12cpi : cpi == 17 ? t->s17cpi : t->s20cpi;
  job_slot(job, PJ_CPI) = Value::array({Value::num(cpi), Value(bytes(cseq))});
  int lo = job_int(job, PJ_LEFTODD), ro = job_int(job, PJ_RIGHTODD);
  int le = job_int(job, PJ_LEFTEVEN), re = job_int(job, PJ_RIGHTEVEN);
  balance(line, job_int(job, PJ_WIDTH), lo, ro);
  balance(line, job_int(job, PJ_WIDTH), le, re);
  if (p->faceback) {
    if (!(lo >= ro && le <= re)) le = ro, re = lo;
  } else {
    le = lo, re = ro;
  }
  job_slot(job, PJ_LEFTODD) = Value::num(lo), job_slot(job, PJ_RIGHTODD) = Value::num(ro);
  job_slot(job, PJ_LEFTEVEN) = Value::num(le), job_slot(job, PJ_RIGHTEVEN) = Value::num(re);
  if (job_slot(job, PJ_EJECT).deref().is_nil()) job_slot(job, PJ_EJECT) = rule;
  job_slot(job, PJ_PRINTERTYPE) = Value(t->code);
  job_slot(job, PJ_PAPERTYPE) = Value(p->code);
  const std::string code = lst::pad(lst::trim(job_text(job, PJ_LISTCODE)), 8);
  if (c.dest == "DISC" || c.dest == "IMPRIMANTA") {
    job_slot(job, PJ_DEST) = Value(c.dest == "DISC" ? "D" : "P");
    job_slot(job, PJ_LISTCODE) = Value(code);
  } else {
    screen_destination(job, c.dest);
  }
  job_slot(job, PJ_FIRSTPAGE) = Value::num(c.first);
  job_slot(job, PJ_LASTPAGE) = Value::num(c.last);
  job_slot(job, PJ_PAGELEN) = Value::num(len);
  if (!c.summary.empty() && !(job_slot(job, PJ_SUMMARY).deref().is_string() && job_text(job, PJ_SUMMARY).empty()))
    job_slot(job, PJ_SUMMARY) = Value(c.summary == "D");
  return "";
}

int X_MAXWIDTH() {
  int best = 0;
  const std::vector<PrinterType> prts = load_printer_types();
  for (const PaperType& p : load_paper_types())
    for (const PrinterType& t : prts) best = std::max(best, widest_line(t, p));
  return best;
}

}  // namespace vd
