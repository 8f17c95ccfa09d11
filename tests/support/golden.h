// Golden files of listings and the fixed clock their headers print: a
// test compares what it printed with the file kept beside it, and
// VDREM_UPDATE_GOLDEN=1 writes the text printed as the new golden file.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/source_dir.h"

namespace vd::test {

// A local time, as the program's clock would give it.
inline std::chrono::system_clock::time_point local_time(int year, int month, int day, int hour, int minute,
                                                        int second) {
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
  tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Control bytes made visible, so a failing comparison reads well.
inline std::string visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n\n";
    else if (c == '\f') out += "<FF>";
    else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The listing files (".LST") a run wrote in a folder: name to text.
inline std::map<std::string, std::string> listings_in(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".LST") out[e.path().filename().string()] = slurp(e.path().string());
  return out;
}

inline void remove_listings(const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
}

// The golden file tests/<area>/golden/<name> ("" when there is none).
inline std::string golden_in(const std::string& area, const std::string& name, const std::string& actual) {
  const std::string path = std::string(source_dir()) + "/tests/" + area + "/golden/" + name;
  if (std::getenv("VDREM_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << actual;
  }
  return slurp(path);
}

}  // namespace vd::test
