// Printed-form templates of document types: the form text (`MODEL`) with
// {placeholder} fields, conditional blocks and named sections, the field
// list (`FORMULE`) that gives each placeholder its expression, type and
// picture, and the printer that turns a section into page-counted lines.
//
// Three stages, each compiled once per document type and kept in the
// caller's cache:
//
//   read_field_list  FORMULE text  -> FieldList (compiled blocks)
//   compile_form     MODEL text    -> CompiledForm (sections of elements)
//   TemplatePrinter  CompiledForm + PageState -> lines into a TemplateSink
//
// A section's elements are flat: an "#DACA " element records where its
// block ends, so a false condition is one jump and nothing is re-parsed
// while printing.
//
// The page state is a script-visible array (formulas read it through their
// FCall parameter and the named variable FCALL):
//
//   SLOT  MEANING
//   1     use counter of the field being evaluated, plus one
//   2     page number, from 1
//   3     row within the page, from 1
//   4     column (from 1) where the current piece of the line starts
//   5     width of the current field's placeholder
//   6     text lines per page
//   7     text width
//   8     break characters of the current field ("" when it does not wrap)
//   9     not used
//   10    the field list (H_BLDDSCROBJ's array; each field keeps its use
//         counter)
//   11    tab width, 4
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

// --- Field list ------------------------------------------------------------

// Slots of one field in the script-visible field list (1-based).
enum FieldSlot : int {
  kFieldName = 1,     // upper case, blanks as "_"
  kFieldLabel = 2,
  kFieldExpr = 3,     // expression text, "" when absent
  kFieldType = 4,     // type text as written ("N12.2")
  kFieldPicture = 5,
  kFieldBreaks = 6,   // break characters, "" when the field does not wrap
  kFieldLength = 7,
  kFieldDecimals = 8,
  kFieldUses = 9,     // use counter since the last "#INCEPUT"
  kFieldBlock = 10,   // {|FCall| expression}, NIL when absent
  kFieldSlots = 10,
};

struct TemplateField {
  std::string name;
  std::string label;
  std::string expr;
  std::string type_text;
  char type = 0;  // 'C' 'D' 'L' 'N', 0 when none
  int length = 0;
  int decimals = 0;
  std::string picture;
  std::string breaks;
  xb::Value block;  // NIL when there is no expression (value NIL)
  int line = 0;     // first line of its statement in the text
};

struct FieldList {
  std::vector<TemplateField> fields;
  // Index of the field, compared without regard to case; -1 when none.
  int find(std::string_view name) const;
};

// One statement of a field list: its parts (at most six, trimmed) and
// its first line.
struct FieldStatement {
  std::vector<std::string> parts;
  int line = 0;
};
std::vector<FieldStatement> read_field_statements(std::string_view text);

// Reads and compiles a field list: expressions become blocks with one
// parameter FCall, break-character expressions are evaluated once.
// compile false reads names, types and texts only (syntax checks).
FieldList read_field_list(xb::Runtime& rt, std::string_view text, bool compile = true);
// The script-visible array of a field list (see FieldSlot).
xb::Value field_list_value(const FieldList& list);

// The first problem of a field list: "" when none, else the error text and
// in *line the statement's line.  refuse_duplicates also refuses a name
// defined twice (the reports program's editor).
std::string field_list_problem(xb::Runtime& rt, std::string_view text, bool refuse_duplicates,
                               int* line);
// The same check as the editor runs it: the first problem is shown as an
// error message; false when there is one.
bool check_field_list(xb::Runtime& rt, std::string_view text, bool refuse_duplicates = false);

// --- Compiled form ---------------------------------------------------------

enum class ElementKind { Print, If, EndIf, Eval };

struct Piece {
  std::string text;  // literal text (empty for a placeholder)
  std::string name;  // placeholder name, "" for literal text
  int width = 0;     // placeholder width, braces included
  int field = -1;    // index in the field list, -1 when not defined
};

struct Element {
  ElementKind kind = ElementKind::Print;
  std::vector<Piece> pieces;  // If: one placeholder; Eval: placeholders only
  size_t end = 0;             // If: index of its EndIf
  int line = 0;               // line in the form text
};

struct FormSection {
  std::string name;
  int height = 0;
  std::vector<Element> elements;
};

struct CompiledForm {
  std::vector<FormSection> sections;
  FieldList fields;
  const FormSection* find(std::string_view name) const;
};

// A form that does not compile: the error text and its line.
struct FormError {
  enum Kind { MissingParameter, UnclosedIf, UnopenedEndIf, UndefinedField };
  Kind kind = MissingParameter;
  std::string subject;  // the keyword or the field name
  int line = 0;
  int expr = 0;         // placeholder number on the line, 0 when none
  // As the compiler ends the program with it, or as the syntax check shows it.
  std::string compile_text() const;
  std::string check_text() const;
};

// Splits a form text into lines: tabs expanded, trailing blanks removed,
// lines longer than 999 characters broken.
std::vector<std::string> form_lines(std::string_view text, int tab_width = 4);

