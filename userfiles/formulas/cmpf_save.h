// The saves of a formula from the CMPF_ buffer: each holds the event
// log's lock and the row's lock, checks that no other station changed the
// row meanwhile and lets the loaded field descriptors go.
#pragma once

#include <cstdint>

namespace dbf {
class Table;
}

namespace vd::cmpf {

// An edited (or, with del, deleted) row: true written.
bool save_changed(dbf::Table* t, uint32_t recno, bool del);
// A new row: true written, the table left on it.
bool save_added(dbf::Table* t);

}  // namespace vd::cmpf
