// Writes the sample puzzles into the current folder: `make samples` runs it
// in run/.
#include <cstdio>

#include "samples/samples.h"

int main() {
    Form1 f;
    f.Form_Load();
    const std::vector<std::string> saved = save_samples(f);
    for (const std::string& name : saved) std::printf("%s.htm\n", name.c_str());
    if (saved.size() != sample_count()) {
        std::fprintf(stderr, "make_samples: a save failed (%s)\n", f.Text6.text().c_str());
        return 1;
    }
    return 0;
}
