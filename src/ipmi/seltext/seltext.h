// The SEL text library: turns SEL records into text, walking the SDR repository through callbacks
// that the controller link registers at start-up.
#pragma once
#include <cstdint>

struct SDRRecord;

typedef SDRRecord* (*CSLFFirstSdrFn)(void* cookie);
typedef SDRRecord* (*CSLFNextSdrFn)(SDRRecord* previous, void* cookie);
// Optional: copies a record into the library's scratch area in the standard layout.
typedef void (*CSLFSdrConverterFn)(const SDRRecord* record, uint8_t* scratch);

struct CSLFCallbacks {
  CSLFFirstSdrFn getFirstSdr;
  CSLFNextSdrFn getNextSdr;
  CSLFSdrConverterFn convertSdr;
};

extern CSLFCallbacks g_CslfCallbacks;

// Copies the three callbacks (a null argument changes nothing).
void CSLFAttach(const CSLFCallbacks* callbacks);
// Changes nothing: the callbacks stay registered.
void CSLFDetach();
