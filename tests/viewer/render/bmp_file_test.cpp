/*
 * Checks that BMP encoding and decoding agree in memory and through files, and that damaged input
 * is refused. The tests encode a small picture with known pixels, then read it back as it is or
 * after bytes have been rearranged, altered or cut off. Readers report failure as an empty
 * optional, the writer as false.
 */
#include "viewer/render/bmp_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fifo.h"
#include "tests/support/scratch_folder.h"

namespace sonarod::viewer {
namespace {

// Colours differ by column and row, so misplaced rows show up. The factors stay below 256 at the
// sizes used: column 5 gives 200, row 3 gives 150.
Bitmap24 sample_picture(int width, int height) {
  Bitmap24 picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.set_pixel(x, y,
                        {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50),
                         static_cast<std::uint8_t>(x + y)});
    }
  }
  return picture;
}

// Sizes are compared first so that the loop never asks b for a pixel outside it.
void expect_same(const Bitmap24& a, const Bitmap24& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
}

// Stores the lowest byte first, as BMP headers do: -3 becomes FD FF FF FF.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(BmpFile, RoundTripsPaddedRowsThroughAFile) {
  test_support::ScratchFolder folder;
  const Bitmap24 picture = sample_picture(5, 3);  // 15 bytes a row, padded to 16
  ASSERT_TRUE(write_bmp_file(folder.file("p.bmp"), picture));
  const auto read = read_bmp_file(folder.file("p.bmp"));
  ASSERT_TRUE(read);
  expect_same(*read, picture);
  EXPECT_FALSE(read_bmp_file(folder.file("missing.bmp")));
  EXPECT_FALSE(write_bmp_file(folder.file("no/such/folder/p.bmp"), picture));
}

TEST(BmpFile, ReadsTopDownRows) {
  const Bitmap24 picture = sample_picture(4, 3);
  std::vector<std::uint8_t> bytes = encode_bmp(picture);
  // Reverse the rows and mark the height negative.
  const std::size_t row = 12;
  // Four pixels fill exactly 12 bytes, so there is no padding to move along with the rows.
  std::vector<std::uint8_t> flipped(bytes.begin(), bytes.begin() + 54);
  for (int y = 2; y >= 0; --y)
    flipped.insert(flipped.end(), bytes.begin() + 54 + y * row, bytes.begin() + 54 + (y + 1) * row);
  put32(flipped, 22, static_cast<std::uint32_t>(-3));
  const auto read = decode_bmp(flipped.data(), flipped.size());
  ASSERT_TRUE(read);
  expect_same(*read, picture);
}

TEST(BmpFile, RefusesWhatIsNotAWholeUncompressed24BitPicture) {
  const std::vector<std::uint8_t> good = encode_bmp(sample_picture(6, 4));
  const struct {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int bytes;
  } forgeries[] = {
      {"8 bits per pixel", 28, 8, 2},
      {"compressed", 30, 1, 4},
      {"two planes", 26, 2, 2},
      {"zero width", 18, 0, 4},
      {"negative width", 18, static_cast<std::uint32_t>(-6), 4},
      {"zero height", 22, 0, 4},
      {"huge picture", 18, 100000, 4},
      {"pixels past the end", 10, 4000, 4},
      {"pixels inside the header", 10, 20, 4},
      {"info header past the end", 14, 5000, 4},
      {"short info header", 14, 12, 4},
  };
  for (const auto& f : forgeries) {
    std::vector<std::uint8_t> bytes = good;
    // Planes and bits per pixel are 16-bit fields; writing four bytes at 26 would also change the
    // field at 28.
    for (int i = 0; i < f.bytes; ++i) bytes[f.at + i] = static_cast<std::uint8_t>(f.value >> (8 * i));
    EXPECT_FALSE(decode_bmp(bytes.data(), bytes.size())) << f.what;
  }
  // Rows are 18 bytes padded to 20. Dropping three bytes cuts into the last pixel; dropping two,
  // as below, loses only padding.
  EXPECT_FALSE(decode_bmp(good.data(), good.size() - 3)) << "cut short";
  EXPECT_FALSE(decode_bmp(good.data(), 20)) << "header only";
  std::vector<std::uint8_t> not_bmp = good;
  not_bmp[0] = 'X';
  EXPECT_FALSE(decode_bmp(not_bmp.data(), not_bmp.size()));
  // The last row needs no padding.
  EXPECT_TRUE(decode_bmp(good.data(), good.size() - 2));
}

// Sonarofont.bmp or Sonarocolor.bmp as a FIFO froze the start; it now counts as no picture.
TEST(BmpFile, AFifoIsNoPicture) {
  test_support::ScratchFolder folder;
  const std::string fifo = folder.file("Sonarofont.bmp");
  ASSERT_TRUE(test_support::make_fifo(fifo));
  // Starts with a value, so the last check passes only if the read returned and gave nothing.
  std::optional<Bitmap24> picture = Bitmap24(1, 1);
  EXPECT_TRUE(test_support::returns_within([&] { picture = read_bmp_file(fifo); }, fifo));
  EXPECT_FALSE(picture);
}

}  // namespace
}  // namespace sonarod::viewer
