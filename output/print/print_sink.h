// Where a job's bytes go: a file (listing, spool or device path), a
// command fed through a pipe (a device "|command"), or nowhere ("NUL").
//
// A command runs as /bin/sh -c <command> with the list code and title as
// its positional parameters ($1, $2): nothing taken from data is ever
// placed in the command text itself.  Writes that fail (a full disk, a
// closed pipe, a command that stops reading) are tried a bounded number of
// times and then reported as failed; no write blocks for ever, and a
// closed pipe never raises SIGPIPE.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace vd {

struct SinkLimits {
  int attempts = 3;         // tries of one write
  int wait_ms = 5000;       // longest wait for a pipe to take bytes, per try
  int pause_ms = 200;       // pause between tries
  int close_wait_ms = 30000;  // longest wait for a command to finish
};
// The limits in force (tests shorten them).
SinkLimits& sink_limits();

class PrintSink {
 public:
  PrintSink() = default;
  ~PrintSink() { close(); }
  PrintSink(const PrintSink&) = delete;
  PrintSink& operator=(const PrintSink&) = delete;

  // device: "NUL", "|command" or a file path (created or emptied).
  bool open(const std::string& device, const std::string& list_code = "", const std::string& title = "");
  bool write(std::string_view bytes);
  // Closes; false when a command ended with a failure or a file could
  // not be flushed.
  bool close();
  bool is_open() const { return kind_ != Kind::None; }
  bool is_command() const { return kind_ == Kind::Command; }
  const std::string& error() const { return error_; }

 private:
  enum class Kind { None, Null, File, Command };
  bool write_once(std::string_view& bytes);
  bool wait_child();
  Kind kind_ = Kind::None;
  int fd_ = -1;
  pid_t child_ = -1;
  std::string device_, error_;
};

}  // namespace vd
