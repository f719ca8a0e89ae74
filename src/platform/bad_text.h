#pragma once

#include <QString>

#include <string>

class EditBox;

// Which edit box a text that failed to convert came from, so that after the error box the user
// is taken to the box that holds the bad text.
//
// Every read of an edit box's text is noted (the box and the text it gave), and so is the last
// text that failed to convert. A text handed out by a box shares its characters with the box's
// copy until either changes, so the failed text is matched to the read that gave those very
// characters, and only where that cannot tell (empty texts share one buffer) to a read of an
// equal text. The notes cover the current event handler: the dispatcher clears them when a
// handler starts.

void note_edit_read(EditBox* box, const QString& text);
void note_failed_conversion(const QString& text);
void forget_edit_reads();

// The box whose text gave the conversion error with this message, or null when no box read in
// the current handler gave it (a text from elsewhere, or the box is gone).
EditBox* source_of_failed_text(const std::string& message);
