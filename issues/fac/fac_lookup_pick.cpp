// The pick lists of issue documents: HLP_FAC (any document, or invoices to
// collect in a currency or for a client), HLP_FACTVAI (invoices with VAT on
// collection) and HLP_FACET (documents with e-transport data).  The choice
// keys the number into the field that asked.
#include <cmath>
#include <functional>

#include "documents/journals/month.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "issues/fac/fac_lookup.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/xtools_browse.h"

namespace vd::faclk {

namespace {

using namespace ref::detail;
using xb::Value;

constexpr const char* kAlias = "fac";
constexpr const char* kAmount = "999999999.99";
// The Alt V function key of the pick lists, as its help text shows.
constexpr int kAltV = 303;
// When both amounts are shown, the journal column needs at least 91 screen columns and the type
// column at least 85.
constexpr int kNoJournalCols = 91;
constexpr int kNoTypeCols = 85;

// The table is looked up on each call, so the column blocks always read the current fac record.
dbf::Table* fac() { return table_of(kAlias); }

double num(const char* field) {
  const Value v = field_of(fac(), field);
  return v.is_number() ? v.n() : 0;
}

double round2(double v) { return std::round(v * 100) / 100; }

// Padding keeps each row as wide as its column even for short or missing values; the text given is
// the block's source form.
Value text_block(const char* field, size_t width) {
  return native_block([field, width](xb::Runtime&, std::span<Value>) {
    return Value(xb::text::padr(text_of(fac(), field), width));
  }, std::string("{|| ") + field + "}");
}

Value field_block(const char* field) {
  return native_block([field](xb::Runtime&, std::span<Value>) { return field_of(fac(), field); },
                      std::string("{|| ") + field + "}");
}

Value amount_block(std::function<double()> f, const char* text) {
  return native_block([f](xb::Runtime&, std::span<Value>) { return Value::num(round2(f()), 2); }, text);
}

// Gets the cell value and the filter text; without a filter string every row passes.
Value filter_of(bool (*test)(const Value&, const std::string&), const char* text) {
  return native_block([test](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || test(a[0], a[1].str()));
  }, text);
}

Value code_filter() { return filter_of(H_FEQNE, "{|x, f| H_FEQNE(x, f)}"); }
Value number_filter() { return filter_of(H_FNUM, "{|x, f| H_FNUM(x, f)}"); }
Value date_filter() { return filter_of(H_FDATE, "{|x, f| H_FDATE(x, f)}"); }

// A column; a filter text given with `locked` cannot be changed.
Value column(const char* heading, Value value, Value filter, const std::string& ftext = "", bool locked = false,
             const char* picture = nullptr) {
  return H_NEWFCOLUMN(Value(heading), value, picture ? Value(picture) : Value(), locked ? Value("L") : Value(),
                      filter, ftext.empty() ? Value() : Value(ftext));
}

// Builds the same form as client_key, e.g. "F-" followed by the code padded to 7, so an "=" filter
// made from client_key matches it.
Value client_block() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    return Value(xb::text::padr(text_of(fac(), "TIPBENEF"), 1) + "-" + xb::text::padr(text_of(fac(), "CODBENEF"), 7));
  }, "{|| TIPBENEF+'-'+CODBENEF}");
}

// A field of the document's transport record in the user file c5, blanks
// without one.
Value transport_block(const char* field, size_t width) {
  // The c5 record number and order are saved and restored around the seek, so the browse of fac is
  // not disturbed by looking at c5.
  return native_block([field, width](xb::Runtime&, std::span<Value>) {
    dbf::Table* c5 = table_of("c5");
    std::string out;
    if (c5) {
      const uint32_t here = c5->recno();
      const int order = c5->order();
      (void)c5->set_order(1);
      if (c5->seek(Value(text_of(fac(), "TIP") + text_of(fac(), "NRFAC")), false).ok() && c5->found())
        out = text_of(c5, field);
      (void)c5->set_order(order);
      (void)c5->go_to(here);
    }
    return Value(xb::text::padr(out, width));
  }, std::string("{|| c5->") + field + "}");
}

// The same balance uncollected() computes, here without rounding; the amount blocks round it.
double lei_left() { return num("VALINC") + num("VALREV") - num("VALPLA"); }
double currency_left() { return num("DOLINC") - num("DOLPLA"); }

// The columns every list begins with.
void leading(xb::Array& c, bool journal, bool type, const std::string& journal_text, bool journal_locked) {
  // A journal filter given with journal_locked cannot be changed by the user.
  if (journal) c.push_back(column("Jurn.", text_block("NRJUR", 5), code_filter(), journal_text, journal_locked));
  if (type) c.push_back(column(" Tip ", text_block("TIP", 5), code_filter()));
  c.push_back(column("Nr.fac", text_block("NRFAC", 6), code_filter()));
}

