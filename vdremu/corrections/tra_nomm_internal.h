// TRA_NOMM's pieces: the recode itself and the checks before it, shared by
// the form and the script function.
#pragma once

#include <memory>
#include <string>

#include "framework/data/netlib.h"

namespace vd::vdremu::tranomm {

// The tables a recode changes, opened exclusively for the scope; lotf and
// clie only where the database has them.
class Tables {
 public:
  Tables();
  ~Tables();
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  bool ok() const { return ok_; }
  // The stock cards use the keyed layout (their key holds the article).
  bool keyed_cards() const;

 private:
  std::unique_ptr<AliasGuard> guard_;
  bool ok_ = false;
};

// The refusal of the pair, "" when it may be recoded.
std::string refusal(const std::string& old_code, const std::string& new_code);

// Whether the article of that code exists.
bool exists(const std::string& code);

// The recode under the roll-back journal and the log entry; the tables
// open.  false with the reason in *why.
bool recode(const std::string& old_code, const std::string& new_code, std::string* why);

}  // namespace vd::vdremu::tranomm
