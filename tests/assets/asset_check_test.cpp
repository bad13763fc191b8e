// The loaders' start-up check: the first failing asset is kept with its cause.
#include "assets/asset_check.h"
#include "assets/images.h"
#include "zip_fixture.h"

namespace {

using namespace assets;

class AssetCheckTest : public fixture::TempDirTest {
 protected:
  // Clears any failure kept from an earlier test, so the first failure seen here is this test's
  // own.
  void SetUp() override {
    TempDirTest::SetUp();
    ForgetAssetFailure();
  }
};

TEST_F(AssetCheckTest, KeepsTheFirstFailureWithItsName) {
  fixture::WriteFile("good.vrk", std::string("\0\0\x0A", 3) + std::string(15, '\0') + "\x80\x01\x02");
  std::vector<Rgb565> pixels(1);
  LoadTga16(pixels, "good.vrk", false);
  EXPECT_TRUE(CheckAsset("good.vrk"));
  EXPECT_EQ(FirstAssetFailure().Code, 0);

  std::vector<std::uint8_t> picture(16);
  LoadPcx(picture, "fly\\land.pcx");
  // The member is found nowhere, so this becomes the kept failure; the short file's failure and
  // the later success do not replace it.
  EXPECT_FALSE(CheckAsset("fly\\land.pcx"));
  fixture::WriteFile("short.pcx", "tiny");
  LoadPcx(picture, "short.pcx");
  EXPECT_FALSE(CheckAsset("short.pcx"));
  LoadTga16(pixels, "good.vrk", false);
  EXPECT_TRUE(CheckAsset("good.vrk"));

  const AssetFailure& first = FirstAssetFailure();
  EXPECT_EQ(first.Code, AssetNotFound);
  EXPECT_EQ(first.Name, "fly\\land.pcx");
  // The message shows the backslash as a slash and ends with the numeric code.
  EXPECT_EQ(AssetFailureMessage(first), "fly/land.pcx: not found on disk nor in any registered archive (error 2)");
  ForgetAssetFailure();
  EXPECT_EQ(FirstAssetFailure().Code, 0);
}

TEST_F(AssetCheckTest, EveryCodeHasWords) {
  for (const std::int32_t code : {NoArchiveGiven, BadSignature, DataRanOut, InvalidData, MethodNotSupported,
                                  NoWindowMemory, FileTooShort, BufferTooSmall, CountTooLarge, TooManyObjects,
                                  BadFaceIndex, TexCoordMismatch, EACCES}) {
    const std::string text = AssetErrorText(code);
    EXPECT_FALSE(text.empty());
    // Known codes, including the platform's EACCES, get real words and never the fallback text.
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
  }
  // An unknown code falls back to the word error and the number.
  EXPECT_EQ(AssetErrorText(-77), "error -77");
}

}  // namespace
