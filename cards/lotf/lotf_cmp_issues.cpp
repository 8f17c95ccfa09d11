// The documents' side of the monthly average: the month's validated issue
// documents in date order (transfers between locations left alone), each
// line priced from its card's closing row, each document's book total
// summed again from its lines.
#include <optional>
#include <unordered_map>

#include "cards/lotf/lotf_cmp_internal.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"

namespace vd::lotfcmp {

namespace {

using xb::Value;
using xb::text::rtrim;

// Values are rounded to two decimals.
double round2(double v) { return xb::round_decimal(v, 2); }

// A lot's account and group, or nothing when the lot is missing.
struct Lot {
  std::string account, group;
};

struct DocColumns {
  Column nrjur, tip, nrfac, datafac, stare, tipbenef, valinr, valinc, valliv, valvin, nb_upd;
  explicit DocColumns(dbf::Table& t)
      : nrjur(t, "NRJUR"), tip(t, "TIP"), nrfac(t, "NRFAC"), datafac(t, "DATAFAC"), stare(t, "STARE"),
        tipbenef(t, "TIPBENEF"), valinr(t, "VALINR"), valinc(t, "VALINC"), valliv(t, "VALLIV"),
        valvin(t, "VALVIN"), nb_upd(t, "NB_UPD") {}
};

struct LineColumns {
  Column tip, nrfac, grupa, codmat, gest, nrtran, cant, pucont, puliv, puvin, nb_upd;
  explicit LineColumns(dbf::Table& t)
      : tip(t, "TIP"), nrfac(t, "NRFAC"), grupa(t, "GRUPA"), codmat(t, "CODMAT"), gest(t, "GEST"),
        nrtran(t, "NRTRAN"), cant(t, "CANT"), pucont(t, "PUCONT"), puliv(t, "PULIV"), puvin(t, "PUVIN"),
        nb_upd(t, "NB_UPD") {}
};

// run walks the fac table by date, document walks each document's facr lines, and line prices each
// one; every change goes through out_ as phase 2.
class IssueWalk {
 public:
  IssueWalk(dbf::Table& fac, dbf::Table& facr, dbf::Table& lotm, const Cards& cards, const Closings& closings,
            const CmplOptions& options)
      : fac_(fac), facr_(facr), lotm_(lotm), d_(fac), l_(facr), lot_cont_(lotm, "CONT"),
        lot_grupa_(lotm, "GRUPA"), cards_(cards), closings_(closings), out_(options, 2) {}
  bool run();

 private:
  bool document();
  bool line(bool mvi, bool* touched, double* total);
  std::optional<Lot> lot_of(const std::string& lot, const std::string& article, const std::string& location);

