// The record of an import judged as the forms judge what the clerk types:
// codes and numbers in their pictures, no control characters anywhere.
#include "goods/packages/pac.h"
#include "platform/xbase/cp852.h"
#include "reference/partners/part.h"

namespace vd::pac {

namespace {

bool control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The picture a field takes: its own, or the partner kind's the record names.
std::string picture_of(const FieldPicture& p) {
  if (std::string(p.picture) != kPartnerPicture) return p.picture;
  return PICT_PART(field_text("PART_TIP"));
}

}  // namespace

std::string in_picture(const std::string& text, const std::string& picture) {
  // "@<functions> <template>": the function "!" upper-cases every position.
  std::string tmpl = picture;
  bool all = false;
  if (!tmpl.empty() && tmpl[0] == '@') {
    const size_t blank = tmpl.find(' ');
    all = tmpl.substr(1, blank == std::string::npos ? std::string::npos : blank - 1).find('!') != std::string::npos;
    tmpl = blank == std::string::npos ? "" : tmpl.substr(blank + 1);
  }
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i)
    if (all || (i < tmpl.size() && tmpl[i] == '!'))
      out[i] = static_cast<char>(xb::cp852::to_upper(static_cast<unsigned char>(out[i])));
  return out;
}

void judge_record(const std::vector<std::string>& data_fields, const std::vector<FieldPicture>& pictures,
                  const std::string& word, const std::vector<const char*>& name_fields) {
  for (const FieldPicture& p : pictures) {
    const xb::Value v = PAC_READFLD(p.name);
    if (v.is_string()) PAC_WRITEFLD(p.name, xb::Value(in_picture(v.str(), picture_of(p))));
  }
  for (const std::string& name : data_fields) {
    const xb::Value v = PAC_READFLD(name);
    if (!v.is_string()) continue;
    for (char c : v.str())
      if (control(c))
        refuse(document_name(word, name_fields) + ", campul " + name + ": valoare incorecta (caracter de control) !");
  }
}

}  // namespace vd::pac
