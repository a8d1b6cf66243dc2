// The engine's size-prefixed allocator: every block carries its usable size in
// the 8 bytes in front of the address handed out, so that reallocation can zero
// exactly the grown part. Exhaustion goes to OutOfMemoryHandler, which never returns.
#pragma once

#include <cstddef>
#include <functional>

namespace tarvex {

// Process-wide out-of-memory hook (argument: requested bytes). Empty unless a
// program installs one. Without a handler, and after one that returns, the
// allocation throws std::bad_alloc, which ends the current run with the engine's
// out-of-memory message.
extern std::function<void(std::size_t)> OutOfMemoryHandler;
[[noreturn]] void CallOutOfMemoryHandler(std::size_t bytes);

void* SizedMalloc(std::size_t n);
void* SizedCalloc(std::size_t n);
wchar_t* SizedWcalloc(std::size_t n);
void* SizedReallocRaw(void* p, std::size_t n);
void* SizedRealloc(void* p, std::size_t n);
wchar_t* SizedWrealloc(wchar_t* p, std::size_t n);
wchar_t* SizedWcsdup(const wchar_t* text);
wchar_t* SizedWcsdupOrNull(const wchar_t* text);
void SizedFree(void* p);
// Usable size in bytes of a sized block (0 for null).
std::size_t SizedBlockSize(const void* p);
// Gives the pages of freed blocks back to the system at once, where the program
// allocates through jemalloc (which otherwise keeps them for seconds and counts
// them in the process's size); does nothing under any other allocator.
void ReturnFreedPages() noexcept;

template <class T> void DeleteVirtual(T* object) { delete object; }

// Deletes every node of a singly linked list (linked through `next`) and frees
// the sized text block each one owns; null is accepted.
template <class Node> void FreeSizedTextList(Node* list, wchar_t* Node::*text) {
    while (list) {
        Node* next = list->next;
        SizedFree(list->*text);
        delete list;
        list = next;
    }
}

} // namespace tarvex
