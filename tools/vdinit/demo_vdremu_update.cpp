// The demo: an update package in UPDATE/ beside the tables and the utility
// command that runs the update.  The package brings the demo from its
// version to the next; its script adds the utility command "UUVERS", so the
// update shows in the " Utilitare " bar.
#include "tools/vdinit/demo_vdremu_update.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "framework/data/schema.h"
#include "platform/xbase/file_rights.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

constexpr const char* kUpdateCommand = "// Actualizarea bazei de date dintr-un pachet update\r\nX_UPDATE()\r\n";

// Stored deflate blocks need no compression library; the reader inflates
// them like any other.
constexpr size_t kChunk = 900;

uint32_t adler32(std::string_view s) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : s) a = (a + c) % 65521, b = (b + a) % 65521;
  return b << 16 | a;
}

std::string stored_zlib(std::string_view s) {
  std::string z = {'\x78', '\x01', '\x01'};
  z += static_cast<char>(s.size() & 0xFF), z += static_cast<char>(s.size() >> 8);
  z += static_cast<char>(~s.size() & 0xFF), z += static_cast<char>((~s.size() >> 8) & 0xFF);
  z += s;
  const uint32_t ad = adler32(s);
  for (int shift = 24; shift >= 0; shift -= 8) z += static_cast<char>(ad >> shift & 0xFF);
  return z;
}

// The notes' next number, which the programs ask before they write a note
// of their own (an update's log).
constexpr const char* kNextNote =
    "// Numarul urmator al notelor\r\n"
    "V1 := SELECT()\r\n"
    "DBSELECTAREA(\"j_\")\r\n"
    "DBSETORDER(1)\r\n"
    "DBGOBOTTOM()\r\n"
    "J_02A := STRZERO(VAL(SJ_02A) + 1, 6)\r\n"
    "DBSELECTAREA(V1)\r\n";

dbf::Status fill(const std::string& dir, const Options& o) {
  const std::string file = dir + "UPDATE/VDREM8E.UPD";
  if (!xb::rights::make_folders(dir + "UPDATE")) return dbf::Status::IoError("cannot create " + dir + "UPDATE", errno);
  std::ofstream out = xb::rights::new_stream(file);
  out << demo_update_package(demo_update_text(o.db_version));
  out.close();
  if (!out) return dbf::Status::IoError("cannot write " + file, errno);
  return add_records(dir, vd::schema::gcmd(),
                     {general_command("UUUPD", "Update baza de date", kUpdateCommand, "M",
                                      "Aduce baza de date la versiunea urmatoare"),
                      general_command("J_INCR", "Numarul urmator al notelor", kNextNote, "",
                                      "Lasa in J_02A numarul notei urmatoare")});
}

}  // namespace

std::string next_version(const std::string& version) {
  const size_t dot = version.rfind('.');
  if (dot == std::string::npos) return version;
  return version.substr(0, dot + 1) + std::to_string(std::stoi("0" + version.substr(dot + 1)) + 1);
}

std::string demo_update_text(const std::string& from_version) {
  const std::string to = next_version(from_version);
  return "//Inceput update:" + to + "\r\n"
         "//" + from_version + "\r\n"
         "//  Se adauga utilitarul \"Versiunea bazei de date\" (UUVERS).\r\n"
         "//#DO\r\n"
         "//Inceput script\r\n"
         "H_USEALIAS(\"gcmd\")\r\n"
         "H_ADDREC(); FIELDPUT(FIELDPOS(\"COD\"), \"UUVERS\"); FIELDPUT(FIELDPOS(\"APLIC\"), \"M\")\r\n"
         "FIELDPUT(FIELDPOS(\"NUME\"), \"Versiunea bazei de date\"); FIELDPUT(FIELDPOS(\"DESCH\"), .T.)\r\n"
         "FIELDPUT(FIELDPOS(\"CMD\"), 'H_MESWAR(\"Baza de date este la versiunea \" + X_VERDB(.T.), 0)')\r\n"
         "H_UNLOCK(); H_CLOSEALIAS(\"gcmd\")\r\n"
         "PUTMSG(\"S-a adaugat utilitarul UUVERS\")\r\n"
         "//Sfarsit script\r\n"
         "//Sfarsit update:" + to + "\r\n";
}

std::string demo_update_package(const std::string& text) {
  std::string out = "HUPD:";
  for (size_t at = 0; at < text.size(); at += kChunk) {
    const std::string part = text.substr(at, kChunk);
    const std::string z = stored_zlib(part);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03zu", z.size() + 8);
    for (int i = 0; i < 3; ++i) out += static_cast<char>(~static_cast<unsigned char>(digits[i]));
    for (int i = 0; i < 8; ++i) out += static_cast<char>((part.size() >> (8 * i)) & 0xFF);
    out += z;
  }
  return out;
}

DemoPart vdremu_update_demo() { return {.tables = {}, .fill = fill}; }

}  // namespace vdinit
