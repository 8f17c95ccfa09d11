// X_UPDATE up to the run: the source, the refusals, the package fetched and
// read, the versions, and the questions.
#include <stdlib.h>

#include <filesystem>

#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/paths/paths.h"
#include "framework/session/access.h"
#include "framework/session/prompts.h"
#include "framework/session/xparam.h"
#include "platform/console/console.h"
#include "vdremu/update/update_internal.h"

namespace vd::vdremu {

// choose_source appends the package name straight to this, so the value must keep its trailing
// slash.
std::string default_update_source() { return "https://update.quelbsoft.ro/vdrem/"; }

std::string fetched_package_file(std::string_view package) {
  // With no dot in the name, rfind gives npos and the whole name becomes the stem.
  const std::string_view stem = package.substr(0, package.rfind('.'));
  return catalog_path(catalog_entry("tmp")) + std::string(stem) + "_" + station_file_code() + ".UPD";
}

// Only while this station's program starts can no run of its own be
// fetching: another station's copies carry another code.
void remove_dead_fetches() {
  // Only names ending in this station's own suffix, with at least one character before it, are
  // removed, so other stations' fetches survive. Errors go to ec rather than throwing, so a
  // missing temporary folder simply removes nothing.
  const std::string tail = "_" + station_file_code() + ".UPD";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(catalog_path(catalog_entry("tmp")), ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > tail.size() && name.ends_with(tail) && e.is_regular_file(ec))
      std::filesystem::remove(e.path(), ec);
  }
}

