// What the beat draft sees in a test song, step by step, against the song's true beats: where a
// song's beats or bars go wrong, this tells the onsets, the tempo path and the bar choice apart.
//
//   build/bench/beat_draft_probe OUT_FOLDER song=PART_OF_NAME [songs=clean|expressive|ensemble|all]
//                                [part=tuning|held-out|both] [sound=fluid|musescore|timgm]
//
// For every song whose name contains PART_OF_NAME (rendered into OUT_FOLDER as beat_draft_score
// does, with the sound it asks for, and reused from there) it prints:
//   onsets   the draft's onset strength at the true beats, half-way between them and at the lead's
//            note onsets, against its mean: the beats should stand out;
//   soft     the background of the usual onset strength and of the new notes' strength, and the
//            share in which the new notes are blended in (soft_onset_share);
//   entries  the gaps between the group's re-entries, in true beats of the mean period;
//   tempo    the true beat period and the tempo path's periods (frames; 10th, 50th and 90th
//            percentile, and every 2 s), and the true beats' gap every 2 s: a path away from the
//            true period is the tempo stage's;
//   beats    the drafted metre and lines, the beat F-measure (±70 ms);
//   lead     the lead's notes (the melody draft) on the true beats, and how they fit dotted beats
//            against quarter beats found on them alone (lead_division);
//   quavers  by place in a bar of the drafted lines' quavers (a quarter beat's gap halved), the
//            onsets there and the share of them where a lead's note begins: 6/8 read as 3/4 shows
//            its second dotted beat on the fourth quaver;
//   phrases  the lead's phrases (runs of notes between rests) in beats, on the true beats and on the
//            drafted ones, and the share of them that fills whole bars of 2, 3 and 4 beats;
//   harmony  the change of the harmony rows' chroma at each place in the bar, on the true beats (the
//            song's own bar) and on the drafted beats for bars of 2, 3 and 4 (each from the bar
//            choice's best phase), with the bar choice's contrast for each length.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/fluid_synth_out.h"
#include "tools/beat_score.h"
#include "tools/song_recording.h"
#include "tools/song_sound.h"
#include "tools/test_song.h"
#include "viewer/analysis/beat_draft.h"
#include "viewer/analysis/beat_lead.h"
#include "viewer/analysis/beat_metre.h"
#include "viewer/analysis/beat_phrase.h"
#include "viewer/analysis/beat_tracking.h"
#include "viewer/analysis/melody_draft.h"
#include "viewer/opening/open_recording.h"
#include "viewer/session/note_grid.h"

