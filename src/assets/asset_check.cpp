/*
 * Keeps the first asset failure of the loading phase and puts layer and platform error codes into
 * words. After each load, CheckAsset takes the layer error through AssetError, which also clears
 * it, and stores only the first nonzero code together with the asset's name. FirstAssetFailure
 * exposes that record, and ForgetAssetFailure resets it to code 0 so that a later phase can record
 * again. AssetErrorText supplies the causes, and ArchiveProblem and AssetFailureMessage build
 * whole sentences around them.
 */
#include "assets/asset_check.h"

#include <cerrno>
#include <cstring>

#include "assets/asset_file.h"
#include "platform/files.h"

namespace assets {

namespace {

// Written by the loading phase on the main thread only.
AssetFailure First;

}  // namespace

bool CheckAsset(const std::string& name) {
  const std::int32_t code = AssetError();
  // Once First.Code is nonzero, later failures are dropped, although AssetError has still cleared
  // each of them.
  if (code != 0 && First.Code == 0) First = {code, name};
  return code == 0;
}

const AssetFailure& FirstAssetFailure() { return First; }

void ForgetAssetFailure() { First = {}; }

std::string AssetErrorText(std::int32_t code) {
  switch (code) {
    case 0: return "no error";
    case AssetNotFound: return "not found on disk nor in any registered archive";
    case NoArchiveGiven: return "no archive given";
    case NoMemberMemory: return "no memory for an archive member entry";
    case NoArchiveMemory: return "no memory for an archive record";
    case HandleNotOpen: return "file not open";
    case SeekBeyondEnd: return "position beyond the end of the member";
    case BadSignature: return "damaged archive: no local header where one was expected";
    case NameTooLong: return "damaged archive: member name longer than 255 characters";
    case ExtraTooLong: return "damaged archive: extra field longer than 255 bytes";
    case MemberPastEnd: return "damaged archive: a member's data reaches past the end of the file";
    case DecodeStopped: return "damaged: the compressed data decodes past the end of the member";
    case DataRanOut: return "damaged: the compressed data ends early";
    case InvalidData: return "damaged: invalid compressed data";
    case MethodNotSupported: return "compression method not supported";
    case ChecksumMismatch: return "damaged: checksum mismatch";
    case NoWindowMemory: return "out of memory";
    case FileTooShort: return "file too short for its contents";
    case BufferTooSmall: return "picture larger than its buffer";
    case CountTooLarge: return "object with more vertices or faces than a mesh holds";
    case TooManyObjects: return "more objects than meshes to hold them";
    case BadFaceIndex: return "face refers to a vertex that does not exist";
    case TexCoordMismatch: return "texture coordinate count differs from the vertex count";
    case platform::NotRegularFile: return "not a regular file (a device, pipe or socket)";
    // Any other positive code is an errno passed through unchanged, so strerror names it. A
    // negative code other than -4 is shown as its number, for example "error -7".
    default: return code > 0 ? std::strerror(code) : "error " + std::to_string(code);
  }
}

std::string ArchiveProblem(const std::string& name, const Archive* archive, std::int32_t code) {
  if (code == 0) return {};
  if (archive == nullptr) {
    // EISDIR or a non-regular file means the path exists but holds no archive bytes, so it is
    // reported as "not a ZIP archive" rather than as unreadable.
    if (code == EISDIR || code == platform::NotRegularFile)
      return name + " is not a ZIP archive: " + AssetErrorText(code);
    // With no archive record, a positive code below NoArchiveGiven is read as errno from opening
    // the file. Codes of 300 and above go through AssetErrorText.
    return name + " cannot be read: " + (code > 0 && code < NoArchiveGiven ? std::strerror(code) : AssetErrorText(code));
  }
  // A bad signature found before any member means the file does not begin like a ZIP, rather than
  // being damaged partway through.
  if (archive->MemberCount == 0 && code == BadSignature)
    return name + " is not a ZIP archive: no member header at its start";
  std::string cause;
  switch (code) {
    case BadSignature: cause = "no member header where one was expected"; break;
    case NameTooLong: cause = "a member name longer than 255 characters"; break;
    case ExtraTooLong: cause = "an extra field longer than 255 bytes"; break;
    case MemberPastEnd: cause = "a member's data reach past the end of the file"; break;
    default: cause = AssetErrorText(code);
  }
  // WalkStop is the offset of the header that the walk could not take. A walk that stopped at 1024
  // gives "<name> is damaged at byte 1024: <cause>".
  return name + " is damaged at byte " + std::to_string(archive->WalkStop) + ": " + cause;
}

std::string AssetFailureMessage(const AssetFailure& failure) {
  // DiskPath writes the name as it appears on disk.
  return platform::DiskPath(failure.Name) + ": " + AssetErrorText(failure.Code) + " (error " +
         std::to_string(failure.Code) + ")";
}

}  // namespace assets
