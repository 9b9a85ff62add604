#pragma once

#include <cstdint>

// The audio library the sound functions are written against: one output device (the system's default, stereo
// float at the rate given to BASS_Init) and any number of streams, each decoded from its file while it plays
// (WAV, OGG Vorbis and Opus, FLAC, MP3 and the other formats libsndfile reads) and mixed with clipping
// protection. Handles are never 0 and never reused within a run; handle 0 and unknown handles are ignored.
// Byte positions and lengths count the decoded stream at the output format (8 bytes per stereo frame).
// Without a successful BASS_Init no stream can be created and every other call does nothing.
// The functions are meant to be called from one thread.
namespace platform {

using HSTREAM = uint32_t;

constexpr uint32_t BASS_ATTRIB_VOL = 2;
constexpr uint32_t BASS_POS_BYTE = 0;

// Why the last BASS_StreamCreateFile gave 0: BASS_OK when it gave a stream.
constexpr int BASS_OK = 0;
// The file was not opened: the sounds already hold every file they may keep open (SoundFileBudget).
constexpr int BASS_ERROR_FILEOPEN = 2;
// No BASS_Init has opened the output.
constexpr int BASS_ERROR_INIT = 8;
// The file is no sound the decoder reads.
constexpr int BASS_ERROR_FILEFORM = 41;
int BASS_ErrorGetCode();

// Opens the default output device (device -1); the window and class identifier are not needed here. True when
// the device is open, also when it already was.
bool BASS_Init(int device, uint32_t freq, uint32_t flags, void* win, const void* clsid);
// Closes the device and frees every stream.
bool BASS_Free();

// A stream of a whole file named by an engine path ("\" or "/", any letter case). Only files on disk (not
// memory), offset 0, length 0 and flags 0 are supported. 0 when the file cannot be opened or decoded, or when
// the sounds already hold every file they may keep open.
HSTREAM BASS_StreamCreateFile(bool mem, const char* file, uint64_t offset, uint64_t length, uint32_t flags);
bool BASS_StreamFree(HSTREAM handle);

// The decoded length in bytes (mode BASS_POS_BYTE); 0 for an unknown handle or another mode.
uint64_t BASS_ChannelGetLength(uint32_t handle, uint32_t mode);
// Bytes of the output format as seconds; 0 for an unknown handle.
double BASS_ChannelBytes2Seconds(uint32_t handle, uint64_t pos);
// BASS_ATTRIB_VOL: the gain applied as given (1 is the file's level, above 1 amplifies); below 0 is silence.
bool BASS_ChannelSetAttribute(uint32_t handle, uint32_t attrib, float value);
// Plays from the current position, or from the beginning with restart. A stream stops at its end.
bool BASS_ChannelPlay(uint32_t handle, bool restart);
// Stops without moving the position.
bool BASS_ChannelStop(uint32_t handle);
bool BASS_ChannelSetPosition(uint32_t handle, uint64_t pos, uint32_t mode);

// Pause and restart the whole output; every stream keeps its position while the output is paused.
bool BASS_Pause();
bool BASS_Start();

} // namespace platform