namespace {

using namespace sonarod;

int frame_of(double seconds) { return int(std::lround(seconds * 1000.0 / viewer::FrameMs)); }

std::vector<int> true_frames_of(const tools::TestSong& song) {
  std::vector<int> frames;
  for (double s : song.beats_s) frames.push_back(frame_of(s));
  return frames;
}

double mean_near(const std::vector<float>& onsets, const std::vector<double>& frames) {
  double sum = 0;
  for (double f : frames) sum += viewer::strongest_near(onsets, float(f));
  return frames.empty() ? 0.0 : sum / double(frames.size());
}

// The change of the harmony rows' chroma at every beat (between the beat before it and the beat
// from it), averaged by its place in bars of `length` beats whose first downbeat is beat `phase`.
std::vector<double> change_by_place(const viewer::HarmonyTrack& harmony, const std::vector<int>& beats, int length,
                                    int phase) {
  std::vector<double> sum(std::size_t(length), 0.0);
  std::vector<int> count(std::size_t(length), 0);
  for (std::size_t i = 1; i + 1 < beats.size(); ++i) {
    const double change = viewer::change_between(harmony.between(beats[i - 1], beats[i] - 1),
                                                 harmony.between(beats[i], beats[i + 1] - 1));
    const std::size_t place = std::size_t(((int(i) - phase) % length + length) % length);
    sum[place] += change;
    ++count[place];
  }
  for (std::size_t k = 0; k < sum.size(); ++k) sum[k] /= std::max(count[k], 1);
  return sum;
}

void print_places(const char* label, const std::vector<double>& values) {
  std::printf("  %-26s", label);
  for (double v : values) std::printf(" %.3f", v);
  std::printf("\n");
}

// Where, in a bar of the drafted beats' quavers, the onsets and the lead's notes fall: the drafted
// lines divided into quavers (a dotted beat's lines are its quavers, a quarter beat's gap is halved),
// counted from the first line (a downbeat) by the place in a bar of the drafted metre.
void print_quaver_places(const viewer::BeatDraft& draft, const std::vector<float>& onsets,
                         const std::vector<viewer::DraftNote>& lead) {
  std::vector<double> quavers;
  for (std::size_t i = 0; i + 1 < draft.lines.size(); ++i) {
    quavers.push_back(draft.lines[i]);
    if (!draft.metre.dotted_quarter_beat) quavers.push_back(0.5 * (draft.lines[i] + draft.lines[i + 1]));
  }
  const int per_bar = draft.metre.dotted_quarter_beat ? draft.metre.numerator() : 2 * draft.metre.numerator();
  std::vector<double> onset_sum(std::size_t(per_bar), 0.0), lead_sum(std::size_t(per_bar), 0.0);
  std::vector<int> count(std::size_t(per_bar), 0);
  std::size_t n = 0;
  for (std::size_t q = 0; q < quavers.size(); ++q) {
    const std::size_t place = q % std::size_t(per_bar);
    onset_sum[place] += viewer::strongest_near(onsets, quavers[q]);
    ++count[place];
    const double half = q + 1 < quavers.size() ? 0.5 * (quavers[q + 1] - quavers[q]) : 3.0;
    while (n < lead.size() && lead[n].first_frame < quavers[q] - half) ++n;
    if (n < lead.size() && lead[n].first_frame < quavers[q] + half) lead_sum[place] += 1;
  }
  std::printf("  quavers  onsets by place:");
  for (std::size_t k = 0; k < onset_sum.size(); ++k) std::printf(" %.2f", onset_sum[k] / std::max(count[k], 1));
  std::printf("; lead's onsets by place:");
  for (std::size_t k = 0; k < lead_sum.size(); ++k) std::printf(" %.2f", lead_sum[k] / std::max(count[k], 1));
  std::printf("\n");
}

void probe(const tools::TestSong& song, const viewer::Recording& recording) {
  const float* rows = recording.levels[0];
  const int frames = recording.frame_count;
  const viewer::BeatDraftSettings settings;
  const std::vector<float> onsets = viewer::draft_onset_strength(rows, viewer::ColumnCount, frames, settings);

  std::vector<double> beats, halves, notes;
  for (std::size_t i = 0; i < song.beats_s.size(); ++i) {
    beats.push_back(song.beats_s[i] * 1000.0 / viewer::FrameMs);
    if (i + 1 < song.beats_s.size())
      halves.push_back((song.beats_s[i] + song.beats_s[i + 1]) * 500.0 / viewer::FrameMs);
  }
  for (const tools::MelodyNote& note : song.melody) notes.push_back(note.onset_s * 1000.0 / viewer::FrameMs);
  double all = 0;
  for (float o : onsets) all += o;
  std::printf("  onsets   at beats %.2f, half-way %.2f, at notes %.2f, mean %.2f\n", mean_near(onsets, beats),
              mean_near(onsets, halves), mean_near(onsets, notes), frames > 0 ? all / frames : 0.0);

  const std::vector<float> plain_onsets = viewer::onset_strength(rows, viewer::ColumnCount, frames);
  const std::vector<float> fresh = viewer::new_note_strength(rows, viewer::ColumnCount, frames, settings.new_note_window_frames);
  const float soft_share = viewer::soft_onset_share(plain_onsets, fresh, settings);
  const float background = viewer::onset_background(plain_onsets);
  const float fresh_background = viewer::onset_background(fresh);
  std::printf("  soft     background %.3f, of the new notes %.3f (%.2f times), soft share %.2f\n", background,
              fresh_background, fresh_background > 0 ? background / fresh_background : 0.0, soft_share);
  const std::vector<float> periods = viewer::beat_periods(onsets, settings, 0, soft_share);
  {
    // The re-entries (onset peaks of settings.reentry_strength or more), their gaps in true beats.
    std::printf("  entries  gaps in true beats:");
    int last = -1;
    const double tp = beats.size() > 1 ? (beats.back() - beats.front()) / double(beats.size() - 1) : 1.0;
    for (std::size_t f = 1; f + 1 < onsets.size(); ++f) {
      if (onsets[f] < settings.reentry_strength || onsets[f] < onsets[f - 1] || onsets[f] <= onsets[f + 1]) continue;
      if (last >= 0 && int(f) - last < settings.min_period_frames) continue;
      if (last >= 0) std::printf(" %.2f", (int(f) - last) / tp);
      last = int(f);
    }
    std::printf("\n");
  }
  std::vector<float> sorted = periods;
  std::sort(sorted.begin(), sorted.end());
  const double true_period = beats.size() > 1 ? (beats.back() - beats.front()) / double(beats.size() - 1) : 0.0;
  std::printf("  tempo    true period %.1f, path %.0f / %.0f / %.0f, every 2 s:", true_period,
              sorted[sorted.size() / 10], sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10]);
  for (int f = 0; f < frames; f += 100) std::printf(" %.0f", periods[std::size_t(f)]);
  std::printf("\n  true every 2 s:");
  for (int f = 0; f < frames; f += 100) {
    std::size_t i = 1;
    while (i + 1 < beats.size() && beats[i] < f) ++i;
    std::printf(" %.0f", beats.size() > 1 ? beats[i] - beats[i - 1] : 0.0);
  }
  std::printf("\n");

