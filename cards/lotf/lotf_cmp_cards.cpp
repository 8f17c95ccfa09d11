// The cards' side of the monthly average: walking the table backwards,
// each card marked "CMPL" meets its closing row first; the closing row's
// average becomes the book price of the card's issue rows that are not
// transfers, and the issued value summed over the card goes back into the
// closing row once the walk has left the card.
#include <optional>

#include "cards/lotf/lotf_cmp_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "platform/xbase/format.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::lotfcmp {

namespace {

constexpr int kEsc = 27;
constexpr uint32_t kKeyEvery = 512;  // rows between two looks at the keyboard

double round2(double v) { return xb::round_decimal(v, 2); }

struct CardColumns {
  Column cheie, metstoc, tip, coddoc, trsf, cante, vale, pustoc, pumed;
  explicit CardColumns(dbf::Table& t)
      : cheie(t, "CHEIE"), metstoc(t, "METSTOC"), tip(t, "TIP"), coddoc(t, "CODDOC"), trsf(t, "TRSF"),
        cante(t, "CANTE"), vale(t, "VALE"), pustoc(t, "PUSTOC"), pumed(t, "PUMED") {}
};

// The card being walked: its closing row, average and issued value.
struct OpenCard {
  uint32_t closing = 0;
  std::string card;
  double average = 0, issued = 0;
};

class CardWalk {
 public:
  CardWalk(dbf::Table& lotf, const CmplOptions& options) : t_(lotf), c_(lotf), out_(options, 1) {}
  bool run(Closings* closings);

 private:
  bool row(Closings* closings);
  bool close_card();
  bool issue_row();

  dbf::Table& t_;
  CardColumns c_;
  BlockWriter out_;
  std::optional<OpenCard> card_;
};

bool is_closing(const CardColumns& c, dbf::Table& t) {
  return c.tip.text(t) == "D2 " && c.coddoc.text(t).rfind("TSUME", 0) == 0;
}

// The card left behind gets its average and the issued value summed.
bool CardWalk::close_card() {
  if (!card_) return true;
  const OpenCard& k = *card_;
  if (!t_.go_to(k.closing).ok()) return false;
  BlockWriter::Fields f;
  if (differs(c_.pustoc, t_, k.average)) f.emplace_back(&c_.pustoc, k.average);
  if (differs(c_.vale, t_, round2(k.issued))) f.emplace_back(&c_.vale, round2(k.issued));
  return f.empty() || out_.stage(t_, "lotf", k.closing, std::move(f));
}

bool CardWalk::issue_row() {
  if (c_.trsf.text(t_) == "D") {
    card_->issued += c_.vale.number(t_);
    return true;
  }
  const double value = round2(card_->average * c_.cante.number(t_));
  card_->issued += value;
  BlockWriter::Fields f;
  if (differs(c_.pustoc, t_, card_->average)) f.emplace_back(&c_.pustoc, card_->average);
  if (differs(c_.vale, t_, value)) f.emplace_back(&c_.vale, value);
  return f.empty() || out_.stage(t_, "lotf", t_.recno(), std::move(f));
}

bool CardWalk::row(Closings* closings) {
  const std::string key = c_.cheie.text(t_);
  const bool cmpl = c_.metstoc.text(t_) == "CMPL";
  if (is_closing(c_, t_)) {
    (*closings)[key.substr(0, schema::kCheieCard + 11)] =
        Closing{cmpl, cmpl ? c_.pumed.number(t_) : c_.pustoc.number(t_)};
    if (!cmpl) return true;
    const uint32_t here = t_.recno();
    if (!close_card() || !t_.go_to(here).ok()) return false;
    card_ = OpenCard{here, key.substr(0, schema::kCheieCard), c_.pumed.number(t_), 0};
    return true;
  }
  if (!cmpl || !card_ || c_.tip.text(t_) != "C1-" || key.compare(0, schema::kCheieCard, card_->card) != 0)
    return true;
  return issue_row();
}

bool CardWalk::run(Closings* closings) {
  uint32_t rows = 0, seen = 0;
  if (!t_.set_order(1).ok() || !t_.lastrec(&rows).ok() || !t_.go_bottom().ok()) return false;
  for (; !t_.bof() && !t_.eof(); ++seen) {
    if (seen % kKeyEvery == 0) {
      if (H_INKEY() == kEsc) {
        H_MESWAR("ESC apasat => Abandon", 1);
        return false;
      }
      out_.progress(rows ? double(seen) / rows : 1);
    }
    if (!t_.deleted() && !row(closings)) return false;
    if (!t_.skip(-1).ok()) return false;
  }
  return close_card() && out_.flush();
}

}  // namespace

bool price_cards(dbf::Table& lotf, const CmplOptions& options, Closings* closings) {
  CardWalk walk(lotf, options);
  return walk.run(closings);
}

}  // namespace vd::lotfcmp
