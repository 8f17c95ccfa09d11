// The menu items and keys of a document browse: each runs on the browse's
// current record and leaves the browse on the record the operation added,
// else on the current one again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace dbf {
class Table;
}

namespace vd {

class BrowseActions {
 public:
  // alias: the browse's table; browse: the browse window running now.
  BrowseActions(std::string alias, std::function<Window()> browse)
      : alias_(std::move(alias)), browse_(std::move(browse)) {}

  dbf::Table* table() const;
  uint32_t last_record() const;
  // The table selected and on the browse's current record; false on an
  // empty browse.
  bool on_current() const;
  // The browse on the record added after `before` (the last record then),
  // else on its current record again.
  void refresh(uint32_t before) const;
  // A function of another module, by name, on the current record; needs_row:
  // nothing on an empty browse.  An absent function says so.
  void run_named(const std::string& function, const std::vector<xb::Value>& args, bool needs_row) const;
  xb::Value named_item(const std::string& function, std::vector<xb::Value> args, bool needs_row) const;
  // A general command on the current record.
  xb::Value command_item(const std::string& code) const;

 private:
  std::string alias_;
  std::function<Window()> browse_;
};

// A pull-down line that only beeps (a separator between items).
xb::Value beep_item(const std::string& text);
// A separator of box lines `width` wide with `middle` centred in it.
std::string menu_rule(size_t width, const std::string& middle);

}  // namespace vd
