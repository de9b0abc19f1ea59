// Host side of "debug": "debug grant -f <token>" uploads a debug token (pass-through file slot 9) and,
// on controllers with the newer implementation, has it applied; "debug unblock <start> <end>
// <capability> -f <out>" has the controller compute an unblock answer, received in slot 9 and written
// to the host file (Base64-decoded with the newer implementation). The verbs invoke, start, stop,
// resume and revoke are refused with a pointer to the controller's own interface; the share form
// (-l) and "debug help <words>" pass through.
#pragma once
#include <cstddef>

#include "input_check.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_str;
struct arg_end;

QorctlStatus KcsPtDebug(QorctlExecutionContext* context, int count, char** words);

// Largest token one pass-through file carries, and the room of the answer and its decoding.
inline constexpr size_t KCSPT_DEBUG_TOKEN_MAX = QORCTL_INPUT_PASSTHROUGH_FILE_MAX;
inline constexpr size_t KCSPT_DEBUG_BUFFER = 65536;
// Room of the unblock words (characters): the first, the second and third, the output file name.
inline constexpr size_t KCSPT_DEBUG_WORD1_MAX = 1023;
inline constexpr size_t KCSPT_DEBUG_WORD23_MAX = 63;
inline constexpr size_t KCSPT_DEBUG_OUTPUT_MAX = 511;

extern const char KCSPT_DEBUG_POINTER[];

// The grant table: -f "file", -l "location", the end marker (3 entries).
extern arg_str* kcspt_debug_f;
extern arg_str* kcspt_debug_l;
extern struct arg_end* kcspt_debug_end;
// The unblock table: -f, -l, three untagged texts (starttime, endtime, capability), the end marker
// (6 entries). Nothing parses with it: the unblock form reads its words by position.
extern arg_str* kcspt_debug_s;
extern arg_str* kcspt_debug_e;
extern arg_str* kcspt_debug_c;
extern int kcspt_debug_numopt;
void** KcsPtDebugGrantInit();
void** KcsPtDebugUnblockInit();
void KcsPtDebugUninit(void** table);
