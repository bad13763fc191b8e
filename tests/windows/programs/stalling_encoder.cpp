// A stand-in for ffmpeg.exe in the Windows tests: takes about two pictures
// from its descriptor 3 (the picture pipe), says so on stderr, then keeps its
// pipes open without reading.
#include <windows.h>
#include <io.h>

#include <cstdio>

int main() {
  static char buffer[65536];
  long left = 2500000;
  while (left > 0) {
    const int got = ::_read(3, buffer, static_cast<unsigned>(left < 65536 ? left : 65536));
    if (got <= 0) break;
    left -= got;
  }
  std::fputs("stand-in: stopped reading\n", stderr);
  std::fflush(stderr);
  Sleep(100000);
}
