// Printing a text file (H_PRINTTEXT) or a text held in memory
// (H_PRINTMEMO) into a begun print job: page headers, titles on the first
// page, the page-number footer and the job's page limits.  A file is read
// 50 lines at a time by offset, never whole; a line longer than the width
// goes on as many lines as it needs, so nothing is lost.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "output/print/print.h"
#include "output/view/viewer.h"
#include "platform/xbase/text.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

constexpr int kBatch = 50;

// Gives the next line to print; false at the end.
using NextLine = std::function<bool(std::string&)>;

using xb::text::rtrim;

bool header_or_titles(const xb::Value& job, bool first_page) {
  const xb::Value& h = job_slot(job, PJ_HEADER).deref();
  const bool header = (h.is_string() && !h.str().empty()) || (h.is_array() && !h.arr().empty());
  const xb::Value& t = job_slot(job, PJ_TITLES).deref();
  return header || (first_page && !t.is_nil() && !(t.is_array() && t.arr().empty()));
}

class TextPrinter {
 public:
  // width: the text's line length, which centres the footer when the job
  // has no width of its own.
  TextPrinter(const xb::Value& job, bool no_footer, int width) : job_(job), no_footer_(no_footer), width_(width) {}

  // Prints every line; false when Esc or the last page stopped it.
  bool run(const NextLine& next) {
    try {
      std::string line;
      bool have = next(line);
      if (!have) return true;
      new_page();
      while (have) {
        if (escape()) return false;
        page_action();
        put(line);
        have = next(line);
        const int bottom = job_int(job_, PJ_PAGELEN) - job_int(job_, PJ_BOTTOMLINES);
        if (!have || (job_int(job_, PJ_PAGELEN) > 0 && PROW() + 1 >= bottom)) {
          footer(!have);
          if (have) new_page();
        }
      }
      return true;
    } catch (const xb::BreakSignal&) {
      return false;  // the last page was passed, or the engine gave up
    }
  }

 private:
  void new_page() {
    const xb::Value& h = job_slot(job_, PJ_HEADER).deref();
    const bool header = (h.is_string() && !h.str().empty()) || (h.is_array() && !h.arr().empty());
    H_NEWPG(job_, std::nullopt, pages_ == 0, header ? xb::Value() : xb::Value(false));
    ++pages_;
    fresh_ = !header_or_titles(job_, pages_ == 1);
  }

  void put(const std::string& line) {
    const int offset = H_PGOFFSET(job_);
    const int top = job_int(job_, PJ_TOPROW);
    print_at(fresh_ ? std::max(top, PROW()) : PROW() + 1, offset);
    fresh_ = false;
    H_PDEVOUT(xb::Value(rtrim(line)));
  }

  // "- n. -" centred on the page's last printed row, unless the text is
  // one page, the bottom margin is too small or the caller refuses it.
  void footer(bool last) {
    const int bottom = job_int(job_, PJ_BOTTOMLINES);
    const bool one_page = last && pages_ <= 1;
    if (one_page || bottom < 3 || no_footer_ || job_int(job_, PJ_PAGELEN) <= 0) return;
    const int width = job_int(job_, PJ_WIDTH) > 0 ? job_int(job_, PJ_WIDTH) : width_;
    const std::string text = "- " + std::to_string(job_int(job_, PJ_PAGE)) + ". -";
    const int indent = std::max(0, (width - static_cast<int>(text.size())) / 2);
    print_at(job_int(job_, PJ_PAGELEN) - bottom + 1, H_PGOFFSET(job_) + indent);
    H_PDEVOUT(xb::Value(text));
    // The next page's start gives the line feed of a page that follows.
    if (last) print_at(PROW() + 1, 0);
  }

  bool escape() {
    if (HB_INKEY(std::nullopt) != 27) return false;
    print_at(PROW() + 2, 0);
    H_PDEVOUT(xb::Value("Listare intrerupta !"));
    H_MESWAR("Listare intrerupta !", 1);
    return true;
  }

  void page_action() {
    const xb::Value& action = job_slot(job_, PJ_PAGEACT).deref();
    if (!action.is_block()) return;
    std::vector<xb::Value> args = {job_};
    xb::Runtime::current().call(action, std::span<xb::Value>(args));
  }

  xb::Value job_;
  bool no_footer_;
  int width_;
  int pages_ = 0;
  bool fresh_ = true;
};

int width_of(const xb::Value& w) {
  const xb::Value& v = w.deref();
  return v.is_number() && v.n() >= 1 && v.n() <= 2048 ? static_cast<int>(v.n()) : 254;
}

