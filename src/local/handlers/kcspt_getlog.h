// Log retrieval: "getsel" (the system event log) and "gettracelog" (the controller's trace log)
// run their line on the controller and fetch the prepared log as a large pass-through file
// (file type 11), printed in pieces or paged with "--more".
#pragma once
#include "qorctl_status.h"

struct QorctlExecutionContext;

QorctlStatus KcsPtGetsel(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtGettracelog(QorctlExecutionContext* context, int count, char** words);
// The shared body: an exact "-i" word gives 22 (the line is passed through); an exact "--more"
// pages the log and is not sent; every other word is sent as typed. A line over 1023 characters is
// refused with the syntax message, 2, nothing sent.
QorctlStatus KcsPtGetlogExt(QorctlExecutionContext* context, int count, char** words);

// Replaces text by its part from the first underscore on (underscore included); a text without
// one becomes empty.
void KcsPtFileNameTrimLeft(char* text);
