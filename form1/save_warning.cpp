#include <filesystem>
#include <system_error>

#include "files/file_names.h"
#include "form1/form1.h"

std::optional<std::pair<std::string, std::string>> Form1::names_to_save() const {
    if (Text6.text() == Error_File_Text) return std::nullopt;
    return file_names_for(Text6.text());
}

std::string Form1::save_warning() const {
    const auto names = names_to_save();
    if (!names) return {};
    for (const std::string* name : {&names->first, &names->second}) {
        std::error_code error;
        if (session_files_.contains(*name) || !std::filesystem::exists(*name, error)) continue;
        return "SAVE will replace " + *name + ", another puzzle";
    }
    return {};
}
