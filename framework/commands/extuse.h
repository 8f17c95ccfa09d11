// Tables of another application's database: h_ExtUse reads that
// database's catalogue (and its local catalogue) and opens the tables a
// script asks for, each in a free work area under an alias of its own.
//
// Scripts make one with H_EXTUSE([sPath, ApplCode, sUse, nWait]) and use
// its fields afis, sPath, ApplCode, ApplName, sUse, nWait, fil0, serrmsg,
// afisl and its methods Init, open, close and set_afis.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

class h_ExtUse {
 public:
  struct Wanted {
    std::string internal;  // padded to four characters
    std::string external;  // the alias it opens under
  };
  struct Opened {
    std::string internal, external, file;
    int area = 0;
  };

  void Init(const std::string& path, const std::string& appl_code, const std::string& use = "",
            int wait = 10);
  // Looks every wanted alias up and opens its table with its indexes; false
  // (and serrmsg) on the first failure, with nothing left open.
  bool open();
  void close();
  // Each element: {internal} or {internal, external}; duplicates ignored.
  void set_afis(const std::vector<Wanted>& list);

  std::vector<Wanted> afis;
  std::string sPath, ApplCode, ApplName, sUse;
  int nWait = 10;
  std::optional<std::string> fil0;  // NIL, "NUL" or a folder
  std::string serrmsg;
  std::vector<Opened> afisl;

 private:
  struct Found {
    std::string file;
    std::vector<std::string> indexes;
  };
  bool fail(const std::string& message);
  bool open_catalogues(int* global, int* local);
  std::string local_folder(int global);
  bool find(const Wanted& w, int global, int local, Found* out);
  bool open_table(const Wanted& w, const Found& f);
};

void register_extuse_functions(xb::Registry& r);

}  // namespace vd
