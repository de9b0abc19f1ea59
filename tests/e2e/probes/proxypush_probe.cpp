// Drives the proxy firmware image push and the proxy partition copies (no command row leads to
// them) at the fixed host paths:
//   push <image> <name>      login "qorctl fwupdate --proxy", open the update partition, push the
//                            image as <name> (the Linux or ESXi form, by the host), logout
//   sized <image>            the block announcements alone (CopyFileWithStatusSECUPD) after a login
//   close                    open the update partition, then close it twice
//   download <command> <path> <mode>
//                            a "QORCTL" partition on which the command writes its file while
//                            detached, then the Linux download of "proxyexportfile" on it attached;
//                            mode 1 prints what was read
// The function's result goes to standard error as "result=N".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "handlers/kcspt_tavor.h"
#include "kcspt_table.h"
#include "proxy/kcspt_proxy_tavor.h"
#include "proxy/kcspt_relay.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"

namespace {

char g_sid[KCSPT_PROXY_SID];

void Login() {
  static char line[KCSPT_PROXY_LINE] = "qorctl fwupdate --proxy";
  static char reply[KCSPT_PROXY_MIN_REPLY];
  KcsPtPostLoginRequest(line, reply, 0, g_sid);
}

void Logout() {
  static char reply[KCSPT_PROXY_MIN_REPLY];
  const std::string line = std::string("qorctl fwupdate --sid ") + g_sid + " --logout";
  QorMwProcessCmd_Proxy(line.c_str(), reply, sizeof reply);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || FwcoreInit() != 0) return 3;
  long result = -1;
  if (strcmp(argv[1], "push") == 0 && argc == 4) {
    Login();
    KcsPtBeginTavorOperationProxy();
    static char command[SYSCORE_COMMAND_ROOM];
    result = QorctlCheckOSTypeESXi() == 1 ? CopyFileToLocalSECUPDESXi(nullptr, argv[2], argv[3], g_sid)
                                          : CopyFileToLocalSECUPD(command, argv[2], argv[3], g_sid);
    Logout();
  } else if (strcmp(argv[1], "sized") == 0 && argc == 3) {
    Login();
    result = CopyFileWithStatusSECUPD(argv[2], "/tmp/usbmount/unused", g_sid);
    Logout();
  } else if (strcmp(argv[1], "close") == 0) {
    KcsPtBeginTavorOperationProxy();
    fprintf(stderr, "flags=%u%u%u\n", begin_tavor_session_proxy, create_tavor_partition_proxy,
            attach_tavor_partition_proxy);
    KcsPtCloseTAVORSessionProxy();
    fprintf(stderr, "flags=%u%u%u\n", begin_tavor_session_proxy, create_tavor_partition_proxy,
            attach_tavor_partition_proxy);
    result = KcsPtCloseTAVORSessionProxy();
  } else if (strcmp(argv[1], "download") == 0 && argc == 5) {
    uint8_t s = 0, k = 0, i = 0, i2 = 1;
    uint32_t st = 0;
    syscore_tavorBeginSession(&s, &k, &st);
    syscore_tavorCreateDynamicPartition(s, k, 0, "QORCTL", 64, &st);
    syscore_tavorGetDynamicPartitionIndexInfo(s, k, &i, &i2, &st);
    static char reply[8192];
    QorMwProcessCmd(argv[2], reply, sizeof reply);
    syscore_tavorAttachDynamicPartition(s, k, i, i2, &st);
    static char device[96];
    static char command[SYSCORE_COMMAND_ROOM];
    static char buffer[KCSPT_PROXY_EXPORT_MAX + 1];
    result = CopyFileToLocal_Proxy(device, command, argv[3], buffer, static_cast<uint32_t>(atoi(argv[4])));
    if (atoi(argv[4]) == 1) printf("%s", buffer);
    syscore_tavorDetachDynamicPartition(s, k, i, i2, &st);
    syscore_tavorDeleteDynamicPartition(s, k, i, i2, &st);
    syscore_tavorEndSession(s, k, &st);
  }
  fflush(stdout);
  fprintf(stderr, "result=%ld\n", result);
  FwcoreUninit();
  return 0;
}
