// The proxy partition state: the update partition ("SECUPD") opened for a firmware image pushed to
// the chassis controller. A twin of the shared partition-session record (tavor_session.h); each step
// flag is SYSCORE_STEP_NOT_TRIED (2), SYSCORE_STEP_DONE (0) or SYSCORE_STEP_FAILED (1).
#pragma once
#include <cstdint>

extern uint8_t begin_tavor_session_proxy;
extern uint8_t create_tavor_partition_proxy;
extern uint8_t attach_tavor_partition_proxy;
extern uint32_t proxy_did_tavor_succeed;  // 0 once opening the partition failed at any step
extern uint8_t tvr_hdl_lsb_proxy;         // session byte of the session begin
extern uint8_t tvr_hdl_msb_proxy;         // key byte
extern uint8_t part_index_lsb_proxy;
extern uint8_t part_index_msb_proxy;
extern uint32_t proxy_u32Status;
extern char part_name_tavor[7];
extern uint8_t proxy_part_type;           // size byte of the create step
extern uint32_t size_proxy;               // third argument of the create step (ignored by it)
