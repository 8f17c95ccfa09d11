#include "output/print/prtlist.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"

namespace vd {

namespace {

using xb::Value;

std::optional<std::vector<PrinterInfo>>& cached() {
  static std::optional<std::vector<PrinterInfo>> list;
  return list;
}

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  size_t b = s.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b);
}

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
    out.push_back(trim(line.substr(at, semi - at)));
  out.push_back(trim(line.substr(at)));
  return out;
}

std::string list_file() {
  return catalog_path(catalog_entry("tmp")) + "PRINTR" + H_STATID() + ".TXT";
}

}  // namespace

std::vector<PrinterInfo> parse_printer_list(const std::string& text) {
  std::vector<PrinterInfo> out;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (trim(line).empty()) continue;
    std::vector<std::string> f = split_fields(line);
    if (f.size() < 5) return {};
    out.push_back({f[0], f[1], f[2], f[3], f[4] == "D"});
  }
  return out;
}

const std::vector<PrinterInfo>& printer_list() {
  if (!cached()) {
    std::ifstream in(list_file(), std::ios::binary);
    std::stringstream s;
    if (in) s << in.rdbuf();
    cached() = in ? parse_printer_list(s.str()) : std::vector<PrinterInfo>{};
  }
  return *cached();
}

const PrinterInfo* find_printer(const std::string& name) {
  const std::string wanted = trim(name);
  if (wanted.empty()) return nullptr;
  for (const PrinterInfo& p : printer_list())
    if (p.name == wanted) return &p;
  return nullptr;
}

Value GETPRINTERS(bool details, bool local_only) {
  Value out = Value::array();
  for (const PrinterInfo& p : printer_list()) {
    if (local_only && p.kind != "LOCAL") continue;
    out.arr().push_back(details ? Value::array({Value(p.name), Value(p.device), Value(p.kind), Value(p.fourth)})
                                : Value(p.name));
  }
  return out;
}

std::string GETDEFAULTPRINTER() {
  for (const PrinterInfo& p : printer_list())
    if (p.is_default) return p.name;
  return "";
}

void reset_printer_list() { cached().reset(); }

namespace {

Value s_getprinters(xb::Args& a) { return GETPRINTERS(a.log(1, false), a.log(2, false)); }
Value s_getdefaultprinter(xb::Args&) { return Value(GETDEFAULTPRINTER()); }

const xb::FunctionEntry kFunctions[] = {
    {"GETPRINTERS", s_getprinters},
    {"GETDEFAULTPRINTER", s_getdefaultprinter},
};

}  // namespace

XB_REGISTRATION void register_printer_list_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
