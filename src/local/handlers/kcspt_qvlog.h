// "qvlog": the provisioning log of the controller. worknote add and comment edit run on the
// controller as short command lines whose reply is printed; every other form is passed through.
#pragma once
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_str;
struct arg_int;
struct arg_end;

// Option tables (positional words are string entries without option names).
extern arg_str* kcspt_qvlog_me;  // -m <Comment>
extern arg_int* kcspt_qvlog_q;   // -q <Sequence No.>
extern arg_str* kcspt_qvlog_a;   // "worknote" / "comment"
extern arg_str* kcspt_qvlog_b;   // "add" / "edit"
extern struct arg_end* kcspt_qvlog_end;
extern int kcspt_qvlog_numopt;
void** QorctlQvlogAddLogInit();
void** QorctlQvlogInsertInit();
void KcsPtQvlogUninit(void** table);

// "qvlog worknote add -m TEXT" (1-255 characters) and "qvlog comment edit -q N -m TEXT" (at most
// 128): the text goes out in double quotes. A lone "qvlog", "gimmelog" or a wrong third word: the
// syntax message, 2; another second word: 22.
QorctlStatus KcsPtQvlog(QorctlExecutionContext* context, int count, char** words);
