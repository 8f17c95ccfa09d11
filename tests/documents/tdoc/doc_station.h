// The start of a second-station program of the document tests; its command
// loop is the shared one of tests/support/station_loop.h.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/catalog.h"
#include "framework/functions.h"
#include "framework/data/schema.h"
#include "platform/dbf/workareas.h"
#include "tests/support/station_loop.h"
#include "ui/window/messages.h"

namespace vdtest {

// The framework's and documents' functions, batch mode, deleted records
// hidden, and a catalogue of dir holding the given tables (which the test
// has created).
inline void start_document_station(const std::string& dir,
                                   std::initializer_list<const vd::schema::TableLayout*> tables) {
  xb::Runtime& rt = xb::Runtime::current();
  vd::register_framework_functions(rt.registry());
  vd::register_documents_functions(rt.registry());
  (void)dbf::WorkAreas::of(rt);  // index keys need the evaluator
  rt.settings().deleted = true;
  vd::H_SETBAT(true);
  vd::catalog_append({"file", dir, dir + "FILES", "CATALOG FISIERE", std::vector<std::string>(vd::kIndexSlots),
                      "ALIAS", "W", {}});
  for (const vd::schema::TableLayout* t : tables) {
    std::vector<std::string> idx;
    for (const auto& i : t->indexes) idx.push_back(dir + i.file);
    idx.resize(vd::kIndexSlots);
    vd::catalog_append({t->alias, dir, dir + t->file, t->user, idx, t->key, "W", {}});
  }
  // Every save is a journaled update; its semaphore is made where missing.
  vd::catalog_append({"jrn", dir, dir + "JURMARFA", "Jurnal tranzactii", std::vector<std::string>(vd::kIndexSlots), "",
                      "W", {}});
}

}  // namespace vdtest
