#pragma once

class QApplication;

// Settings that must be in place before the QApplication exists: one canvas pixel is one
// screen pixel (no high-DPI scaling), and a private runtime folder.
void prepare_platform_environment();

// The application's look after it exists: the windows' default font (an 8-point sans face, 11
// pixels high, the size the window layouts were designed for) and the user's locale
// separators for number texts.
void configure_application(QApplication& app);
