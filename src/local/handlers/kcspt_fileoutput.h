// Handlers whose output comes back from the controller as a file rather than as command text:
// "sslcertchallenge" (a challenge goes up and the response comes back through one partition
// session), "raid" and "storage" (a large pass-through file), "eventfilters" and "swinventory" (a
// file the controller writes onto a partition), and the KMS connectivity test (no row).
#pragma once
#include <cstddef>
#include <cstdint>

#include "command_text.h"
#include "heapbuffer.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_lit;
struct arg_int;
struct arg_end;

QorctlStatus KcsPtSslcertchallenge(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtRaid(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtEventFilter(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtSwInv(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtTestKmsConnectivity(QorctlExecutionContext* context, int count, char** words);

// Report pieces of the raid and storage output.
inline constexpr size_t KCSPT_RAID_PIECE = 64512;
inline constexpr size_t KCSPT_RAID_REPORT_SIZE = 3145728;
// Prints text in pieces of KCSPT_RAID_PIECE characters, each followed by a newline; the last piece
// is the remainder (empty when the length is a multiple: an empty line). piece: KCSPT_RAID_PIECE + 1
// bytes; it holds the last piece afterwards.
void KcsPtPrintInPieces(const char* text, char* piece);
// The common start of the large-file reports: prints wait (no newline), runs command; a reply with
// "ERROR: " is printed after the clear-line text (status 0); then receives the report of fileType
// into report (reportSize - 1 bytes at most, so it stays zero-terminated), prints the clear-line
// text and takes *piece (KCSPT_RAID_PIECE + 1 bytes). True when the report is there to print;
// false with the result in *status (a failed command leaves the waiting line; a report larger than
// the buffer gives 1 after KCSPT_FILE_TOO_LARGE_TEXT).
bool KcsPtFetchReport(const char* wait, const char* command, char* reply, size_t replySize, uint8_t fileType,
                      char* report, size_t reportSize, HeapBuffer* piece, QorctlStatus* status);

// The controller generation probe of eventfilters and swinventory: true when the partition form is
// used (generation above 12, or the type reply holds "Type=16"). probe: a buffer of probeSize bytes.
bool KcsPtUsePartitionForm(char* probe, size_t probeSize);
// The probe, then the partition form (Qorctl_KcsPtGetFileThroughTavor with command and fileName) or
// 22 for the plain pass-through; 7 after the message when the probe buffer cannot be had.
QorctlStatus KcsPtProbeAndFetch(QorctlExecutionContext* context, int count, char** words, const char* command,
                                const char* fileName);
// The decimal number after "ServerGen=" in a reply; 0 when there is none.
uint32_t KcsPtServerGeneration(const char* reply);

// The KMS connectivity test's option table: -p "userprofile" (optional integer) and the end marker.
extern arg_int* kcspt_kmstestconn_p;
extern struct arg_end* kcspt_kmstestconn_end;
extern int kcspt_kmstestconn_numopt;
void** KcsPtTestKmsConnectInit();
void KcsPtTestKmsConnectUninit(void** table);
