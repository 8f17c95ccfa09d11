#include "framework/data/disk_status.h"

#include "framework/data/disk_kept.h"

#include "framework/session/prompts.h"

namespace vd::nl {

namespace {

unsigned long& refusals() {
  static unsigned long n = 0;
  return n;
}

KeptRefusal*& keeping() {
  static KeptRefusal* k = nullptr;
  return k;
}

void tell_refusal(const dbf::Status& s) { prompt::error("Eroare de disc: " + s.to_string() + " !", 0); }

}  // namespace

bool disk_ok(const dbf::Status& s) {
  if (s.ok()) return true;
  ++refusals();
  if (KeptRefusal* k = keeping()) k->keep(s);
  else tell_refusal(s);
  return false;
}

KeptRefusal::KeptRefusal() : outer_(keeping()) { keeping() = this; }

KeptRefusal::~KeptRefusal() {
  if (keeping() == this) keeping() = outer_;
}

void KeptRefusal::keep(const dbf::Status& s) {
  if (status_.ok()) status_ = s;
}

void KeptRefusal::tell() {
  if (status_.ok()) return;
  const dbf::Status s = status_;
  status_ = dbf::Status::Ok();
  tell_refusal(s);
}

unsigned long disk_refusals() { return refusals(); }

bool disk_committed(dbf::Table& t) { return disk_ok(t.commit()); }

}  // namespace vd::nl
