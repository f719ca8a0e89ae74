#pragma once

class QApplication;

// Settings that must be in place before the QApplication exists: one canvas pixel is one
// screen pixel (no high-DPI scaling), and a private runtime folder.
void prepare_platform_environment();

// The application's look after it exists: the windows' default font (the original's
// "MS Sans Serif" 8 points, here the platform's sans font 11 pixels high) and the user's
// locale separators for number texts.
void configure_application(QApplication& app);
