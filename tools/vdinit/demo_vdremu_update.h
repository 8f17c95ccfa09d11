// The demo's update package, for the tests that run it.
#pragma once

#include <string>

namespace vdinit {

// The package text: from the demo's version to the next, its script adds
// the utility command "UUVERS" that shows the database's version.
std::string demo_update_text(const std::string& from_version);
// The package file's bytes of a text ("HUPD:" and blocks of stored zlib
// streams: the demo needs no compression, only the format).
std::string demo_update_package(const std::string& text);
// "V 8.E0.4" -> "V 8.E0.5".
std::string next_version(const std::string& version);

}  // namespace vdinit
