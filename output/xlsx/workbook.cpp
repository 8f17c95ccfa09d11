// The workbook's archive: reading its parts, finding the workbook, styles
// and sheets through the relationships, and writing it back.
#include <sys/stat.h>
#include <zip.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>

#include "output/xlsx/workbook_internal.h"
#include "platform/xbase/file_rights.h"

namespace vd::xlsx {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A relationship's target relative to the folder of the part that holds it.
std::string resolve(const std::string& folder, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::vector<std::string> parts;
  std::string path = folder + target, piece;
  std::istringstream in(path);
  while (std::getline(in, piece, '/')) {
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string folder_of(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

std::string rels_of(const std::string& part) {
  return folder_of(part) + "_rels/" + part.substr(folder_of(part).size()) + ".rels";
}

bool read_archive(const std::string& path, std::vector<std::pair<std::string, std::string>>* out,
                  std::string* error) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!z) {
    *error = "not a workbook archive: " + path;
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(z, 0);
  bool ok = true;
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    zip_stat_t st;
    zip_file_t* f = nullptr;
    ok = zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
         (f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) != nullptr;
    if (!ok) break;
    // Folders need no entry of their own: they come back with their files.
    if (ends_with(st.name, "/")) {
      zip_fclose(f);
      continue;
    }
    std::string data(static_cast<size_t>(st.size), '\0');
    ok = zip_fread(f, data.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_fclose(f);
    out->emplace_back(st.name, std::move(data));
  }
  zip_discard(z);
  if (!ok) *error = "unreadable workbook archive: " + path;
  return ok;
}

bool parse(const std::string* bytes, pugi::xml_document& doc) {
  return bytes && doc.load_buffer(bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
}

std::string serialize(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

// The target of the first relationship of that type in a rels part.
std::vector<std::pair<std::string, std::string>> relationships(Workbook::Impl& w, const std::string& part) {
  std::vector<std::pair<std::string, std::string>> out;  // id or type, target
  pugi::xml_document rels;
  if (!parse(w.entry(rels_of(part)), rels)) return out;
  for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
    if (std::string(r.attribute("TargetMode").value()) == "External") continue;
    const std::string target = resolve(folder_of(part), r.attribute("Target").value());
    out.emplace_back(r.attribute("Id").value(), target);
    out.emplace_back(r.attribute("Type").value(), target);
  }
  return out;
}

// The calculation chain lists formula cells by position; once cells change
// a stale one makes spreadsheet programs repair the file, and it is
// optional: it goes, with its relationship and content type.
void drop_calc_chain(Workbook::Impl& w) {
  auto is_chain = [](const std::string& s) { return s.find("calcChain") != std::string::npos; };
  std::erase_if(w.entries, [&](const auto& e) { return is_chain(e.first); });
  for (const std::string& part : {rels_of(w.workbook_path), std::string("[Content_Types].xml")}) {
    pugi::xml_document doc;
    std::string* bytes = w.entry(part);
    if (!parse(bytes, doc)) continue;
    pugi::xml_node root = doc.first_child();
    for (pugi::xml_node n = root.first_child(); n;) {
      pugi::xml_node next = n.next_sibling();
      if (is_chain(n.attribute("Target").value()) || is_chain(n.attribute("PartName").value())) root.remove_child(n);
      n = next;
    }
    *bytes = serialize(doc);
  }
}

bool load_parts(Workbook::Impl& w, std::string* error) {
  for (const auto& [type, target] : relationships(w, ""))
    if (ends_with(type, "/officeDocument")) w.workbook_path = target;
  if (!parse(w.entry(w.workbook_path), w.workbook)) {
    *error = "the workbook part is missing";
    return false;
  }
  const auto rels = relationships(w, w.workbook_path);
  for (const auto& [type, target] : rels)
    if (ends_with(type, "/styles")) w.styles_path = target;
  if (!parse(w.entry(w.styles_path), w.styles)) {
    *error = "the workbook has no styles";
    return false;
  }
  for (pugi::xml_node s : w.workbook.child("workbook").child("sheets").children("sheet")) {
    auto part = std::make_unique<SheetPart>();
    part->name = s.attribute("name").value();
    const std::string id = s.attribute("r:id").value();
    for (const auto& [key, target] : rels)
      if (key == id) part->path = target;
    if (!parse(w.entry(part->path), part->doc)) {
      *error = "sheet " + part->name + " is missing";
      return false;
    }
    w.sheets.push_back(std::move(part));
  }
  for (const auto& [type, target] : rels)
    if (ends_with(type, "/sharedStrings")) {
      pugi::xml_document strings;
      if (!parse(w.entry(target), strings)) continue;
      for (pugi::xml_node si : strings.child("sst").children("si")) {
        std::string text;
        for (pugi::xpath_node t : si.select_nodes(".//t")) text += t.node().text().get();
        w.shared.push_back(text);
      }
    }
  drop_calc_chain(w);
  return true;
}

// One area of a name's reference: Sheet!$A$1, 'My sheet'!$B:$B, ...;
// nothing for #REF!, several areas, constants and formulas.
std::optional<NameRef> parse_reference(const Workbook::Impl& w, std::string ref) {
  if (!ref.empty() && ref[0] == '=') ref.erase(0, 1);
  const size_t bang = ref.rfind('!');
  if (bang == std::string::npos || ref.find("#REF") != std::string::npos) return std::nullopt;
  std::string sheet = ref.substr(0, bang), address = ref.substr(bang + 1);
  if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
    sheet = sheet.substr(1, sheet.size() - 2);
    for (size_t at = sheet.find("''"); at != std::string::npos; at = sheet.find("''", at + 1)) sheet.erase(at, 1);
  }
  if (w.sheet_index(sheet) < 0) return std::nullopt;
  NameRef r{sheet, 0, 0};
  size_t i = 0;
  auto letters = [&] {
    if (i < address.size() && address[i] == '$') ++i;
    int col = 0;
    while (i < address.size() && std::isupper(static_cast<unsigned char>(address[i])))
      col = col * 26 + (address[i++] - 'A' + 1);
    return col;
  };
  auto digits = [&] {
    if (i < address.size() && address[i] == '$') ++i;
    int row = 0;
    while (i < address.size() && std::isdigit(static_cast<unsigned char>(address[i]))) row = row * 10 + (address[i++] - '0');
    return row;
  };
  r.column = letters();
  r.row = digits();
  if (r.column == 0 || r.column > 16384) return std::nullopt;
  if (i < address.size() && address[i] == ':') {
    ++i;
    const int col2 = letters();
    const int row2 = digits();
    if (col2 == 0 || (r.row == 0) != (row2 == 0)) return std::nullopt;
  }
  if (i != address.size()) return std::nullopt;
  return r;
}

std::string quoted_sheet(const std::string& sheet) {
  std::string q = "'";
  for (char c : sheet) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}

pugi::xml_node defined_names(Workbook::Impl& w) {
  return ordered_child(w.workbook.child("workbook"), "definedNames", workbook_order());
}

void set_defined_name(Workbook::Impl& w, const std::string& name, const std::string& value, int local_sheet) {
  pugi::xml_node names = defined_names(w);
  for (pugi::xml_node n : names.children("definedName"))
    if (name == n.attribute("name").value() &&
        (local_sheet < 0 ? !n.attribute("localSheetId") : n.attribute("localSheetId").as_int(-1) == local_sheet)) {
      n.text().set(value.c_str());
      return;
    }
  pugi::xml_node n = names.append_child("definedName");
  n.append_attribute("name").set_value(name.c_str());
  if (local_sheet >= 0) n.append_attribute("localSheetId").set_value(local_sheet);
  n.text().set(value.c_str());
}

bool write_archive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                   std::string* error) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) {
    *error = "cannot create " + path;
    return false;
  }
  for (const auto& [name, data] : entries) {
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
      if (src) zip_source_free(src);
      zip_discard(z);
      *error = "cannot write " + path;
      return false;
    }
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::string column_name(int column) {
  std::string out;
  for (; column > 0; column = (column - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (column - 1) % 26));
  return out;
}

std::string* Workbook::Impl::entry(const std::string& name) {
  for (auto& [n, data] : entries)
    if (n == name) return &data;
  return nullptr;
}

int Workbook::Impl::sheet_index(const std::string& name) const {
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i]->name == name) return static_cast<int>(i);
  return -1;
}