namespace upd {

namespace {

// Shows the message and returns false, so a check can end with "return stop(...)";
// refused_database negates it to report a refusal as true.
bool stop(const std::string& message) {
  prompt::error(message, 0);
  return false;
}

std::string shortened(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Where an alternative source puts the package; "" (after the message)
// when its folder names an undefined variable.
std::string alternative_link(const std::string& alt, const std::string& package) {
  // A slash is added only when the source lacks one. A mapped folder "/data/upd" gives
  // "/data/upd/VDREM8E.UPD".
  if (is_web_address(alt)) return alt + (alt.ends_with("/") ? "" : "/") + package;
  std::string error;
  const std::string folder = H_MAPPATH(alt, true, &error);
  // An empty link makes choose_source return false, which abandons the run.
  if (folder.empty()) {
    prompt::error(error.empty() ? "Catalog eronat " + alt : error, 0);
    return "";
  }
  return folder + (folder.ends_with("/") ? "" : "/") + package;
}

bool refused_database(Run& run) {
  // This runs before anything is fetched: the version X_VERDB returns here is what fetch_package
  // hands to read_package to pick the database's section.
  if (H_SETACCESMODE() == "R") return !stop("Baza de date este cu regim de Consultare!");
  if (catalog_entry("apl") == 0) return !stop("Nu se poate deschide fisierul aplicatii !");
  const std::string code = nl::var_text("H_APPLCODE");
  std::string error;
  run.db_version = X_VERDB(true, &error);
  // An unregistered application is told apart only by the error's ending; every other error is
  // reported as the table not opening.
  if (error.ends_with("nedefinita in Aplicatii!")) return !stop("Aplicatie neinregistrata in Aplicatii: " + code);
  if (!error.empty()) return !stop("Nu se poate deschide fisierul aplicatii !");
  return false;
}

// The site's rules on the source, before anything is fetched.
bool source_allowed(const Run& run) {
  if (is_plain_http(run.link) && !XPARAM_GDANU("UPDATE", "HTTP", "NU"))
    return stop("Sursa " + shortened(run.link, 50) + " nu este sigura (http). Folositi https://");
  return true;
}

bool fetch_package(Run& run) {
  run.file = fetched_package_file(run.package);
  std::string error;
  // An empty mode has no "u", so the package is copied or fetched as it is and never unpacked.
  const bool fetched = UP_DOWNL_UPACK(run.link, run.file, "", error);
  if (!fetched && !error.empty()) prompt::error(error, 0);
  std::error_code ec;
  // A failed fetch may have left an old file it could not erase: never read it.
  if (!fetched || !std::filesystem::is_regular_file(run.file, ec)) return stop("Nu s-a descarcat fisierul de update !");
  std::string bytes, text;
  // The bytes are read once, and the digest and the text both come from them, so the digest
  // confirmed is that of the script run. The copy is erased whether or not reading succeeded.
  const bool read = read_update_file(run.file, bytes) && decode_update_bytes(bytes, text);
  (void)H_SAFEERASE(run.file);
  if (!read) return stop("Fisierul de update este eronat/ nu este disponibil!");
  run.digest = sha256_hex(bytes);
  run.package_text = text;
  run.text = read_package(text, run.db_version);
  if (!run.text.ok()) return stop("Fisier update, structura eronata!");
  return true;
}

std::vector<std::string> padded_messages(const Run& run) {
  size_t width = 0;
  // Messages are padded to the longest one so the box's lines align: "" and "abc" give "   " and
  // "abc".
  for (const std::string& m : run.text.messages) width = std::max(width, m.size());
  std::vector<std::string> lines;
  for (std::string m : run.text.messages) lines.push_back(m.append(width - m.size(), ' '));
  return lines;
}

bool versions_allow(const Run& run) {
  const std::string& v = run.text.version;
  const int c = compare_versions(v, run.db_version);
  // A newer database gets a box with only Abandon. An equal version stops. No messages means the
  // package has no section for this database. A section without //#DO shows its messages and
  // stops.
  if (c < 0) {
    (void)prompt::option_box("", {"         " + run.title(), "", "Baza de date este la o versiune mai mare (" +
                                  run.db_version + ")", ""}, {" Abandon "});
    return false;
  }
  if (c == 0) return stop("Baza de date este deja la versiunea: " + v);
  if (run.text.messages.empty()) return stop("Nu se poate executa pe baza de date:" + run.db_version);
  if (!run.text.executable) {
    (void)prompt::option_box(shortened(run.title(), 60), padded_messages(run), {" Abandon "});
    return false;
  }
  return true;
}

bool digest_allowed(const Run& run) {
  const xb::Value pinned = XPARAM_V("UPDATE", "SHA256", xb::Value(""));
  // An empty or unset pin accepts any digest. The pin is trimmed and lowered because run.digest is
  // lower-case hex.
  const std::string want = nl::lower(nl::trim(pinned.is_string() ? pinned.str() : ""));
  if (want.empty() || want == run.digest) return true;
  return stop("Amprenta SHA-256 a pachetului difera de cea din parametri! Update abandonat.");
}

// Always asked: the messages, where the package came from and its digest.
bool confirmed(const Run& run) {
  std::vector<std::string> lines;
  for (const std::string& m : run.text.messages)
    if (!nl::trim(m).empty()) lines.push_back(m);
  lines.push_back("");
  lines.push_back("Sursa: " + shortened(run.link, 60));
  lines.push_back("SHA-256: " + run.digest);
  lines.push_back(" Executati ?");
  // The second button (NU) is the default; only an answer of 1 (DA) lets the update run.
  return prompt::option_box(shortened(run.title(), 60), lines, {" DA ", " NU "}, 2) == 1;
}

}  // namespace

bool choose_source(Run& run) {
  run.link = default_update_source() + run.package;
  const char* env = ::getenv("H_UPD_LINK");
  const std::string alt = nl::trim(env ? env : "");
  if (alt.empty()) return true;
  // The alternative line is cut to the console's columns minus 8, but never under 10; with no
  // console 80 is assumed, giving 72.
  const int cols = con::current_console() ? con::current_console()->screen().cols() : 80;
  const int choice = prompt::option_box(
      "", {"Alegeti sursa de unde se descarca update-ul:", "-pagina QUELB Soft (presupune legatura la internet)",
           "-sursa alternativa:", shortened(alt, static_cast<size_t>(std::max(cols - 8, 10)))},
      {" Pagina QUELB Soft ", " Sursa alternativa "});
  // 0 abandons the run; 1 keeps the default link; 2 replaces it with the alternative.
  if (choice == 0) return false;
  if (choice == 2) run.link = alternative_link(alt, run.package);
  return !run.link.empty();
}

bool prepare(Run& run) {
  // The refusals and the source rule come before the fetch. The version and digest checks need the
  // read package. Confirmation comes last, so nothing is asked about a package that would be
  // refused.
  if (refused_database(run) || !source_allowed(run) || !fetch_package(run)) return false;
  if (!versions_allow(run) || !digest_allowed(run)) return false;
  if (!X_ACCESTEST("U")) return false;
  return confirmed(run);
}

}  // namespace upd

bool X_UPDATE() {
  upd::Run run;
  const xb::Value* id = nl::var("H_APPLIDNT");
  std::string product, version;
  // The second and third elements hold product and version; when they are missing both stay empty.
  if (id && id->is_array() && id->arr().size() >= 3) {
    product = id->arr()[1].is_string() ? id->arr()[1].str() : "";
    version = id->arr()[2].is_string() ? id->arr()[2].str() : "";
  }
  run.product = reported_product(product);
  run.package = package_file_name(run.product, version);
  // The run starts only when a source was chosen and every check passed; X_UPDATE reports true
  // either way.
  if (upd::choose_source(run) && upd::prepare(run)) upd::execute(run);
  return true;
}

}  // namespace vd::vdremu
