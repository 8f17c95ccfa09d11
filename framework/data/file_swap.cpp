#include "framework/data/file_swap.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/file_rights.h"

namespace vd::swap {

namespace {

using dbf::Status;

// The live record's lock: far past its end, where no write reaches.
constexpr uint64_t kLiveByte = uint64_t(1) << 40;
constexpr uint64_t kStateAt = 7;  // "VDSWAP " then the state

dbf::Env* env() { return nl::areas().env(); }

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) out += std::string{digits[c >> 4], digits[c & 15]};
  return out;
}

std::string unhex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  if (!line.empty() && line.back() == sep) out.emplace_back();
  return out;
}

std::string join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : std::string(1, sep)) + p;
  return out;
}

std::string head_text(const std::vector<Row>& rows) {
  std::string out = "VDSWAP B\n";
  for (const Row& r : rows)
    out += "ROW\t" + r.table + "\t" + join(r.indexes, ';') + "\t" + std::to_string(r.recno) + "\t" + hex(r.bytes) + "\n";
  return out + "END\n";
}

std::string pairs_text(const std::string& aside, const std::vector<Pair>& pairs) {
  std::string out = "ASIDE\t" + aside + "\n";
  for (const Pair& p : pairs) out += "PAIR\t" + p.target + "\t" + p.fresh + "\n";
  return out + "DONE\n";
}

Status append(dbf::File& f, const std::string& text) {
  uint64_t size = 0;
  Status s = f.size(&size);
  if (s.ok()) s = f.write_at(size, text.data(), text.size());
  return s.ok() ? f.sync() : s;
}

std::string aside_of(const std::string& stem, size_t i) { return stem + std::to_string(i); }

bool exists(const std::string& path) { return env()->exists(path); }

bool move(const std::string& from, const std::string& to) { return env()->rename(from, to).ok(); }

void remove_quietly(const std::string& path) {
  if (exists(path)) (void)env()->remove(path);
}

// A record's bytes put back, its indexes kept in step.  A record appended
// for the change whose count never reached the table is no record.
//
// This is a recovery, as the journal's roll-back is: it writes back the
// bytes the record held before the replacement began, at a station's start
// or when the swap failed, never a change of its own.  The update that
// changed the record ended before the swap (a roll-back of it after the
// swap would take the record back from a table already new), so these
// writes come outside any update, and pass the gate for that reason only.
bool put_back(const Row& r) {
  gate::Unjournaled recovery("the bytes from before an unfinished replacement go back");
  std::unique_ptr<dbf::Table> t;
  Status s = dbf::Table::open(r.table, {false, false}, &t, env());
  for (const std::string& i : r.indexes)
    if (s.ok() && !i.empty()) s = t->attach_index(i);
  uint32_t count = 0;
  if (s.ok()) s = t->lastrec(&count);
  if (s.ok() && r.recno > count) {
    (void)t->close();  // nothing written yet
    return true;
  }
  if (s.ok()) s = t->lock_record(r.recno);
  if (s.ok()) s = t->go_to(r.recno);
  if (s.ok()) s = t->put_bytes(r.bytes);
  if (s.ok()) s = t->commit();
  if (t) {
    const Status closed = t->close();
    if (s.ok()) s = closed;
  }
  return s.ok();
}

bool put_back(const std::vector<Row>& rows) {
  bool ok = true;
  for (const Row& r : rows) ok = put_back(r) && ok;
  return ok;
}

// The moves from the first to be made on: each old file aside, then each
// new one in.  A move already made (the aside exists, the new file is
// gone) is not made again, so a record finished twice ends the same.  The
// first move that fails stops the rest: no new file ever goes over an old
// one that is not aside.
bool complete(const std::vector<Pair>& pairs, const std::string& stem) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    const bool waits = p.fresh.empty() || exists(p.fresh);
    if (waits && exists(p.target) && !exists(aside_of(stem, i)) && !move(p.target, aside_of(stem, i))) return false;
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    if (p.fresh.empty() || !exists(p.fresh)) continue;
    xb::rights::keep_rights(aside_of(stem, i), p.fresh);
    if (!move(p.fresh, p.target)) return false;
  }
  for (size_t i = 0; i < pairs.size(); ++i) remove_quietly(aside_of(stem, i));
  return true;
}

// Every move made so far undone: the new files out, the old ones back.
void undo(const std::vector<Pair>& pairs, const std::string& stem) {
  for (const Pair& p : pairs)
    if (!p.fresh.empty() && !exists(p.fresh) && exists(p.target)) (void)move(p.target, p.fresh);
  for (size_t i = 0; i < pairs.size(); ++i)
    if (exists(aside_of(stem, i))) (void)move(aside_of(stem, i), pairs[i].target);
}

struct Intent {
  bool whole = false;  // the head was written to its END
  char state = 'B';
  std::string aside;
  std::vector<Row> rows;
  std::vector<Pair> pairs;
  bool pairs_whole = false;
};

Intent parse(const std::string& text) {
  Intent in;
  std::stringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line.rfind("VDSWAP ", 0) != 0 || line.size() < 8) return in;
  in.state = line[kStateAt];
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = split(line, '\t');
    if (f[0] == "ASIDE" && f.size() == 2) in.aside = f[1];
    else if (f[0] == "ROW" && f.size() == 5)
      in.rows.push_back({f[1], split(f[2], ';'), static_cast<uint32_t>(std::stoul(f[3])), unhex(f[4])});
    else if (f[0] == "END") in.whole = true;
    else if (f[0] == "PAIR" && f.size() == 3) in.pairs.push_back({f[1], f[2]});
    else if (f[0] == "DONE") in.pairs_whole = true;
  }
  return in;
}

