// The file name field read into the page and colour file names.

#include <gtest/gtest.h>

#include "form1/form1.h"

namespace {

TEST(NomeFileHtmlTq, SetsBothNamesAndLeavesTheFieldAsTyped) {
    Form1 form;
    form.Text6.set_text(" a.b.htm ");
    form.Nome_File_HTML_TQ();
    EXPECT_EQ(form.P.Nome_File_HTML, "a.htm");
    EXPECT_EQ(form.P.Nome_File_TQ, "a.TQ");
    EXPECT_EQ(form.Text6.text(), " a.b.htm ");
}

}  // namespace
