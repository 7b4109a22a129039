/*
 * Names the first existing file a save would replace that session_files_ does not hold.
 */
#include <filesystem>
#include <system_error>

#include "form1/form1.h"

std::string Form1::save_warning() const {
    const auto names = names_to_save();
    if (!names) return {};
    for (const std::string* name : {&names->first, &names->second}) {
        // A failed check gives false, not an exception.
        std::error_code error;
        if (session_files_.contains(*name) || !std::filesystem::exists(*name, error)) continue;
        return "SAVE will replace " + *name + ", another puzzle";
    }
    return {};
}
