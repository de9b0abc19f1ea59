#include "kcspt_config.h"

#include <cstring>

#include "heapbuffer.h"
#include "kcspt_generichandler.h"
#include "kcspt_passthr.h"
#include "kcspt_table.h"
#include "output.h"
#include "tracelog.h"

namespace {

constexpr char kUnsupported[] = "QOR1281: Unable to run the command because an invalid command is entered.";

}  // namespace

int isCommandSupported(const char* text, uint32_t* status) {
  if (status != nullptr) *status = 0;
  if (text == nullptr) return 0;
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return 0;
  }
  uint32_t result = QorMwProcessCmd(text, reply.get(), static_cast<uint32_t>(KCSPT_REPLY_SIZE));
  if (status != nullptr) *status = result;
  if (result == 0 && strstr(reply.get(), kUnsupported) == nullptr) return 1;
  if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  return 0;
}
