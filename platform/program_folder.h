// The program's folder: where SonaroD.ini and the fallback cache SonaroD.tmp live.
#pragma once

#include <filesystem>

namespace sonarod::platform {

// The folder of the running executable (from /proc/self/exe), unless set_program_folder
// replaced it.
std::filesystem::path program_folder();

// Replaces the program's folder for the rest of the process (tests use a scratch folder).
void set_program_folder(std::filesystem::path folder);

}  // namespace sonarod::platform
