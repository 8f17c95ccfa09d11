// Lookups over the goods receipts and their stock lots for scripts: a
// supplier document entered twice, and a price over the lots of one stock
// location and article.
#include <map>

#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"

namespace vd {

namespace {

using stock::rt;
using stock::text_of;
using stock::trim;
using xb::Value;

constexpr int kLotsByLocation = 2;  // lotm: GEST + CODMAT
constexpr int kReceiptsByNumber = 1;  // tran: NRTRAN

dbf::Table* table_of(const char* alias) { return nl::areas().table(catalog_entry(alias)); }

Value field(dbf::Table& t, const char* name) {
  Value v;
  // A field the table lacks, or a failed read, gives NIL.
  if (t.field_index(name) < 0 || !t.get(name, &v).ok()) return {};
  return v;
}

std::string text_field(dbf::Table& t, const char* name) { return nl::text_field(t, name); }

bool validated(dbf::Table& tran) { return trim(text_field(tran, "STARE")) == "V"; }

// Whether a lot's receipt is validated; answers kept for the call.
class ReceiptStates {
 public:
  explicit ReceiptStates(dbf::Table* tran) : tran_(tran) {}
  // Answers are kept per receipt number, false ones too, so each receipt is sought at most once
  // for the life of this object.
  bool validated_receipt(const std::string& nrtran) {
    auto it = known_.find(nrtran);
    if (it != known_.end()) return it->second;
    bool v = false;
    // The order is set before every seek. Besides found(), the record's trimmed NRTRAN must equal
    // the trimmed number asked.
    if (tran_ && !trim(nrtran).empty() && tran_->set_order(kReceiptsByNumber).ok() &&
        tran_->seek(Value(nrtran), false).ok() && tran_->found())
      v = trim(text_field(*tran_, "NRTRAN")) == trim(nrtran) && validated(*tran_);
    // A blank number or a missing table gives false.
    return known_[nrtran] = v;
  }

 private:
  dbf::Table* tran_;
  std::map<std::string, bool> known_;
};

// The document date asked: a date, a text "aaaa.ll.zz", else none.
std::optional<xb::Date> asked_date(const Value& v) {
  if (v.deref().is_date()) return v.deref().date();
  // A blank text means no date, and the date is then not compared.
  if (v.deref().is_string() && !trim(v.deref().str()).empty()) return H_CTOD(trim(v.deref().str()), "aaaa.ll.zz");
  return std::nullopt;
}

std::string partner_of(dbf::Table& tran) { return text_field(tran, "TIPFURN") + "-" + text_field(tran, "FURNIZOR"); }

std::string normal_partner(const std::string& p) {
  const size_t dash = p.find('-');
  if (dash == std::string::npos) return trim(p);
  // Blanks around the first dash are dropped: " F - 123 " becomes "F-123".
  return trim(p.substr(0, dash)) + "-" + trim(p.substr(dash + 1));
}

bool same_document(dbf::Table& tran, const std::string& number, const std::optional<xb::Date>& date) {
  const Value nrdoc = field(tran, "NRDOC");
  // NRDOC's first character is skipped and the rest must start with number, so a stored "X1234"
  // matches "12" as well as "1234".
  const std::string stored = nrdoc.is_string() && !nrdoc.str().empty() ? nrdoc.str().substr(1) : "";
  if (!stored.starts_with(number)) return false;
  if (!date) return true;
  const Value d = field(tran, "DATADOC");
  // When a date is asked, a record whose DATADOC is not a date does not match.
  return d.is_date() && d.date() == *date;
}

std::string current_receipt() {
  // The receipt being edited is left out, so a document is not reported as its own duplicate.
  const Value* v = rt().var("TRAN_NRTRAN");
  return v && v->deref().is_string() ? trim(v->deref().str()) : "";
}

}  // namespace

Value GET_TRANDOC(const Value& kind, const Value& doc_no, const Value& doc_date, const Value& partner) {
  xb::Array found;
  // Only trailing blanks are trimmed, so leading blanks in the number must match.
  const std::string number = stock::rtrim(text_of(doc_no));
  // Only kind "F" is searched. Other kinds, a blank number or no tran table give an empty list.
  if (text_of(kind) != "F" || number.empty() || catalog_entry("tran") == 0) return Value::array();
  nl::AreaRestore keep;
  AliasGuard guard({"tran"}, "R");
  dbf::Table* t = guard.ok() ? table_of("tran") : nullptr;
  if (!t) return Value::array();
  const std::string who = normal_partner(text_of(partner)), self = current_receipt();
  const std::optional<xb::Date> date = asked_date(doc_date);
  // Every receipt is read, from the first record to the end of the table.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    const std::string nr = text_field(*t, "NRTRAN");
    if (nr != self && validated(*t) && partner_of(*t) == who && same_document(*t, number, date))
      found.push_back(Value(field(*t, "NRTRAN")));
  }
  return Value::array(std::move(found));
}

