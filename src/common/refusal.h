// How a command's reply from the controller tells a refusal: it holds the caller's error mark
// ("ERROR: ", "ERROR:" or "ERROR", as each command checks), or it is the controller's own syntax
// error, which begins with "QOR917" and carries no "ERROR" at all (at the start of the reply, or of
// the output tag "<CMDOUTPUT>" of a reply relayed from the chassis controller).
#pragma once
#include <cstddef>

inline constexpr char QOR_SYNTAX_REFUSAL_MARK[] = "QOR917";

// True when reply (zero-terminated) is a refusal; a null reply is none.
bool QorctlReplyRefused(const char* reply, const char* errorMark = "ERROR: ");
// The same for length bytes that need not be terminated.
bool QorctlReplyRefusedBytes(const void* reply, size_t length, const char* errorMark = "ERROR: ");