// The source's prefix ("FILE:" or "HANDLE:", any case) and the rest.
bool split_source(const std::string& s, const std::string& prefix, std::string& rest) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  rest = s.substr(prefix.size());
  return true;
}

// The lines of an open file, read a batch of 50 at a time by offset.
NextLine file_lines(int fd, int width, const std::string& name) {
  struct Reader {
    TextLines lines;
    int64_t off = 0;
    std::vector<std::string> batch;
    size_t at = 0;
    bool ended = false;
    std::string name;
  };
  auto r = std::make_shared<Reader>(Reader{TextLines(fd, width, true), 0, {}, 0, false, name});
  return [r](std::string& out) {
    if (r->at >= r->batch.size()) {
      if (r->ended) return false;
      r->batch.clear();
      r->at = 0;
      std::string text;
      int64_t next = 0;
      while (static_cast<int>(r->batch.size()) < kBatch && r->lines.next(r->off, text, next)) {
        r->batch.push_back(text);
        r->off = next;
      }
      struct stat st {};
      if (static_cast<int>(r->batch.size()) < kBatch) {
        r->ended = true;
        if (::fstat(r->lines.fd(), &st) != 0 || r->off < st.st_size) r->batch.push_back("Eroare citire fisier: " + r->name);
      }
      if (r->batch.empty()) return false;
    }
    out = r->batch[r->at++];
    return true;
  };
}

}  // namespace

bool H_PRINTTEXT(const xb::Value& job, const xb::Value& source, int tab, bool no_footer, const xb::Value& width) {
  (void)tab;  // tabs print as one blank, as the viewer shows them
  const xb::Value& s = source.deref();
  std::string rest;
  if (!s.is_string()) {
    H_MESERR("Eroare parametru h_PrintText(): nu s-a transmis un nume de fisier !");
    return false;
  }
  if (split_source(s.str(), "HANDLE:", rest)) {
    const int fd = std::atoi(rest.c_str());
    if (fd <= 0) {
      H_MESERR("Eroare numar handle !");
      return false;
    }
    const off_t pos = ::lseek(fd, 0, SEEK_CUR);
    const bool ok = TextPrinter(job, no_footer, width_of(width)).run(file_lines(fd, width_of(width), rest));
    if (pos >= 0) ::lseek(fd, pos, SEEK_SET);
    return ok;
  }
  if (!split_source(s.str(), "FILE:", rest)) {
    H_MESERR("Eroare parametru h_PrintText(): nu s-a transmis un nume de fisier !");
    return false;
  }
  if (::access(rest.c_str(), F_OK) != 0) {
    H_MESERR("Fisier inexistent: " + rest + " !");
    return false;
  }
  const int fd = ::open(rest.c_str(), O_RDONLY);
  if (fd < 0) {
    H_MESERR("Eroare deschidere fisier: " + rest);
    return false;
  }
  const bool ok = TextPrinter(job, no_footer, width_of(width)).run(file_lines(fd, width_of(width), rest));
  ::close(fd);
  return ok;
}

// Soft line ends become hard ones, tabs become tab-width blanks, and each
// line is word-wrapped at the width; trailing empty lines are dropped.
std::vector<std::string> memo_print_lines(const std::string& text, int tab, int width) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    while (static_cast<int>(cur.size()) > width) {
      size_t cut = cur.rfind(' ', static_cast<size_t>(width));
      if (cut == std::string::npos || cut == 0) cut = static_cast<size_t>(width);
      out.push_back(rtrim(cur.substr(0, cut)));
      cur.erase(0, cur[cut] == ' ' ? cut + 1 : cut);
    }
    out.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool soft = static_cast<unsigned char>(c) == 0x8D && i + 1 < text.size() && text[i + 1] == '\n';
    if (soft || c == '\r' || c == '\n') {
      if ((soft || c == '\r') && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
    } else if (c == '\t') {
      cur.append(static_cast<size_t>(std::max(tab, 0)), ' ');
    } else {
      cur += c;
    }
  }
  flush();
  while (!out.empty() && rtrim(out.back()).empty()) out.pop_back();
  return out;
}

bool H_PRINTMEMO(const xb::Value& job, const std::string& text, int tab, bool no_footer, const xb::Value& width) {
  auto lines = std::make_shared<std::vector<std::string>>(memo_print_lines(text, tab, width_of(width)));
  auto at = std::make_shared<size_t>(0);
  return TextPrinter(job, no_footer, width_of(width)).run([lines, at](std::string& out) {
    if (*at >= lines->size()) return false;
    out = (*lines)[(*at)++];
    return true;
  });
}

}  // namespace vd
