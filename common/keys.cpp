/*
 * Defines the shared key table and quit flag, initially zero.
 */
#include "common/keys.h"

#include <cstring>

uint8_t g_keyDown[256] = {};
int32_t g_quit = 0;

void clearKeys(KeyTable keys) { std::memset(keys.data(), 0, 255); }
