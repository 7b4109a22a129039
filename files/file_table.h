#pragma once
// The program-wide table of open text files, addressed by small fixed file
// numbers. Files are bytes; the writer ends every line with CR LF itself.
// Every failure throws FileError (model/failure.h) naming the file and what
// failed; the calling command's failure path takes it.
//
// Fields are read and files written as files/file_io.h reads and writes
// them: bounded, and all or nothing. Writing replaces the target only when
// Chiudi_File has the new text complete (or later, when replacements are
// deferred). Every other ending (a failed write, Chiudi_Tutti_File, the end
// of the table) leaves the target as it was.

#include <memory>
#include <string>
#include <string_view>

#include "files/file_io.h"

class FileTable {
public:
    FileTable();
    ~FileTable();  // closes everything; unfinished writes are abandoned
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    // Opens an existing file for reading under number, at its first byte.
    // Fails when it cannot be opened or the number is in use.
    void Apri_In_Lettura(int number, const std::string& name);
    // Opens name for writing under number; once closed it holds only what was
    // written. Fails at once when it cannot be created (missing or read-only
    // folder for a new file, a directory of that name, a read-only file) or
    // the number is in use. A replaced file keeps its permissions, owner and
    // links; a symbolic link keeps pointing to it, also to a file it creates.
    void Apri_In_Scrittura(int number, const std::string& name);
    // Writes text unchanged, then CR LF. After a write error the file is
    // dropped, its number stays in use and every later write fails.
    void Scrivi_Riga(int number, std::string_view text);
    // The next field as text; the reference stays valid until the next read
    // or close of that number. Fails when no characters remain.
    const std::string& Lettore_Campi(int number);
    // The file open for reading under number, for readers that take one.
    FieldReader& reader(int number);
    // True when no characters remain to be read.
    bool Fine_File(int number);
    // Closes the file and frees its number, also when it fails; a file open
    // for writing is on the disk, complete, when this returns, and if it
    // throws the old file is untouched. A number not open is no error.
    void Chiudi_File(int number);
    // Closes every file and frees every number. Files open for writing are
    // abandoned: the file they were to replace stays as it was; so are
    // finished files whose replacement was deferred.
    void Chiudi_Tutti_File();

    // Files that belong together (a page and its colour file) replace their
    // old versions together. After defer_replacements, Chiudi_File puts a
    // written file on the disk complete, under its hidden name, but leaves
    // the target as it was; replace_deferred then puts every such file in
    // its target's place, in the order they were closed, and ends the
    // deferring. A failure before that leaves every target untouched.
    void defer_replacements();
    void replace_deferred();

    bool is_open(int number) const;
    int open_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
