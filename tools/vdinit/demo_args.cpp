// The command line of vdinit.
#include <cstdlib>

#include "tools/vdinit/demo_db.h"

namespace vdinit {

namespace {

// "YYYYMM" as the first day of that month.
bool parse_month(const std::string& text, xb::Date* out) {
  if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = xb::Date::from_ymd(std::atoi(text.substr(0, 4).c_str()), std::atoi(text.substr(4).c_str()), 1);
  return !out->empty();
}

// Options that take a value; false when it is missing or wrong.
bool take_value(const std::string& opt, const std::string& value, Options* o) {
  if (opt == "--omit") o->omit.push_back(value);
  else if (opt == "--db-version") o->db_version = value;
  else if (opt == "--month") return parse_month(value, &o->working_month);
  else return false;
  return true;
}

bool take_flag(const std::string& opt, Options* o) {
  if (opt == "--empty-month") o->working_month = xb::Date{};
  else if (opt == "--read-only-state") o->read_only_state = true;
  else if (opt == "--pending-journal") o->pending_journal = true;
  else if (opt == "--force") o->force = true;
  else if (opt == "--simple-cards") o->simple_cards = true;
  else return false;
  return true;
}

}  // namespace

std::string usage() {
  return "usage: vdinit DIR [options]\n"
         "  Creates the data directory DIR with the catalogue FILES.DBF, every framework\n"
         "  table with its indexes and memo files, and a small demo company.\n"
         "options:\n"
         "  --month YYYYMM       working month (default: the current one)\n"
         "  --empty-month        no working month in the state record\n"
         "  --db-version TEXT    database version of application M (default \"V 8.E0.4\")\n"
         "  --omit ALIAS         leave a catalogue entry out (comp, apl, lst, tmp, hlog ...)\n"
         "  --read-only-state    make the state table read-only (consultation stations)\n"
         "  --pending-journal    leave the journal of an interrupted update behind\n"
         "  --force              rebuild a directory that already holds FILES.DBF\n"
         "  --simple-cards       stock cards in the simple layout (per lot or price, no periods)\n";
}

bool parse_args(const std::vector<std::string>& args, std::string* dir, Options* options,
                std::string* message) {
  dir->clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--omit" || a == "--db-version" || a == "--month") {
      if (i + 1 < args.size() && take_value(a, args[i + 1], options)) {
        ++i;
        continue;
      }
      *message = "vdinit: " + a + " needs a valid value\n" + usage();
      return false;
    }
    if (take_flag(a, options)) continue;
    if (a.starts_with("-") || !dir->empty()) {
      *message = "vdinit: unexpected argument " + a + "\n" + usage();
      return false;
    }
    *dir = a;
  }
  if (dir->empty()) *message = usage();
  return !dir->empty();
}

}  // namespace vdinit
