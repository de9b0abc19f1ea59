// The five XML character entities in texts sent to and read from the controller's web server.
#pragma once
#include <cstdint>

// Replaces < > & " ' by their entities. 0 for a null argument, outSize 0 or an outSize below the input's
// length; otherwise 1, also when out fills up (the encoding then stops, out stays terminated).
int HttpEncodeSpecialCharacters(const char* in, char* out, uint32_t outSize);

// Translates the entities back. 0 for a null argument or an outSize not above the input's length.
int HttpDecodeSpecialCharacters(const char* in, char* out, uint32_t outSize);
