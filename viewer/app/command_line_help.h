// What `SonaroD --help` and `SonaroD --version` print.
#pragma once

#include <string>

namespace sonarod::viewer {

inline constexpr const char* SonaroDUsage =
    "usage: SonaroD [--lang ja|en] [FILE]\n"
    "       SonaroD [--lang ja|en] --analyze [--threads N] [--] FILE...\n"
    "       SonaroD [--lang ja|en] --draft [--melody] [--beats] [--colour K] [--line-colour K]\n"
    "                                      [-o OUT.sdw] [--force] [--] FILE\n"
    "       SonaroD --help | --version\n"
    "  FILE          a recording to open in the window: WAV, MP3, FLAC, Ogg Vorbis, Opus, M4A/AAC,\n"
    "                AIFF, WMA or the sound of a video file, up to 20 minutes\n"
    "  --analyze     no window: analyse each FILE (or find its valid cache) and write its cache\n"
    "                file beside it (song.sac for song.wav, song.mp3.sac for song.mp3)\n"
    "  --threads N   analysis threads, 1..1024 (default: every core)\n"
    "  --draft       no window: draft FILE (analysed, or from its cache) into OUT.sdw, else into\n"
    "                FILE's drawing file (song.sdw, song.mp3.sdw), which it replaces only with --force\n"
    "  --melody      draft the melody as pen marks in colour K (--colour, 1..16, default 1); the\n"
    "                default when neither --melody nor --beats is given\n"
    "  --beats       draft a line on every beat in colour K (--line-colour, 1..16, default 1), the\n"
    "                first on the downbeat before the first note, and keep the metre in the drawing;\n"
    "                prints the sdw2mid options that make barred MIDI of it, the metre and the tempo\n"
    "  --lang ja|en  the language of the interface (default: the setting Language in SonaroD.ini,\n"
    "                else Japanese under a ja* locale and English under any other)\n"
    "  --help        this text; --version: the program's version\n"
    "exit status of --analyze: 0 every file analysed or cached, 1 one failed, 2 a usage error\n"
    "exit status of --draft: 0 written, 1 the recording or the drawing file failed, 2 a usage error\n"
    "settings: SonaroD.ini beside the program when run from its build folder, else\n"
    "          ~/.config/SonaroD/SonaroD.ini ($XDG_CONFIG_HOME/SonaroD)\n";

// "SonaroD VERSION\n" with the project's version.
std::string version_text();

}  // namespace sonarod::viewer
