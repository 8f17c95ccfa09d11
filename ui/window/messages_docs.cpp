// The documentation general commands of the help menu.  The general-command
// module is reached by name, so the help menu works (without those items)
// in programs and tests that do not load it.
#include <span>

#include "platform/xbase/runtime.h"
#include "ui/window/messages_internal.h"

namespace vd {

namespace {

xb::Value call_if_known(const char* fn, std::vector<xb::Value> args) {
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find(fn)) return {};
  return rt.call(fn, std::span<xb::Value>(args));
}

// {code, name} of each listed command whose code begins with prefix.
std::vector<DocCommand> listed(const char* prefix) {
  std::vector<DocCommand> out;
  xb::Value list = call_if_known("GCMD_LIST", {xb::Value(prefix)});
  if (!list.is_array()) return out;
  for (const xb::Value& e : list.arr()) {
    const xb::Value& d = e.deref();
    if (!d.is_array() || d.arr().size() < 2) continue;
    const xb::Value& code = d.arr()[0].deref();
    const xb::Value& name = d.arr()[1].deref();
    if (code.is_string()) out.push_back({code.str(), name.is_string() ? name.str() : code.str()});
  }
  return out;
}

// One item for every command under prefix: its own name when it is the
// only one.
void add_family(std::vector<DocCommand>& out, const char* prefix, const char* family_name) {
  std::vector<DocCommand> found = listed(prefix);
  if (found.empty()) return;
  out.push_back({prefix, found.size() == 1 ? found[0].name : family_name});
}

}  // namespace

std::vector<DocCommand> documentation_commands() {
  std::vector<DocCommand> out;
  add_family(out, "DOCUTI", "Documentatie utilizare");
  add_family(out, "DOCOPE", "Documentatie operare");
  for (DocCommand& d : listed("DOCUM")) out.push_back(std::move(d));
  return out;
}

void run_documentation(const std::string& code) { call_if_known("GCMD_EXEC", {xb::Value(code)}); }

}  // namespace vd
