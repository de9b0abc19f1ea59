// The steps of a configuration file past the ini reader: the section plan of config and set (apply
// or check), the command text of each planned command, the merge test of set mode and the
// password-piece test of the password removal. Input = a mode byte, then the file's bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_env.h"
#include "handlers/kcspt_config.h"
#include "inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int fd = [] {
    int f = memfd_create("userfile", MFD_CLOEXEC);
    if (f < 0) abort();
    return f;
  }();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data + 1, size - 1, 0) != static_cast<ssize_t>(size - 1)) abort();

  IniFile* tree = nullptr;
  if (KcsPtIniFileOpen(path.c_str(), &tree) == 0 && tree != nullptr) {
    const uint32_t apply = mode & 1;
    const char* name = (mode & 2) != 0 ? "set" : "config";
    std::vector<KcsPtSectionCommand> commands;
    if (KcsPtPlanSections(tree, apply, name, &commands) == 0) {
      uint32_t sections = 0;
      for (const KcsPtSectionCommand& c : commands) {
        if (c.first == nullptr || c.sections == 0) abort();
        sections += c.sections;
        (void)KcsPtRenderSection(apply, name, c);
      }
      if (sections > tree->sectionCount) abort();  // no section is planned twice
    }
    for (uint32_t i = 0; i + 1 < tree->sectionCount; ++i) {
      IniSection* a = inifileGetSection(tree, i);
      IniSection* b = inifileGetSection(tree, i + 1);
      if (a != nullptr && b != nullptr) (void)KcsPtSectionsMerge(a->name, b->name);
    }
    QorctlinifileClose(tree);
  }
  // Every line of the file as a piece of the password removal.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    (void)QorctlIsPasswordPiece(std::string(text, at, end - at).c_str());
    at = end + 1;
  }
  return 0;
}
