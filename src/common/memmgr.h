// Memory manager: fixed pools of exactly sized elements, a bump-allocation block for texts.
// The object manager takes all of its records from here after start-up; nothing extends itself.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t MEMPOOL_MAGIC = 0x7c232f81;
constexpr uint32_t MEMPOOL_ELEMENT_MAGIC = 815625272;
constexpr uint32_t MEMBLOCK_MAGIC = 0x83721409;

struct MemPool;

// Header of one pool element; its data bytes follow it directly.
struct MemPoolElement {
  uint32_t magic;
  void* data;
  uint32_t dataSize;
  uint32_t inUse;  // 0 free, 1 taken
  MemPool* owner;
  MemPoolElement* next;
};

// Pool header; the elements follow it directly in the same allocation.
struct MemPool {
  uint32_t magic;
  uint32_t elementCount;
  uint32_t freeCount;
  uint32_t elementSize;
  uint32_t byteSize;
  uint32_t prepared;  // element headers written so far, from the first; the rest is untouched memory
  MemPoolElement* firstElement;
  MemPool* nextPool;
};

// Bump-allocation block; its usable bytes follow the header.
struct MemBlock {
  uint32_t magic;
  uint8_t* start;
  uint8_t* current;
  uint8_t* end;
};

struct MemMgr {
  MemPool* firstPool;
  uint32_t totalBytes;
  MemBlock* memoryBlock;  // the block made by MemMgrAddMemoryBlock, released with the manager
};

// The process-wide manager (null until MemMgrInit).
extern MemMgr* pMemMgr;

uint32_t MemMgrInit();
uint32_t MemMgrUninit();
uint32_t MemMgrAddPool(uint32_t elementSize, uint32_t count);
void* MemMgrAlloc(uint32_t size);
uint32_t MemMgrFree(void* data);
uint32_t MemMgrGetNumAllocatedBytes();
void* MemMgrAllocStatic();
uint32_t MemMgrAddMemoryBlock(uint32_t size);

MemPool* MemPoolCreate(uint32_t elementSize, uint32_t count);
uint32_t MemPoolFree(MemPool* pool);
MemPoolElement* MemPoolGetElement(MemPool* pool);
uint32_t MemPoolFreeElement(MemPoolElement* element);
MemPoolElement* MemPoolGetElementByData(MemPool* pool, void* data);

MemBlock* MemBlockInit(uint32_t size);
void* MemBlockGet(MemBlock* block, uint32_t n);
uint32_t MemBlockUninit(MemBlock* block);
