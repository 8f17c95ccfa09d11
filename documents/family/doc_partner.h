// The partner a document header's field accepted, looked up again at the
// save under the table lock: another station may have deleted it since
// the field was left, and a document stored under a partner that is gone
// is one no card, balance or check can follow.
#pragma once

#include <string>

namespace vd::docsave {

struct PartnerField {
  std::string get;      // the form's get ("PARTCOD"), resumed on when refused
  std::string kind;     // the partner's kind letter, as the buffer holds it
  std::string code;     // its code, as the buffer holds it
  std::string missing;  // the field's own refusal ("Client INEXISTENT !")
};

// "" when the partner still exists, or when the code is blank: it names
// nobody who could be gone, and whether a blank passes is the field's
// to judge.  Else the field's refusal, and the form being read, when there
// is one, resumes on the field.  No message is shown: the save tells it
// once its locks are gone.
std::string partner_refusal(const PartnerField& f);

}  // namespace vd::docsave
