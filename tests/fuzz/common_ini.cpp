// The ini readers over a file of arbitrary bytes: the live readers (local and remote), the legacy
// readers, every accessor over the tree they build, and a save of that tree.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_env.h"
#include "inifile.h"

namespace {

struct MemFile {
  int fd;
  std::string path;
};

MemFile Open(const char* name) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) abort();
  return {fd, "/proc/self/fd/" + std::to_string(fd)};
}

void Walk(IniFile* ini) {
  uint32_t n = 0;
  for (IniSection* s = inifileGetSection(ini, 0); s != nullptr; s = inifileGetSection(ini, ++n)) {
    const char* name = inifileGetSectionName(s);
    if (name == nullptr || strlen(name) > INIFILE_MAX_NAME) abort();
    if (inifileGetSectionByName(ini, name) == nullptr) abort();  // a section is found by its own name
    (void)inifileGetSectionLineNumber(s);
    uint32_t keys = inifileGetNumKeys(s);
    for (uint32_t k = 0; k < keys; ++k) {
      IniKey* key = inifileGetKey(s, k);
      if (key == nullptr) abort();  // as many keys as the count says
      const char* keyName = inifileGetKeyName(key);
      const char* value = inifileGetKeyValue(key);
      if (keyName == nullptr || value == nullptr || strlen(keyName) > INIFILE_MAX_NAME ||
          strlen(value) > INIFILE_MAX_VALUE)
        abort();
      (void)inifileGetKeyLineNumber(key);
      (void)inifileGetKeyByName(s, keyName);
      (void)inifileGetKeyValueByName(ini, name, keyName);
    }
    (void)inifileGetKey(s, keys);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemFile in = Open("ini-in");
  static MemFile out = Open("ini-out");
  if (ftruncate(in.fd, 0) != 0 || pwrite(in.fd, data, size, 0) != static_cast<ssize_t>(size)) abort();

  using Reader = uint32_t (*)(const char*, IniFile**);
  for (Reader read : {KcsPtIniFileOpen, RemoteQorctlIniFileOpen, QorctlIniFileOpen, inifileOpen}) {
    IniFile* ini = nullptr;
    uint32_t rc = read(in.path.c_str(), &ini);
    if (rc != 0) {
      if (ini != nullptr) abort();  // on a failure no tree is handed out
      continue;
    }
    if (ini == nullptr) abort();
    Walk(ini);
    if (ftruncate(out.fd, 0) != 0) abort();
    (void)inifileSave(ini, out.path.c_str());
    inifileClose(ini);
  }

  // The in-place text operations the readers use, over the input as one text.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string t = text;
  inifileStripChar(t.data(), size > 0 ? static_cast<char>(data[0]) : ' ');
  t = text;
  inifileTrimLeft(t.data());
  t = text;
  inifileTrimRight(t.data());
  t = text;
  KcsPtinifileTrimLeft(t.data());
  t = text;
  QorIniFileTrimLeft(t.data());
  return 0;
}
