// The run folder's sample puzzles are exactly what the editor saves when
// they are drawn with the mouse, and they load back without a fault.

#include <filesystem>

#include <gtest/gtest.h>

#include "samples/samples.h"
#include "support/temp_dir.h"

namespace {

using SamplePuzzles = TempDirTest;

TEST_F(SamplePuzzles, TheRunFolderHoldsWhatTheEditorSaves) {
    Form1 f;
    f.Form_Load();
    const std::vector<std::string> saved = save_samples(f);
    ASSERT_EQ(saved.size(), sample_count()) << f.Text6.text();
    for (const std::string& name : saved) {
        for (const char* ext : {".htm", ".TQ"}) {
            SCOPED_TRACE(name + ext);
            EXPECT_EQ(read_file(std::string(TILEWRIGHT_RUN_FOLDER) + "/" + name + ext),
                      read_file(name + ext))
                << "run `make samples` after changing a sample";
        }
        f.Text6.set_text(name);
        f.Command6_Click();
        EXPECT_EQ(f.ops().beeps, 0) << name;
        EXPECT_EQ(f.Label1.text().substr(5), f.Label2.text().substr(6)) << "open area = piece area";
    }
}

}  // namespace
