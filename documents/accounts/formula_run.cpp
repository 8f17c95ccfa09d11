// Running a compiled section: one forward walk over its flat element list,
// jumping over the body of a "#DACA" whose condition is false, and the
// accounting line of CONTARE with its fixed order of evaluation.
#include <cmath>

#include "documents/accounts/formula.h"
#include "framework/data/netlib.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"

namespace vd::formula {

namespace {

constexpr size_t kAccountWidth = 11;

// Expression numbers (0-based) of an accounting line.
enum LineExpr : size_t {
  kJournal, kType, kNumber, kDate, kRef, kDebit, kCredit, kValue, kDebitTitle, kCreditTitle,
  kDebitCentre, kCreditCentre
};

[[noreturn]] void raise_fatal(xb::Runtime& rt, int gencode, std::string operation, xb::Value arg) {
  xb::Error e;
  e.gencode = gencode;
  e.description = xb::gencode_description(gencode);
  e.operation = std::move(operation);
  e.args.push_back(std::move(arg));
  rt.raise(e);
  throw xb::ScriptError(e);  // nothing a handler returns can mend it
}

// A condition that is not logical is an argument error; what the error
// handler substitutes is taken when it is logical, else false.
bool condition(xb::Runtime& rt, const Element& e) {
  xb::Value v = !e.exprs.empty() && e.exprs[0].code ? rt.run(*e.exprs[0].code) : xb::Value("");
  if (v.is_logical()) return v.logical();
  xb::Error err;
  err.gencode = xb::EG_ARG;
  err.subcode = 1066;
  err.description = xb::gencode_description(xb::EG_ARG);
  err.operation = "#DACA";
  err.args.push_back(v);
  err.can_substitute = true;
  xb::Value r = rt.raise(std::move(err));
  return r.is_logical() && r.logical();
}

// --- Accounting line -------------------------------------------------------------

struct Side {
  std::string account;
  std::string unit;
};

bool blank_text(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

using xb::text::rtrim;

class LineWriter {
 public:
  LineWriter(xb::Runtime& rt, const Element& e) : rt_(rt), e_(e) {}
  bool write();

 private:
  xb::Value value(size_t i, xb::Value empty) const;
  Side side(size_t i, const char* field) const;
  void store(const char* field, const xb::Value& v);
  void store(const char* field, size_t i, xb::Value empty) { store(field, value(i, std::move(empty))); }
  std::string default_centre(const Side& side, const char* lists) const;
  void run_hooks();

  xb::Runtime& rt_;
  const Element& e_;
};

// An empty expression gives its default.
xb::Value LineWriter::value(size_t i, xb::Value empty) const {
  if (i >= e_.exprs.size() || !e_.exprs[i].code) return empty;
  return rt_.run(*e_.exprs[i].code);
}

// Account text longer than 11 characters: the account, then its unit.
Side LineWriter::side(size_t i, const char* field) const {
  xb::Value v = value(i, xb::Value(""));
  if (!v.is_string()) raise_fatal(rt_, xb::EG_DATATYPE, field, v);
  const std::string& s = v.str();
  if (s.size() > kAccountWidth) return Side{s.substr(0, kAccountWidth), s.substr(kAccountWidth)};
  return Side{s, "   "};
}

void LineWriter::store(const char* field, const xb::Value& v) {
  xb::FieldResolver* f = rt_.fields();
  if (!f || !f->put_field("", field, v)) raise_fatal(rt_, xb::EG_NOVAR, field, v);
}

// The document's centre, for a side without unit (or any side when
// CEXP_CENTUM says so) whose account begins with a prefix of the first
// list and with none of the second.
std::string LineWriter::default_centre(const Side& side, const char* lists) const {
  const xb::Value* centum = rt_.var("CEXP_CENTUM");
  bool all_units = centum && centum->deref().is_logical() && centum->deref().logical();
  if (!blank_text(side.unit) && !all_units) return "";
  const xb::Value* pair = rt_.var(lists);
  if (!pair || !pair->deref().is_array()) return "";
  auto matches = [&](size_t which) {
    const xb::Array& p = pair->deref().arr();
    if (which >= p.size() || !p[which].deref().is_array()) return false;
    for (const xb::Value& prefix : p[which].deref().arr())
      if (prefix.deref().is_string() && side.account.starts_with(rtrim(prefix.deref().str()))) return true;
    return false;
  };
  if (!matches(0) || matches(1)) return "";
  const xb::Value* centre = rt_.var("CEXP_CENTRU");
  return centre && centre->deref().is_string() ? centre->deref().str() : "";
}

void LineWriter::run_hooks() {
  auto hook = [&](const char* code) {
    xb::Value arg(code);
    rt_.call("RUN_ACEXP", std::span<xb::Value>(&arg, 1));
  };
  hook("CEXP1 ");
  const xb::Value* subop = rt_.var("X_SUBOP");
  std::string kind = subop && subop->deref().is_string() ? subop->deref().str().substr(0, 2) : "";
  if (kind == "MR") hook("CEXP1R");
  else if (kind == "MV") hook("CEXP1V");
  else if (kind == "MI") hook("CEXP1I");
}

// Accounts and value first; a line only when the value is not 0 and one
// account is given; then the columns in their order, so a centre
// expression sees the accounts and units already stored.
bool LineWriter::write() {
  Side debit = side(kDebit, "CONTDB");
  Side credit = side(kCredit, "CONTCR");
  xb::Value v = value(kValue, xb::Value::num(0));
  if (!v.is_number()) raise_fatal(rt_, xb::EG_DATATYPE, "VAL", v);
  int dec = blank_text(debit.unit) && blank_text(credit.unit) ? 2 : 3;
  double amount = xb::round_decimal(v.n(), dec);
  if (amount == 0 || (blank_text(debit.account) && blank_text(credit.account))) return false;
  if (!H_ADDREC()) raise_fatal(rt_, xb::EG_APPENDLOCK, "cexp1", xb::Value());
  store("NRJUR", kJournal, xb::Value(""));
  store("CODDCM", kType, xb::Value(""));
  store("NRDOC", kNumber, xb::Value(""));
  store("DATADOC", kDate, xb::Value(xb::Date{}));
  store("REF", kRef, xb::Value(""));
  store("CONTDB", xb::Value(debit.account));
  store("UMDB", xb::Value(debit.unit));
  store("CONTCR", xb::Value(credit.account));
  store("UMCR", xb::Value(credit.unit));
  store("VAL", xb::Value::num(amount, dec));
  store("TITDB", kDebitTitle, xb::Value(""));
  store("TITCR", kCreditTitle, xb::Value(""));
  store("CENTDB", kDebitCentre, xb::Value(default_centre(debit, "CEXP_CENTDB")));
  store("CENTCR", kCreditCentre, xb::Value(default_centre(credit, "CEXP_CENTCR")));
  const xb::Value* by_order = rt_.var("CEXP_CONTNRCMD");
  if (by_order && by_order->deref().is_logical() && by_order->deref().logical()) {
    const xb::Value* order = rt_.var("CEXP_NRCMD");
    store("NRCMD", order ? order->deref() : xb::Value(""));
  }
  run_hooks();
  return true;
}

}  // namespace

int run(xb::Runtime& rt, const Script& script, const Section& section, bool* abandoned) {
  xb::Runtime::FrameGuard frame(rt, formula_name(script.kind));
  const std::vector<Element>& list = section.list;
  int appended = 0;
  *abandoned = false;
  for (size_t i = 1; i + 1 < list.size(); ++i) {
    const Element& e = list[i];
    if (e.op != Op::End) rt.top_frame()->line = e.line;
    switch (e.op) {
      case Op::If:
        if (!condition(rt, e)) i = e.end;
        break;
      case Op::Exec:
        for (const Expr& x : e.exprs)
          if (x.code) rt.run(*x.code);
        break;
      case Op::Line:
        if (LineWriter(rt, e).write()) ++appended;
        break;
      case Op::Abandon: *abandoned = true; return appended;
      case Op::Header:
      case Op::End: break;
    }
  }
  return appended;
}

}  // namespace vd::formula
