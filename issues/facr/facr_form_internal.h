// What the files of the line form share: the state of the form running
// now and the rules its fields call.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "issues/facr/facr_form.h"
#include "platform/xbase/value.h"

namespace vd::facr::form {

// The form running now.  Its blocks reach it through current().
struct State {
  std::string op;  // V E A R t D
  Header h;
  Pricing p;
  bool validated = false;   // the document is validated
  bool archived = false;    // its date is on or before the archive date
  bool simplified = false;  // the second program's simplified mode
  std::string article;      // CODMAT the description and prices came from
  std::string priced_lot;   // CODMAT+GEST+NRTRAN the prices were taken from
  bool lot_by_pick = false; // location and receipt came from a picker
  bool vat_by_pick = false; // the VAT type came from its pick list
  std::string obs_error;    // the refusal of an observation hook
  std::shared_ptr<xb::Array> items = std::make_shared<xb::Array>();

  bool has(char c) const { return h.layout.find(c) != std::string::npos; }
  bool adding() const { return op == "A" || op == "R"; }
  bool returning() const { return op == "R"; }
};

State& current();

// Every item of the form shown again after a value moved the others.
void show_again();

// Argument helpers of the field blocks.
std::string arg_text(std::span<xb::Value> a);
bool arg_changed(std::span<xb::Value> a);

// What decides whether a field may be typed.
enum class Kind { kArticle, kLot, kQuantity, kOther, kNotes, kCentre, kGroup, kVatType };

inline constexpr const char* kAmount = "9999999.99";
inline constexpr const char* kPrice = "99999999.9999";

// The form's items, built row by row for the running form's state.
class Form {
 public:
  explicit Form(State& s) : s_(s) {}

  int status(Kind k) const;
  void label(int r, int c, const std::string& t);
  // A value of the buffer shown, not typed.
  void shown(int r, int c, const std::string& name, const std::string& picture = kAmount);
  void computed(int r, int c, std::function<xb::Value()> fn, const std::string& picture = "");
  // A field of the buffer (block: another place for its value).
  void field(int r, int c, const std::string& name, const std::string& picture, Kind kind, xb::Value post = {},
             xb::Value f1 = {}, xb::Value pre = {}, xb::Value block = {});
  // A refusal rule as a post-validation.
  static xb::Value check(std::function<std::string(const std::string&, bool)> rule);
  // A price field: a change moves the others.
  static xb::Value price(Typed typed);

  void heading();
  void article_rows();
  void observation_rows();
  void lot_rows();
  void quantity_row();
  void price_rows();  // facr_form_prices.cpp
  void centre_rows();
  int row = 0;

 private:
  void pu_row(const std::string& prompt, const char* name, Typed typed, bool open, const char* value);
  void reference_row();
  void vat_rows();
  void export_rows();
  void discount_rows();
  State& s_;
};

// --- article and lot (facr_form_lot.cpp) ---------------------------------
// The refusal, "" when accepted.
std::string article_rule(const std::string& code, bool changed);
std::string location_rule(const std::string& gest);
std::string receipt_rule(const std::string& nrtran);
// F1 of the article; the entry of the location (pickers and hooks).
xb::Value article_f1();
xb::Value location_entry();
xb::Value location_f1();
// F3: the equivalent articles' stock.
xb::Value equivalents_key();
// Whether the general commands of the lot hooks exist.
bool lot_hooks();

// --- return line (facr_form_return.cpp) ----------------------------------
std::string return_article_rule(const std::string& code, bool changed);
xb::Value return_location_entry();
xb::Value return_location_f1();
std::string return_receipt_rule(const std::string& nrtran);
// The VAT rate of a line taken from an earlier issue.
void check_return_rate();

// --- VAT type, observations, centres (facr_form_notes.cpp) ---------------
xb::Value vat_type_f1();
std::string vat_type_rule(const std::string& type, bool changed);
std::string observation_rule(int n, const std::string& v);
xb::Value observation_f1(int n);
std::string centre_rule(const std::string& gest);
std::string lot_centre_rule(const std::string& v);
std::string lot_centre_rubric();

}  // namespace vd::facr::form
