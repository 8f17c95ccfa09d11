// Reading and writing the parts of a sub-memo.
#include "framework/data/submemo.h"

#include <cstdio>
#include <vector>

#include "framework/session/hend.h"

namespace vd {

namespace {

constexpr std::string_view kMagic = "HSUBMEMO\r\n";
constexpr std::string_view kCheck = "    0";
constexpr std::string_view kOldName = "PgDescr:";
// kHeader is the length of kMagic; kLine is one index line: 8 name, 5 start, 5 check, CR LF.
constexpr size_t kHeader = 10, kLine = 20, kNameLen = 8, kOldSize = 40;

struct Part {
  std::string name;   // 8 characters
  std::string check;  // 5 characters, as stored
  std::string text;
};

[[noreturn]] void broken() { H_END(kEndConfig, "Submemo distrus"); }

std::string name8(std::string_view name) {
  std::string out(name.substr(0, kNameLen));
  out.resize(kNameLen, ' ');
  return out;
}

// A right-aligned 5-character number; 0 when the field is not one.
size_t field_number(std::string_view f) {
  // Leading blanks are skipped; any other non-digit, including a trailing blank, gives 0, and so
  // does an all-blank field. "  123" gives 123.
  size_t v = 0;
  bool digits = false;
  for (char c : f) {
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<size_t>(c - '0');
    digits = true;
  }
  return v;
}

std::vector<Part> parse_old_form(std::string_view memo) {
  // The text is whatever follows the 8-character name up to the first CR or LF; the part gets
  // kCheck, so reading it never fails the check.
  std::string_view text = memo.substr(kNameLen);
  text = text.substr(0, text.find_first_of("\r\n"));
  return {Part{std::string(kOldName), std::string(kCheck), std::string(text)}};
}

// Index line k: name, start and check; ends the program when malformed.
// The check field is verified when the part is read; rewriting keeps it.
Part index_line(std::string_view memo, size_t k, size_t& start) {
  // Inside the line: name at 0-7, start at 8-12, check at 13-17, CR LF at 18-19.
  std::string_view line = memo.substr(kHeader + kLine * k, kLine);
  start = field_number(line.substr(8, 5));
  Part p{std::string(line.substr(0, 8)), std::string(line.substr(13, 5)), ""};
  if (line.substr(18, 2) != "\r\n") broken();
  return p;
}

std::vector<Part> parse(std::string_view memo) {
  if (memo.empty()) return {};
  if (memo.size() == kOldSize && memo.substr(0, kNameLen) == kOldName) return parse_old_form(memo);
  if (memo.substr(0, kHeader) != kMagic) broken();
  if (memo.size() == kHeader) return {};
  if (memo.size() < kHeader + kLine) broken();
  // The first part's start sets the index size: n lines put the texts at 1-based 11 + 20n, so
  // first = 51 gives (51 - 11) / 20 = 2 parts.
  size_t first = field_number(memo.substr(kHeader + 8, 5));
  if (first < kHeader + kLine + 1 || (first - kHeader - 1) % kLine != 0 || first - 1 > memo.size())
    broken();
  size_t count = (first - kHeader - 1) / kLine;
  std::vector<Part> parts(count);
  // The extra entry, size + 1, acts as the start after the last part, so the last text runs to the
  // memo's end.
  std::vector<size_t> starts(count + 1, memo.size() + 1);
  for (size_t k = 0; k < count; ++k) parts[k] = index_line(memo, k, starts[k]);
  for (size_t k = 0; k < count; ++k) {
    // Starts must not fall before the texts and must not decrease; equal starts give an empty
    // part.
    if (starts[k] < first || starts[k] > starts[k + 1]) broken();
    // Starts are 1-based, hence the - 1 in the offset.
    parts[k].text = std::string(memo.substr(starts[k] - 1, starts[k + 1] - starts[k]));
  }
  return parts;
}

// The memo for the parts; false when a start or the size passes the limit.
bool build(const std::vector<Part>& parts, std::string& out) {
  out.clear();
  if (parts.empty()) return true;
  std::string index(kMagic), texts;
  // The 1-based start of the first text: with two parts, 10 + 40 + 1 = 51.
  size_t pos = kHeader + kLine * parts.size() + 1;
  for (const Part& p : parts) {
    // Every start must fit the 5-character field, which %5zu fills right-aligned.
    if (pos > kSubmemoMax) return false;
    char start[8];
    std::snprintf(start, sizeof start, "%5zu", pos);
    index += p.name + start + p.check + "\r\n";
    texts += p.text;
    pos += p.text.size();
  }
  // pos - 1 is the length of the whole memo.
  if (pos - 1 > kSubmemoMax) return false;
  out = index + texts;
  return true;
}

}  // namespace

// Parses the whole memo on each call and returns the first part whose padded name matches exactly;
// only that part's check field is verified.
std::string H_GETSUBMEMO(std::string_view memo, std::string_view name) {
  std::string key = name8(name);
  for (Part& p : parse(memo)) {
    if (p.name != key) continue;
    if (p.check != kCheck) broken();
    return std::move(p.text);
  }
  return "";
}

bool H_PUTSUBMEMO(std::string& memo, std::string_view name, std::string_view text) {
  std::vector<Part> parts = parse(memo);
  std::string key = name8(name);
  size_t at = 0;
  while (at < parts.size() && parts[at].name != key) ++at;
  // Removing a part that is not there leaves the memo untouched.
  if (at == parts.size() && text.empty()) return true;
  // A new part goes last, so the other parts keep their order and names.
  if (at == parts.size()) parts.push_back(Part{key, std::string(kCheck), ""});
  // Removing the only part leaves no parts, which build turns into an empty memo.
  if (text.empty()) parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(at));
  else parts[at].text = std::string(text);
  std::string out;
  if (!build(parts, out)) return false;
  memo = std::move(out);
  return true;
}

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

Value fn_h_getsubmemo(Args& a) {
  // A NIL memo reads as empty.
  if (a[1].is_nil()) return Value("");
  return Value(H_GETSUBMEMO(a.str(1), a.str(2)));
}

Value fn_h_putsubmemo(Args& a) {
  std::string memo = a[1].is_nil() ? "" : a.str(1);
  bool ok = H_PUTSUBMEMO(memo, a.str(2), a.str(3, ""));
  // The by-reference memo is updated only on success, matching H_PUTSUBMEMO leaving it unchanged
  // on false.
  if (ok) a.set_ref(1, Value(memo));
  return Value(ok);
}

const xb::FunctionEntry kSubmemoFunctions[] = {
    {"H_GETSUBMEMO", fn_h_getsubmemo},
    {"H_PUTSUBMEMO", fn_h_putsubmemo},
};

}  // namespace

XB_REGISTRATION void register_submemo_functions(xb::Registry& r) { r.add(kSubmemoFunctions); }

}  // namespace vd
