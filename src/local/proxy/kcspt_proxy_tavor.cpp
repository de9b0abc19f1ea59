// The proxy partition state and the firmware image push (see kcspt_proxy_tavor.h).
#include "kcspt_proxy_tavor.h"

#include "syscore_copy.h"

uint8_t begin_tavor_session_proxy = SYSCORE_STEP_NOT_TRIED;
uint8_t create_tavor_partition_proxy = SYSCORE_STEP_NOT_TRIED;
uint8_t attach_tavor_partition_proxy = SYSCORE_STEP_NOT_TRIED;
uint32_t proxy_did_tavor_succeed = 1;
uint8_t tvr_hdl_lsb_proxy = 0;
uint8_t tvr_hdl_msb_proxy = 0;
uint8_t part_index_lsb_proxy = 0;
uint8_t part_index_msb_proxy = 1;
uint32_t proxy_u32Status = 0;
char part_name_tavor[7] = "SECUPD";
uint8_t proxy_part_type = SYSCORE_PARTITION_SIZE;
uint32_t size_proxy = 0;
