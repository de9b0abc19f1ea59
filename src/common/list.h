// Singly linked lists whose nodes and objects are pool elements of the memory manager.
// A list is known by its head node pointer (null = empty); new nodes go at the tail.
#pragma once
#include <cstdint>

struct ListNode {
  void* object;
  ListNode* next;
};
static_assert(sizeof(ListNode) == 16, "list nodes are 16-byte pool elements");

// Takes a node and a zeroed object of exactly size bytes and appends the node; returns the object.
void* ListAllocateObject(ListNode** head, uint32_t size);
// Unlinks node (unless it is the head) and gives its object and the node back. When node is the
// head, the caller replaces its head pointer by the old head's next node, read before the call.
uint32_t ListFreeObject(ListNode* head, ListNode* node);
uint32_t ListFreeAll(ListNode* head);
ListNode* ListGetFirst(ListNode* head);
ListNode* ListGetNext(ListNode* node);
ListNode* ListGetLast(ListNode* head);
ListNode* ListGetObjectByData(ListNode* head, void* object);
// Lock hooks around list walks; they do nothing (single-threaded).
uint32_t ListLock(ListNode* head);
uint32_t ListUnlock(ListNode* head);
