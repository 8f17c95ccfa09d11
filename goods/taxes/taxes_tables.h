// The three tax catalogues on the reference-table component: the customs
// tariff (VAMA), the dated VAT rate types (ICM) and the excise positions
// (ACC), with their level pick lists and chapter browsing.
#pragma once

#include <string>

#include "reference/pattern/refpattern.h"
#include "ui/window/window.h"

namespace vd::taxes {

ref::RefTable vama_table();
ref::RefTable icm_table();
ref::RefTable acc_table();

// The level pick lists: the chosen letter typed into the active field or
// filter; true when one was chosen.
bool VAMA_FNIVEL(Coord top, Coord left);
bool ICM_FNIVEL(Coord top, Coord left);
// "DA" or "NU" typed the same way.
bool ICM_CRT(Coord top, Coord left);

// Ctrl PgUp: the chapters only; Ctrl PgDn: the current record's chapter.
// On the browse running now; false (with a beep) when there is none or,
// for the VAT types, when the browse is not the current types' view.
bool VAMA_RASFOIRE(int key);
bool ICM_RASFOIRE(int key);

// HLP_VAMA with its Enter (the position, then the duty of an article).
bool HLP_VAMA(Coord top, Coord left, Coord bottom, bool with_enter);
// HLP_ICM: started on the type typed as it stood on date (when given).
bool HLP_ICM(Coord top, Coord left, Coord bottom, bool with_enter, int code_len, bool current,
             const xb::Date& date);
// VF_ICM: type (6) + date "AAAA.LL.ZZ" or a prefix of it.
bool VF_ICM(const std::string& key, xb::Value* name, xb::Value* nb_upd, xb::Value* level);

}  // namespace vd::taxes
