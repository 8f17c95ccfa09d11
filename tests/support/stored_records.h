// A table's records read and changed straight from its files, past the
// program: what a case compares before and after, or sets up behind the
// program's back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/journal_gate.h"
#include "framework/data/schema.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"

namespace vdtest {

// Every record of a table as text, in physical order (the state a roll-back
// must give back); without the fields named in skip.
inline std::vector<std::string> dump(const std::string& dir, const vd::schema::TableLayout& l,
                                     const std::vector<std::string>& skip = {}) {
  std::vector<std::string> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    std::string row = t->deleted() ? "*" : " ";
    for (const auto& f : l.fields) {
      if (f.type == 'M' || std::find(skip.begin(), skip.end(), f.name) != skip.end()) continue;
      xb::Value v;
      (void)t->get(f.name, &v);
      row += "|" + (v.is_string()   ? v.str()
                    : v.is_number() ? std::to_string(v.n())
                    : v.is_date()   ? v.date().dtos()
                    : v.is_logical() ? std::string(v.logical() ? "T" : "F")
                                    : std::string("?"));
    }
    out.push_back(row);
  }
  (void)t->close();
  return out;
}

// Whether the current record is live and its key fields, trimmed, match.
inline bool live_with(dbf::Table& t, const std::map<std::string, std::string>& key) {
  if (t.deleted()) return false;
  for (const auto& [f, v] : key) {
    xb::Value k;
    (void)t.get(f, &k);
    if (!k.is_string() || xb::text::trim(k.str()) != v) return false;
  }
  return true;
}

// A field of the first live record whose trimmed key fields match.
inline xb::Value field(const std::string& dir, const vd::schema::TableLayout& l,
                       const std::map<std::string, std::string>& key, const char* name) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return {};
  xb::Value out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (live_with(*t, key)) {
      (void)t->get(name, &out);
      break;
    }
  }
  (void)t->close();
  return out;
}

// Changes fields of the records whose trimmed key fields match (no index
// key changes).
inline void change(const std::string& dir, const vd::schema::TableLayout& l,
                   const std::map<std::string, std::string>& key,
                   std::vector<std::pair<const char*, xb::Value>> fields) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + l.file, {true, false}, &t).ok());
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (!live_with(*t, key)) continue;
    for (auto& [f, v] : fields) ASSERT_TRUE(t->put(f, v).ok());
  }
  ASSERT_TRUE(t->close().ok());
}

// Another station's add: a record appended to the shared table with its
// indexes, under the table's lock, as a station appends one.
inline void append_as_another_station(const std::string& dir, const vd::schema::TableLayout& l,
                                      const std::vector<std::pair<const char*, xb::Value>>& fields) {
                                        vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + l.file, {false, false}, &t);
  for (const auto& ix : l.indexes)
    if (s.ok()) s = t->attach_index(dir + ix.file);
  if (s.ok()) s = t->lock_table();
  if (s.ok()) s = t->append_blank(false);
  for (const auto& [f, v] : fields)
    if (s.ok()) s = t->put(f, v);
  if (s.ok()) s = t->commit();
  if (s.ok()) s = t->unlock();
  if (t) (void)t->close();
  ASSERT_TRUE(s.ok()) << l.file << ": " << s.to_string();
}

// Another station's delete: the live records whose trimmed key fields
// match marked deleted, each under its record lock, and committed.
inline void delete_as_another_station(const std::string& dir, const vd::schema::TableLayout& l,
                                      const std::map<std::string, std::string>& key) {
                                        vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + l.file, {false, false}, &t);
  int deleted = 0;
  for (dbf::Status at = s.ok() ? t->go_top() : s; s.ok() && at.ok() && !t->eof(); at = t->skip(1)) {
    if (!live_with(*t, key)) continue;
    s = t->lock_record();
    if (s.ok()) s = t->mark_deleted();
    if (s.ok()) s = t->commit();
    if (s.ok()) s = t->unlock();
    ++deleted;
  }
  if (t) (void)t->close();
  ASSERT_TRUE(s.ok()) << l.file << ": " << s.to_string();
  ASSERT_GT(deleted, 0) << l.file << ": no record of the key";
}

// The event-log entries of dir about a table (its alias) with an operation
// letter ("" any): completed (">") or left open ("<"); -1 when the log
// cannot be read.
inline int logged_events(const std::string& dir, const std::string& alias, const std::string& op,
                         const std::string& phase = ">") {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "HLOG", {false, true}, &t).ok()) return -1;
  int n = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value a, o, p;
    (void)t->get("SC01", &a), (void)t->get("SD01", &o), (void)t->get("SD02", &p);
    if (a.str().rfind(alias, 0) == 0 && o.str().rfind(op, 0) == 0 && p.str().rfind(phase, 0) == 0) ++n;
  }
  (void)t->close();
  return n;
}

// A general command, open to all, whose script is text: added to the
// commands' table of dir.
inline void add_general_command(const std::string& dir, const std::string& code, const std::string& name,
                                const std::string& script) {
                                  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + "GCMD.DBF", {true, false}, &t).ok());
  ASSERT_TRUE(t->attach_index(dir + "GCMD.NTX").ok());
  ASSERT_TRUE(t->append_blank().ok());
  ASSERT_TRUE(t->put("COD", xb::Value(code)).ok());
  ASSERT_TRUE(t->put("NUME", xb::Value(name)).ok());
  ASSERT_TRUE(t->put("DESCH", xb::Value(true)).ok());
  ASSERT_TRUE(t->put("CMD", xb::Value(script)).ok());
  ASSERT_TRUE(t->close().ok());
}

}  // namespace vdtest
