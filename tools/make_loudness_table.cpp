// Makes loudness.dat, the loudness correction of every note column.
//
// The corrections follow the equal-loudness contour of ISO 226:2003 at 60 phon: a note whose
// frequency needs a higher sound pressure level than 1 kHz to sound equally loud gets the
// difference subtracted, so low notes, which a recording shows louder than they are heard, are
// weighted down. Contour levels are computed at the standard's 29 frequencies from its formula and
// interpolated linearly over the logarithm of frequency.
#include <cmath>
#include <cstdio>
#include <string>

#include "viewer/session/session.h"
#include "viewer/render/bitmap24.h"
#include "platform/files/replacing_file.h"

namespace {

constexpr int Points = 29;
constexpr double Frequency[Points] = {20,   25,   31.5, 40,   50,   63,   80,   100,  125,  160,
                                      200,  250,  315,  400,  500,  630,  800,  1000, 1250, 1600,
                                      2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500};
constexpr double Exponent[Points] = {0.532, 0.506, 0.480, 0.455, 0.432, 0.409, 0.387, 0.367, 0.349, 0.330,
                                     0.315, 0.301, 0.288, 0.276, 0.267, 0.259, 0.253, 0.250, 0.246, 0.244,
                                     0.243, 0.243, 0.243, 0.242, 0.242, 0.245, 0.254, 0.271, 0.301};
constexpr double TransferMagnitude[Points] = {-31.6, -27.2, -23.0, -19.1, -15.9, -13.0, -10.3, -8.1, -6.2, -4.5,
                                              -3.1,  -2.0,  -1.1,  -0.4,  0.0,   0.3,   0.5,   0.0,  -2.7, -4.1,
                                              -1.0,  1.7,   2.5,   1.2,   -2.1,  -7.1,  -11.2, -10.7, -3.1};
constexpr double Threshold[Points] = {78.5, 68.7, 59.5, 51.1, 44.0, 37.5, 31.5, 26.5, 22.1, 17.9,
                                      14.4, 11.4, 8.6,  6.2,  4.4,  3.0,  2.2,  2.4,  3.5,  1.7,
                                      -1.3, -4.2, -6.0, -5.4, -1.5, 6.0,  12.6, 13.9, 12.3};
constexpr double Phon = 60.0;

// Sound pressure level in dB of the contour at standard frequency i.
double contour_level(int i) {
  const double af = 4.47e-3 * (std::pow(10.0, 0.025 * Phon) - 1.15) +
                    std::pow(0.4 * std::pow(10.0, (Threshold[i] + TransferMagnitude[i]) / 10.0 - 9.0), Exponent[i]);
  return 10.0 / Exponent[i] * std::log10(af) - TransferMagnitude[i] + 94.0;
}

double contour_at(double hz) {
  int i = 0;
  while (i < Points - 2 && Frequency[i + 1] < hz) ++i;
  const double t = (std::log(hz) - std::log(Frequency[i])) / (std::log(Frequency[i + 1]) - std::log(Frequency[i]));
  return contour_level(i) + t * (contour_level(i + 1) - contour_level(i));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sonarod::viewer;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_loudness_table OUTPUT\n");
    return 2;
  }
  const double reference = contour_at(1000.0);
  std::string text;
  char line[96];
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    const double hz = nominal_frequency_of_column(c);
    std::snprintf(line, sizeof line, "%.1f\t%s%d %.1f Hz\n", reference - contour_at(hz), note_name_of_column(c),
                  octave_of_column(c), hz);
    text += line;
  }
  text +=
      "\nOne correction in dB per note, B1 (first line) to C8 (line 74), added to the note's level.\n"
      "From the ISO 226:2003 equal-loudness contour at 60 phon, relative to 1 kHz.\n";
  sonarod::platform::ReplacingFile file;
  if (!file.open(argv[1]) || !file.write(text.data(), text.size()) || !file.commit()) {
    std::fprintf(stderr, "make_loudness_table: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
