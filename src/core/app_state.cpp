/*
 * Builds the path of a data file from the program folder and its name.
 */
#include "core/app_state.h"

namespace spintallies {

std::string DataFilePath(const AppState& state, const std::string& fileName) {
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    return state.ProgramFolder + separator + fileName;
}

}  // namespace spintallies
