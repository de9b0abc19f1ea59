// A handler that records a partition session in the shared record, registers its exit hook and
// fails half-way (with the partition attached). "front": the process then ends as the local front
// end does (pending clean-up, then the link torn down); "late": the link is torn down first and only
// the atexit hook is left; "qorctl": the process ends through qorctl's own local front end (run
// without a command), which must undo the session before it tears the link down. Exits 5, the
// handler's failure.
#include <cstring>

#include "handlers/tavor_session.h"
#include "map.h"
#include "qorctl.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "syscore_tavor.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const bool frontEnd = strcmp(argv[1], "qorctl") == 0;
  // The front end brings the link up with MapInit; its own call then finds it up already.
  if ((frontEnd ? MapInit() : FwcoreInit()) != 0) return 3;
  TavorRegisterExitHook(updateCloseTAVORSession);
  begin_tavor_session = syscore_tavorBeginSession(&tvr_hdl_lsb, &tvr_hdl_msb, &u32Status) == 0 ? 0 : 1;
  create_tavor_partition =
      syscore_tavorCreateDynamicPartitionSECUPD(tvr_hdl_lsb, tvr_hdl_msb, 0, "SECUPD", 64, &u32Status) == 0 ? 0 : 1;
  syscore_tavorGetDynamicPartitionIndexInfo(tvr_hdl_lsb, tvr_hdl_msb, &part_index_lsb, &part_index_msb, &u32Status);
  attach_tavor_partition = syscore_tavorAttachDynamicPartition(tvr_hdl_lsb, tvr_hdl_msb, part_index_lsb,
                                                               part_index_msb, &u32Status) == 0 ? 0 : 1;
  // ... the handler fails here.
  if (frontEnd) {
    char name[] = "qorctl";
    char* words[] = {name, nullptr};
    LocalQorctlMain(1, words);
    return 5;
  }
  if (strcmp(argv[1], "front") == 0) TavorRunPendingCleanup();
  FwcoreUninit();
  return 5;
}
