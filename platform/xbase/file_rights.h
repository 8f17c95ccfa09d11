// The rights of every file and folder the programs create on the shared
// data: files 0660 and folders 0770, less the user's umask.  The owner and
// the group (the company's stations) read and write; nobody else sees the
// books.  Every creator goes through here, from the table engine up to the
// listings and the demo builder, so that one rule holds everywhere.
//
// What exists already keeps its rights: a table, a listing or a folder
// written over is not given new ones.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace xb::rights {

inline constexpr mode_t kFileBits = 0660;
inline constexpr mode_t kFolderBits = 0770;

// The process's umask, read without changing it.
mode_t umask_now();
// What the rule gives a new file or folder under the current umask.
mode_t new_file_mode();
mode_t new_folder_mode();

// open(2) with O_CREAT added and the rule's bits: the descriptor or -1.
int open_new(const std::string& path, int flags);
// The file exists afterwards: created empty by the rule when it did not
// (for writers that open through streams); false when it cannot be.
bool ensure_file(const std::string& path);
// ensure_file, then a stream on the file opened for output with mode.
std::ofstream new_stream(const std::string& path, std::ios::openmode mode = std::ios::binary | std::ios::trunc);
// A file written anew: the old one erased first (a stream that is not
// open when it cannot be), the new one given the old one's rights.
std::ofstream renewed_stream(const std::string& path);
// fopen(3) on a file made by the rule first when it did not exist.
std::FILE* open_file(const std::string& path, const char* mode);
// A file that takes the place of another (renamed over it, or made anew
// under its name) keeps the rights the other had; nothing happens when
// there was none.
void keep_rights(const std::string& replaced, const std::string& replacement);
// The rights of a file, or 0 when it does not exist.
mode_t rights_of(const std::string& path);
// The rights given back to a file, as keep_rights does (0: nothing).
void set_rights(const std::string& path, mode_t mode);
// mkdir(2) with the rule's bits: 0 or -1 with errno.
int make_folder(const std::string& path);
// The folder and every missing parent, each by the rule; true when the
// folder exists afterwards.
bool make_folders(const std::string& path);

}  // namespace xb::rights