namespace {

// What LOTM_PRET computes, by mode letter in order of precedence.
enum class Reduce { Min, Max, Sum, First, Last };

// Letters are tried in this order, so "mM" means minimum. A mode with none of these letters means
// the last lot.
Reduce reduce_of(const std::string& mode) {
  if (mode.find('m') != std::string::npos) return Reduce::Min;
  if (mode.find('M') != std::string::npos) return Reduce::Max;
  if (mode.find('S') != std::string::npos) return Reduce::Sum;
  if (mode.find('t') != std::string::npos) return Reduce::First;
  return Reduce::Last;
}

// The minimum starts from the first lot that qualifies: a lot that fails
// the condition never gives its price.
struct Accumulator {
  Reduce how;
  bool any = false;
  double result = 0;
  // First ends the walk after the first lot that qualifies.
  bool done() const { return how == Reduce::First && any; }
  void add(double v) {
    switch (how) {
      case Reduce::Min: result = any ? std::min(result, v) : v; break;
      case Reduce::Max: result = std::max(result, v); break;
      case Reduce::Sum: result += v; break;
      case Reduce::First:
      case Reduce::Last: result = v; break;
    }
    any = true;
  }
};

// A condition or value text; one that does not compile ends the program.
std::string checked_text(const Value& v, const char* def) {
  const Value& d = v.deref();
  // NIL or blank text takes the default. Any other type becomes "", which is refused. The value
  // argument's default is "", so leaving it out ends the program.
  std::string text = d.is_nil() ? def : d.is_string() ? d.str() : "";
  if (d.is_string() && trim(text).empty()) text = def;
  // Any report from rt().check also ends the program.
  if (trim(text).empty() || rt().check(text))
    stock::fatal("de sintaxa in parametrul valoare din lotmPvin()");
  return text;
}

std::string lot_key(dbf::Table& lots) {
  Value g = field(lots, "GEST"), c = field(lots, "CODMAT");
  // GEST and CODMAT are joined untrimmed, like the lots order's key, so the caller's key must
  // carry the same padding.
  return (g.is_string() ? g.str() : "") + (c.is_string() ? c.str() : "");
}

}  // namespace

double LOTM_PRET(const Value& key, const Value& cond_arg, const Value& mode, const Value& value_arg) {
  if (!key.deref().is_string()) stock::fatal("cheia incorecta/netransmisa in lotmPvin()");
  const std::string cond = checked_text(cond_arg, ".T."), value = checked_text(value_arg, "");
  const std::string k = key.deref().str();
  nl::AreaRestore keep;
  AliasGuard guard({"lotm"}, "R");
  dbf::Table* lots = guard.ok() ? table_of("lotm") : nullptr;
  // A missing table, a failed order or a key that is not found gives 0.
  if (!lots || !lots->set_order(kLotsByLocation).ok() || !lots->seek(Value(k), false).ok()) return 0;
  // Without the receipts table no lot belongs to a validated receipt.
  std::optional<AliasGuard> receipts_open;
  if (catalog_entry("tran") > 0) receipts_open.emplace(AliasList({"tran"}), "R");
  ReceiptStates receipts(receipts_open && receipts_open->ok() ? table_of("tran") : nullptr);
  Accumulator acc{reduce_of(text_of(mode))};
  (void)nl::areas().select(catalog_entry("lotm"));
  // The walk stays on lots whose GEST+CODMAT starts with the key, so a shorter key covers several
  // articles.
  for (; !lots->eof() && lot_key(*lots).starts_with(k) && !acc.done(); vd::nl::disk_ok(lots->skip(1))) {
    // Lots whose receipt is not validated are skipped before cond is evaluated.
    if (!receipts.validated_receipt(text_of(field(*lots, "NRTRAN")))) continue;
    Value ok = rt().eval(cond);
    if (!ok.is_logical() || !ok.logical()) continue;
    Value v = rt().eval(value);
    // A value that is not a number counts as 0.
    acc.add(v.is_number() ? v.n() : 0);
  }
  // When no lot qualifies, the result is 0 whatever the mode.
  return acc.any ? acc.result : 0;
}

namespace {

Value s_get_trandoc(xb::Args& a) { return GET_TRANDOC(a[1], a[2], a[3], a[4]); }
// The price is returned with 4 decimals.
Value s_lotm_pret(xb::Args& a) { return Value::num(LOTM_PRET(a[1], a[2], a[3], a[4]), 4); }

const xb::FunctionEntry kLotFunctions[] = {{"GET_TRANDOC", s_get_trandoc}, {"LOTM_PRET", s_lotm_pret}};

}  // namespace

XB_REGISTRATION void register_lot_functions(xb::Registry& r) { r.add(kLotFunctions); }

}  // namespace vd
