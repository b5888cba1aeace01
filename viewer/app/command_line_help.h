// What `SonaroD --help` and `SonaroD --version` print.
#pragma once

#include <string>

namespace sonarod::viewer {

// main() prints this on standard output with status 0 for --help, and on standard error with
// status 2 for a bad --lang or a command line it does not recognise. Errors after --analyze or
// --draft print the shorter AnalyzeUsage and DraftUsage instead, so a changed option has to be
// changed there too. The limits are repeated by hand from the parsers: 1..1024 threads, colours
// 1..16, notes B1..C8. The pieces are joined into one literal, so each line needs its own \n, and
// the indentation inside the quotes is what lines up the columns.
inline constexpr const char* SonaroDUsage =
    "usage: SonaroD [--lang ja|en] [FILE]\n"
    "       SonaroD [--lang ja|en] --analyze [--threads N] [--reference HZ|auto] [--] FILE...\n"
    "       SonaroD [--lang ja|en] --draft [--melody] [--beats] [--colour K] [--line-colour K]\n"
    "               [--range LOW-HIGH] [--voice top|below] [-o OUT.sdw] [--force] [--] FILE\n"
    "       SonaroD [--lang ja|en] --tuning [--] FILE...\n"
    "       SonaroD --help | --version\n"
    "  FILE          a recording to open in the window: WAV, MP3, FLAC, Ogg Vorbis, Opus, M4A/AAC,\n"
    "                AIFF, WMA or the sound of a video file, up to 20 minutes\n"
    "  --analyze     no window: analyse each FILE (or find its valid cache) and write its cache\n"
    "                file beside it (song.sac for song.wav, song.mp3.sac for song.mp3)\n"
    "  --threads N   analysis threads, 1..1024 (default: every core)\n"
    "  --reference HZ|auto\n"
    "                analyse with the note filters tuned to A4 = HZ (415..466, default 440), or\n"
    "                auto: to the recording's own tuning (440 when it is within 3 cents of it)\n"
    "  --draft       no window: draft FILE (analysed, or from its cache) into OUT.sdw, else into\n"
    "                FILE's drawing file (song.sdw, song.mp3.sdw), which it replaces only with\n"
    "                --force; the melody draft works at the recording's own tuning\n"
    "  --melody      draft the melody as pen marks in colour K (--colour, 1..16, default 1); the\n"
    "                default when neither --melody nor --beats is given\n"
    "  --beats       draft a line on every beat in colour K (--line-colour, 1..16, default 1), the\n"
    "                first on the downbeat before the first note, and keep the metre in the drawing;\n"
    "                prints the sdw2mid options that make barred MIDI of it (\"sdw2mid options:\n"
    "                --metre --signature N/D --per-line beat --rhythm-colour K\"), the metre and the\n"
    "                tempo\n"
    "  --range LOW-HIGH  the draft's pitch range as two note names, B1..C8 (default: all of it);\n"
    "                the line drafted is the strongest voice within it, e.g. C4-C5 for an inner\n"
    "                voice of an ensemble (by default the top voice that carries the tune)\n"
    "  --voice top|below  the voice drafted: top, the one that carries the tune (default), or\n"
    "                below, the voice just under it (an ensemble's second voice)\n"
    "  --tuning      no window: print each FILE's tuning, how far its A4 lies from 440 Hz:\n"
    "                FILE<TAB>+38.2 cents<TAB>A4 = 449.8 Hz\n"
    "  --lang ja|en  the language of the interface (default: the setting Language in SonaroD.ini,\n"
    "                else Japanese under a ja* locale and English under any other)\n"
    "  --help        this text; --version: the program's version\n"
    "exit status of --analyze: 0 every file analysed or cached, 1 one failed, 2 a usage error\n"
    "exit status of --draft: 0 written, 1 the recording or the drawing file failed, 2 a usage error\n"
    "exit status of --tuning: 0 every file estimated, 1 one could not be read or held no pitched\n"
    "                sound, 2 a usage error\n"
    "settings: SonaroD.ini beside the program when run from its build folder, else\n"
    "          ~/.config/SonaroD/SonaroD.ini ($XDG_CONFIG_HOME/SonaroD)\n";

// "SonaroD VERSION\n" with the project's version.
std::string version_text();

}  // namespace sonarod::viewer
