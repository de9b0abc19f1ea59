/*
 * Keeps singly linked lists in which each entry takes two memory manager elements, one for the
 * node and one for its object. Allocation matches element sizes exactly, so pools for
 * sizeof(ListNode) and for the object's size must have been added first.
 */
#include "list.h"

#include "memmgr.h"

void* ListAllocateObject(ListNode** head, uint32_t size) {
  if (head == nullptr || size == 0) return nullptr;
  auto* node = static_cast<ListNode*>(MemMgrAlloc(sizeof(ListNode)));
  if (node == nullptr) return nullptr;
  void* object = MemMgrAlloc(size);
  if (object == nullptr) {
    // Nothing is linked yet, so returning the node leaves the list as it was.
    MemMgrFree(node);
    return nullptr;
  }
  node->object = object;
  node->next = nullptr;
  // Walking the address of the link makes an empty list the same case as a longer one: the final
  // write sets either *head or the last next.
  ListNode** tail = head;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node;
  return object;
}

uint32_t ListFreeObject(ListNode* head, ListNode* node) {
  if (head == nullptr || node == nullptr) return 1;
  if (node != head) {
    ListNode* prev = head;
    while (prev->next != nullptr && prev->next != node) prev = prev->next;
    if (prev->next != node) return 1;
    prev->next = node->next;
  }
  uint32_t status = MemMgrFree(node->object);
  if (status != 0) return status;
  return MemMgrFree(node);
}

uint32_t ListFreeAll(ListNode* head) {
  if (head == nullptr) return 1;
  uint32_t status = 0;
  while (head != nullptr) {
    // Read before the release, because MemMgrFree zeroes the node's bytes.
    ListNode* next = head->next;
    MemMgrFree(head->object);
    status = MemMgrFree(head);
    head = next;
  }
  return status;
}

ListNode* ListGetFirst(ListNode* head) { return head; }

ListNode* ListGetNext(ListNode* node) { return node == nullptr ? nullptr : node->next; }

ListNode* ListGetLast(ListNode* head) {
  if (head == nullptr) return nullptr;
  while (head->next != nullptr) head = head->next;
  return head;
}

// Compares addresses, not contents, so object must be the pointer ListAllocateObject returned.
ListNode* ListGetObjectByData(ListNode* head, void* object) {
  if (object == nullptr) return nullptr;
  for (ListNode* node = head; node != nullptr; node = node->next) {
    if (node->object == object) return node;
  }
  return nullptr;
}

uint32_t ListLock(ListNode*) { return 0; }

uint32_t ListUnlock(ListNode*) { return 0; }