SheetPart* Workbook::Impl::sheet(const std::string& name) {
  const int i = sheet_index(name);
  return i < 0 ? nullptr : sheets[static_cast<size_t>(i)].get();
}

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::create(const std::string& sheet) {
  auto impl = std::make_unique<Impl>();
  impl->entries = blank_parts(sheet);
  std::string error;
  if (!load_parts(*impl, &error)) return nullptr;
  return std::unique_ptr<Workbook>(new Workbook(std::move(impl)));
}

std::unique_ptr<Workbook> Workbook::open(const std::string& path, std::string* error) {
  auto impl = std::make_unique<Impl>();
  if (!read_archive(path, &impl->entries, error) || !load_parts(*impl, error)) return nullptr;
  return std::unique_ptr<Workbook>(new Workbook(std::move(impl)));
}

void Workbook::set_separators(char list, char decimal) {
  impl_->list = list;
  impl_->decimal = decimal;
}

std::map<std::string, NameRef> Workbook::names() const {
  std::map<std::string, NameRef> out;
  for (pugi::xml_node n : impl_->workbook.child("workbook").child("definedNames").children("definedName")) {
    const std::string name = n.attribute("name").value();
    if (name.rfind("_xlnm.", 0) == 0) continue;
    if (std::optional<NameRef> r = parse_reference(*impl_, n.text().get())) out[name] = *r;
  }
  return out;
}

