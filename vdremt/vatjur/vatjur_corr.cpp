// The VAT correspondences: for each operation code of P1 the journal
// columns its amounts go to.  The current journal row's amounts are copied
// into its code's entries and marked pending; each column the declaration
// asks for (JV_CIT) takes its entries' amounts and clears their marks, so
// that what stays pending names a column the declaration does not list.
#include <algorithm>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "goods/taxes/optva.h"
#include "vdremt/vatjur/vatjur.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt {

namespace vatjur {

namespace {

using xb::Value;

// An amount of a journal row: the P1 field naming its column (with the
// suffix "B" base or "T" tax of a split column), its journal field, its
// name in messages.
struct Slot {
  const char *p1_field, *suffix, *journal_code, *name;
};

struct Spec {
  const char* kind;        // SP1020
  const char* code_field;  // the operation code in P1
  std::vector<Slot> slots;
  const char* tables[2];   // the journal and its archive
  const char* structure_error;
};

// The slots' order matters: each correspondence's entries follow it, take_row fills entry k from
// slot k's journal field, and corr_verif names a pending entry by slot k. A split column's field
// appears twice, so a P1 value "A" in SP1C1 yields the columns "AB" and "AT".
const Spec& spec(Book b) {
  static const Spec sales{"JV",
                          "SP102A",
                          {{"SP1C1", "B", "P11", "BSt"},
                           {"SP1C1", "T", "P12", "TSt"},
                           {"SP1C2", "B", "P21", "BRd"},
                           {"SP1C2", "T", "P22", "TRd"},
                           {"SP1C31", "", "I31", "Scd"},
                           {"SP1C32", "", "I32", "Scf"},
                           {"SP1C4", "", "I4", "Nei"},
                           {"SP1C8", "B", "R31", "BNx"},
                           {"SP1C8", "T", "R32", "TNx"}},
                          {"T2", "T4"},
                          "Eroare de structura in Jurnalul de vanzari !"};
  static const Spec purchases{"JC",
                              "SP102B",
                              {{"SP1D1", "B", "P11", "BSt"},
                               {"SP1D1", "T", "P12", "TSt"},
                               {"SP1D2", "B", "P21", "BRd"},
                               {"SP1D2", "T", "P22", "TRd"},
                               {"SP1D3", "", "I3", "Sc"},
                               {"SP1D4", "", "I4", "Nei"},
                               {"SP1D8", "B", "R31", "BNx"},
                               {"SP1D8", "T", "R32", "TNx"}},
                              {"T1", "T3"},
                              "Eroare de structura in Jurnalul de cumparari !"};
  return b == Book::kSales ? sales : purchases;
}

struct Entry {
  std::string column;
  double amount = 0;
  bool pending = false;
};

struct Corr {
  std::string code;
  std::vector<Entry> entries;
};

struct State {
  bool loaded = false;
  std::vector<Corr> table;
  int row = -1;  // the correspondence holding the current row's amounts
  std::vector<std::string> undescribed;
};

// One state per book, kept for the whole run until reset: sales at index 0, purchases at 1.
State& state(Book b) {
  static State s[2];
  return s[b == Book::kSales ? 0 : 1];
}

// The operation code as the correspondences know it: purchases leave out
// the special-case part.
std::string own_code(Book b, const std::string& code) {
  std::string c = nl::trim(code);
  if (b == Book::kSales) return c;
  const std::string star = taxes::GET_OPTVA("*", c);
  const size_t at = star.empty() ? std::string::npos : c.rfind(star);
  if (at != std::string::npos) c.erase(at, star.size());
  return c;
}

// If P1 cannot be opened, the table stays empty and loaded stays false, so the next call tries
// again. Deleted rows and rows of the other kind are skipped.
void load(Book b, State& s) {
  const Spec& sp = spec(b);
  s.table.clear();
  const nl::AreaRestore area;
  const AliasGuard p1({"p1"}, "SR");
  dbf::Table* t = table_of("p1");
  if (!p1.ok() || !t) return;
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    if (t->deleted() || trimmed(t, "SP1020") != sp.kind) continue;
    Corr c{trimmed(t, sp.code_field), {}};
    for (const Slot& slot : sp.slots) c.entries.push_back({trimmed(t, slot.p1_field) + slot.suffix});
    s.table.push_back(std::move(c));
  }
  s.loaded = true;
}

// Clearing loaded makes the next init or cit read P1 again.
void reset(State& s) {
  s = State{};
}

// Every slot's journal field must exist, else the program ends; this is checked before any state
// changes. All amounts and marks are then cleared, so nothing of the previous row stays pending.
void take_row(Book b, State& s, dbf::Table* t, const std::string& prefix) {
  const Spec& sp = spec(b);
  std::vector<int> positions;
  for (const Slot& slot : sp.slots) {
    const int f = t->field_index("S" + prefix + slot.journal_code);
    if (f < 0) H_END(1, sp.structure_error);
    positions.push_back(f);
  }
  for (Corr& c : s.table)
    for (Entry& e : c.entries) e.amount = 0, e.pending = false;
  s.undescribed.clear();
  s.row = -1;
  const std::string code = own_code(b, text(t, "S" + prefix + "E"));
  // The first correspondence whose code begins with the row's code wins, so a shorter journal code
  // matches a longer P1 code; an unmatched code is kept for corr_verif.
  for (size_t i = 0; i < s.table.size() && !code.empty(); ++i)
    if (begins(s.table[i].code, code)) {
      s.row = static_cast<int>(i);
      break;
    }
  if (s.row < 0) {
    s.undescribed.push_back(code);
    return;
  }
  for (size_t k = 0; k < positions.size(); ++k) {
    Value v;
    Entry& e = s.table[static_cast<size_t>(s.row)].entries[k];
    e.amount = t->get(positions[k], &v).ok() && v.is_number() ? v.n() : 0;
    // Only nonzero amounts are marked, so a zero in a column the declaration lacks raises no
    // message.
    e.pending = e.amount != 0;
  }
}

}  // namespace

