#pragma once
// The program-wide table of open text files, addressed by small fixed file
// numbers. Files are bytes; the writer ends every line with CR LF itself.
// Every failure throws FileError (model/failure.h) naming what failed; the
// calling command's failure path takes it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/failure.h"

// A field read as a general value: a number when the field is a decimal
// number, otherwise only its text.
struct Valore_Generale {
    std::string testo;
    std::optional<double> numero;
    // The number; throws Failure when the field is not a number, as a
    // conversion of text to a whole number does.
    double come_numero() const;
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
    // Opens name for writing under number; it will hold only what is written.
    // Fails when it cannot be created or the number is in use.
    void Apri_In_Scrittura(int number, const std::string& name);
    // Writes text unchanged, then CR LF.
    void Scrivi_Riga(int number, std::string_view text);
    // The next field as text; the reference stays valid until the next read
    // or close of that number. Fails when no characters remain.
    const std::string& Lettore_Campi(int number);
    // The next field as a general value.
    Valore_Generale Lettore_Campi_Valore(int number);
    // True when no characters remain to be read.
    bool Fine_File(int number);
    // Closes the file and frees its number; a file open for writing is on the
    // disk, complete, when this returns.
    void Chiudi_File(int number);
    // Closes every file and frees every number. Files open for writing are
    // abandoned: the file they were to replace stays as it was.
    void Chiudi_Tutti_File();

    bool is_open(int number) const;
    int open_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
