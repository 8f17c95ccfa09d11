// The columns of a form: contents as compiled blocks, pictures, and the
// headings drawn as a box.
#include <algorithm>
#include <cctype>

#include "output/repo/repo_internal.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"

namespace vd::repo {

using xb::Value;

namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find(';', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));
  while (!lines.empty() && xb::text::trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

// Box-drawing characters of the console's code page.
constexpr char kVertical = '\xB3', kHorizontal = '\xC4';
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kTopJoin = '\xC2';
constexpr char kBottomLeft = '\xC0', kBottomRight = '\xD9', kBottomJoin = '\xC1';

bool rule_line(const std::string& line) {
  const std::string t = xb::text::trim(line);
  return !t.empty() && (t.find_first_not_of('-') == std::string::npos || t.find_first_not_of('=') == std::string::npos);
}

// The user drew the rules already: first and last heading lines of dashes.
bool ruled(const std::vector<std::vector<std::string>>& headings) {
  if (headings.size() < 2 || headings[1].size() < 2) return false;
  for (size_t c = 1; c < headings.size(); ++c)
    if (!rule_line(headings[c].front()) || !rule_line(headings[c].back())) return false;
  return true;
}

std::string rule(int width, bool first, bool last, bool top) {
  const char end = first ? (top ? kTopLeft : kBottomLeft)
                         : last ? (top ? kTopRight : kBottomRight) : (top ? kTopJoin : kBottomJoin);
  return std::string(static_cast<size_t>(width), kHorizontal) + end;
}

}  // namespace

Value expression_block(const std::string& text) {
  xb::Runtime& rt = xb::Runtime::current();
  if (xb::text::trim(text).empty() || rt.check(text)) return Value();
  xb::CompiledPtr code = rt.compile(text);
  return native_block([code](xb::Runtime& r, std::span<Value>) { return r.run(*code); }, "{|| " + text + "}");
}

std::string variables_function(const std::string& alias) {
  const std::string a = xb::text::lower_ascii(xb::text::trim(alias));
  if (a == "fac" || a == "facr") return "XF_VARIABILE";
  if (a == "tran" || a == "lotm") return "XR_VARIABILE";
  if (a == "inc") return "XI_VARIABILE";
  return "";
}

std::optional<std::string> without_call(const std::string& contents, const std::string& fn) {
  if (fn.empty()) return std::nullopt;
  const std::string want = fn + "(),";
  size_t i = 0;
  for (char w : want) {
    while (i < contents.size() && contents[i] == ' ') ++i;
    if (i >= contents.size() || std::toupper(static_cast<unsigned char>(contents[i])) != w) return std::nullopt;
    ++i;
  }
  return contents.substr(i);
}

std::string column_picture(int width, int decimals, bool total) {
  const char digit = total ? '9' : '#';
  const size_t w = static_cast<size_t>(std::max(width, 0));
  if (decimals <= 0 || decimals + 1 >= width) return std::string(w, digit);
  return std::string(w - static_cast<size_t>(decimals) - 1, digit) + "." +
         std::string(static_cast<size_t>(decimals), digit);
}

FormColumn form_column(const frm::Column& c, const std::string& variables_fn) {
  FormColumn out;
  out.heading = split_lines(c.heading);
  out.width = c.width;
  for (const std::string& l : out.heading) out.width = std::max(out.width, static_cast<int>(l.size()));
  for (std::string& l : out.heading) l = xb::text::padr(l, static_cast<size_t>(out.width));
  std::string contents = c.contents;
  if (std::optional<std::string> rest = without_call(contents, variables_fn)) {
    contents = *rest;
    out.uses_variables = true;
  }
  out.value = xb::text::trim(contents).empty() ? Value("") : expression_block(contents);
  out.picture = column_picture(out.width, c.decimals, c.total);
  out.total = c.total;
  return out;
}

void box_headings(std::vector<std::vector<std::string>>& headings, std::vector<int>& widths) {
  size_t lines = 1;
  for (const auto& h : headings) lines = std::max(lines, h.size());
  for (size_t c = 0; c < headings.size(); ++c)
    headings[c].resize(lines, std::string(static_cast<size_t>(widths[c]), ' '));
  const bool keep_rules = ruled(headings);
  for (size_t c = 0; c < headings.size(); ++c) {
    std::vector<std::string>& h = headings[c];
    if (!keep_rules) {
      h.insert(h.begin(), std::string());
      h.push_back(std::string());
    }
    const bool first = c == 0, last = c + 1 == headings.size();
    for (size_t l = 1; l + 1 < h.size(); ++l) h[l] += kVertical;
    h.front() = rule(widths[c], first, last, true);
    h.back() = rule(widths[c], first, last, false);
    widths[c] += 1;
  }
}

}  // namespace vd::repo
