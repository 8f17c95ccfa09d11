// The extraction's criteria: how the rows keep them (FILTRU, GRUPARE), the
// subtitle they give the listings, the dialog's checks and the typical
// extractions of the menu.
#include <cstdio>

#include "cards/facf/facf.h"
#include "platform/xbase/text.h"

namespace vd::facf {

namespace {

using xb::text::padr;
using xb::text::trim;

// Returns an empty string when the start lies past the end of s. substr clamps len, so a short
// text is not an error.
std::string field(const std::string& s, size_t from, size_t len) {
  return from >= s.size() ? std::string() : trim(s.substr(from, len));
}

std::string dtos(xb::Date d) { return d.dtos(); }

xb::Date day_of(const std::string& s) { return xb::Date::from_dtos(s); }

// An empty date prints as "00/00/00". The year keeps only its last two digits.
std::string short_date(xb::Date d) {
  int y = 0, m = 0, dd = 0;
  if (!d.empty()) d.to_ymd(y, m, dd);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", dd, m, y % 100);
  return buf;
}

}  // namespace

const char* alias_of(Side s) { return s == Side::kClient ? "facf" : "furf"; }

// Fixed layout of FILTRU. Two 8-character dates fill offsets 0-15, then supplier kind (16, blank
// for clients), partner kind 17, code 18-24, firm 25-34, account 35-45, currency 46, journal 47-51
// and document type 52-56. Clients alone add the document-date flag at 57. parse_filter reads the
// same offsets.
std::string filter_text(const Criteria& c, Side s) {
  std::string f = dtos(c.start) + dtos(c.end);
  f += padr(s == Side::kClient ? std::string() : c.supplier_kind, 1);
  f += padr(c.partner_kind, 1) + padr(c.partner_code, 7) + padr(c.firm_type, 10) + padr(c.account, 11);
  f += padr(c.currency_kind, 1) + padr(c.journal, 5) + padr(c.doc_type, 5);
  if (s == Side::kClient) f += c.by_doc_date ? "D" : " ";
  return f;
}

Criteria parse_filter(const std::string& filtru, const std::string& grupare, Side s) {
  Criteria c;
  // Padding to 58 keeps f[57] valid for the 57-character supplier text, and for shorter stored
  // texts whose missing fields read as blank.
  const std::string f = padr(filtru, 58);
  c.start = day_of(f.substr(0, 8));
  c.end = day_of(f.substr(8, 8));
  c.supplier_kind = s == Side::kClient ? "" : field(f, 16, 1);
  c.partner_kind = field(f, 17, 1);
  c.partner_code = field(f, 18, 7);
  c.firm_type = field(f, 25, 10);
  c.account = field(f, 35, 11);
  c.currency_kind = field(f, 46, 1);
  c.journal = field(f, 47, 5);
  c.doc_type = field(f, 52, 5);
  c.by_doc_date = s == Side::kClient && f[57] == 'D';
  // Only trailing blanks go. Inner blanks stay because each position is one grouping level.
  c.levels = xb::text::rtrim(grupare);
  return c;
}

std::string levels_text(const Criteria& c) { return padr(c.levels, 5); }

// Drops blanks to give the levels actually chosen: " D F" becomes "DF".
std::string level_letters(const std::string& levels) {
  std::string out;
  for (char ch : levels)
    if (ch != ' ') out += ch;
  return out;
}

// The period and the document-date flag are not counted. Only the blank-or-not state of the
// selection fields matters.
bool has_criteria(const Criteria& c) {
  return !trim(c.supplier_kind).empty() || !trim(c.partner_kind).empty() || !trim(c.partner_code).empty() ||
         !trim(c.firm_type).empty() || !trim(c.account).empty() || !trim(c.currency_kind).empty() ||
         !trim(c.journal).empty() || !trim(c.doc_type).empty();
}

std::string selection_text(const Criteria& c, Side s) {
  std::string t = short_date(c.start) + "-" + short_date(c.end);
  if (s == Side::kSupplier) {
    const std::string k = trim(c.supplier_kind);
    if (k == "F") t += " si F.Furn";
    if (k == "V") t += " si F.Vama";
    if (k == "C") t += " si F.Chel";
  }
  // For example, partner kind F with code 123 adds " si Part=F-123". Either part alone still adds
  // the clause, with the other side of the dash empty.
  if (!trim(c.partner_kind).empty() || !trim(c.partner_code).empty())
    t += " si Part=" + trim(c.partner_kind) + "-" + trim(c.partner_code);
  if (!trim(c.firm_type).empty()) t += " si TipFirma=" + trim(c.firm_type);
  if (!trim(c.account).empty()) t += " si Cont=" + trim(c.account);
  if (trim(c.currency_kind) == "L") t += " si F.Lei";
  if (trim(c.currency_kind) == "V") t += " si F.Valuta";
  if (!trim(c.journal).empty()) t += " si Jurn=" + trim(c.journal);
  if (!trim(c.doc_type).empty()) t += " si TDoc=" + trim(c.doc_type);
  return t;
}

// Returns "" when the criteria pass, otherwise the message to show. The period is checked only
// when both dates are set. D and E both group by partner, so "DE" is refused just like a repeated
// letter. Currency extractions need an F or B level, so "AEBF" with V passes while "AE" with V is
// refused.
std::string check_criteria(const Criteria& c) {
  if (!c.start.empty() && !c.end.empty() && c.start > c.end) return "Data inceput perioada > data sfirsit perioada !";
  const std::string letters = level_letters(c.levels);
  if (letters.empty()) return "Nici un criteriu de grupare !";
  for (size_t i = 0; i < letters.size(); ++i)
    for (size_t j = i + 1; j < letters.size(); ++j) {
      const bool partner = (letters[i] == 'D' || letters[i] == 'E') && (letters[j] == 'D' || letters[j] == 'E');
      if (letters[i] == letters[j] || partner) return "Criteriu de grupare multiplu !";
    }
  if (trim(c.currency_kind) == "V" && letters.find_first_of("FB") == std::string::npos)
    return "Extragere in valuta numai pe facturi sau pe moneda !";
  return "";
}

// Each label is 17 characters. level_label returns 17 blanks for an unknown letter, which the
// dialog reads as "no level".
const std::vector<Level>& levels() {
  static const std::vector<Level> all = {{'A', "A-pe conturi     "}, {'B', "B-pe moneda      "},
                                         {'C', "C-pe comenzi     "}, {'D', "D-pe cod partener"},
                                         {'E', "E-pe denumire    "}, {'F', "F-pe facturi     "}};
  return all;
}

std::string level_label(char letter) {
  for (const Level& l : levels())
    if (l.letter == letter) return l.label;
  return std::string(17, ' ');
}

const std::vector<Typical>& typicals(Side s) {
  static const std::vector<Typical> client = {
      {"- fise in lei", 'L', 'F', "E   ", false, false},
      {"- balanta in lei", 'L', 'B', "A E ", false, false},
      {"- calcul penalitati", 'L', 'P', "  EF", false, false},
      {"- calcul penalitati/data doc.", 'L', 'D', "  EF", true, false},
      {"- fise in valuta", 'V', 'F', "EABF", false, false},
      {"- balanta in valuta", 'V', 'B', "ABE ", false, false},
      {"- TVA la incasare", ' ', 'T', "A  F", false, false},
      {"- pentru extras de cont", 'L', 'E', " D F", false, false},
      {"- reevaluare facturi in valuta", 'V', 'R', " B F", false, false},
      {"- calcul provizioane          ", ' ', 'O', " B F", true, true},
      {"- balanta plati restante", ' ', 'I', "A  F", false, false}};
  // The supplier list is the client's list without the client-only entries, with the T entry
  // renamed for payments.
  static const std::vector<Typical> supplier = [] {
    std::vector<Typical> t;
    for (Typical x : client) {
      if (x.client_only) continue;
      if (x.letter == 'T') x.item = "- TVA la plata";
      t.push_back(x);
    }
    return t;
  }();
  return s == Side::kClient ? client : supplier;
}

// The period is the working month: from the 1st to the day before the 1st of the next month, with
// December rolling into January of the next year. An empty working month leaves both dates empty.
// The levels come from the typical with the same kind and letter, the last match winning. With no
// match they stay empty, which check_criteria refuses.
Criteria typical_criteria(Side s, char kind, char letter, xb::Date working_month) {
  Criteria c;
  int y = 0, m = 0, d = 0;
  if (!working_month.empty()) working_month.to_ymd(y, m, d);
  if (y) {
    c.start = xb::Date::from_ymd(y, m, 1);
    c.end = xb::Date{xb::Date::from_ymd(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1).jd - 1};
  }
  c.currency_kind = kind == ' ' ? "" : std::string(1, kind);
  for (const Typical& t : typicals(s))
    if (t.letter == letter && t.kind == kind) c.levels = xb::text::rtrim(t.levels);
  c.by_doc_date = s == Side::kClient && letter == 'D';
  return c;
}

// Concatenates fixed-width parts in level order, so equal groups give equal keys. Blanks and
// unknown letters add nothing. For example, levels "DF" give 1+1+7 characters for the partner and
// 6+1 for the invoice, 16 in all.
std::string card_key(const KeyFields& f, const std::string& levels) {
  std::string key;
  for (char l : levels) {
    switch (l) {
      case 'A': key += padr(f.cont, 11); break;
      case 'B': key += padr(f.moneda, 3); break;
      case 'C': key += padr(f.nrcmd, 12); break;
      case 'D': key += padr(f.tippart, 1) + "-" + padr(f.partener, 7); break;
      case 'E': key += padr(f.denumire, 30); break;
      case 'F': key += padr(f.nr, 6) + padr(f.tipfact, 1); break;
      default: break;
    }
  }
  return key;
}

}  // namespace vd::facf