  const viewer::BeatDraft draft = viewer::draft_beats(rows, viewer::ColumnCount, frames, {}, settings);
  const int per_beat = draft.metre.lines_per_beat();
  std::vector<int> drafted;
  std::vector<double> drafted_s;
  for (std::size_t i = 0; i < draft.lines.size(); i += std::size_t(per_beat)) {
    drafted.push_back(draft.lines[i]);
    drafted_s.push_back(std::max(draft.lines[i], 0) * viewer::FrameMs / 1000.0);
  }
  std::printf("  beats    drafted %d/%d at %.0f-%.0f BPM, beat F %.3f\n", draft.metre.numerator(),
              draft.metre.denominator(), draft.slowest_bpm, draft.fastest_bpm,
              tools::score_beats(song.beats_s, drafted_s).f_measure());

  // The lead's notes (the melody draft) on the true beats and on the beats found on them alone.
  const std::vector<viewer::DraftNote> lead = viewer::draft_melody(rows, viewer::ColumnCount, frames);
  const viewer::LeadDivision division = viewer::lead_division(lead, periods, {}, settings.tightness);
  std::printf("  lead     %zu notes drafted (%zu true), on the true beats %.2f (in %d parts); on the lead's own"
              " dotted beats %.2f, quarter beats %.2f, dotted evidence %.2f\n",
              lead.size(), song.melody.size(), viewer::lead_on_beats(lead, true_frames_of(song), song.metre.beat_quavers),
              song.metre.beat_quavers, division.on_dotted, division.on_quarters, division.dotted_evidence());
  print_quaver_places(draft, onsets, lead);

