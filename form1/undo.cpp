#include "form1/form1.h"

FieldTexts Form1::field_texts() const {
    return {{Text2.text(), Text3.text(), Text4.text(), Text5.text(), Text7.text(), Text8.text()},
            P.Colore_Corrente};
}

void Form1::command_starts() {
    history.command_starts(field_texts());
    note_at_start_ = drawing_note.revision();
}

void Form1::command_ended(const Puzzle& before) {
    history.command_ended(before, P, field_texts());
    forget_untrue_note(before);
}

void Form1::undo() {
    if (history.can_undo()) show_step(history.undo(P));
}

void Form1::redo() {
    if (history.can_redo()) show_step(history.redo(P));
}

void Form1::show_step(const FieldTexts& fields) {
    // The model is back; REDRAW draws it and the totals from the settings
    // as they now are, then the fields and the piece of the step are shown.
    settings_into_fields();
    Command7_Click();
    drawing_note.set_text({});
    TextBox* const boxes[] = {&Text2, &Text3, &Text4, &Text5, &Text7, &Text8};
    for (std::size_t i = 0; i < fields.texts.size(); ++i) boxes[i]->set_text(fields.texts[i]);
    Ridisegna_Pezzo();
    if (fields.colour >= 1 && fields.colour <= 8) Picture4_Click(fields.colour - 1);
}
