#pragma once
// Inside the platform layer: what each system does for the video encoder's
// process, on which video_encoder.cpp builds the waits and the limits that
// are the same everywhere.
#include <cstddef>
#include <string>

#include "platform/video_encoder.h"

namespace platform {

// Reads whatever the encoder has written to stderr without waiting, keeping
// the end of it; closes our end at its end of file.
void ReadWords(EncoderProcess& encoder);

// Adds what the encoder wrote to what it said, keeping only the end.
void KeepWords(EncoderProcess& encoder, const char* bytes, std::size_t count);

// True once the encoder has ended (then Ended and Status are set); never waits.
bool Reaped(EncoderProcess& encoder);

// Ends the encoder at once and notes why.
void Kill(EncoderProcess& encoder, const std::string& why);

// How it ended, from its status: empty for a success.
std::string EndText(int status);

// Closes one of our pipe ends.
void ClosePipe(int& fd);

// Waits a fraction of a second at most, until the named pipes have room, the
// encoder speaks or it ends. Returns an empty text, or why it cannot wait.
std::string WaitSlice(EncoderProcess& encoder, bool video, bool audio);

}  // namespace platform
