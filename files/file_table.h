#pragma once
// The program-wide table of open text files, addressed by small fixed file
// numbers. Files are bytes; the writer ends every line with CR LF itself.
// Every failure throws FileError (model/failure.h) naming the file and what
// failed; the calling command's failure path takes it.
//
// Fields. A field starts after any spaces; a field that starts with a double
// quote runs to the next double quote (commas and line ends inside belong to
// it; an unclosed quote runs to the end of the file), and whatever follows
// the closing quote up to the separator is appended. Otherwise a field runs
// to the next comma or line end. The separator is consumed. A line end is
// CR LF, a lone LF or a lone CR. Tabs are ordinary characters; spaces in
// front of a separator stay in the field.
//
// Reading is bounded: a file larger than Max_File_Bytes, or a field longer
// than Max_Field_Bytes, fails as a read error does, before it costs more
// memory or time than that. Only a regular file is read; a pipe, a device or
// a folder fails at the open, which never waits for a writer.
//
// Writing replaces the target only when Chiudi_File has the new text
// complete (or later, when replacements are deferred). Every other ending (a
// failed write, Chiudi_Tutti_File, the end of the table) leaves the target
// as it was. The lines go to a hidden file beside the target that is renamed
// over it where that keeps the file what it was; where it would not (see
// FileWriter), they are written into the target, whose old bytes go back if
// that write fails.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/failure.h"

// Far above anything the editor writes (its largest page is about 1.5 MB,
// its largest field a few hundred bytes), so that only a file that is no
// page, colour file or help text meets them.
constexpr std::uint64_t Max_File_Bytes = std::uint64_t{32} << 20;
constexpr std::size_t Max_Field_Bytes = std::size_t{4} << 20;

// The text with the blanks (spaces) at both ends removed.
std::string_view trim_blanks(std::string_view text);

// A field read as a general value: a number when the field, blanks at both
// ends removed, is a decimal number (an optional sign, digits with at most one
// point, at least one digit); otherwise only its text.
struct GeneralValue {
    std::string text;
    std::optional<double> number;
    // The number; throws Failure when the field is not a number, as a
    // conversion of text to a whole number does.
    double as_number() const;
};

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
    // The next field as a general value.
    GeneralValue read_general_value(int number);
    // The rest of the line, quotes and commas as they are, and its line end
    // consumed; bounded as a field is. Fails when no characters remain.
    const std::string& read_line(int number);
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
