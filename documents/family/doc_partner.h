// The partner a document header's field accepted, looked up again at the
// save under the table lock: another station may have deleted it since
// the field was left, and a document stored under a partner that is gone
// is one no card, balance or check can follow.
#pragma once

#include <string>

namespace dbf {
class Table;
}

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

// The partner an edit stores, judged under the record's lock (`record`
// stands on it): only one the edit changed is looked up again.  A partner
// the record already names was accepted when the document was written;
// its deletion since is a matter for the documents' checks, which name
// it, and must not keep an old document from being corrected.
// `kind_field` and `code_field` name the record's own fields.
std::string edited_partner_refusal(const PartnerField& f, dbf::Table* record, const char* kind_field,
                                   const char* code_field);

}  // namespace vd::docsave
