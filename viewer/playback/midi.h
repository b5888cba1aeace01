// The viewer's use of its MIDI output: opening at start, the nine programs, silencing every
// sounding note, and the notes drawn with the pen, played along with the recording.
//
// Channel 0 plays clicked notes, channels 1..8 the drawn colours (codes k and k + 8 share channel
// k). Note column c is MIDI note c + 33. Every message is a short message, sent only while
// the session's MIDI set-up is open; its data bytes are always 0..127 whatever the tables hold.
#pragma once

#include <cstdint>

#include "viewer/session/session.h"

namespace sonarod::platform {
class MidiOut;
}

namespace sonarod::viewer {

// Sends the short message status | data1 << 8 | data2 << 16 while the session's MIDI output is
// open, its data bytes clamped into 0..127.
void send_midi(Session& session, int status, int data1, int data2 = 0);

// Start-up with an opened device (nullptr: the viewer has no MIDI and the output stays closed):
// every channel gets velocity 127, program 0 and the channel volume controllers 7 and 39 at 127,
// the look-ahead becomes 0 frames and the output is open. Returns whether the output is open.
bool open_midi(Session& session, platform::MidiOut* device);
// Shutdown: forgets the device (the window then deletes it).
void close_midi(Session& session);

// Note-off for every sounding note of the nine channels, whose slots end up free. Nothing is sent
// for free slots.
void midi_off(Session& session);
// Forgets the clicked notes and the sounding notes without sending anything (at start-up, when
// nothing sounds yet).
void forget_notes(Session& session);
// Program change of each channel 0..8 to its program in the session.
void set_midi_program(Session& session);

// Values of the settings file: programs and velocities into 0..127, the look-ahead into 0..30.
int clamp_midi_value(int value);
int clamp_midi_delay(int frames);

// Channel 1..8 of a drawn mark's code, 0 for no mark (and for codes beyond the 16 colours).
int channel_of_mark(std::uint8_t code);

// Sounds and silences the drawn notes of frame `f` on channels 1..8: a note sounds while each
// frame reached has a mark of its channel in its column; a mark starts its note only where it is
// new (f < 3, or its byte differs in one of the three frames before), into the first free of
// the channel's eight slots. A frame outside the drawing counts as empty. The messages go to
// `via` when given (a timed route to the same device), else to the session's output.
void play_drawn_notes(Session& session, int f, platform::MidiOut* via = nullptr);

// The click on the rhythm lines: General MIDI percussion (channel 10) high wood block on a
// downbeat, low wood block on the other beats.
inline constexpr int ClickChannel = 9;
inline constexpr int ClickDownbeatNote = 76;
inline constexpr int ClickBeatNote = 77;
inline constexpr int ClickFrames = 2;  // a click's note-off follows its note-on by this many frames

// The click note of frame `f`: 0 when the frame holds no rhythm line. The rhythm lines are those of
// the drawing metre's rhythm colour when the drawing keeps a metre (every numerator-th line from
// the first a downbeat), else every line (all beats alike).
int click_note_of_frame(const Session& session, int f);

// Sounds the click of frame `f` (note-on) and ends that of frame f − ClickFrames (note-off), on the
// click channel, through `via` when given, else the session's output.
void play_click(Session& session, int f, platform::MidiOut* via = nullptr);

}  // namespace sonarod::viewer
