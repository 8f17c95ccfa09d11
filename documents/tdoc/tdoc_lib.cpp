// Document types: layout, page format, the sub-memos each model keeps and
// the section export files.
#include <cctype>

#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"

namespace vd {

namespace schema {

namespace {

TableLayout make_tdoc() {
  // The key order's 5+5+1 widths match the padding used by `buffer_key` and `tdoc_key_exists`.
  TableLayout t{"tdoc", "TDOC", "Tipuri documente", {}, {{"TDOC", "NRJUR+COD+MODEL"}}, "NRJUR+COD+MODEL"};
  t.fields = {{"NRJUR", 'C', 5, 0}, {"COD", 'C', 5, 0},  {"MODEL", 'C', 1, 0}, {"DENUM", 'C', 30, 0},
              {"EMIT", 'C', 3, 0},  {"EXP", 'C', 3, 0},  {"DEST", 'C', 3, 0},  {"DESCH", 'L', 1, 0},
              {"OK", 'C', 10, 0},   {"DESCR", 'M', 10, 0}, {"NB_UPD", 'N', 3, 0}};
  return t;
}

}  // namespace

const TableLayout& tdoc() {
  // Built once, on the first call.
  static const TableLayout t = make_tdoc();
  return t;
}

}  // namespace schema

namespace {

// Export file letters and the status position of each section.
struct SectionInfo {
  const char* name;
  const char* file;  // "" not exported
  // Position 0 is used by two entries, TXTLIBER and MACHETA.
  int status;
};
constexpr SectionInfo kSections[] = {
    {"TXTLIBER", "E1", 0}, {"VALIDARE", "V", 2}, {"MODEL", "M1", 4},       {"FORMULE", "M2", 3},
    {"CONTARE", "C", 5},   {"MACHETA", "", 0},   {"INITIALIZARE", "", 6},
};

// A linear search by exact name, nullptr when unknown.
const SectionInfo* section_info(std::string_view name) {
  for (const SectionInfo& s : kSections)
    if (name == s.name) return &s;
  return nullptr;
}

constexpr size_t kEditorWidth = 254;

}  // namespace

PageFormat tdoc_page_format(std::string_view text) {
  PageFormat f;
  // Only 33 characters (eleven 3-wide numbers) or 30 (ten) are read; other lengths, or any part
  // `stoi` cannot start a number in, give the default format. "   " throws, for example.
  if (text.size() != 33 && text.size() != 30) return f;
  PageFormat read;
  const size_t count = text.size() / 3;
  for (size_t i = 0; i < count; ++i) {
    std::string part(text.substr(i * 3, 3));
    size_t used = 0;
    int n = 0;
    try {
      n = std::stoi(part, &used);
    } catch (...) {
      return f;  // not numbers: the defaults
    }
    read.v[i] = n;
  }
  // The ten-number form has no copies count, so it is taken as 1.
  if (count == 10) read.v[10] = 1;
  return read;
}

std::string tdoc_page_text(const PageFormat& f) {
  std::string out;
  for (int n : f.v) {
    std::string s = std::to_string(n);
    // Right-aligns each number in 3 and keeps only the first 3 characters, so 5 becomes "  5" and
    // 1234 becomes "123".
    out += std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s.substr(0, 3);
  }
  return out;
}

std::string tdoc_page_refusal(const PageFormat& f) {
  const auto& v = f.v;
  // Length is checked first. For example, page 66, top 3 and text 64 need 67 > 66, giving the
  // length refusal even if the width is also wrong.
  if (v[0] < v[4] + v[2]) return "Lungime Pagina < Margine Sus + Lungime Text";
  // Either page side's left margin failing gives the same width refusal.
  if (v[1] < v[6] + v[3] || v[1] < v[7] + v[3]) return "Latime Pagina < Marginea Stinga + Latime Text";
  return "";
}

std::vector<std::string> tdoc_unused_sections(char model) {
  // A blank model drops six sections including PgDescr:, model A keeps all, and any other model
  // drops four including CONTARE.
  if (model == ' ' || model == '\0') return {"MACHETA", "TXTLIBER", "VALIDARE", "PgDescr:", "MODEL", "FORMULE"};
  if (model == 'A') return {};
  return {"MACHETA", "TXTLIBER", "VALIDARE", "CONTARE"};
}

std::optional<std::string> tdoc_descriptor(std::string_view descr, char model, const PageFormat& f) {
  std::string memo(descr);
  for (const std::string& s : tdoc_unused_sections(model))
    if (!H_PUTSUBMEMO(memo, s, "")) return std::nullopt;
  // Every model except a blank one stores the page format text under PgDescr:.
  if (model != ' ' && model != '\0' && !H_PUTSUBMEMO(memo, "PgDescr:", tdoc_page_text(f))) return std::nullopt;
  return memo;
}

int tdoc_status_position(std::string_view section) {
  const SectionInfo* s = section_info(section);
  return s ? s->status : 0;
}

// For example, code "FACT " with model 'A' and section MODEL gives "FACT_AM1.TXT". Sections with
// no file letters, or unknown ones, give "".
std::string tdoc_export_name(std::string_view code, char model, std::string_view section) {
  const SectionInfo* s = section_info(section);
  if (!s || !*s->file) return "";
  // The code comes from the table: nothing in it may lead out of the
  // temporary folder or make an odd file name.
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  std::string name;
  // The code is cut to 5 characters, each non-alphanumeric one becomes '_', and short codes are
  // padded with '_'; a non-letter model also becomes '_'.
  for (char c : code.substr(0, 5)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  name.resize(5, '_');
  name += std::isalpha(static_cast<unsigned char>(model)) ? model : '_';
  return name + s->file + ".TXT";
}

std::string tdoc_export_text(std::string_view text) {
  std::string out;
  size_t at = 0;
  bool first = true;
  // Each line loses a trailing '\r', is split into 254-wide pieces with trailing spaces trimmed,
  // and is joined with "\r\n". For example, "ab  \r\ncd\n" gives "ab\r\ncd\r\n", a 300-character
  // line gives pieces of 254 and 46, and empty text gives "".
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const bool last = end == std::string_view::npos;
    std::string_view line = text.substr(at, last ? std::string_view::npos : end - at);
    at = last ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The editor shows a long line as several of its width.
    do {
      std::string piece(line.substr(0, kEditorWidth));
      line.remove_prefix(piece.size());
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      if (!first) out += "\r\n";
      out += piece;
      first = false;
    } while (!line.empty());
    // Keeps a final newline as a closing "\r\n".
    if (!last && at == text.size()) out += "\r\n";
  }
  return out;
}

}  // namespace vd
