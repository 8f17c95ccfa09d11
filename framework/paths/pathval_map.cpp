// Environment prefixes, separator translation, the desktop's view of a
// path through the drive mappings, and file-name placeholders.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/data/netlib.h"
#include "framework/paths/paths.h"
#include "framework/session/hend.h"

namespace vd {

namespace {

std::string env_value(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  // A variable that is unset and one set to "" both give "", so callers cannot tell the two apart.
  return v ? v : "";
}

bool valid_variable_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string capital_first(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // replaced again: "a" to "aa" in "a" gives "aa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The folder a mapping holds, without its trailing separator ("/" stays).
std::string mapping_folder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Whether folder is path itself or one of its leading folders.
bool leads(std::string_view folder, std::string_view path) {
  if (folder.empty() || path.substr(0, folder.size()) != folder) return false;
  // The boundary check stops "/srv/da" from leading "/srv/date"; "/" leads every absolute path.
  return folder == "/" || path.size() == folder.size() || path[folder.size()] == '/';
}

// A value that ends with a separator followed by a rest that begins with
// one ("%DATE%/firma" with DATE=/srv/date/) gives a single separator.
std::string join_mapped(std::string value, std::string_view rest) {
  // Exactly one separator is dropped, and either "/" or "\" counts on both sides.
  if (!value.empty() && !rest.empty() && (value.back() == '/' || value.back() == '\\') &&
      (rest.front() == '/' || rest.front() == '\\'))
    rest.remove_prefix(1);
  return value + std::string(rest);
}

}  // namespace

std::string H_MAPPATH(std::string_view path, bool soft, std::string* error) {
  if (error) error->clear();
  if (path.empty() || path.front() != '%') return std::string(path);
  size_t close = path.find('%', 1);
  // The name is the text between the first two "%"; with no closing "%" the whole rest becomes the
  // name, used only for the message.
  std::string name(path.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  std::string message;
  if (close == std::string_view::npos || !valid_variable_name(name))
    message = "variabila de mediu incorecta la mapare: %" + name + "%";
  else if (env_value(name).empty())
    message = "variabila de mediu: " + name + " nu este definita !";
  if (message.empty()) return join_mapped(env_value(name), path.substr(close + 1));
  // Unless soft, this never returns; the message is sent lower-case, and only the soft form gives
  // it a capital.
  if (!soft) H_END(kEndConfig, message);
  if (error) *error = capital_first(message);
  return "";
}

std::string H_TRPATH(std::string_view path, std::string_view target) {
  std::string t = upper(target);
  // The target is compared in upper case, so "w" and "l" are accepted too.
  if (t != "W" && t != "L") H_END(kEndSequence, "h_TrPath() -targetOS -parametru eronat !");
  std::string out(path);
  for (char& c : out)
    if (c == '\\' || c == '/') c = t == "W" ? '\\' : '/';
  return out;
}

// Maps in the hard form, so an undefined variable ends the program here.
std::string H_OSPATH(std::string_view path) { return H_TRPATH(H_MAPPATH(path), "L"); }

std::string H_STPATH(std::string_view path) {
  std::string full = H_TRUEPATH(path);
  std::string best_folder;
  char best_drive = 0;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    std::string folder = mapping_folder(env_value(std::string(1, drive)));
    // The longest matching folder wins; for two mappings of equal length the earlier letter is
    // kept, since the test is a strict >.
    if (leads(folder, full) && folder.size() > best_folder.size()) {
      best_folder = folder;
      best_drive = drive;
    }
  }
  if (best_drive) {
    // With D=/srv/date, "/srv/date/f" becomes "D:/f" (then "D:\f" when H_STOS does not name
    // Linux); a mapping of "/" keeps the whole path after the letter, as in "C:/srv/a".
    std::string rest = full.substr(best_folder == "/" ? 0 : best_folder.size());
    full = std::string(1, best_drive) + ":" + rest;
  }
  return H_TRPATH(full, upper(H_STOS()).find("LINUX") != std::string::npos ? "L" : "W");
}

std::string H_DELTODIGIT(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) return std::string(text.substr(i));
  return "";
}

NamePairs default_name_pairs(std::string_view fiscal_code, xb::Date period, std::string_view station) {
  std::string year, month;
  if (!period.empty()) {
    // dtos gives YYYYMMDD, so the year is the first four characters and the month the next two.
    std::string ymd = period.dtos();
    year = ymd.substr(0, 4);
    month = ymd.substr(4, 2);
  }
  std::string st(station);
  while (!st.empty() && st.back() == ' ') st.pop_back();
  // "aaaa" comes before "aa" so that a four-letter year placeholder is not eaten as two two-letter
  // ones.
  return {{"cif", H_DELTODIGIT(fiscal_code)},
          {"aaaa", year},
          {"aa", year.empty() ? "" : year.substr(2)},
          {"ll", month},
          {"ss", st}};
}

std::string H_TRSFFNAME(std::string_view name, const NamePairs& pairs) {
  std::string out(name);
  // Pairs are applied in order, each to the result of the pairs before it.
  for (const auto& [from, to] : pairs) out = replace_all(out, from, to);
  return out;
}

}  // namespace vd
