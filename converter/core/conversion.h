// One conversion as the window and the command line run it, with the messages the user sees.
#pragma once

#include <optional>
#include <string>

#include "common/translated_text.h"
#include "converter/core/drawing.h"
#include "converter/core/options.h"

namespace sonarod::converter {

inline constexpr const char* MessageInputMissing = SONAROD_TEXT("Messages", "ファイルが見つかりません");
inline constexpr const char* MessageInputUnreadable = SONAROD_TEXT("Messages", "ファイルが正常に読めません");
inline constexpr const char* MessageTooFewRhythmLines =
    SONAROD_TEXT("Messages", "リズムを示す縦線が２本未満です");
inline constexpr const char* MessageWritten = SONAROD_TEXT("Messages", "出力しました");
inline constexpr const char* MessageOutputFailed = SONAROD_TEXT("Messages", "ファイルの出力に失敗しました");
inline constexpr const char* MessageMarksLeftOut =
    SONAROD_TEXT("Messages", "最初と最後のリズム線の外にあり出力しないマーク");

inline constexpr const char* DrawingFilter = SONAROD_TEXT("Messages", "sdwファイル (*.sdw)|*.sdw");
inline constexpr const char* MidiFilter = SONAROD_TEXT("Messages", "midファイル (*.mid)|*.mid");
inline constexpr const char* MusicXmlFilter = SONAROD_TEXT("Messages", "MusicXMLファイル (*.musicxml)|*.musicxml");
inline constexpr const char* CompressedMusicXmlFilter =
    SONAROD_TEXT("Messages", "圧縮MusicXMLファイル (*.mxl)|*.mxl");

enum class InputCheck { Ready, Missing, Unreadable, TooFewRhythmLines };

// Reads the drawing at `path` into `drawing` and checks that it can be converted with `options`:
// the file exists, reads completely, and in metre mode holds at least two rhythm lines.
InputCheck load_for_conversion(const std::string& path, const ConversionOptions& options, Drawing& drawing);

// The message for a failed check; empty for Ready.
std::string message_for(InputCheck check);

// How many note marks the conversion leaves out. In metre mode the file spans the first to the last
// rhythm line and the last line's frame ends every note, so a mark that lies wholly before the first
// line, or begins on or after the last, is not written (a mark across a line is written shortened).
// A mark is a run of frames holding one value in one pen column, as the converter's note events
// see it. 0 in free-time mode and when the drawing has fewer than two rhythm lines.
int marks_left_out(const Drawing& drawing, const ConversionOptions& options);

// The message after a file was written: "出力しました: PATH".
std::string written_message(const std::string& path);

// The line that tells the user about left-out marks ("TEXT: COUNT"); empty when there are none.
std::string left_out_message(int count);

enum class OutputCheck { Writable, IsTheInput, NotAFile };

// Whether the MIDI file may be written to `output` for the drawing read from `input`. Refused:
// the input file itself under any name (the same file by device and inode, through links too),
// which would be lost; a FIFO, socket or device (where a link leads to one too), which is not
// ours to replace. A missing output and a regular file are writable.
OutputCheck check_output(const std::string& input, const std::string& output);

// The MIDI file name proposed for a drawing file: its extension replaced by ".mid" (appended when
// the name has none).
std::string proposed_midi_name(const std::string& drawing_path);

// What the converter writes: a Standard MIDI File, a MusicXML score, or the score compressed.
enum class OutputFormat { Midi, MusicXml, CompressedMusicXml };

// The format the output's name asks for by its extension: ".mid", ".musicxml", ".mxl" (in any
// case); nothing for another extension or none.
std::optional<OutputFormat> format_of_name(const std::string& path);

// The output name proposed for a drawing file in `format`: its extension replaced by ".mid",
// ".musicxml" or ".mxl".
std::string proposed_output_name(const std::string& drawing_path, OutputFormat format);

// The save dialog's choices: the MIDI file first, then the two scores.
std::string output_filter();

// The score's title for the drawing at `drawing_path`: its name without the folder and extension.
std::string score_title(const std::string& drawing_path);

// Converts the drawing and writes it at `output` in `format` (the score titled after the drawing
// at `drawing_path`), replacing an existing file only once the new one is complete. False when it
// cannot be written.
bool write_output(const std::string& output, OutputFormat format, const std::string& drawing_path,
                  const Drawing& drawing, const ConversionOptions& options);

}  // namespace sonarod::converter
