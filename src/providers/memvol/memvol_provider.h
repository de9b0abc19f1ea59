// Providers of the SD card (OEM_ZELKOR_MemvolSD) and its partitions (OEM_ZELKOR_MemvolPartition).
// Their property operations decode the card's status word after every accessor call; their methods
// answer some items through the parameter text, which the caller passes writable and zeroed.
#pragma once
#include <cstdint>

#include "accessor.h"
#include "provider.h"

// The room the methods' answers take in the parameter text, terminator included.
inline constexpr uint32_t kMemvolAnswerSize = 64;

CimStatus MeMemvolSDGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size, char* out);
CimStatus MeMemvolSDSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value);
CimStatus MeMemvolSDInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* parameters,
                                 uint32_t outputSize, char* output, uint32_t* methodStatus);

CimStatus MeMemvolPartitionGroupId(const char* path, uint8_t* index);
CimStatus MeMemvolPartitionGetInstance(ProviderRecord* p, const char* path, const char* filter, ObjMgrInstance* instance);
CimStatus MeMemvolPartitionGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size,
                                       char* out);
CimStatus MeMemvolPartitionSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value);
CimStatus MeMemvolPartitionInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* parameters,
                                        uint32_t outputSize, char* output, uint32_t* methodStatus);

// Shared by the two providers.
bool MemvolIsText(const char* text, const char* wanted);
// One answer into the parameter text, cut to kMemvolAnswerSize.
void MemvolAnswer(char* parameters, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A read's result: the status word decoded, or while getconfig writes a file, 1000 for the size
// property of an absent card or partition (text "0" or a non-zero word) and 0 otherwise.
CimStatus MemvolGetResult(const char* property, const char* sizeProperty, const char* text, uint32_t word);
// The "check" answer: "Present=0,Enabled=0", or "Present=1" and then ",Enabled=1" or ",Enabled=0";
// an accessor failure is returned with the text written so far.
AccessorStatus MemvolCheckPresentEnabled(char* parameters, AccessorStatus (*present)(char*, uint16_t, uint32_t*),
                                         AccessorStatus (*enabled)(char*, uint16_t, uint32_t*), uint32_t* cardStatus);
