// The pass-through slots of the controller interface table (300-307), the step-wise large-file
// receive, and the wrappers over the process-wide table g_pQorIpmi that the command handlers call.
//
// Statuses: 0 success; 1 (check: unavailable; step-wise start: refused); 7 completion code 0xFF or
// busy retries spent; 11 failed exchange, spent poll budget, runaway answers; 12 a received file
// announced larger than the caller's buffer;
// 192/255 the controller refused to open; 254 local configuration disabled (sends).
#pragma once
#include <cstdint>

#include "kcspt.h"

struct QorIpmi;

// Slots (the table first).
uint32_t KcsPtQorCheckMw(QorIpmi* table, uint32_t* available);
uint32_t KcsPtQorProcessCmd(QorIpmi* table, const char* text, char* reply, uint32_t capacity);
uint32_t KcsPtQorTransferFile(QorIpmi* table, const uint8_t* buffer, uint8_t fileType, uint32_t length, void* unused);
uint32_t KcsPtQorReceiveFile(QorIpmi* table, uint8_t* destination, uint8_t fileType, uint32_t capacity);
uint32_t KcsPtQorReceiveLargeFile(QorIpmi* table, uint8_t* destination, uint8_t fileType, uint32_t capacity);
uint32_t KcsPtSetDebug(QorIpmi* table);
uint32_t KcsPtQorExitStatus(QorIpmi* table, uint32_t* exitStatus);
uint32_t KcsPtQorProcessCmd_Proxy(QorIpmi* table, const char* text, char* reply, uint32_t capacity);
// Called directly, not through slots.
uint32_t KcsPtQorRcvFileStartTrans(QorIpmi* table, uint8_t fileType, uint32_t* size, uint8_t* id, void* unused);
uint32_t KcsPtQorRcvFileWithStats(QorIpmi* table, uint8_t fileType, uint8_t* destination, uint8_t id, uint32_t n,
                                  uint32_t offset, void* unused);
uint32_t KcsPtQorRcvFileEndTrans(QorIpmi* table, uint8_t fileType, uint8_t id, uint32_t n, uint32_t offset,
                                 void* unused);

// Stores the eight pass-through operations in slots 300-307 (QorIpmiInit calls it).
void KcsPtFillSlots(QorIpmi* table);
// The exchange of a table, for running the link operations over it.
KcsPtLink KcsPtTableLink(QorIpmi* table);

// Wrappers over g_pQorIpmi. An empty table or slot gives 11 (QorMwCheckAvail: 1).
// QorMwCheckAvail: 0 when the command service is available; 1 when not or when the check failed.
uint32_t QorMwCheckAvail();
// Runs one command text; the output is stored in reply[0 .. capacity - 2] and always terminated.
uint32_t QorMwProcessCmd(const char* text, char* reply, uint32_t capacity);
uint32_t QorMwProcessCmd_Proxy(const char* text, char* reply, uint32_t capacity);
uint32_t QorMwSetDebug();
// Exit status of the last command text the controller ran; 0 in *exitStatus when it cannot be read.
uint32_t KcsPtGetExitStatus(uint32_t* exitStatus);
// Sends a file of up to 65535 bytes.
uint32_t KcsPtSendFile(const uint8_t* buffer, uint8_t fileType, uint32_t length, void* unused);
// Receives a file into destination; capacity = bytes the destination may take (leave one byte for
// a terminating zero when the file is read as text). A larger announced size: nothing written, the
// transfer ended, KCSPT_TOO_LARGE (12).
uint32_t KcsPtReceiveFile(uint8_t* destination, uint8_t fileType, uint32_t capacity);
uint32_t KcsPtReceiveLargeFile(uint8_t* destination, uint8_t fileType, uint32_t capacity);
// Step-wise large-file receive (progress lines): start (size and id), one chunk of at most 28
// bytes copied to destination itself, end.
uint32_t KcsPtRcvFileStartTrans(uint8_t fileType, uint32_t* size, uint8_t* id, void* unused);
uint32_t KcsPtRcvFileWithStats(uint8_t fileType, uint8_t* destination, uint8_t id, uint32_t n, uint32_t offset,
                               void* unused);
uint32_t KcsPtRcvFileEndTrans(uint8_t fileType, uint8_t id, uint32_t n, uint32_t offset, void* unused);
