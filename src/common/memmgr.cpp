#include "memmgr.h"

#include "heapbuffer.h"

#include <cstdlib>
#include <cstring>

MemMgr* pMemMgr = nullptr;

namespace {

// Distance from one element header to the next: header plus data, rounded up so that every
// element header stays aligned (equal to header + size for the usual multiples of 8).
uint64_t ElementStride(uint32_t elementSize) {
  constexpr uint64_t align = alignof(MemPoolElement);
  uint64_t stride = sizeof(MemPoolElement) + uint64_t{elementSize};
  return (stride + align - 1) / align * align;
}

MemPoolElement* ElementAt(MemPool* pool, uint32_t index) {
  uint8_t* first = reinterpret_cast<uint8_t*>(pool->firstElement);
  return reinterpret_cast<MemPoolElement*>(first + index * ElementStride(pool->elementSize));
}

void* DataOf(MemPoolElement* element) { return reinterpret_cast<uint8_t*>(element) + sizeof(MemPoolElement); }

bool PoolValid(const MemPool* pool) { return pool != nullptr && pool->magic == MEMPOOL_MAGIC; }

// Writes the free headers of the elements up to and including index: each pool's headers are
// written when first needed, in index order, so the pages of elements never used stay untouched.
MemPoolElement* Prepare(MemPool* pool, uint32_t index) {
  for (; pool->prepared <= index; ++pool->prepared) {
    uint32_t i = pool->prepared;
    MemPoolElement* element = ElementAt(pool, i);
    *element = MemPoolElement{};
    element->magic = MEMPOOL_ELEMENT_MAGIC;
    element->data = DataOf(element);
    element->dataSize = pool->elementSize;
    element->inUse = 0;
    element->owner = pool;
    element->next = i + 1 < pool->elementCount ? ElementAt(pool, i + 1) : nullptr;
  }
  return ElementAt(pool, index);
}

// The element of the pool whose data lies at data, found by position so that a damaged header
// is still recognised as the pool's own; null when the pool has none there.
MemPoolElement* ElementByPosition(MemPool* pool, void* data) {
  uintptr_t firstData = reinterpret_cast<uintptr_t>(DataOf(pool->firstElement));
  uintptr_t address = reinterpret_cast<uintptr_t>(data);
  if (address < firstData) return nullptr;
  uint64_t stride = ElementStride(pool->elementSize);
  uint64_t offset = address - firstData;
  if (offset % stride != 0 || offset / stride >= pool->elementCount) return nullptr;
  return Prepare(pool, static_cast<uint32_t>(offset / stride));
}

}  // namespace

MemPool* MemPoolCreate(uint32_t elementSize, uint32_t count) {
  if (elementSize == 0 || count == 0) return nullptr;
  // Computed wide: a size that does not fit the 32-bit byteSize field is refused.
  uint64_t size = sizeof(MemPool) + uint64_t{count} * ElementStride(elementSize);
  if (size > UINT32_MAX) return nullptr;
  // Only the pool header is written here. Element headers are written when first needed
  // (Prepare), and an element's data is zero-filled when it is taken (MemPoolGetElement), so the
  // pages of elements never used are never touched.
  auto* pool = static_cast<MemPool*>(malloc(size));
  if (pool == nullptr) return nullptr;
  *pool = MemPool{};
  pool->elementCount = count;
  pool->freeCount = count;
  pool->elementSize = elementSize;
  pool->byteSize = static_cast<uint32_t>(size);
  pool->firstElement = reinterpret_cast<MemPoolElement*>(pool + 1);
  pool->nextPool = nullptr;
  pool->prepared = 0;
  pool->magic = MEMPOOL_MAGIC;
  return pool;
}

uint32_t MemPoolFree(MemPool* pool) {
  if (!PoolValid(pool)) return 2;
  pool->magic = 0;
  free(pool);
  return 0;
}

MemPoolElement* MemPoolGetElement(MemPool* pool) {
  if (!PoolValid(pool)) return nullptr;
  for (uint32_t i = 0; i < pool->elementCount; ++i) {
    // The first element without a header is free: after it, none has one yet.
    MemPoolElement* element = i < pool->prepared ? ElementAt(pool, i) : Prepare(pool, i);
    if (element->magic == MEMPOOL_ELEMENT_MAGIC && element->inUse == 0) {
      memset(element->data, 0, element->dataSize);  // never touched before its first use
      element->inUse = 1;
      if (pool->freeCount > 0) --pool->freeCount;
      return element;
    }
  }
  return nullptr;
}

