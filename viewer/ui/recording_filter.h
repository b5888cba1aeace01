// The open dialog's choices of files: every kind of recording the viewer reads (preselected), WAV
// files alone, and all files (translated where it is shown).
#pragma once

#include "common/translated_text.h"

namespace sonarod::viewer {

inline constexpr const char* RecordingFilter =
    SONAROD_TEXT("Messages",
                 "音声ファイル (*.wav *.mp3 *.flac *.ogg *.oga *.opus *.m4a *.aac "
                 "*.mp4 *.mov *.mkv *.mka *.webm *.aif *.aiff *.wma)"
                 "|*.wav;*.mp3;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;"
                 "*.mp4;*.mov;*.mkv;*.mka;*.webm;*.aif;*.aiff;*.wma"
                 "|wavファイル (*.wav)|*.wav|その他 (*.*)|*.*");

}  // namespace sonarod::viewer
