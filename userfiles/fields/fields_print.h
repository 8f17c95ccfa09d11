// The printed field lists of the current kind.
#pragma once

#include <string>

namespace vd::cmps {

// "Descriere completa": every field with its characteristics, windows,
// titles and formulas.
bool print_full_description();
// "Formule de calcul": the initialisations and calculation formulas.
bool print_formulas();
// The formulas of one export (its code "E1") named by its file's list name.
bool print_export(const std::string& exp, const std::string& export_name);

}  // namespace vd::cmps
