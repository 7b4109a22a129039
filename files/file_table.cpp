/*
 * Maps small positive numbers to open files, each held as either a reader or a writer, and turns
 * misuse of a number into a FileError. Opening checks the number before it touches the file;
 * reading and writing then look the number up again on each call. Closing a writer either commits
 * it at once or, while deferring is on, finishes it and queues it until the queued files are
 * replaced together. Dropping a writer before its replacement abandons it, which is how clearing
 * the table cancels pending output.
 */
#include "files/file_table.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "files/file_system.h"

namespace {

using OpenFile = std::variant<std::unique_ptr<FieldReader>, std::unique_ptr<FileWriter>>;

}  // namespace

// Each file sits behind a unique_ptr, so a reader reference handed out stays valid when the vector
// grows or another entry is erased.
struct FileTable::Impl {
    // A handful of numbers at most: a linear search beats any tree.
    std::vector<std::pair<int, OpenFile>> files;
    // Closed writers whose targets are replaced together, in closing order.
    bool deferring = false;
    std::vector<std::unique_ptr<FileWriter>> deferred;

    auto find(int number) {
        return std::find_if(files.begin(), files.end(),
                            [number](const auto& f) { return f.first == number; });
    }

    // Runs before the file is opened, so a refused number touches no file, and no number appears
    // twice in files.
    void check_free(int number, const std::string& name) {
        if (number <= 0)
            throw FileError("bad file number " + std::to_string(number) + " for " + name);
        if (const auto it = find(number); it != files.end())
            throw FileError("file number " + std::to_string(number) + " is already in use by " +
                            name_of(it->second) + "; cannot open " + name);
    }

    static const std::string& name_of(const OpenFile& file) {
        return std::visit([](const auto& f) -> const std::string& { return f->name(); }, file);
    }

    // A number open in the other mode matches no entry here: writing to 3 while it is open for
    // reading ends in "file number 3 (name) is not open for writing".
    template <typename T>
    T& open_as(int number, const char* mode) {
        for (auto& [n, file] : files)
            if (auto* open = std::get_if<std::unique_ptr<T>>(&file); open && n == number)
                return **open;
        throw not_open_for(number, mode);
    }

    FileError not_open_for(int number, const char* mode) {
        const auto it = find(number);
        if (it == files.end())
            return FileError("file number " + std::to_string(number) + " is not open");
        return FileError("file number " + std::to_string(number) + " (" + name_of(it->second) +
                         ") is not open for " + mode);
    }
};

FileTable::FileTable() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr can only delete Impl where the type is complete.
FileTable::~FileTable() = default;

void FileTable::Apri_In_Lettura(int number, const std::string& name) {
    impl_->check_free(number, name);
    // The reader is built before the entry is added, so a failed open leaves the number free.
    impl_->files.emplace_back(number, std::make_unique<FieldReader>(name));
}

void FileTable::Apri_In_Scrittura(int number, const std::string& name) {
    impl_->check_free(number, name);
    impl_->files.emplace_back(number, std::make_unique<FileWriter>(name));
}

void FileTable::Scrivi_Riga(int number, std::string_view text) {
    impl_->open_as<FileWriter>(number, "writing").write_line(text);
}

const std::string& FileTable::Lettore_Campi(int number) { return reader(number).next_field(); }

FieldReader& FileTable::reader(int number) { return impl_->open_as<FieldReader>(number, "reading"); }

bool FileTable::Fine_File(int number) { return reader(number).at_end(); }

void FileTable::Chiudi_File(int number) {
    const auto it = impl_->find(number);
    if (it == impl_->files.end()) return;
    // The number is free whatever the close gives; a writer that fails to
    // finish drops its unfinished file.
    OpenFile file = std::move(it->second);
    impl_->files.erase(it);
    auto* writer = std::get_if<std::unique_ptr<FileWriter>>(&file);
    if (!writer) return;
    // If this throws, the local file is destroyed on the way out and the number is already free.
    if (!impl_->deferring) return (*writer)->commit();
    (*writer)->finish();
    impl_->deferred.push_back(std::move(*writer));
}

void FileTable::Chiudi_Tutti_File() {
    impl_->files.clear();
    impl_->deferred.clear();
    // Without this reset, the next writer closed would be queued instead of committed.
    impl_->deferring = false;
}

void FileTable::defer_replacements() { impl_->deferring = true; }

void FileTable::replace_deferred() {
    impl_->deferring = false;
    // Taken out first: a replacement that fails drops the ones after it.
    auto writers = std::move(impl_->deferred);
    impl_->deferred.clear();
    for (const auto& writer : writers) writer->replace();
    // A page and its colour file share a folder: one sync makes both durable.
    std::vector<std::string> synced;
    // Syncing waits until every rename is done, since a folder synced earlier would not cover a
    // later rename in it.
    for (const auto& writer : writers) {
        if (std::find(synced.begin(), synced.end(), writer->folder()) != synced.end()) continue;
        file_system::sync_folder(writer->folder());
        synced.push_back(writer->folder());
    }
}

bool FileTable::is_open(int number) const { return impl_->find(number) != impl_->files.end(); }

int FileTable::open_count() const { return static_cast<int>(impl_->files.size()); }