  dbf::Table &fac_, &facr_, &lotm_;
  DocColumns d_;
  LineColumns l_;
  Column lot_cont_, lot_grupa_;
  const Cards& cards_;
  const Closings& closings_;
  BlockWriter out_;
  // Lookups are cached by lot + article + location, misses included, so each missing lot is looked
  // up in lotm only once.
  std::unordered_map<std::string, std::optional<Lot>> lots_;
};

std::optional<Lot> IssueWalk::lot_of(const std::string& lot, const std::string& article,
                                     const std::string& location) {
  const std::string key = lot + article + location;
  auto it = lots_.find(key);
  if (it != lots_.end()) return it->second;
  std::optional<Lot> found;
  if (lotm_.seek(Value(key), false).ok() && lotm_.found() && !lotm_.eof())
    found = Lot{lot_cont_.text(lotm_), lot_grupa_.text(lotm_)};
  return lots_[key] = found;
}

// One line: its card's closing row gives the price when the card is
// priced by the monthly average; false stops the run.
bool IssueWalk::line(bool mvi, bool* touched, double* total) {
  const std::string lot = l_.nrtran.text(facr_), article = l_.codmat.text(facr_), location = l_.gest.text(facr_);
  std::optional<Lot> from = lot_of(lot, article, location);
  if (!from) {
    H_MESWAR("Lotul de iesire: " + l_.nrfac.text(facr_) + " " + article + " " + location + " " + lot +
             " --> lipseste intrarea", 1);
    from = Lot{"???", l_.grupa.text(facr_)};
  }
  // The line's current PUCONT takes part in the card key, because the card identity includes the
  // price.
  double price = l_.pucont.number(facr_);
  // The 52-character identity, the period end in DTOS form (8 characters) and "D2 " (3 characters)
  // make the 63-character key under which price_cards stored the closing rows.
  const std::string key = card_key(cards_.flags, from->account, location, from->group, article, price, lot) +
                          cards_.end.dtos() + "D2 ";
  auto closing = closings_.find(key);
  // A missing closing row returns false; the journaled caller then rolls back the whole run.
  if (closing == closings_.end()) {
    H_MESERR("TSUME: " + location + "-" + from->group + "-" + rtrim(article) + " absent din fisa !", 0);
    return false;
  }
  // Lines on cards not priced by CMPL keep their price but still count toward the document total.
  if (closing->second.cmpl) {
    *touched = true;
    price = closing->second.price;
    BlockWriter::Fields f;
    if (differs(l_.pucont, facr_, price)) f.emplace_back(&l_.pucont, price);
    if (mvi && differs(l_.puliv, facr_, price)) f.emplace_back(&l_.puliv, price);
    if (mvi && differs(l_.puvin, facr_, price)) f.emplace_back(&l_.puvin, price);
    if (!f.empty()) {
      // NB_UPD rises only when a price actually changes.
      f.emplace_back(&l_.nb_upd, next_nb_upd(static_cast<int>(l_.nb_upd.number(facr_))));
      if (!out_.stage(facr_, "facr", facr_.recno(), std::move(f))) return false;
    }
  }
  *total += round2(xb::round_decimal(price, l_.pucont.dec) * l_.cant.number(facr_));
  return true;
}

bool IssueWalk::document() {
  const bool mvi = d_.nrjur.text(fac_).rfind("MVI", 0) == 0;
  const std::string key = d_.tip.text(fac_) + d_.nrfac.text(fac_);
  bool touched = false;
  double total = 0;
  // The lines are the facr rows whose TIP+NRFAC equals the document's key, read from the seek for
  // as long as the key matches.
  if (!facr_.seek(Value(key), false).ok()) return false;
  for (; !facr_.eof() && l_.tip.text(facr_) + l_.nrfac.text(facr_) == key; vd::nl::disk_ok(facr_.skip(1)))
    if (!facr_.deleted() && !line(mvi, &touched, &total)) return false;
  // A document with no CMPL line keeps its stored totals.
  if (!touched) return true;
  BlockWriter::Fields f;
  // VALINR is always checked; VALINC, VALLIV and VALVIN are checked only in MVI documents, since
  // the break comes after VALINR.
  for (const Column* c : {&d_.valinr, &d_.valinc, &d_.valliv, &d_.valvin}) {
    if (c != &d_.valinr && !mvi) break;
    if (differs(*c, fac_, total)) f.emplace_back(c, total);
  }
  if (f.empty()) return true;
  f.emplace_back(&d_.nb_upd, next_nb_upd(static_cast<int>(d_.nb_upd.number(fac_))));
  return out_.stage(fac_, "fac", fac_.recno(), std::move(f));
}

bool IssueWalk::run() {
  // The period's days are counted inclusively, so a one-day period gives 1 and the progress
  // fraction is never divided by zero.
  const double days = double(cards_.end.jd - cards_.start.jd + 1);
  // The walk begins from the year-and-month prefix of the start date; days before the start are
  // skipped below.
  if (!fac_.set_order(2).ok() || !facr_.set_order(1).ok() || !lotm_.set_order(1).ok() ||
      !fac_.seek(Value(cards_.start.dtos().substr(0, 6)), true).ok())
    return false;
  for (; !fac_.eof(); vd::nl::disk_ok(fac_.skip(1))) {
    const xb::Date day = d_.datafac.date(fac_);
    // Since the walk runs in date order, a blank date or a date after the period ends the walk.
    if (day.empty() || day > cards_.end) break;
    out_.progress(double(day.jd - cards_.start.jd) / days);
    // Deleted documents, documents before the start, documents whose STARE lacks 'V' and TIPBENEF
    // "G" documents are skipped.
    if (fac_.deleted() || day < cards_.start || d_.stare.text(fac_).find('V') == std::string::npos ||
        d_.tipbenef.text(fac_) == "G")
      continue;
    if (!document()) return false;
  }
  out_.progress(1);
  // This writes any last partial block.
  return out_.flush();
}

}  // namespace

bool price_issues(const Cards& cards, const Closings& closings, const CmplOptions& options) {
  dbf::Table* fac = nl::table_of("fac");
  dbf::Table* facr = nl::table_of("facr");
  dbf::Table* lotm = nl::table_of("lotm");
  // If any of the three tables is not open, the function returns false and shows no message.
  if (!fac || !facr || !lotm) return false;
  IssueWalk walk(*fac, *facr, *lotm, cards, closings, options);
  return walk.run();
}

}  // namespace vd::lotfcmp
