// A command's failure path is for the failures of its steps (a file that
// cannot be used, a number that does not fit). A fault of the program itself
// must not pass for one: it leaves the command and reaches the window's one
// handler, with no beep and no error text in a field.

#include <stdexcept>

#include <gtest/gtest.h>

#include "form1/form1.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

// Window operations whose pause fails as a bug would, once armed.
class FaultyPause : public WindowOps {
public:
    void DoEvents() override {
        if (armed) throw std::logic_error("a fault inside a pause");
    }
    bool armed = false;
};

class ProgramFaults : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        form.Form_Load();
        write_file("page.htm", saved_page(2, 1, "", {"8,1,2,0,0,1,0"}));
        write_file("page.TQ", "");
        form.Text6.set_text("page");
        ops.armed = true;
    }
    FaultyPause ops;
    Form1 form{&ops};
};

TEST_F(ProgramFaults, LeaveLoadWithoutABeep) {
    EXPECT_THROW(form.Command6_Click(), std::logic_error);
    EXPECT_EQ(ops.beeps, 0);
}

TEST_F(ProgramFaults, LeaveSaveWithoutTheErrorText) {
    EXPECT_THROW(form.Command5_Click(), std::logic_error);
    EXPECT_EQ(form.Text6.text(), "page");
}

}  // namespace
