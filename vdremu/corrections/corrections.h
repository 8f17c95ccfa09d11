// The corrections of the utility program: lot values copied back onto the
// issue lines, equivalence codes renumbered, an article recoded through
// the whole database, and the general commands that do the other repairs.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd::vdremu {

// Copies each issue line's lot book price ("PUCONT") or group ("GRUPA")
// onto the line, and sums again the book totals of the documents whose
// lines changed.  Interactive: the question and the log entry first.
// false when interrupted or refused.
bool COR_IES(const std::string& kind, bool interactive = true);

// Renumbers the equivalence codes of the articles: each group of equal
// non-blank codes, in the code's order, becomes 1, 2, 3...
bool COR_CODECH(bool interactive = true);

// The form asking an old and a new article code, repeated until Esc; each
// confirmed pair is recoded by TRA_NOMM_RECODE.
bool TRA_NOMM();

// Replaces the article code old_code by new_code in the lots, issue
// lines, stock cards, supplier and customer articles, then deletes the old
// article (the new one exists) or renames it; a relation the new code
// already has for the same firm and group loses its old-code twin.  One
// roll-back journal: a run cut short leaves the database as it was.  Opens
// the tables exclusively.  Keyed stock cards are left alone (TRA_NOMM
// empties them first).  false with the reason in *why when refused or
// stopped.
bool TRA_NOMM_RECODE(const std::string& old_code, const std::string& new_code, std::string* why = nullptr);

// The repairs kept as general commands, run by code.
bool COR_DIFSTOC();  // "UC_STOC"
bool DELREC();       // "UO_REC"
bool TRA_FIRM();     // "UO_FIR"

// Repairs this program no longer does itself.
bool COR_DIFINC();
bool COR_DIFPLA();
bool TRA_GRM();

}  // namespace vd::vdremu