Value fac_columns(const FacPick& p) {
  const bool cur = !xb::text::trim(p.currency).empty();
  const bool numbered = !xb::text::trim(p.number).empty();
  const int cols = con::console().screen().cols();
  xb::Array c;
  // A currency list drops the journal filter, so it shows every journal's documents in that
  // currency.
  const std::string journal = cur ? "" : xb::text::trim(p.journal);
  leading(c, !p.both || cols >= kNoJournalCols, !p.both || cols >= kNoTypeCols, journal, !journal.empty());
  c.push_back(column("  Regim spec   ", text_block("NRRS", 15), code_filter()));
  c.push_back(column("   Data   ", field_block("DATAFAC"), date_filter()));
  // The client filter is "=" and the client key with trailing blanks removed, matching the rows
  // client_block() shows.
  const std::string client = xb::text::trim(p.client).empty() ? "" : "=" + xb::text::rtrim(client_key(p.client, ""));
  c.push_back(column(" Client  ", client_block(), code_filter(), client));
  const std::string currency = cur ? "=" + xb::text::trim(p.currency) : "";
  if (p.both) {
    c.push_back(column(" De inc.mon ", amount_block(currency_left, "{|| DOLINC-DOLPLA}"), number_filter(), "", false,
                       kAmount));
    c.push_back(column("Mon", text_block("MONEDA", 3), code_filter(), currency));
    // With both amounts the lei column gets the filter text "#0" unless a number was given;
    // otherwise only a currency list without a number gets it.
    c.push_back(column(" De inc.lei ", amount_block(lei_left, "{|| VALINC+VALREV-VALPLA}"), number_filter(),
                       numbered ? "" : "#0", false, kAmount));
  } else {
    c.push_back(column(" De incasat ", cur ? amount_block(currency_left, "{|| DOLINC-DOLPLA}")
                                           : amount_block(lei_left, "{|| VALINC+VALREV-VALPLA}"),
                       number_filter(), !numbered && cur ? "#0" : "", false, kAmount));
    c.push_back(column("Mon", text_block("MONEDA", 3), code_filter(), currency, cur));
  }
  // A currency list locks the CODL filter to "F" and, unless a number was given, filters STARE by
  // "V".
  if (cur) c.push_back(column("Cod lista ", text_block("CODL", 10), code_filter(), "F", true));
  c.push_back(column("St.", text_block("STARE", 3), code_filter(), !numbered && cur ? "V" : ""));
  return Value::array(std::move(c));
}

// Soft seek in an order; past the end, the last record.
void seek_in(dbf::Table* t, int order, const std::string& key, bool last = false) {
  // The softseek setting is switched on for the seek and put back as it was before returning.
  bool& soft = rt().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)t->set_order(order);
  (void)t->seek(Value(key), true, last);
  // When asked for the last record and nothing matches, a soft seek to the trimmed key followed by
  // byte 0xFF lands past every key that begins with it, and one step back stands on the last such
  // record.
  if (last && !t->found()) {
    (void)t->seek(Value(xb::text::rtrim(key) + "\xff"), true);
    if (!t->bof()) vd::nl::disk_ok(t->skip(-1));
  }
  // The list never opens at the end of the file; it opens on the last record instead.
  if (t->eof()) (void)t->go_bottom();
  soft = before;
}

// What the choice types into the field that asked.
Value typed_back(bool enter) {
  // These keys are pushed by run() through H_KEYBOARD: Ctrl Y, the chosen number with trailing
  // blanks removed and, when asked for, Enter.
  xb::Array keys{Value::num(con::K_CTRL_Y), Value(xb::text::rtrim(text_of(fac(), "NRFAC")))};
  if (enter) keys.push_back(Value::num(con::K_ENTER));
  return Value::array(std::move(keys));
}

void picker_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  // Alt V and F10 are added only when facr is in the catalog.
  if (!catalogued("facr")) return;
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare factura",
                            // The window is found through X_WFILE: a block the window
                            // holds must not hold the window.
                            native_block([](xb::Runtime&, std::span<Value>) {
                              const Value* v = rt().var("X_WFILE");
                              Window w = Window::from(v ? v->deref() : Value());
                              // No row (record 0) or no OP_FAC means a beep; after viewing, fac is
                              // selected again and the current row is redrawn.
                              if (!w || browse_recno(w) == 0 || !registered("OP_FAC")) return Value(H_BEEPKEY());
                              (void)call_named("OP_FAC", {Value("V")});
                              (void)select_alias(kAlias);
                              HF_REFRCURRENT(w, false);
                              return Value(true);
                            }, "{|| OP_FAC('V')}"));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<Value>) { return Value(X_F10("V")); },
                                         "{|| X_F10('V')}"));
}

// column is the list's starting column and order the index it browses by; to_last opens the list
// on its last row.
struct Run {
  int column = 1, order = 1;
  bool to_last = false;
  bool always_typed = true;  // else only with lEnter
};

