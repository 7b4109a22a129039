#include "ui/form1.h"

void Form1::Nome_File_HTML_TQ() {}

