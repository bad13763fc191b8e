#pragma once
// Window titles beyond ASCII. SDL hands a title to X11 as UTF-8 text only
// where the program's character type locale is a UTF-8 one; the program
// otherwise runs in the "C" locale, in which the title's UTF-8 property is
// left as it was. Windows takes UTF-8 titles as they are.
namespace platform {

// Once, at the start, before any other thread runs: the character type
// locale becomes C.UTF-8 where the system has it (numbers, collation and
// messages stay "C"). Returns whether titles may hold UTF-8 text.
bool PrepareUtf8Titles();

// What the last PrepareUtf8Titles returned; false before the first.
bool Utf8Titles();

}  // namespace platform
