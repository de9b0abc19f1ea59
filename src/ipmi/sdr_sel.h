// SDR and SEL caches of the hardware-access library, and the SDR walkers of the SEL text library.
#pragma once
#include <cstdint>

#include "qoripmi.h"

QorIpmiStatus attachSdrCache(QorIpmiPrivateData* priv);
QorIpmiStatus detachSdrCache(QorIpmiPrivateData* priv);
QorIpmiStatus attachSelCache(QorIpmiPrivateData* priv);
QorIpmiStatus detachSelCache(QorIpmiPrivateData* priv);

// Walkers over the private data g_pPrivateData points at; null when it is null, at the end of the
// repository or when the handle list cannot be read. A returned record stays valid until the next
// call of either walker or until the SDR cache of its table is detached.
SDRRecord* getFirstSDR(void* cookie);
SDRRecord* getNextSDR(SDRRecord* previous, void* cookie);
