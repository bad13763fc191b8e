#pragma once
// The sound layer: one music module decoded by libopenmpt and played through
// an SDL audio device. The calls mirror the fixed order in which the program
// makes them; each returns 0 (false) on failure and keeps the failure for
// SoundLastError and SoundErrorMessage.
#include <cstdint>

namespace platform {

bool SoundStartup();
bool SoundInit();
// Opens the output device and starts its playback thread (silent until a
// module plays). The argument is accepted for the call's shape and unused.
bool SoundStartBackgroundPlay(std::int32_t rate);
// Reads a plain file by name, relative to the current directory. 0 = failure.
std::uint32_t SoundLoadModule(const char* fileName);
// Moves a loaded module, before it plays, to where the show's tick `ticks`
// is at `tickRate` ticks per second: exactly ticks * 44100 / tickRate samples
// into the song (735 a tick at 60), as a run from the start would stand
// there. The music of a show that starts later than its first tick.
bool SoundSeekModule(std::uint32_t module, std::uint32_t ticks, std::int32_t tickRate);
// Moves a loaded module, playing or not, to tick `ticks` as SoundSeekModule
// does, from a fresh copy of the file read at loading: the song, its mixer
// and its repeat count exactly as a run from the start leaves them there.
// A playing module goes on from there at once.
bool SoundMoveModule(std::uint32_t module, std::uint32_t ticks, std::int32_t tickRate);
// Silences a playing module where it stands (paused) or lets it go on from
// there; its position moves only while it is heard.
bool SoundPauseModule(std::uint32_t playHandle, bool paused);
// Plays a loaded module; with loop set it repeats for ever. 0 = failure.
std::uint32_t SoundPlayModule(std::uint32_t module, bool loop);
bool SoundStopModule(std::uint32_t playHandle);
bool SoundFreeModule(std::uint32_t module);
bool SoundStopBackgroundPlay();
bool SoundClose();

std::int32_t SoundLastError();
const char* SoundErrorMessage(std::int32_t code);

}  // namespace platform
