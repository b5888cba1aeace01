// The program's folder, and the folder of its own files (SonaroD.ini, the fallback cache
// SonaroD.tmp).
//
// A program run from where it was built keeps its files beside it, as it always did (a portable
// folder). An installed program (its data folder ../share/SonaroD exists beside its folder) never
// writes into the install prefix, even a writable one in the user's home: its files go to the
// user's configuration folder, $XDG_CONFIG_HOME/SonaroD (~/.config/SonaroD).
#pragma once

#include <filesystem>

namespace sonarod::platform {

// The folder of the running executable (from /proc/self/exe), unless set_program_folder
// replaced it.
std::filesystem::path program_folder();

// Replaces the program's folder for the rest of the process (tests use a scratch folder).
void set_program_folder(std::filesystem::path folder);

// Whether the program runs from an installed prefix: ../share/SonaroD beside its folder.
bool program_is_installed();

// The user's configuration folder of the programs: $XDG_CONFIG_HOME/SonaroD, else
// $HOME/.config/SonaroD; empty when neither variable is set. Not created here.
std::filesystem::path user_config_folder();

// Where the program keeps its own files: the program's folder when the program is not installed
// and its folder is writable; otherwise the user's configuration folder, created when missing
// (the program's folder when there is none).
std::filesystem::path program_files_folder();

}  // namespace sonarod::platform
