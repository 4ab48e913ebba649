#pragma once

#include <cstdint>

#include "common/host.h"  // kMaxModuleBytes

// A thin tracker-module player under the names and arguments the entry point
// uses: SDL audio output, libopenmpt rendering each playing module in the audio
// callback. Every call that touches a module is serialised against the callback.

// BASS_MusicLoad flag: the module repeats until it is stopped.
inline constexpr uint32_t BASS_MUSIC_LOOP = 4;

// Opens the output: `device` 1 (or -1) is the default device, `freq` the output
// rate; the output stays paused until BASS_Start. `flags`, `win` and `clsid` are
// accepted for the callers' sake and not used. 1 on success, 0 on failure or when
// already open.
int32_t BASS_Init(int32_t device, uint32_t freq, uint32_t flags, const void* win,
                  const void* clsid);

// Loads a module: from the file named by `file` when `mem` is 0, else from `length`
// bytes at `file`. `offset` skips bytes at the start; `length` 0 reads a file to its
// end; only a regular file is read, and nothing when more than kMaxModuleBytes
// would be. `flags` may hold BASS_MUSIC_LOOP; `freq` is not used (modules render at the
// output rate). A handle, or 0 when nothing is open, the data cannot be read, or
// libopenmpt refuses it.
uint32_t BASS_MusicLoad(int32_t mem, const void* file, uint32_t offset, uint32_t length,
                        uint32_t flags, uint32_t freq);

// Starts (resumes) the output. 1 on success, 0 when nothing is open.
int32_t BASS_Start();
// Plays a loaded module, from its start when `restart` is non-zero. 1 or 0.
int32_t BASS_ChannelPlay(uint32_t handle, int32_t restart);
// Stops a module where it is. 1 or 0 for an unknown handle.
int32_t BASS_ChannelStop(uint32_t handle);
// Pauses the output. 1, or 0 when nothing is open.
int32_t BASS_Stop();
// Frees a loaded module. 1, or 0 for an unknown handle.
int32_t BASS_StreamFree(uint32_t handle);
// Closes the output and frees every module. 1, or 0 when nothing was open.
int32_t BASS_Free();
