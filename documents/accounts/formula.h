// The document formula language: the INITIALIZARE, VALIDARE and CONTARE
// scripts of a document type, compiled once per type and run per document
// and per document line.
//
// A script is a line-oriented text structured by indentation:
//
//   #INCEPUT                     run once at the start of a document
//       #EXECUTA X := 0; Y := 0  evaluate each ";"-separated expression
//   #RIND                        run once per document line
//       #DACA LOTM_CANT > 0      body: the lines 4 columns deeper
//           # X := X + 1         "# " is short for "#EXECUTA "
//       #DACA X > 99
//           #ABANDON             refuse the document (not in CONTARE)
//       "MR";TIP;NR;DATA;"";"371";"401";VAL     (CONTARE only: an
//                                accounting line of up to 12 expressions)
//   #SFIRSIT                     run once at the end
//
// A text without any section header is one "#RIND" section.  Lines are
// read 254 columns wide, "//" cuts the rest of a line and ";" splits the
// expressions, both also inside quoted text (stored scripts rely on it).
//
// Compiled form: a list of sections, each one flat list of elements that
// starts with the header element and ends with an end-of-block element;
// a "#DACA" element is followed by its body and the body's own end
// element, and knows where that end is, so a run is one forward walk that
// jumps over the bodies whose condition is false.
//
// The caller keeps a cache per script kind: an xBase array of {type key,
// compiled sections} pairs, passed to every call of one run.  It holds at
// most six pairs; the seventh new key goes first and the cache is cut to
// five.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// The three scripts of a document type; each names its sub-memo.
enum class FormulaKind { Contare, Validare, Initializare };

const char* formula_name(FormulaKind kind);  // "CONTARE" ...
// "CONTARE", "VALIDARE" or "INITIALIZARE" (case and blanks ignored).
std::optional<FormulaKind> formula_kind(std::string_view name);
// The position (1-based) of the kind's status character in a type's OK
// field: blank when its last syntax check passed, "X" when it failed.
int formula_status_position(FormulaKind kind);

// --- Compiled scripts ----------------------------------------------------------

namespace formula {

inline constexpr size_t kLineWidth = 254;
inline constexpr size_t kMaxCacheEntries = 6;
inline constexpr size_t kCacheCut = 5;
inline constexpr size_t kLineExprs = 12;  // expressions of an accounting line

enum class Op { Header, If, Exec, Line, Abandon, End };

struct Expr {
  std::string text;        // as written between the separators
  xb::CompiledPtr code;    // nullptr for an empty (blank) piece
};

struct Element {
  Op op = Op::End;
  int line = 0;            // the statement's first line, from 1
  size_t end = 0;          // If: index of its body's End element
  std::string name;        // Header: the section name
  std::vector<Expr> exprs;
};

struct Section {
  std::string name;
  std::vector<Element> list;  // Header ... End
};

struct Script {
  FormulaKind kind = FormulaKind::Contare;
  std::vector<Section> sections;
  const Section* find(std::string_view name) const;  // exact name
};
using ScriptPtr = std::shared_ptr<const Script>;

// A fault of the text: the message, the line (from 1) and, when one
// applies, the expression's number.
struct Fault {
  std::string text;
  int line = 0;
  int expr = 0;
};

// Compiles a script; a fault of the text comes back in fault (and the
// result is null).  Expressions are compiled with the runtime's evaluator.
ScriptPtr compile(xb::Runtime& rt, std::string_view text, FormulaKind kind, Fault* fault);
// The syntax check: the same reading, every expression list checked.
std::optional<Fault> check(xb::Runtime& rt, std::string_view text, FormulaKind kind);

// " Pag:  1, linia: 12" style position: page n / 100 + 1, line n mod 100.
std::string page_of(int line);
std::string line_of(int line);
// "EROARE: <text> Pag:<p>, linia:<l>[, expr:<e>]", as the check shows it.
std::string check_message(const Fault& f);
// The message a compile fault ends the program with (key: the type key).
std::string compile_message(const Fault& f, FormulaKind kind, std::string_view key);

// Runs one section of the script (a whole forward walk), accounting lines
// going to the current work area.  Returns the number of lines appended;
// *abandoned tells whether "#ABANDON" ran.
int run(xb::Runtime& rt, const Script& script, const Section& section, bool* abandoned);

// The section's statement list as scripts see it: one array per element,
// {kind, expression texts...}, the kind being the keyword ("#DACA ",
// "#EXECUTA ", "#ABANDON", the section name), "" for an accounting line
// and "END" for an end of block.
xb::Value section_value(const Section& section);

// --- The callers' cache --------------------------------------------------------

// The compiled sections of that kind stored for key; null when absent (or
// cache NIL).  A pair of another kind is passed over, so a cache shared by
// mistake between kinds still runs the right script.
ScriptPtr cache_find(const xb::Value& cache, std::string_view key, FormulaKind kind);
// Stores the pair by the rule above; nothing when cache is not an array.
void cache_store(const xb::Value& cache, std::string_view key, ScriptPtr script);

}  // namespace formula

// --- Entry points ---------------------------------------------------------------
// key: journal (5) + type (5) + model letter (1); section: default
// "#RIND"; cache: the caller's array (NIL: nothing kept between calls).
// A type the search SR_TDOC does not find: message "Tip document
// inexistent:" + key, the section does not exist.  A type whose status
// character is not blank, or a script that does not compile, ends the
// program (level 1).  list, when given, receives the statement list.

bool TDOC_CNTEXISTS(const std::string& key, const std::string& section, const xb::Value& cache,
                    xb::Value* list = nullptr);
// Runs the section with the work area cexp1 selected; the number of
// accounting lines appended.
int TDOC_CNTPROCESS(const std::string& key, const std::string& section, const xb::Value& cache);

bool TDOC_VALEXISTS(const std::string& key, const std::string& section, const xb::Value& cache,
                    xb::Value* list = nullptr);
// false when "#ABANDON" ran: the document is refused.
bool TDOC_VALPROCESS(const std::string& key, const std::string& section, const xb::Value& cache);

// The initialisation script has one section, "#RIND", whatever is asked.
bool TDOC_INIEXISTS(const std::string& key, const std::string& section, const xb::Value& cache,
                    xb::Value* list = nullptr);
bool TDOC_INIPROCESS(const std::string& key, const std::string& section, const xb::Value& cache);

// The syntax check of a script text: shows the first fault as an error
// message and returns false.
bool TDOC_VFSINTAX(const std::string& text, FormulaKind kind);

// The next ";"-separated piece of text from pos (1-based, untrimmed); pos
// moves past the separator.  NIL when pos is beyond the text.  Mode "F"
// gives the text; any other mode evaluates a non-blank piece (NIL for a
// blank one).
xb::Value H_GETCONTFLD(const std::string& text, size_t& pos, std::string_view mode);

void register_formula_functions(xb::Registry& r);

}  // namespace vd
