// The engine's change hook: runs before a change of any table reaches its
// record buffer or its file.  op 'E': a record about to change for the
// first time since it was read (image: its bytes as the file holds them);
// 'A': an append about to take the number recno; 'P': a pack or zap about
// to rewrite the table (recno 0).  A failure is the change's: nothing
// changes.  A journal that must undo whatever a script does keeps its
// before-images here.  nullptr: nothing runs.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dbf/table.h"

namespace dbf {

using ChangeHook = Status (*)(Table& t, uint32_t recno, char op, std::string_view image);
void set_change_hook(ChangeHook hook);

// While on, a memo's new text never overwrites the blocks its old text
// holds, though it would fit: a before-image kept for a roll-back points
// at those blocks, and must still find the old text there.
void set_keep_old_memo_blocks(bool on);

// The engine's release hold: while hold(t) says so, a lock of t that the
// handle is asked to let go - an unlock, a record unlocked, the other
// records an RLOCK or an append lets go - is written back but stays held,
// due; Table::release_due() lets the due ones go.  An update holds the
// locks of the tables it may write until its journal is erased: a lock let
// go before could let another station write what a roll-back of the
// update would then undo.  nullptr: every release is at once.
using ReleaseHold = bool (*)(Table& t);
void set_release_hold(ReleaseHold hold);

// The engine's damage hook: runs when a move (seek, skip, top, bottom,
// goto) or a field read ends on a damaged table or index - a Corrupt
// status, which the caller gets as well.  Many callers take a failed seek
// for "not found" and a failed move for the end of the table; the hook
// lets the program hear of the damage wherever it is read, so that nobody
// goes on as if the records were not there.  nullptr: nothing runs.
using DamageHook = void (*)(Table& t, const Status& damage);
void set_damage_hook(DamageHook hook);

// A table closed while the hold stands for it keeps its locks: its file
// stays open, locked, until release_closed() lets them go with it (the
// close itself is done: the handle is closed, its data written).
void release_closed();

}  // namespace dbf
