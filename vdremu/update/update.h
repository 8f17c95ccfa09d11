// The update package: a database brought from one version to the next by
// a script the package carries.
//
// A package file is "HUPD:" followed by blocks to the end of the file; a
// block is a length of three decimal digits, each byte complemented, then
// that many bytes: the uncompressed length (8 bytes, little-endian) and a
// zlib stream.  The package text is the blocks' texts joined.
//
// The text is read as a state machine (read_package): the update's version,
// one section a database version ("//V ...") with the messages shown to a
// database at that version and "//#DO" when the update may run on it, and
// the script between "//Inceput script" and "//Sfarsit script".
//
// Safety of an update run (X_UPDATE): the special password, a confirmation
// that names the source and the package's SHA-256 every time, a digest the
// site may pin ([UPDATE] SHA256 of the parameters), and plain-HTTP sources
// only where [UPDATE] HTTP is "DA".  Outside programs (wget, unzip) get an
// argument vector, never a shell; archives with entries that would land
// outside the target folder are refused before unzip sees them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd::vdremu {

// --- The package file ---------------------------------------------------------
// false when the file cannot be opened, the magic is missing, a length
// field or a block is short (or does not inflate to its stated length), or
// closing fails.
bool X_UUP(const std::string& file, std::string& text);
// Its two halves: the file's bytes (false when it cannot be read or
// closed), and the text of package bytes, so that the digest shown and the
// text run come from the same bytes.
bool read_update_file(const std::string& file, std::string& bytes);
bool decode_update_bytes(const std::string& bytes, std::string& text);
// The package bytes of a text (the packer the demo and tests use).
std::string pack_update_text(std::string_view text);

// --- The package text ---------------------------------------------------------
struct PackageText {
  int state = 0;                      // where reading ended; 6 is a whole package
  std::string version;                // the update's version
  std::vector<std::string> messages;  // for the database's version, "" first
  bool executable = false;            // "//#DO" in the database's section
  std::string script;                 // lines joined with CR LF
  bool ok() const { return state == 6 && !version.empty() && !script.empty(); }
};
PackageText read_package(std::string_view text, std::string_view db_version);

// Part by part (runs of digits as numbers, other runs as texts): <0, 0, >0.
int compare_versions(std::string_view a, std::string_view b);

// "VDREM" + the version's third and fifth characters + ".UPD".
std::string package_file_name(std::string_view product, std::string_view version);
// Where a station fetches a package: the temporary folder is shared, so
// the copy carries the station's code ("VDREM8E_01.UPD"); a run killed
// between the fetch and the reading leaves a file only its own station
// takes for its own.
std::string fetched_package_file(std::string_view package);
// The packages this station's dead runs left in the temporary folder,
// removed at the program's start.
void remove_dead_fetches();
// The product as the update reports it ("VDREMAU" -> "VDREMA", "VPLAXU" -> "VPLAX").
std::string reported_product(std::string_view product);
// "U" + application + "_" + version without blanks and dots + "_" + station + ".TXT".
std::string log_file_name(std::string_view application, std::string_view version, std::string_view station);
// A log line as the message window shows it whole: pieces of at most width
// characters (one empty piece for an empty line).
std::vector<std::string> message_pieces(std::string_view line, size_t width);

// --- Fetching -------------------------------------------------------------------
// Copies a file or fetches an address (wget) into the target; with "u" in
// mode the file is a ZIP archive unpacked into the target folder (unzip)
// and erased.  error receives the message of a failure.
bool UP_DOWNL_UPACK(const std::string& source, const std::string& target, const std::string& mode,
                    std::string& error);
// Whether every entry of the ZIP archive stays inside the folder it is
// unpacked into (no absolute name, no "..", no backslash, no drive); false
// also when the archive cannot be read.  error names the first bad entry.
bool zip_entries_safe(const std::string& archive, std::string& error);
bool is_web_address(std::string_view source);   // "http://" or "https://"
bool is_plain_http(std::string_view source);    // "http://"

// The SHA-256 of a file in lower-case hex; "" when it cannot be read.
std::string file_sha256(const std::string& file);
std::string sha256_hex(std::string_view bytes);

// --- The update ---------------------------------------------------------------
// The interactive update.  Always true.
bool X_UPDATE();
// The maker's download folder (an address ending in "/").
std::string default_update_source();

}  // namespace vd::vdremu
