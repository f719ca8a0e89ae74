#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file so that it appears complete or not at all: the bytes go to a temporary file in
// the target's folder, which takes the target's name only once every byte is on disk. A folder
// without write permission, a full disk or a failing writer leaves no file behind (and an
// existing file as it was). Throws Exception with a text that names the file and the reason.
//
// `write` puts the content into the device and returns false when it could not.
void save_file_atomically(const QString& path, const std::function<bool(QIODevice&)>& write);
