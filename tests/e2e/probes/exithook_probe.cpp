// A handler that records a partition session in the shared record, registers its exit hook and
// fails half-way (with the partition attached). "front": the process then ends as the local front
// end does (pending clean-up, then the link torn down); "late": the link is torn down first and only
// the atexit hook is left. Exits 5, the handler's failure.
#include <cstring>

#include "handlers/tavor_session.h"
#include "qoripmi.h"
#include "syscore_tavor.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (FwcoreInit() != 0) return 3;
  TavorRegisterExitHook(updateCloseTAVORSession);
  begin_tavor_session = syscore_tavorBeginSession(&tvr_hdl_lsb, &tvr_hdl_msb, &u32Status) == 0 ? 0 : 1;
  create_tavor_partition =
      syscore_tavorCreateDynamicPartitionSECUPD(tvr_hdl_lsb, tvr_hdl_msb, 0, "SECUPD", 64, &u32Status) == 0 ? 0 : 1;
  syscore_tavorGetDynamicPartitionIndexInfo(tvr_hdl_lsb, tvr_hdl_msb, &part_index_lsb, &part_index_msb, &u32Status);
  attach_tavor_partition = syscore_tavorAttachDynamicPartition(tvr_hdl_lsb, tvr_hdl_msb, part_index_lsb,
                                                               part_index_msb, &u32Status) == 0 ? 0 : 1;
  // ... the handler fails here.
  if (strcmp(argv[1], "front") == 0) TavorRunPendingCleanup();
  FwcoreUninit();
  return 5;
}
