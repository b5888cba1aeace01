// Small drawings for the converter tests, built in memory and written as drawing files.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "converter/core/drawing.h"

namespace converter_test {

class DrawingBuilder {
 public:
  explicit DrawingBuilder(int frames) {
    drawing_.frame_count = frames;
    drawing_.rows.resize(std::size_t(frames));
    for (int i = 0; i < 8; ++i) drawing_.programs[std::size_t(i)] = std::uint8_t(i);
  }
  // A vertical line of colour code `colour` at `frame`.
  DrawingBuilder& line(int frame, std::uint8_t colour) {
    drawing_.rows.at(std::size_t(frame))[0] = colour;  // at(): a frame outside the drawing is the test's own fault
    return *this;
  }
  // A pen mark of colour code `colour` in pen column `column` on frames first..last.
  DrawingBuilder& mark(int column, int first, int last, std::uint8_t colour) {
    for (int frame = first; frame <= last; ++frame)
      drawing_.rows.at(std::size_t(frame))[std::size_t(column)] = colour;
    return *this;
  }
  DrawingBuilder& program(int track, std::uint8_t value) {
    drawing_.programs[std::size_t(track - 1)] = value;
    return *this;
  }
  const sonarod::converter::Drawing& drawing() const { return drawing_; }

  // The drawing file's bytes: frame count, reserved words, programs, velocities, rows.
  std::vector<std::uint8_t> file_bytes() const {
    std::vector<std::uint8_t> bytes(64, 0);
    const auto n = std::uint32_t(drawing_.frame_count);
    for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = std::uint8_t(n >> (8 * i));
    for (int i = 0; i < 8; ++i) bytes[48 + std::size_t(i)] = drawing_.programs[std::size_t(i)];
    for (const sonarod::common::DrawingRow& row : drawing_.rows)
      bytes.insert(bytes.end(), row.begin(), row.end());
    return bytes;
  }
  void write(const std::string& path) const { write_bytes(path, file_bytes()); }

  static void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

 private:
  sonarod::converter::Drawing drawing_;
};

}  // namespace converter_test
