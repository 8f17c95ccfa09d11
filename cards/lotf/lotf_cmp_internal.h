// The pieces of the monthly average run shared by its files.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cards/lotf/lotf_cmp.h"
#include "platform/dbf/table.h"

namespace vd::lotfcmp {

// The cards in the table: their period and grouping flags as the window
// keeps them, and the first row's selection mark (position 64 of its key).
struct Cards {
  xb::Date start, end;
  std::string flags;
  char mark = ' ';
};

// A card's closing row as the issue lines look it up: whether it is
// priced by the monthly average, and its book price.
struct Closing {
  bool cmpl = false;
  double price = 0;
};
// By the first 63 characters of the row's key: card, date and row kind.
using Closings = std::unordered_map<std::string, Closing>;

// The card identity of positions 1-52 of CHEIE of an issue line: its
// lot's account and group, its own location, article, price and lot.
std::string card_key(const std::string& flags, const std::string& account, const std::string& location,
                     const std::string& group, const std::string& article, double price, const std::string& lot);

// A field of an open table by name, its index looked up once.
struct Column {
  int index = -1;
  int dec = 0;
  Column() = default;
  Column(dbf::Table& t, const char* name);
  xb::Value get(dbf::Table& t) const;
  std::string text(dbf::Table& t) const;
  double number(dbf::Table& t) const;
  xb::Date date(dbf::Table& t) const;
};

// Changes gathered and journaled a block at a time: the before-images of
// a whole block reach the disk with one sync, then the block is written;
// every table keeps its place.
class BlockWriter {
 public:
  using Fields = std::vector<std::pair<const Column*, double>>;
  BlockWriter(const CmplOptions& options, int phase) : options_(options), phase_(phase) {}
  // false when a write failed.
  bool stage(dbf::Table& t, const char* alias, uint32_t recno, Fields fields);
  bool flush();
  void progress(double done);

 private:
  struct Change {
    dbf::Table* table;
    const char* alias;
    uint32_t recno;
    Fields fields;
  };
  const CmplOptions& options_;
  int phase_;
  int percent_ = -1;
  double done_ = 0;
  std::vector<Change> pending_;
};

// Whether the number differs from the field's value at its decimals.
bool differs(const Column& c, dbf::Table& t, double v);

// Step one: the cards' issue rows and closing rows take the cards'
// averages; closings receives every closing row.  false: stopped (Esc or
// a failed write), the message given.
bool price_cards(dbf::Table& lotf, const CmplOptions& options, Closings* closings);
// Step two: the month's issue lines and documents.  false: stopped.
bool price_issues(const Cards& cards, const Closings& closings, const CmplOptions& options);

}  // namespace vd::lotfcmp