uint32_t MemPoolFreeElement(MemPoolElement* element) {
  if (element == nullptr || element->magic != MEMPOOL_ELEMENT_MAGIC || !PoolValid(element->owner)) return 2;
  memset(element->data, 0, element->dataSize);
  // Giving back an element that is already free changes no count.
  if (element->inUse != 0 && element->owner->freeCount < element->owner->elementCount) ++element->owner->freeCount;
  element->inUse = 0;
  return 0;
}

MemPoolElement* MemPoolGetElementByData(MemPool* pool, void* data) {
  if (!PoolValid(pool) || data == nullptr) return nullptr;
  MemPoolElement* element = ElementByPosition(pool, data);
  return element != nullptr && element->magic == MEMPOOL_ELEMENT_MAGIC ? element : nullptr;
}

uint32_t MemMgrInit() {
  if (pMemMgr != nullptr) return 1;
  pMemMgr = static_cast<MemMgr*>(calloc(1, sizeof(MemMgr)));
  return pMemMgr == nullptr ? 1 : 0;
}

uint32_t MemMgrUninit() {
  if (pMemMgr == nullptr) return 0;
  MemPool* pool = pMemMgr->firstPool;
  while (pool != nullptr) {
    MemPool* next = pool->nextPool;
    MemPoolFree(pool);
    pool = next;
  }
  MemBlockUninit(pMemMgr->memoryBlock);
  free(pMemMgr);
  pMemMgr = nullptr;
  return 0;
}

uint32_t MemMgrAddPool(uint32_t elementSize, uint32_t count) {
  if (pMemMgr == nullptr) return 1;
  MemPool* pool = MemPoolCreate(elementSize, count);
  if (pool == nullptr) return 1;
  pMemMgr->totalBytes += pool->byteSize;
  MemPool** tail = &pMemMgr->firstPool;
  while (*tail != nullptr) tail = &(*tail)->nextPool;
  *tail = pool;
  return 0;
}

void* MemMgrAlloc(uint32_t size) {
  if (pMemMgr == nullptr) return nullptr;
  for (MemPool* pool = pMemMgr->firstPool; pool != nullptr; pool = pool->nextPool) {
    if (!PoolValid(pool) || pool->elementSize != size) continue;
    MemPoolElement* element = MemPoolGetElement(pool);
    if (element != nullptr) {
      memset(element->data, 0, element->dataSize);
      return element->data;
    }
  }
  return nullptr;
}

uint32_t MemMgrFree(void* data) {
  if (data == nullptr || pMemMgr == nullptr || pMemMgr->firstPool == nullptr) return 1;
  for (MemPool* pool = pMemMgr->firstPool; pool != nullptr; pool = pool->nextPool) {
    if (!PoolValid(pool)) continue;
    MemPoolElement* element = ElementByPosition(pool, data);
    if (element == nullptr) continue;
    if (element->magic != MEMPOOL_ELEMENT_MAGIC) return 2;
    return MemPoolFreeElement(element);
  }
  return 1;
}

uint32_t MemMgrGetNumAllocatedBytes() { return pMemMgr == nullptr ? 0 : pMemMgr->totalBytes; }

void* MemMgrAllocStatic() { return nullptr; }

uint32_t MemMgrAddMemoryBlock(uint32_t size) {
  // The manager keeps the block so that MemMgrUninit can release it; it holds one at a time.
  if (pMemMgr == nullptr || pMemMgr->memoryBlock != nullptr) return 1;
  pMemMgr->memoryBlock = MemBlockInit(size);
  return pMemMgr->memoryBlock == nullptr ? 1 : 0;
}

MemBlock* MemBlockInit(uint32_t size) {
  // A large block is pages of its own, touched only as far as it is used.
  auto* block = reinterpret_cast<MemBlock*>(heapbuffer_detail::ZeroedBlockNew(sizeof(MemBlock) + size_t{size}));
  if (block == nullptr) return nullptr;
  block->start = reinterpret_cast<uint8_t*>(block + 1);
  block->current = block->start;
  block->end = block->start + size;
  block->magic = MEMBLOCK_MAGIC;
  return block;
}

void* MemBlockGet(MemBlock* block, uint32_t n) {
  if (block == nullptr || n == 0 || block->magic != MEMBLOCK_MAGIC) return nullptr;
  if (n > static_cast<size_t>(block->end - block->current)) return nullptr;
  void* result = block->current;
  block->current += n;
  return result;
}

uint32_t MemBlockUninit(MemBlock* block) {
  if (block == nullptr || block->magic != MEMBLOCK_MAGIC) return 1;
  block->magic = 0;
  heapbuffer_detail::ZeroedBlockDelete(reinterpret_cast<char*>(block),
                                       static_cast<size_t>(block->end - reinterpret_cast<uint8_t*>(block)));
  return 0;
}
