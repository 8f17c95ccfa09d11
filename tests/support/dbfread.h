// What an independent reader (python3-dbfread, a Debian package) sees in a
// table: its live records as raw bytes (every field as stored, the deleted
// flag left out), read the way that reader reads - up to the end marker or
// the end of the file, whatever the header's count says.
#pragma once

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vdtest {

// nullopt when no Python with dbfread is found or the reader fails;
// scratch is a folder of the test's own (ending in "/").
inline std::optional<std::vector<std::string>> dbfread_live_records(const std::string& dbf,
                                                                    const std::string& scratch) {
  static const char* kReader =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], raw=True, ignore_missing_memofile=True)\n"
      "for r in t: print(b''.join(r.values()).hex())\n";
  std::ofstream(scratch + "dbfread_live.py") << kReader;
  const std::string out = scratch + "dbfread_live.txt";
  const std::string cmd = "/usr/bin/python3 " + scratch + "dbfread_live.py '" + dbf + "' > '" + out + "' 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  std::ifstream in(out);
  std::vector<std::string> records;
  for (std::string hex; std::getline(in, hex);) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    records.push_back(bytes);
  }
  return records;
}

}  // namespace vdtest
