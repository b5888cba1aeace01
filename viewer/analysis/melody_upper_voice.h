// The top voice where its own row is weak. Some samples sound the tune's fundamental under its own
// harmonics and under a voice beneath it (a brass quintet's first trumpet 6 dB under the second's
// row, where other samples have it 6 dB over; a quartet's violin under the rows of a chord whose
// notes all lie on harmonics of its lowest): over a whole run the tune then scores a little under
// the lower voice, and neither the top voice's per-frame preference nor the whole run's rule
// (TopRun) lifts it. A note above a run scoring that near is lifted where it is a voice of its own:
// the harmonic rows of its own that the run's note cannot explain (not the run's row nor where one
// of its harmonics falls) hold nearly as much as the run's note holds in the rows the note above
// cannot explain. A note that merely collects the run's harmonics (a clarinet's 3rd and 6th under
// the fifth above it) has next to nothing there.
#pragma once

#include <vector>

namespace sonarod::viewer {

struct UpperVoice {
  // The note lies min_above..max_above semitones above the run's note, not where a harmonic of the
  // run's note falls, and is a peak among its neighbour rows in the run's mean score. max_above 0:
  // no such move.
  int min_above = 3;
  int max_above = 11;
  // Its mean score over the run reaches the run's own plus margin_db.
  float margin_db = -2.5f;
  // Its evidence apart (the mean, over the run, of the salience of its harmonic rows the run's note
  // cannot explain) reaches the run's note's evidence apart minus apart_db.
  float apart_db = 8.0f;
  // Its own row's mean level is at most the run's note's plus ceiling_db: a row louder than the
  // run's note that still scores under it has few harmonics of its own, and is more often a lower
  // voice's partial than a voice.
  float ceiling_db = 0.0f;
  // A note where a harmonic of the run's note falls, up to harmonic_max semitones above (31: the
  // 6th harmonic; 0: none), may be that note's own partial; its evidence apart lies only in the rows
  // beyond the run's 8th harmonic. It is taken with harmonic_margin_db and harmonic_apart_db in
  // place of margin_db and apart_db, and only where its own 2nd or 3rd harmonic row sounds, on
  // average over the run, at least harmonic_rise_db over its own row: the run's note's partials
  // there (its 10th, 15th, ...) fall with their number, as a clarinet's strong 5th harmonic over
  // its weaker 10th does.
  int harmonic_max = 31;
  float harmonic_margin_db = -3.5f;
  float harmonic_apart_db = 13.0f;
  float harmonic_rise_db = 0.0f;
  // A note on the run's 2nd to 4th harmonic (up to series_max semitones above; 0: no such check),
  // whose every harmonic falls on a row of the run's series, is left where its evidence apart comes
  // within series_apart_db of the run's note's: there it is held by the run's own partials past
  // the 8th, which sound as loud as its low ones in a lone voice rich in upper partials. A
  // saxophone's low notes, whose 6th and 9th harmonics sound over its 3rd, lie 4.8-7.4 dB apart at
  // their twelfth; a quartet's violin over the viola's twelfth or double octave 8.8-12.8 dB. A note
  // on the 5th harmonic and above keeps the lift (a quartet's violin there lies 5.9-7.8 dB apart).
  int series_max = 24;
  float series_apart_db = 8.0f;
  // Runs of fewer frames are left as they are.
  int min_frames = 3;
};

// The salience of note index `note` in one frame (`levels`: the 74 note levels in dB) over only its
// harmonic rows that are neither the row of note index `other` nor one where a harmonic of `other`
// falls (in dB): what of `note` the other note cannot explain.
float salience_apart(const float* levels, int note, int other);

// Moves runs of `path` (one note index or SilentState per frame) up to a voice above them, as
// `upper` asks. `scores` holds the 74 scores of each of `frame_count` frames as melody_path took
// them; `level_rows` the frames' levels (`row_stride` floats a frame, the note levels in dB from
// column FirstNoteColumn).
void lift_to_upper_voice(std::vector<int>& path, const std::vector<float>& scores, const float* level_rows,
                         int row_stride, int frame_count, const UpperVoice& upper);

}  // namespace sonarod::viewer