// The alias is compared upper-cased with the kind's journal and archive, "T2" or "T4" for sales.
std::string current_journal(Book b) {
  const std::string alias = nl::upper(nl::areas().alias(nl::areas().current()));
  for (const char* t : spec(b).tables)
    if (alias == t) return alias;
  return "";
}

// With reset nothing is loaded. When the current table is not a journal of this kind, no row is
// taken and the row mark is dropped, so corr_verif reports no pending amount.
void corr_init(Book b, bool reset_state) {
  State& s = state(b);
  if (reset_state) return reset(s);
  const std::string prefix = current_journal(b);
  dbf::Table* t = nl::areas().table(nl::areas().current());
  if (!s.loaded) load(b, s);
  if (prefix.empty() || !t) {
    s.undescribed.clear();
    s.row = -1;
    return;
  }
  take_row(b, s, t, prefix);
}

// Unlike take_row, the code must match exactly, and only the first equal correspondence is summed.
// Each entry of the column loses its mark even when zero; amounts stay, so asking again returns
// the same sum. Example: entries "AB" 100 and "AT" 19 give 100 for "AB".
double corr_cit(Book b, const std::string& code, const std::string& column) {
  State& s = state(b);
  if (!s.loaded) load(b, s);
  const std::string wanted = own_code(b, code), col = nl::trim(column);
  double sum = 0;
  for (Corr& c : s.table) {
    if (c.code != wanted) continue;
    for (Entry& e : c.entries)
      if (e.column == col) sum += e.amount, e.pending = false;
    break;
  }
  return sum;
}

// The order of the checks decides the message: the first pending amount's name, then an
// undescribed code, then "Jur" when the row carries a reason in ZA, else "".
std::string corr_verif(Book b) {
  State& s = state(b);
  if (s.row >= 0) {
    const std::vector<Entry>& entries = s.table[static_cast<size_t>(s.row)].entries;
    for (size_t k = 0; k < entries.size(); ++k)
      if (entries[k].pending) return spec(b).slots[k].name;
  }
  if (!s.undescribed.empty()) return s.undescribed.front();
  const std::string prefix = current_journal(b);
  if (!prefix.empty() && !trimmed(nl::areas().table(nl::areas().current()), "S" + prefix + "ZA").empty()) return "Jur";
  return "";
}

// NIL also when the row has no such field; the code is trimmed and upper-cased before the prefix
// is added.
Value corr_field(Book b, const std::string& code) {
  const std::string prefix = current_journal(b);
  dbf::Table* t = nl::areas().table(nl::areas().current());
  Value v;
  if (prefix.empty() || !t || !t->get("S" + prefix + nl::upper(nl::trim(code)), &v).ok()) return Value();
  return v;
}

// Names in slot order, each once.
std::vector<std::string> amount_names(Book b) {
  std::vector<std::string> out;
  for (const Slot& slot : spec(b).slots)
    if (std::find(out.begin(), out.end(), slot.name) == out.end()) out.push_back(slot.name);
  return out;
}

}  // namespace vatjur

using vatjur::Book;

void JV_INIT(bool reset) { vatjur::corr_init(Book::kSales, reset); }
void JC_INIT(bool reset) { vatjur::corr_init(Book::kPurchases, reset); }
double JV_CIT(const std::string& code, const std::string& column) { return vatjur::corr_cit(Book::kSales, code, column); }
double JC_CIT(const std::string& code, const std::string& column) {
  return vatjur::corr_cit(Book::kPurchases, code, column);
}
std::string JV_VERIF() { return vatjur::corr_verif(Book::kSales); }
std::string JC_VERIF() { return vatjur::corr_verif(Book::kPurchases); }
xb::Value JVF(const std::string& code) { return vatjur::corr_field(Book::kSales, code); }
xb::Value JCF(const std::string& code) { return vatjur::corr_field(Book::kPurchases, code); }

}  // namespace vd::vdremt
