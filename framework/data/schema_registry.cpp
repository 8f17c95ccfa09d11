/*
 * Keeps a program-wide list of extra table layouts and finds an index file's key expression by the
 * file's stem, searching the framework's own layouts before the registered ones. register_layouts
 * adds each layout pointer at most once, compared by address, and keeps only the pointer, so the
 * layouts must outlive every later index_key call.
 */
#include "framework/data/schema_registry.h"

#include <algorithm>
#include <cctype>

namespace vd::schema {

namespace {

// A function-local static, so the list exists before the first registration whatever the order of
// static initialisation.
std::vector<const TableLayout*>& registered() {
  static std::vector<const TableLayout*> all;
  return all;
}

// The file part of a path, upper case, without its extension.
std::string file_stem(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view f = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, so "A.OLD.NTX" and "a.ntx" both give "A".
  f = f.substr(0, f.find('.'));
  std::string out(f);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void register_layouts(const std::vector<const TableLayout*>& layouts) {
  for (const TableLayout* l : layouts)
    if (std::find(registered().begin(), registered().end(), l) == registered().end()) registered().push_back(l);
}

std::string index_key(std::string_view file) {
  const std::string stem = file_stem(file);
  using List = const std::vector<const TableLayout*>*;
  // The framework's layouts are searched first, so when a stem is in both lists the framework's
  // key wins.
  for (List list : {List(&framework_tables()), List(&registered())})
    for (const TableLayout* t : *list)
      for (const IndexLayout& i : t->indexes)
        if (file_stem(i.file) == stem) return i.key;
  return "";
}

}  // namespace vd::schema
