// The VAT correspondences: the declaration codes of a journal operation
// and the document types allowed per partner type and person kind.
#include <algorithm>

#include "reference/partners/d394t.h"
#include "reference/partners/d394t_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using d394t::rtrim;
using d394t::text;

constexpr const char* kOpenFailed = "Eroare deschidere fisier Corespondente TVA!";

// The columns one side of the table uses.
struct Side {
  const char* fn;        // the function's name in messages
  const char* op_kind;   // SP1020 of the operation rows
  const char* op_field;  // the operation code
  const char* key_field; // the correspondence key of the operation row
  const char* row_kind;  // SP1020 of the correspondence rows
  const char* keys[5];
  const char* results[4];
};

const Side kPurchases{"d394t_opA", "JC", "SP102B", "SP1DT", "A",
                      {"SP1FA1", "SP1FA2", "SP1FA21", "SP1FA22", "SP1FA6"},
                      {"SP1FB1", "SP1FB3", "SP1FB4", "SP1FB5"}};
const Side kSales{"d394t_opL", "JV", "SP102A", "SP1CT", "L",
                  {"SP1EA1", "SP1EA2", "SP1EA21", "SP1EA22", "SP1EA6"},
                  {"SP1EB1", "SP1EB3", "SP1EB4", "SP1EB5"}};

bool kind_is(dbf::Table* t, const char* kind) { return rtrim(text(t, "SP1020")) == kind; }

bool fail(Op394& out, std::string message) {
  out.err = std::move(message);
  return false;
}

// Positions the table on the side's operation row; false when none.
bool find_operation(dbf::Table* t, const Side& s, const std::string& op_vat) {
  bool found = false;
  d394t::each_record(t, [&] {
    found = kind_is(t, s.op_kind) && rtrim(text(t, s.op_field)) == rtrim(op_vat);
    return !found;
  });
  return found;
}

bool find_correspondence(dbf::Table* t, const Side& s, const std::string (&values)[5]) {
  bool found = false;
  d394t::each_record(t, [&] {
    found = kind_is(t, s.row_kind);
    for (size_t i = 0; found && i < 5; ++i) found = H_CMPCHEI(values[i], text(t, s.keys[i]));
    return !found;
  });
  return found;
}

bool operation(const Side& s, const std::string& op_vat, const std::string& p, const std::string& c3,
               const std::string& c4, const std::string& doc_type, Op394& out) {
  out = Op394{};
  if (d394t::trim(op_vat).empty()) return fail(out, "Functia " + std::string(s.fn) + "() parametri incorecti!");
  d394t::UserFile p1("p1");
  dbf::Table* t = p1.table();
  if (!t) return fail(out, kOpenFailed);
  const std::string wrong = "OpTVA:" + op_vat + ",P" + p + ",TipDoc:" + doc_type + " corespondenta eronata";
  if (!find_operation(t, s, op_vat)) return fail(out, wrong);
  const std::string key = text(t, s.key_field);
  if (d394t::trim(key).empty()) return true;
  const std::string values[5] = {key, p, c3, c4, doc_type};
  if (!find_correspondence(t, s, values)) return fail(out, wrong);
  out.c6 = text(t, s.results[0]);
  out.c7 = text(t, s.results[1]);
  out.c8 = text(t, s.results[2]);
  out.c9 = text(t, s.results[3]);
  return true;
}

bool same(dbf::Table* t, const char* field, const std::string& value) {
  return rtrim(text(t, field)) == rtrim(value);
}

}  // namespace

bool H_CMPCHEI(std::string_view value, std::string_view pattern) {
  if (value.size() > pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char v = i < value.size() ? value[i] : ' ';
    if (pattern[i] != '~' && pattern[i] != v) return false;
  }
  return true;
}

bool D394T_OPA(const std::string& op_vat, const std::string& p, const std::string& c3, const std::string& c4,
               const std::string& doc_type, Op394& out) {
  return operation(kPurchases, op_vat, p, c3, c4, doc_type, out);
}

bool D394T_OPL(const std::string& op_vat, const std::string& p, const std::string& c3, const std::string& c4,
               const std::string& doc_type, Op394& out) {
  return operation(kSales, op_vat, p, c3, c4, doc_type, out);
}

bool d394t_op_refused(bool sales, Op394& out) {
  out = Op394{};
  return fail(out, "Functia " + std::string(sales ? kSales.fn : kPurchases.fn) + "() parametri incorecti!");
}

bool D394T_VDOCA(const std::string& type394, const std::string& person_kind, const std::string& doc_type) {
  d394t::UserFile p1("p1");
  dbf::Table* t = p1.table();
  if (!t) {
    H_MESERR(kOpenFailed);
    return false;
  }
  bool found = false;
  d394t::each_record(t, [&] {
    found = kind_is(t, "DA") && same(t, "SP1H2", type394) && same(t, "SP1H21", person_kind) &&
            same(t, "SP1H6", doc_type);
    return !found;
  });
  return found;
}

std::vector<DocType394> D394T_HDOCA(const std::optional<std::string>& type394,
                                    const std::optional<std::string>& person_kind) {
  std::vector<DocType394> out;
  d394t::UserFile p1("p1");
  dbf::Table* t = p1.table();
  if (!t) {
    H_MESERR(kOpenFailed);
    return out;
  }
  auto wanted = [&](const char* field, const std::optional<std::string>& v) {
    return !v || d394t::trim(*v).empty() || same(t, field, *v);
  };
  const size_t series_width = d394t::width("p1", "SP1H62");
  d394t::each_record(t, [&] {
    if (!kind_is(t, "DA") || !wanted("SP1H2", type394) || !wanted("SP1H21", person_kind)) return true;
    DocType394 d{text(t, "SP1H6"), text(t, "SP1H61"), text(t, "SP1H62"), text(t, "SP1H63")};
    auto known = std::find_if(out.begin(), out.end(), [&](const DocType394& e) { return rtrim(e.type) == rtrim(d.type); });
    if (known == out.end()) out.push_back(std::move(d));
    else if (known->series != d.series) known->series = std::string(series_width, ' ');
    return true;
  });
  std::stable_sort(out.begin(), out.end(), [](const DocType394& a, const DocType394& b) { return a.sort < b.sort; });
  return out;
}

}  // namespace vd