std::string read_all(dbf::File& f) {
  uint64_t size = 0;
  if (!f.size(&size).ok()) return "";
  std::string text(size, '\0');
  size_t got = 0;
  if (!f.read_at(0, text.data(), text.size(), &got).ok()) return "";
  text.resize(got);
  return text;
}

// The lock that tells a live record: taken on the real file, whatever the
// tables' disk is, since it changes nothing and must go with its holder.
bool live_lock(const std::string& path, std::unique_ptr<dbf::File>* out) {
  return dbf::Env::posix()->open(path, {true, false, false}, out).ok() &&
         (*out)->lock_range(kLiveByte, 1, dbf::LockKind::kExclusive).ok();
}

// One record left by a station: finished when its swap was under way,
// else its rows put back.  Left alone while its station still works.
void finish(const std::string& path) {
  std::unique_ptr<dbf::File> f;
  if (!live_lock(path, &f)) return;
  const Intent in = parse(read_all(*f));
  bool done = true;
  if (in.whole && in.state == 'S' && in.pairs_whole) {
    done = complete(in.pairs, in.aside);
  } else if (in.whole) {
    undo(in.pairs, in.aside);
    done = put_back(in.rows);
  }
  f.reset();
  if (done) {
    (void)env()->remove(path);
    (void)jrn::sync_folder(env(), path);
  }
}

std::string journal_folder() {
  const int n = catalog_entry("jrn");
  return n ? catalog_path(n) : "";
}

}  // namespace

std::string intent_path() {
  const std::string folder = journal_folder();
  return folder.empty() ? "" : folder + "SWAP" + station_file_code() + ".TXT";
}

Replacement::Replacement() = default;

Replacement::~Replacement() = default;

bool Replacement::begin(const std::vector<Row>& rows) {
  path_ = intent_path();
  if (path_.empty()) return false;
  finish(path_);  // this station's own record from a run that died
  std::unique_ptr<dbf::File> f;
  Status s = env()->open(path_, {true, false, true}, &f);
  if (s.ok() && !live_lock(path_, &live_)) s = Status::Locked("intent record " + path_);
  if (s.ok()) s = append(*f, head_text(rows));
  if (s.ok()) s = jrn::sync_folder(env(), path_);
  if (!s.ok()) {
    f.reset();
    live_.reset();
    remove_quietly(path_);
    return false;
  }
  rows_ = rows;
  file_ = std::move(f);
  return true;
}

bool Replacement::swap(const std::vector<Pair>& pairs, const std::string& aside_stem) {
  if (!file_) return false;
  aside_ = aside_stem;
  // Old files of a run that died under the same names would pass for ones
  // moved aside by this one.
  for (size_t i = 0; i < pairs.size(); ++i) remove_quietly(aside_of(aside_, i));
  bool ok = true;
  for (size_t i = 0; ok && i < pairs.size(); ++i) ok = !exists(aside_of(aside_, i));
  Status s = ok ? append(*file_, pairs_text(aside_, pairs)) : Status::IoError("old files aside");
  if (s.ok()) s = file_->write_at(kStateAt, "S", 1);
  if (s.ok()) s = file_->sync();
  if (s.ok() && complete(pairs, aside_)) {
    (void)jrn::sync_folder(env(), pairs.empty() ? path_ : pairs.front().target);
    end();
    return true;
  }
  // Back to "B" before the first move is undone: a station killed while
  // undoing is then undone at the next start, not finished.
  if (file_->write_at(kStateAt, "B", 1).ok() && file_->sync().ok()) {
    undo(pairs, aside_);
    (void)put_back(rows_);
    end();
    return false;
  }
  // The record stays for the next start to finish.
  file_.reset();
  live_.reset();
  return false;
}

void Replacement::end() {
  if (!file_) return;
  file_.reset();
  live_.reset();
  if (env()->remove(path_).ok()) (void)jrn::sync_folder(env(), path_);
}

void finish_interrupted_swaps() {
  const std::string folder = journal_folder();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = nl::upper(e.path().filename().string());
    if (name.rfind("SWAP", 0) == 0 && name.size() >= 8 && name.substr(name.size() - 4) == ".TXT")
      found.push_back(e.path().string());
  }
  for (const std::string& path : found) finish(path);
}

void remove_station_work_files(const std::vector<std::string>& stems) {
  const std::string code = station_file_code();
  std::vector<std::string> folders;
  for (int n = 1; n <= catalog_size(); ++n) {
    const std::string f = catalog_path(n);
    if (!f.empty() && std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  }
  auto own = [&](const std::string& name) {
    for (const std::string& stem : stems) {
      const std::string head = nl::upper(stem + code);
      if (name.size() > head.size() && name.rfind(head, 0) == 0 && (name[head.size()] == '.' || name[head.size()] == '_'))
        return true;
    }
    return false;
  };
  for (const std::string& folder : folders) {
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (own(nl::upper(e.path().filename().string())) && e.is_regular_file(ec)) found.push_back(e.path().string());
    for (const std::string& path : found) (void)env()->remove(path);
  }
}

}  // namespace vd::swap
