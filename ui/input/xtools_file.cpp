// The file dialogs of imports: a path typed (or picked in the file manager
// with F1) and the file's text read.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "framework/data/textfile.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/browse/filemgr.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"
#include "ui/input/xtools_browse.h"

namespace vd {

namespace {

using xb::Value;

constexpr int kDialogWidth = 70;
constexpr int kPathWidth = 80;

std::string& last_name() {
  static std::string name;
  return name;
}

bool is_network_root(const std::string& path) {
  if (!path.starts_with("\\\\") && !path.starts_with("//")) return false;
  const std::string rest = path.substr(2);
  const size_t sep = rest.find_first_of("\\/");
  return sep == std::string::npos || rest.find_first_of("\\/", sep + 1) == std::string::npos;
}

Value padded(const std::string& s) {
  return Value(s.substr(0, kPathWidth) + std::string(kPathWidth - std::min<size_t>(s.size(), kPathWidth), ' '));
}

using xb::text::trim;

}  // namespace

bool X_GPATHHELP(std::string& name) {
  const std::string typed = trim(name);
  if (is_network_root(typed)) {
    H_BEEPERR();
    return false;
  }
  std::string start = typed;
  const bool wildcards = typed.find_first_of("*?") != std::string::npos;
  if (!typed.empty() && !wildcards && !std::filesystem::is_directory(typed)) {
    const size_t sep = typed.find_last_of("\\/");
    start = sep == std::string::npos ? "" : typed.substr(0, sep + 1);
  }
  if (!start.empty() && !wildcards && start.back() != '/' && start.back() != '\\') start += "/";
  if (!wildcards) start += "*.*";
  const std::string chosen = H_FILEMAN({}, {}, {}, start);
  if (chosen.empty()) return false;
  name = chosen;
  return true;
}

std::optional<std::string> X_READEXTFILE(const std::string& title, const std::string& default_name,
                                         bool name_only) {
  Value path = padded(default_name.empty() ? last_name() : default_name);
  Value bind = native_block([&path](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) path = a[0];
    return path;
  });
  Value exists = native_block([&path](xb::Runtime&, std::span<Value>) {
    return Value(H_VALID(std::filesystem::is_regular_file(trim(path.str())), "Fisier INEXISTENT !"));
  });
  Value help = native_block([&path](xb::Runtime&, std::span<Value>) {
    std::string name = path.str();
    if (X_GPATHHELP(name)) path = padded(name);
    return Value(true);
  });
  const std::string label = "Cale si nume fisier:";
  const int field_width = kDialogWidth - static_cast<int>(label.size()) - 6;
  Value items = Value::array(
      {Value::array({Value::num(1), Value::num(2), constant_block(Value(label)), Value()}),
       GETNEW(1, 3 + static_cast<int>(label.size()), bind, "GETN_FISIER", "@S" + std::to_string(field_width), {},
              exists, "Enter      - Terminare", help)});
  const int rows = 7;
  const int top = H_WTOP(rows), left = H_WLEFT(kDialogWidth);
  Window w = H_NEWGETWINDOW("", top, left, top + rows - 1, left + kDialogWidth - 1,
                            Value(title.empty() ? std::string("IMPORT DIN FISIER EXTERN") : title), Value("*"), items);
  H_BEGWINDOW(w);
  const Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  if (!r.is_logical() || !r.logical()) return std::nullopt;
  const std::string file = trim(path.str());
  last_name() = file;
  return name_only ? file : H_MEMOREAD(file);
}

std::optional<std::string> X_READIMPFILE(const std::string& what, const std::string& default_name) {
  return X_READEXTFILE("IMPORT " + what + "DIN FISIER EXTERN", default_name, false);
}

}  // namespace vd
