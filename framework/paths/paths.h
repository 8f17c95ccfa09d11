// Paths and files as this system sees them: validation, transformation,
// folders, file tests, permissions and program kinds.
//
// Paths have their Linux meaning: "/" is the only separator, there are no
// drive letters and no network resources (a drive is always "" and a path
// beginning with two separators is invalid), and ":" is an ordinary
// character of a file name.  The characters "\", "/", "*" and "?" may not
// appear inside a component.
//
// Configuration mistakes (an environment variable that is not defined, an
// invalid folder) end the program through H_END unless the caller asks for
// the soft form; file operations answer true/false and never end it.
//
// New files and folders are given group rights on the shared data (files
// 0660, folders 0770, the user's umask honoured), not rights for everyone:
// company books are not world readable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Validation and parts --------------------------------------------------
// Whether the path is well formed.  depth receives the nesting depth:
// components counted, "." not counted, ".." counting one back; ".." may not
// climb above the root of an absolute path.  With wildcards the last
// component (the file name) may hold "*" and "?".  An empty path is
// invalid; one trailing separator is allowed.
bool H_PATHVALID(std::string_view path, int* depth = nullptr, bool wildcards = false);
// "D" folder, "F" file, "" missing or invalid ("V", a bare drive, never
// happens here).
std::string H_FDEXIST(std::string_view path);
bool H_ISDIR(std::string_view path);
bool H_FILEEX(std::string_view path);  // an existing file that is not a folder
bool H_VALFNAME(std::string_view name);
inline bool H_RESOURCE(std::string_view) { return false; }
inline std::string H_ALLF() { return "*"; }

std::string H_DRIVE(std::string_view path);      // always ""
std::string H_PATH(std::string_view path);       // folder, with its separator
std::string H_FILENAME(std::string_view path);   // name with extension
std::string H_FILEFNAME(std::string_view path);  // name without extension
std::string H_FILEEXT(std::string_view path);    // extension with its dot, or ""

std::string H_ADDSL(std::string_view path);  // "" stays ""
std::string H_CUTSL(std::string_view path);  // the root "/" stays
// folder + name (a separator between unless the folder is empty), or the
// name alone when it is absolute; with trailing a separator after.
std::string H_ADDPATH(std::string_view name, std::string_view folder, bool trailing = false);
// A relative path placed under the current folder.
std::string H_ABSPATH(std::string_view path);
// The absolute path with "." and ".." resolved on the text (links are not
// followed).  An invalid path ends the program: "Catalog eronat " + path
// + " ! " at level 2.
std::string H_TRUEPATH(std::string_view path);

// --- Mapping ---------------------------------------------------------------
// A leading %NAME% replaced by the variable's value.  A malformed name or
// an undefined (or empty) variable ends the program at level 1; in soft
// mode the message, with a capital first letter, goes to *error and ""
// is returned.
std::string H_MAPPATH(std::string_view path, bool soft = false, std::string* error = nullptr);
// Separators turned to "\" (target "W") or "/" (target "L", the default);
// another target ends the program at level 2.
std::string H_TRPATH(std::string_view path, std::string_view target = "L");
std::string H_OSPATH(std::string_view path);
// The path as the user's desktop sees it: the true path with its longest
// leading folder that a drive mapping (variables A..Z) holds replaced by
// the drive letter and ":"; "/" separators when H_STOS names Linux, else
// "\".
std::string H_STPATH(std::string_view path);

// --- File names --------------------------------------------------------------
std::string H_DELTODIGIT(std::string_view text);
// Placeholder -> value pairs, applied in order.
using NamePairs = std::vector<std::pair<std::string, std::string>>;
// The default pairs: "cif" the company's fiscal code from its first digit,
// "aaaa"/"aa" the period's year, "ll" its month, "ss" the station code.
NamePairs default_name_pairs(std::string_view fiscal_code, xb::Date period, std::string_view station);
std::string H_TRSFFNAME(std::string_view name, const NamePairs& pairs);

// --- Folders -------------------------------------------------------------------
// Creates the folder and every missing parent; true when it exists after.
bool H_MD(std::string_view path);
inline std::string H_CURDRIVE() { return ""; }
bool H_DISKCHANGE(std::string_view drive);  // only "" (no drives here)
bool H_DIRCHANGE(std::string_view folder);
bool H_DIRREMOVE(std::string_view folder);  // an empty folder
bool H_PUSHD(std::string_view folder);      // false: nothing remembered
bool H_POPD();                              // false when nothing is remembered
// Sets the file-name case mode (0 as given, 2 upper case); the previous.
int H_SETFILECASE(int mode = 2, bool force = false);

// One row of H_DIRREC.
struct DirRow {
  std::string path;
  long long size = 0;
  xb::Date date;
  std::string time;        // HH:MM:SS
  std::string attributes;  // as DIRECTORY() gives them: R, H, then D or A
};
// Every file of the folder (by name), then every subfolder followed by its
// own contents.  Links are listed, never entered.
std::vector<DirRow> H_DIRREC(std::string_view folder);
// The name when it exists, else the first folder of PATH holding it (the
// folder joined with the name), else "".
std::string H_FILEONPATH(std::string_view name);
// Removes the folder and all it holds, links removed as links (never
// followed).  true when it did not exist; false for an invalid path, the
// root, something that is not a folder (a file, a link) and a failure.
bool X_DELTREE(std::string_view folder);

// --- Files and permissions ----------------------------------------------------------
// Copies a file over the target and gives the copy its rights; true when
// the copy was made.
bool H_COPYFILE(std::string_view from, std::string_view to);
int H_CHMOD(std::string_view path, int mode);  // 0, or -1
int H_RATTRIB(std::string_view path);          // mode bits, or -1
// The rights shared data needs (0660 files, 0770 folders, less the umask)
// added when missing; no change when present.  false when the path does
// not exist, is neither a file nor a folder (a device, a pipe) or the
// change fails.
bool H_HFDATTRIB(std::string_view path);
// H_HFDATTRIB for a file the program has just written (the text-file
// module's file-mode hook, installed by the start).
void give_new_file_rights(const std::string& path);
inline std::string GETSHORTFILENAME(std::string_view name) { return std::string(name); }
// "W" Windows program, "D" other MZ program, "L" Linux program, "U" other.
std::string H_PROGTYPE(std::string_view file);

// The name of the application record whose code is H_APPLCODE and whose
// program file begins with the same letters as the running program.
std::string X_NUMEPROGRAM(std::string_view program_name);
// The running program's own file name.
std::string running_program_name();

// Forgets the folder stack and the case mode (tests).
void reset_paths_state();

void register_paths_functions(xb::Registry& r);

}  // namespace vd
