// The firmware-update state replies: the local state classification of "qorctl fwupdate -s"
// answers, the state query, the status command, the TFTP update followed poll after poll, the
// rollback, the update-status record of the controller (with its readiness fallback) in every
// update step; and the remote update's replies (package upload, then the update command).
// Local: the controller's command answers come one per '\n'-separated line of the input through
// the interface table's command slot; the status record and readiness from the input's bytes.
// Remote: the bytes of the web server through the in-memory TLS layer.
// Input = form byte, then what the controller sends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qor.h"
#include "fuzz_env.h"
#include "fuzz_input.h"
#include "fwupdate.h"
#include "qorext_records.h"
#include "qoripmi.h"
#include "commands/remote_commands.h"
#include "remote_run.h"

namespace {

fuzz::Input* g_in = nullptr;
uint32_t g_answers = 0;

// One answer line per command; the end of the input (or a runaway poll) fails the command.
QorIpmiStatus ProcessCmd(QorIpmi*, const char*, char* reply, uint32_t capacity) {
  if (g_in->Empty() || ++g_answers > 256 || capacity == 0) return 11;
  const std::string text = fuzz::CText(g_in->Line());
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  memcpy(reply, text.data(), n);
  reply[n] = '\0';
  return 0;
}

QorIpmiStatus FwStatus(QorIpmi*, QorFwUpdateStatus* out) {
  if (g_in->Empty()) return QOR_IPMI_COMMAND_FAILED;
  g_in->Take(reinterpret_cast<uint8_t*>(out), sizeof *out);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus Rollback(QorIpmi*, const uint8_t*) {
  return g_in->Byte() % 2 == 0 ? QOR_IPMI_SUCCESS : QOR_IPMI_COMMAND_FAILED;
}

QorIpmiStatus Readiness(QorIpmi*, uint32_t* bits) {
  const uint8_t b = g_in->Byte();
  *bits = b;
  return (b & 0x80) != 0 ? QOR_IPMI_COMMAND_FAILED : QOR_IPMI_SUCCESS;
}

// The package of the remote update, made once in the private directory.
void MakePackage() {
  static const bool made = [] {
    const std::string path = fuzz::PrivateDir() + "/fw.k9";
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) abort();
    const std::string data(2000, 'p');
    if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) abort();
    close(fd);
    return true;
  }();
  (void)made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QorIpmi* table = [] {
    auto* t = static_cast<QorIpmi*>(calloc(1, sizeof(QorIpmi)));
    if (t == nullptr) abort();
    t->KcsPtQorProcessCmd = ProcessCmd;
    t->getQorFwUpdateStatus = FwStatus;
    t->getQorFwUpdateRollback = Rollback;
    t->getQorStatus = Readiness;
    return t;
  }();
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  g_in = &in;
  g_answers = 0;
  const uint8_t form = in.Byte();
  QorIpmi* keep = g_pQorIpmi;
  g_pQorIpmi = table;
  switch (form % 9) {
    case 0: {
      const std::string text = fuzz::CText(in.Rest());
      uint32_t state = 0xFFFFFFFF;
      QorctlFwupdateClassify(text.c_str(), &state);
      if (state != 0xFFFFFFFF && state > FWUPDATE_HOST_UNREACHABLE) abort();
      (void)QorctlFwupdatePercentageCompleted(text.c_str());
      break;
    }
    case 1: {
      uint32_t state = FWUPDATE_PREPARING;
      const uint32_t room = 1u + in.Byte();
      char text[FWUPDATE_STATE_TEXT + 1];
      memset(text, 'x', sizeof text);
      if (QorctlFwupdateGetStatus(nullptr, &state, nullptr, text, room < sizeof text ? room : sizeof text) == 0 &&
          memchr(text, '\0', room < sizeof text ? room : sizeof text) == nullptr)
        abort();  // the state text is always terminated within its room
      break;
    }
    case 2: (void)QorctlFwupdateStatus(nullptr); break;
    case 3: (void)QorctlFwupdateTftpUpdate(nullptr, "192.0.2.7", "images/fw.k9", FWUPDATE_MASK_G); break;
    case 4: (void)QorctlFwupdateRollback(nullptr); break;
    case 5:
    case 6: {
      // Every update step, with the percentage kept from an earlier poll.
      QorFwUpdateSetStateForTest(in.Byte() % 4, in.Byte());
      // The percentage is the controller's own count over its total, shown as it comes.
      uint32_t status = 0, percent = 0;
      (void)(form % 9 == 5 ? QorGetFirmwareUpdateStatus(&status, &percent)
                           : QorGetFirmwareUpdateRollback(&status, &percent));
      break;
    }
    default: {
      MakePackage();
      fuzz::RemoteRun run(in.Rest());
      fuzz::PrimeRequest(run.session(), "POST", "putfile");
      run.Run({RemoteQorctlUpdate, form % 9 == 7 ? "update -f %D/fw.k9" : "update -f %D/fw.k9 --reboot"});
      break;
    }
  }
  g_pQorIpmi = keep;
  return 0;
}