  const viewer::HarmonyTrack harmony(rows, viewer::ColumnCount, frames);
  std::vector<int> true_frames;
  for (double s : song.beats_s) true_frames.push_back(frame_of(s));
  char label[80];
  std::snprintf(label, sizeof label, "harmony true %d-beat bars", song.metre.beats_per_bar);
  print_places(label, change_by_place(harmony, true_frames, song.metre.beats_per_bar, 0));
  {
    std::printf("  leadbar  true %d:", song.metre.beats_per_bar);
    std::printf(" %.3f", viewer::lead_bar_contrast(harmony, lead, true_frames, song.metre.beats_per_bar, 0));
    for (int length : {2, 3, 4}) {
      double best = -1;
      int best_phase = 0;
      for (int phase = 0; phase < length; ++phase) {
        const double c = viewer::lead_bar_contrast(harmony, lead, drafted, length, phase);
        if (c > best) best = c, best_phase = phase;
      }
      std::printf("  drafted %d: %.3f (phase %d)", length, best, best_phase);
    }
    std::printf("\n");
  }
  {
    // The lead's phrases (beat_phrase) on the true beats and on the drafted ones: their lengths in
    // beats and the share fitting whole bars of 2, 3 and 4.
    const auto print_phrases = [&](const char* label, const std::vector<int>& on) {
      const std::vector<viewer::LeadPhrase> phrases = viewer::lead_phrases(lead, on, 0.6);
      std::printf("  phrases  %s:", label);
      for (int length : {2, 3, 4}) std::printf(" in %d %.2f", length, viewer::phrases_in_bars(phrases, length, 1.5, 0.5));
      std::printf(" |");
      for (const viewer::LeadPhrase& phrase : phrases) std::printf(" %.1f", phrase.beats());
      std::printf("\n");
    };
    print_phrases("true", true_frames);
    print_phrases("drafted", drafted);
  }
  const bool compound = draft.metre.dotted_quarter_beat;
  for (int length : {2, 3, 4}) {
    const viewer::BarChoice bar = viewer::choose_bar(harmony, drafted, onsets, compound, length);
    std::snprintf(label, sizeof label, "drafted %d, contrast %.3f", length, bar.contrast);
    print_places(label, change_by_place(harmony, drafted, length, bar.phase));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: beat_draft_probe OUT_FOLDER song=PART_OF_NAME [songs=clean|expressive|ensemble|all] "
                 "[part=tuning|held-out|both]\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string name, songs = "all", part = "tuning", sound_name = "fluid";
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    const std::string key = argument.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
    if (key == "song") name = value;
    else if (key == "songs") songs = value;
    else if (key == "part") part = value;
    else if (key == "sound") sound_name = value;
    else {
      std::fprintf(stderr, "unknown setting %s\n", argv[i]);
      return 2;
    }
  }
  std::string error;
  const std::optional<tools::SongSound> sound = tools::song_sound(sound_name, platform::find_soundfont(), error);
  if (!sound) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  tools::SoundFontCheck font_check(sound->soundfont);
  const auto session = std::make_unique<viewer::Session>();
  for (const tools::SongGroup& group : tools::song_groups(songs, part))
    for (const tools::SongRecipe& recipe : group.recipes) {
      if (recipe.name.find(name) == std::string::npos) continue;
      const tools::TestSong song = tools::compose_song(recipe);
      if (const std::string lack = font_check.lack(song.midi_file); !lack.empty()) {
        std::printf("%s left out: %s\n", recipe.name.c_str(), lack.c_str());
        continue;
      }
      const std::string recording = tools::song_recording(song, folder, *sound);
      session->reset_file_state();
      viewer::LevelsOptions options;
      options.use_fallback_cache = false;
      if (recording.empty() || !viewer::levels_loaded(viewer::load_levels(session->recording, recording, options))) {
        std::fprintf(stderr, "%s: cannot render or analyse\n", recipe.name.c_str());
        return 1;
      }
      std::printf("%s (%s)\n", recipe.name.c_str(), group.name.c_str());
      probe(song, session->recording);
    }
  return 0;
}
