// SEL text library: callback registration.
#include "seltext/seltext.h"

CSLFCallbacks g_CslfCallbacks = {nullptr, nullptr, nullptr};

void CSLFAttach(const CSLFCallbacks* callbacks) {
  if (callbacks != nullptr) g_CslfCallbacks = *callbacks;
}

void CSLFDetach() {}
