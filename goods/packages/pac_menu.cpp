// The import/export bar of the browses and the dispatch of the package a
// menu chose.
#include <algorithm>
#include <optional>

#include "framework/commands/gcmd.h"
#include "goods/packages/pac.h"
#include "goods/packages/pac_dispatch.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"

namespace vd::pac {

namespace {

using xb::Value;

constexpr size_t kMinWidth = 10;

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string padr(std::string s, size_t n) {
  s.resize(std::max(n, s.size()), ' ');
  return s;
}

// text centred in width, filled with "-"
std::string separator(const std::string& text, size_t width) {
  if (text.size() >= width) return text;
  const size_t left = (width - text.size()) / 2;
  return std::string(left, '-') + text + std::string(width - text.size() - left, '-');
}

// Calls the package function of the code's kind by name, with the code (and
// the journal).  nullopt when the code is of no kind of that direction or
// the function is not in the program.
std::optional<bool> call_package(char direction, const std::string& code, const std::string& journal) {
  const PackageKind* k = package_kind(code);
  if (!k || k->prefix[0] != direction) return std::nullopt;
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find(k->menu_fn)) return std::nullopt;
  std::vector<Value> args{Value(code)};
  if (k->menu_journal) args.emplace_back(journal);
  Value r = rt.call(std::string_view(k->menu_fn), args);
  return !(r.is_logical() && !r.logical());
}

Value item(const GcmdListItem& c, size_t width, const std::string& journal, bool import) {
  const std::string code = rtrim(c.code);
  Value action = native_block([code, journal, import](xb::Runtime&, std::span<Value>) {
    return Value(import ? B_IMPORT(code, journal) : B_EXPORT(code, journal));
  });
  return H_NEWPCMD(padr(rtrim(c.name), width), action);
}

Value separator_item(const std::string& text, size_t width) {
  return H_NEWPCMD(separator(text, width),
                   native_block([](xb::Runtime&, std::span<Value>) { return Value(H_BEEPERR()); }));
}

}  // namespace

Value BLDIEMENU(const std::string& kind, const std::string& journal) {
  const std::vector<GcmdListItem> imports = GCMD_LIST("I" + kind), exports = GCMD_LIST("E" + kind);
  if (imports.empty() && exports.empty()) return Value();
  size_t width = kMinWidth;
  for (const auto* list : {&imports, &exports})
    for (const GcmdListItem& c : *list) width = std::max(width, rtrim(c.name).size());
  const bool both = !imports.empty() && !exports.empty();
  xb::Array items;
  if (both) items.push_back(separator_item("- Import -", width));
  for (const GcmdListItem& c : imports) items.push_back(item(c, width, journal, true));
  if (both) items.push_back(separator_item("- Export -", width));
  for (const GcmdListItem& c : exports) items.push_back(item(c, width, journal, false));
  const char* title = both ? "ImpExp" : imports.empty() ? "Export" : "Import";
  return H_NEWBCMD(title, Value::array(std::move(items)));
}

bool B_IMPORT(const std::string& code, const std::string& journal) {
  std::optional<bool> r = call_package('I', code, journal);
  if (!r) H_BEEPERR();
  return r.value_or(false);
}

bool B_EXPORT(const std::string& code, const std::string& journal) {
  return call_package('E', code, journal).value_or(false);
}

}  // namespace vd::pac
