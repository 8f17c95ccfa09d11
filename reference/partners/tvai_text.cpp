// The text report of one answer of the VAT-status service.
#include "reference/partners/tvai.h"
#include "reference/partners/tvai_internal.h"
#include "reference/pattern/valid.h"

namespace vd {

namespace {

using xb::Value;

// Every report line ends in CR LF.
constexpr const char* kEol = "\r\n";
// Width of a name or address line before it wraps.
constexpr size_t kLineWidth = 68;

enum class Kind { Number, Text, Logical, Blank };

// The report's lines in order: label, key, kind of value; Blank is an
// empty line.
struct Line {
  const char* label;
  const char* key;
  Kind kind;
};

// Every non-blank line's key must be in the answer with the listed kind, or no report is produced.
const Line kLines[] = {
    {"CIF     :", "cui", Kind::Number},
    {"Data    :", "data", Kind::Text},
    {"Denumire:", "denumire", Kind::Text},
    {"Adresa  :", "adresa", Kind::Text},
    {"", "", Kind::Blank},
    {"PLATITOR TVA    :", "scpTVA", Kind::Logical},
    {"Data inceput    :", "data_inceput_ScpTVA", Kind::Text},
    {"Data sfarsit    :", "data_sfarsit_ScpTVA", Kind::Text},
    {"Data anularii   :", "data_anul_imp_ScpTVA", Kind::Text},
    {"Mesaj           :", "mesaj_ScpTVA", Kind::Text},
    {"", "", Kind::Blank},
    {"APLICA TVAI     :", "statusTvaIncasare", Kind::Logical},
    {"Data inceput    :", "dataInceputTvaInc", Kind::Text},
    {"Data sfarsit    :", "dataSfarsitTvaInc", Kind::Text},
    {"Data actualizare:", "dataActualizareTvaInc", Kind::Text},
    {"Data publicare  :", "dataPublicareTvaInc", Kind::Text},
    {"Tip Act         :", "tipActTvaInc", Kind::Text},
    {"", "", Kind::Blank},
    {"INACTIV         :", "statusInactivi", Kind::Logical},
    {"Data inactivare :", "dataInactivare", Kind::Text},
    {"Data reactivare :", "dataReactivare", Kind::Text},
    {"Data publicare  :", "dataPublicare", Kind::Text},
    {"Data radiere    :", "dataRadiere", Kind::Text},
    {"", "", Kind::Blank},
};

bool of_kind(const Value& v, Kind k) {
  switch (k) {
    case Kind::Number: return v.is_number();
    case Kind::Text: return v.is_string();
    case Kind::Logical: return v.is_logical();
    case Kind::Blank: return true;
  }
  return false;
}

std::string shown(const Value& v, Kind k) {
  // Numbers are printed through number_digits, the same form attach compares cui codes in.
  if (k == Kind::Number) return number_digits(v.n());
  if (k == Kind::Logical) return v.logical() ? "DA" : "NU";
  return v.str();
}

// Names and addresses take two lines when they are long, the second one
// under the first one's text; nothing of a second line is dropped.
std::string wrapped(const std::string& label, const std::string& text) {
  // The first line holds up to 68 characters. The second is indented nine spaces, the width of
  // "Denumire:" and "Adresa  :", and holds the next 68. A 100-character name gives 68 and then 32
  // characters.
  std::string out = label + text.substr(0, kLineWidth) + kEol;
  if (text.size() > kLineWidth) out += std::string(9, ' ') + text.substr(kLineWidth, kLineWidth) + kEol;
  return out;
}

}  // namespace

std::string GET_ANAFWSTEXT(const Value& answer_value, std::string* err) {
  *err = "";
  const Value& answer = answer_value.deref();
  if (!answer.is_hash()) {
    *err = "Functia get_ANAFWSText() argument eronat";
    return "";
  }
  // Heading line before the fields.
  std::string out = std::string("Date ANAF") + kEol;
  for (const Line& line : kLines) {
    if (line.kind == Kind::Blank) {
      out += kEol;
      continue;
    }
    const Value* v = tvai::answer_field(answer, line.key);
    // A missing key or a value of another kind ends the report: "" with the error, and no partial
    // text.
    if (!v || !of_kind(*v, line.kind)) {
      *err = "Raspuns ANAFWS structura incorecta";
      return "";
    }
    const std::string text = shown(*v, line.kind);
    // Only the name and the address may wrap; other values are written on one line as they are.
    const bool long_text = line.key == std::string_view("denumire") || line.key == std::string_view("adresa");
    out += long_text ? wrapped(line.label, text) : line.label + text + kEol;
  }
  return out;
}

}  // namespace vd