// Runs the list over fac (already positioned); true when a row was chosen.
bool run(const PickArgs& at, const Value& columns, const Run& how) {
  Window w = H_NEWFILEWINDOW("", at.top, at.left, at.bottom, {},
                             Value(catalog_user_name(catalog_entry(kAlias))), Value("HELP"), columns,
                             Value::array({Value(kAlias), Value::num(how.column), Value::num(1), Value::num(how.order)}));
  // X_WFILE is private to this scope, so the Alt V block sees this list's window only while the
  // popup runs.
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_WFILE", w.value());
  picker_keys(w);
  if (how.to_last) HF_END(w, false, true);
  const Value r = H_POPUPWINDOW(w).deref();
  (void)select_alias(kAlias);
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  // With always_typed, a choice types the number and adds Enter only when at.enter is set. Without
  // it, the number is typed only when at.enter is set, and then without Enter.
  if (chosen && (how.always_typed || at.enter)) H_KEYBOARD(typed_back(how.always_typed && at.enter));
  return chosen;
}

// The list over fac with the caller's area kept.
template <typename F>
bool over_documents(F body) {
  // The caller's work area is saved first and selected again after the guard's scope closes fac.
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  bool chosen = false;
  {
    AliasGuard open({kAlias}, "S");
    if (open.ok() && fac() && select_alias(kAlias)) chosen = body(fac());
  }
  (void)wa.select(area);
  return chosen;
}

}  // namespace

bool HLP_FAC(const FacPick& p) {
  return over_documents([&p](dbf::Table* t) {
    const std::string journal = xb::text::padr(p.journal, 5);
    const bool has_journal = !xb::text::trim(p.journal).empty();
    const bool has_number = !xb::text::trim(p.number).empty();
    const bool cur = !xb::text::trim(p.currency).empty();
    Run how;
    // Journal and number seek order 5 and start on column 5 for a currency list, else column 3. A
    // journal alone opens on that journal's last document. A journal with a currency opens at the
    // bottom of order 2. Otherwise order 1 is sought by type and number.
    if (has_journal && has_number) {
      seek_in(t, 5, journal + xb::text::padr(p.number, 6));
      how = {cur ? 5 : 3, 5, false};
    } else if (has_journal && !cur) {
      seek_in(t, 5, journal, true);
      how.order = 5;
    } else if (has_journal) {
      seek_in(t, 2, "");
      (void)t->go_bottom();
      how.order = 2;
    } else {
      seek_in(t, 1, xb::text::padr(p.type, 5) + xb::text::padr(p.number, 6));
    }
    // A currency list with no client opens on its last row, whatever the seek above found.
    how.to_last = cur && xb::text::trim(p.client).empty();
    return run(p.at, fac_columns(p), how);
  });
}

bool HLP_FACTVAI(const PickArgs& at, const std::string& number) {
  return over_documents([&](dbf::Table* t) {
    const bool numbered = !xb::text::trim(number).empty();
    // Without a number the list opens on the last MVF document; with one, it seeks that invoice.
    seek_in(t, 5, numbered ? "MVF  " + xb::text::padr(number, 6) : "MVF  ", !numbered);
    xb::Array c;
    leading(c, true, true, "MVF  ", true);
    c.push_back(column("  Regim spec   ", text_block("NRRS", 15), code_filter()));
    c.push_back(column("   Data   ", field_block("DATAFAC"), date_filter()));
    c.push_back(column(" Client  ", client_block(), code_filter()));
    c.push_back(column("OpTva", text_block("OPTVA", 5), code_filter(), "Iz"));
    Value unpaid_vat = amount_block([] {
      // Only documents whose OPTVA contains "z" show VALICM minus TVAI; the others show 0.
      return text_of(fac(), "OPTVA").find('z') == std::string::npos ? 0.0 : num("VALICM") - num("TVAI");
    }, "{|| VALICM-TVAI}");
    c.push_back(column(" TVA neexig ", unpaid_vat, number_filter(), "#0", false, kAmount));
    // The STARE filter "V" applies only when no number was given.
    c.push_back(column("St.", text_block("STARE", 3), code_filter(), numbered ? "" : "V"));
    return run(at, Value::array(std::move(c)), {1, 5, false});
  });
}

bool HLP_FACET(const PickArgs& at) {
  return over_documents([&](dbf::Table* t) {
    // Order 2 is sought by the current date, so the list opens near today's documents.
    seek_in(t, 2, DATACURENTA().dtos());
    xb::Array c;
    leading(c, false, true, "", false);
    c.push_back(column("   Data   ", field_block("DATAFAC"), date_filter()));
    c.push_back(column(" Client  ", client_block(), code_filter()));
    c.push_back(column("MasaB BRF", field_block("ETMASA"), number_filter(), "", false, "999999.99"));
    c.push_back(column("Valoare BRFR", field_block("ETVLIV"), number_filter(), "", false, kAmount));
    c.push_back(column("Tip", text_block("ET_TIP", 2), code_filter()));
    c.push_back(column("Faza", transport_block("SC5B22", 4), code_filter()));
    c.push_back(column("EtSt", transport_block("SC5B23", 4), code_filter()));
    c.push_back(column("FacSt", text_block("STARE", 3), code_filter()));
    // always_typed is false here, so the number is typed back only when the caller asked for
    // Enter.
    return run(at, Value::array(std::move(c)), {3, 2, false, false});
  });
}

}  // namespace vd::faclk
