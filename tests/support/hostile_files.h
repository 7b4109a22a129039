#pragma once
// Files that are no page, colour file or help text, as an attacker or a slip
// of the hand gives them: each must take the reader's failure path quickly
// and with bounded memory.

#include <string>
#include <vector>

enum class Hostile {
    fifo,           // a named pipe that no one writes: an open could wait for ever
    endless,        // a link to /dev/zero, which never ends
    folder,         // a folder of that name
    sparse_giant,   // a 20 GB regular file of zeros that costs no disk
    giant_field,    // 5 MB without a comma or a line end: one field
};

const std::vector<Hostile>& all_hostile_files();
const char* label_of(Hostile kind);

// Makes `name` (which must not exist) a file of that kind.
void make_hostile(const std::string& name, Hostile kind);

// Peak memory of the process so far, in MiB.
long peak_memory_mib();
