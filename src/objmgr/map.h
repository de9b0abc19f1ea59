// Start and stop of the local back end: memory manager, controller link and object manager.
#pragma once
#include <cstdint>

extern uint32_t bMapInitialized;

uint32_t MapInit();
uint32_t MapUninit();