// Compiles a form against its field list.  Placeholders not in the list
// stay in the form (they print blanks); check_fields makes them an error.
std::optional<FormError> compile_form(std::string_view text, FieldList fields,
                                      CompiledForm& out, bool check_fields = false,
                                      int tab_width = 4);

// "  7": page and line numbers right-aligned in three characters; a line
// number n reads as page n / 100 + 1, line n mod 100.
std::string pos3(int n);
int page_of_line(int n);
int line_of_line(int n);

// --- Page state ------------------------------------------------------------

enum PageSlot : int {
  kPageUse = 1,
  kPageNumber = 2,
  kPageRow = 3,
  kPageColumn = 4,
  kPageWidth = 5,
  kPageLines = 6,
  kPageTextWidth = 7,
  kPageBreaks = 8,
  kPageFields = 10,
  kPageTab = 11,
  kPageSlots = 11,
};

// A view on the page-state array.
class PageState {
 public:
  explicit PageState(xb::Value array) : a_(std::move(array)) {}
  // A new state at page 1, row 1, column 1 over a field list's array.
  static PageState create(const xb::Value& fields, int lines_per_page, int text_width);

  int get(int slot) const;
  void set(int slot, int v);
  void set(int slot, xb::Value v);
  const xb::Value& value() const { return a_; }
  // The field list's array, and a field's use counter in it.
  int uses(int field) const;
  void set_uses(int field, int n);
  void reset_uses();

 private:
  xb::Value* slot(int i) const;
  xb::Value a_;
};

// --- Output ----------------------------------------------------------------

// Where printed lines go.  A line is given without its line end; a page
// break is reported after the last line of a page.
class TemplateSink {
 public:
  virtual ~TemplateSink() = default;
  virtual void line(std::string_view text) = 0;
  virtual void page_end() {}
};

// Lines joined with CR LF, the text TDOC_FRMPROCESS returns.
class StringSink : public TemplateSink {
 public:
  void line(std::string_view text) override;
  std::string text;
};

// --- Printer ---------------------------------------------------------------

// Prints sections of one form with one page state.
class TemplatePrinter {
 public:
  TemplatePrinter(xb::Runtime& rt, const CompiledForm& form, PageState page, TemplateSink& out);

  // A section request: the section, and optionally the page-end and
  // page-start sections inserted when it does not fit on the page.
  // false when the section does not exist (nothing printed).
  bool section(std::string_view name, std::string_view page_end = "",
               std::string_view page_start = "");

  // XF_NEWPG from a field formula: ends the page after the current line or
  // statement when fewer than `lines` rows are left (always without it).
  static void request_page_break(std::optional<double> lines);

 private:
  struct Rest {
    std::string text;
    int column = 0;
    int width = 0;
    std::string breaks;
  };
  struct Paging {
    const FormSection* end = nullptr;
    const FormSection* start = nullptr;
  };

  void run(const FormSection& s, bool nested);
  void run_elements(const FormSection& s);
  void print_line(const Element& e);
  void eval_line(const Element& e);
  bool condition(const Element& e);
  xb::Value evaluate(const Piece& p, int column);
  xb::Value format(const TemplateField& f, xb::Value v) const;
  bool place(const Piece& p, const xb::Value& v, std::string& line, std::vector<Rest>& rests);
  void continuation(const std::string& main, std::vector<Rest>& rests);
  void turn_page();
  void emit(std::string_view text);
  void count_row(bool by_text);
  void fill_page();
  void apply_break();

  xb::Runtime& rt_;
  const CompiledForm& form_;
  PageState page_;
  TemplateSink& out_;
  Paging paging_;
  bool nested_ = false;      // printing a page-end or page-start section
  bool break_ = false;       // XF_NEWPG asked for the end of the page
  bool need_start_ = false;  // the page turned under a line's wrapped rest
};

// Wraps a text at a width: the first piece and the rest.  A CR LF (or a
// lone CR or LF) within the width ends the piece; a longer text breaks
// after the last break character that fits, else at the width.
std::pair<std::string, std::string> wrap_piece(std::string_view text, int width,
                                               std::string_view breaks);

// --- Document types --------------------------------------------------------

// One prepared type in the caller's cache {key, page state, sections}.
struct TemplateEntry {
  std::shared_ptr<const CompiledForm> form;
  PageState page{xb::Value()};
};

// Prepares the type's form on first use: found through SR_TDOC, its status
// checked, its page format read, MODEL and FORMULE compiled into the cache.
// nullopt (after the message) when the type does not exist.
std::optional<TemplateEntry> prepare_template(xb::Runtime& rt, const std::string& key,
                                              xb::Value& cache);
// The entry of the key already in the cache, nullopt when not there.
std::optional<TemplateEntry> cached_template(const std::string& key, const xb::Value& cache);

// The text of a section request, "" when the type or section is missing.
std::string TDOC_FRMPROCESS(xb::Runtime& rt, const std::string& key,
                            const std::vector<std::string>& sections, xb::Value& cache);
bool TDOC_VFMSINTAX(xb::Runtime& rt, const std::string& key, std::string_view model,
                    std::string_view formule, int lines_per_page, int text_width,
                    int tab_width = 4);

void register_template_functions(xb::Registry& r);

}  // namespace vd
