// libzip, loaded the first time a workbook is read or written.
//
// Linked directly, libzip brings libcrypto and libbz2 with it, and all
// three are mapped and relocated at every start of every program: more
// than half of what a short script's start costs, for a library only the
// spreadsheet files need.  The entry points the workbooks use are defined
// here and forward to the library opened on first use.  When it cannot be
// opened, zip_open fails with "cannot open" and the workbook reports the
// file as it reports any archive it cannot open; the other entry points
// are reached only with an archive zip_open gave.
#include <dlfcn.h>
#include <zip.h>

namespace {

struct ZipLibrary {
  bool loaded = false;
  zip_t* (*open)(const char*, int, int*) = nullptr;
  int (*close)(zip_t*) = nullptr;
  void (*discard)(zip_t*) = nullptr;
  zip_int64_t (*get_num_entries)(zip_t*, zip_flags_t) = nullptr;
  int (*stat_index)(zip_t*, zip_uint64_t, zip_flags_t, zip_stat_t*) = nullptr;
  zip_file_t* (*fopen_index)(zip_t*, zip_uint64_t, zip_flags_t) = nullptr;
  zip_int64_t (*fread)(zip_file_t*, void*, zip_uint64_t) = nullptr;
  int (*fclose)(zip_file_t*) = nullptr;
  zip_source_t* (*source_buffer)(zip_t*, const void*, zip_uint64_t, int) = nullptr;
  void (*source_free)(zip_source_t*) = nullptr;
  zip_int64_t (*file_add)(zip_t*, const char*, zip_source_t*, zip_flags_t) = nullptr;
};

template <class F>
bool bind(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

ZipLibrary open_library() {
  ZipLibrary z;
  void* lib = dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return z;
  z.loaded = bind(lib, "zip_open", z.open) && bind(lib, "zip_close", z.close) &&
             bind(lib, "zip_discard", z.discard) && bind(lib, "zip_get_num_entries", z.get_num_entries) &&
             bind(lib, "zip_stat_index", z.stat_index) && bind(lib, "zip_fopen_index", z.fopen_index) &&
             bind(lib, "zip_fread", z.fread) && bind(lib, "zip_fclose", z.fclose) &&
             bind(lib, "zip_source_buffer", z.source_buffer) && bind(lib, "zip_source_free", z.source_free) &&
             bind(lib, "zip_file_add", z.file_add);
  return z;
}

const ZipLibrary& library() {
  static const ZipLibrary z = open_library();
  return z;
}

}  // namespace

extern "C" {

zip_t* zip_open(const char* path, int flags, int* error) {
  if (library().loaded) return library().open(path, flags, error);
  if (error) *error = ZIP_ER_OPEN;
  return nullptr;
}

int zip_close(zip_t* z) { return library().close(z); }
void zip_discard(zip_t* z) { library().discard(z); }
zip_int64_t zip_get_num_entries(zip_t* z, zip_flags_t flags) { return library().get_num_entries(z, flags); }

int zip_stat_index(zip_t* z, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st) {
  return library().stat_index(z, index, flags, st);
}

zip_file_t* zip_fopen_index(zip_t* z, zip_uint64_t index, zip_flags_t flags) {
  return library().fopen_index(z, index, flags);
}

zip_int64_t zip_fread(zip_file_t* f, void* buf, zip_uint64_t n) { return library().fread(f, buf, n); }
int zip_fclose(zip_file_t* f) { return library().fclose(f); }

zip_source_t* zip_source_buffer(zip_t* z, const void* data, zip_uint64_t n, int free_it) {
  return library().source_buffer(z, data, n, free_it);
}

void zip_source_free(zip_source_t* s) {
  if (library().loaded) library().source_free(s);
}

zip_int64_t zip_file_add(zip_t* z, const char* name, zip_source_t* s, zip_flags_t flags) {
  return library().file_add(z, name, s, flags);
}

}  // extern "C"
