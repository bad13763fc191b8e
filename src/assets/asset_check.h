#pragma once
// Start-up checking of the loaded assets. Section loaders call CheckAsset
// after each picture or object; the first failure of the loading phase is
// kept with the asset's name, and the shell turns it into the start-up
// failure that names the asset and the cause.
#include <cstdint>
#include <string>

namespace assets {

struct AssetFailure {
  std::int32_t Code = 0;  // 0 while every asset loaded
  std::string Name;
};

// Reads and clears the layer error; true when it was 0. The first nonzero
// code is remembered together with name.
bool CheckAsset(const std::string& name);
const AssetFailure& FirstAssetFailure();
void ForgetAssetFailure();

// The cause of a layer or platform code, in words.
std::string AssetErrorText(std::int32_t code);
struct Archive;

// What stops an archive from serving its members, in words naming the
// archive ("qvane.dat is not a ZIP archive: ...", "qvane.dat is damaged at
// byte N: ..."), given OpenArchive's result and the layer error it left; empty
// when code is 0.
std::string ArchiveProblem(const std::string& name, const Archive* archive, std::int32_t code);

// "<name>: <cause> (error <code>)", the name written as on disk (2d/loading.vrk).
std::string AssetFailureMessage(const AssetFailure& failure);

}  // namespace assets