void Workbook::define_name(const std::string& name, const std::string& sheet, int column, int row) {
  const std::string col = "$" + column_name(column);
  const std::string address = row > 0 ? col + "$" + std::to_string(row) : col + ":" + col;
  set_defined_name(*impl_, name, quoted_sheet(sheet) + "!" + address, -1);
}

bool Workbook::set_print_area(const std::string& sheet, int row1, int column1, int row2, int column2) {
  const int i = impl_->sheet_index(sheet);
  if (i < 0 || row1 < 1 || column1 < 1 || row2 < row1 || column2 < column1) return false;
  const std::string area = quoted_sheet(sheet) + "!$" + column_name(column1) + "$" + std::to_string(row1) + ":$" +
                           column_name(column2) + "$" + std::to_string(row2);
  set_defined_name(*impl_, "_xlnm.Print_Area", area, i);
  return true;
}

bool Workbook::set_header(const std::string& sheet, const std::string& left, const std::string& centre) {
  SheetPart* s = impl_->sheet(sheet);
  if (!s) return false;
  // "&" starts a header code: the texts' own are doubled.
  auto escaped = [](const std::string& t) {
    std::string out;
    for (char c : t) out += c == '&' ? std::string("&&") : std::string(1, c);
    return out;
  };
  pugi::xml_node hf = ordered_child(s->doc.child("worksheet"), "headerFooter", worksheet_order());
  pugi::xml_node odd = hf.child("oddHeader") ? hf.child("oddHeader") : hf.prepend_child("oddHeader");
  std::string text;
  if (!left.empty()) text += "&L" + escaped(left);
  if (!centre.empty()) text += "&C" + escaped(centre);
  odd.text().set(text.c_str());
  return true;
}

bool Workbook::save(const std::string& path, std::string* error) {
  Impl& w = *impl_;
  // Formulas are stored without values: have them computed on opening.
  ordered_child(w.workbook.child("workbook"), "calcPr", workbook_order()).remove_attribute("fullCalcOnLoad");
  ordered_child(w.workbook.child("workbook"), "calcPr", workbook_order()).append_attribute("fullCalcOnLoad") = "1";
  if (std::string* e = w.entry(w.workbook_path)) *e = serialize(w.workbook);
  if (std::string* e = w.entry(w.styles_path)) *e = serialize(w.styles);
  for (const auto& s : w.sheets) {
    refresh_dimension(*s);
    if (std::string* e = w.entry(s->path)) *e = serialize(s->doc);
  }
  const std::string temp = path + ".tmp";
  std::error_code ec;
  std::filesystem::remove(temp, ec);
  if (!write_archive(temp, w.entries, error)) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  // A new workbook gets the shared data's rights; one written over keeps
  // its own.
  struct stat st;
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : xb::rights::new_file_mode();
  (void)::chmod(temp.c_str(), mode);
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace vd::xlsx
