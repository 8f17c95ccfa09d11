// Text files read line by line and written line by line.
//
// h_InpFile reads through a 512-byte buffer and accepts every common line
// end: CR LF, LF CR, a lone CR, LF or form feed; a Ctrl Z (1A hex) byte, or
// the end of the file, ends the text.  h_OutFile writes lines ended by CR LF
// or a given end, and closes with a Ctrl Z unless told otherwise.  Every
// file error ends the program (H_FILEERR); so does using a file that is not
// open.  File handles are POSIX descriptors (0 when closed).
//
// Scripts use the same classes as objects (h_InpFile():New(cFile),
// h_OutFile():New(cFile, lAppend)) and one program-wide current input and
// output file (H_OPENINP ... H_CLOSEOUT).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

constexpr char kCtrlZ = '\x1A';

class h_InpFile {
 public:
  h_InpFile() = default;
  ~h_InpFile();
  h_InpFile(const h_InpFile&) = delete;
  h_InpFile& operator=(const h_InpFile&) = delete;

  void Init(std::string file);
  void Open();
  // The next line and its end ("\r\n", "\n\r", "\r", "\n", "\f", or "" for
  // a last line without one); false only at the end with nothing read.
  bool GetLine(std::string& line, std::string& eol);
  void Close();
  char GetChar();   // the next character (Ctrl Z from the end on)
  char NextChar();  // the character GetChar will return, not consumed

  int i_handle() const { return fd_ > 0 ? fd_ : 0; }
  const std::string& i_textf() const { return file_; }
  const std::string& buff() const { return buff_; }
  size_t buff_len() const { return buff_.size(); }
  size_t buff_p() const { return buff_p_ + 1; }  // 1-based, as scripts count

 private:
  void refill();
  void require_open(const char* message) const;
  int fd_ = -1;
  std::string file_;
  std::string buff_;
  size_t buff_p_ = 0;  // next character in buff_
  bool at_end_ = false;
};

class h_OutFile {
 public:
  h_OutFile() = default;
  ~h_OutFile();
  h_OutFile(const h_OutFile&) = delete;
  h_OutFile& operator=(const h_OutFile&) = delete;

  void Init(std::string file, bool append = false);
  void Open();
  // The text followed by end, CR LF when no end is given.
  void PutLine(std::string_view text, std::optional<std::string_view> end = std::nullopt);
  // Writes end, or one Ctrl Z when none is given, and closes.
  void Close(std::optional<std::string_view> end = std::nullopt);

  int o_handle() const { return fd_ > 0 ? fd_ : 0; }
  const std::string& o_textf() const { return file_; }
  bool lAppend() const { return append_; }

 private:
  void write_all(std::string_view bytes);
  int fd_ = -1;
  std::string file_;
  bool append_ = false;
};

// The DOS error number scripts see for a failed file operation (errno in).
int dos_error(int errno_value);
// true when dosError is 0; otherwise ends the program with
// "Eroare DOS <n> ptr. fisierul <FILE>".
bool H_FILEERR(std::string_view file, int dosError);
// The whole file.
std::string H_MEMOREAD(std::string_view file);
// Creates the file with the text, written in pieces of 256 bytes; true.
bool H_MEMOWRIT(std::string_view file, std::string_view text);

// Applied to every file this module creates or closes after writing: the
// platform's file-mode setting.  Nothing by default.
using FileModeHook = void (*)(const std::string& path);
void set_file_mode_hook(FileModeHook hook);
void apply_file_mode(const std::string& path);

void register_textfile_functions(xb::Registry& r);  // textfile_script.cpp

}  // namespace vd
