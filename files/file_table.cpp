#include "files/file_table.h"

struct FileTable::Impl {};

double Valore_Generale::come_numero() const {
    if (!numero) throw Failure("not a number: " + testo);
    return *numero;
}

FileTable::FileTable() : impl_(std::make_unique<Impl>()) {}
FileTable::~FileTable() = default;
void FileTable::Apri_In_Lettura(int, const std::string& name) { throw FileError("cannot open " + name); }
void FileTable::Apri_In_Scrittura(int, const std::string& name) { throw FileError("cannot create " + name); }
void FileTable::Scrivi_Riga(int, std::string_view) { throw FileError("not open"); }
const std::string& FileTable::Lettore_Campi(int) { throw FileError("not open"); }
Valore_Generale FileTable::Lettore_Campi_Valore(int) { throw FileError("not open"); }
bool FileTable::Fine_File(int) { throw FileError("not open"); }
void FileTable::Chiudi_File(int) {}
void FileTable::Chiudi_Tutti_File() {}
bool FileTable::is_open(int) const { return false; }
int FileTable::open_count() const { return 0; }
