#include "platform/atomic_file.h"

#include "numeric/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {
[[noreturn]] void refuse(const QString& path, const QString& reason) {
    throw Exception(QStringLiteral("Could not save \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), reason)
                        .toStdString());
}

// Why a file cannot be created in the folder of `path`, in the user's terms; `error_number` is
// the system's reason for the failed open, `qt_reason` Qt's text for it.
QString open_failure(const QString& path, int error_number, const QString& qt_reason) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (error_number) {
    case EACCES:
    case EPERM:
        return QStringLiteral("there is no permission to write in the folder \"%1\".").arg(folder);
    case EROFS:
        return QStringLiteral("the folder \"%1\" is on a read-only disk.").arg(folder);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full.");
    case ENOENT:
        return QStringLiteral("the folder \"%1\" does not exist.").arg(folder);
    case ENOTDIR:
        return QStringLiteral("\"%1\" is not a folder.").arg(folder);
    default:
        return qt_reason + QLatin1Char('.');
    }
}
} // namespace

void save_file_atomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
    if (path.isEmpty())
        refuse(path, QStringLiteral("no file name was given."));
    QSaveFile file(path);
    // Unbuffered, so that a short write shows in the writer's own count: a buffered device
    // reports every byte taken into its buffer, and a write that fails when the buffer is
    // flushed at the end could go unnoticed.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error_number = errno;
        refuse(path, open_failure(path, error_number, file.errorString()));
    }
    bool written = false;
    try {
        written = write(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!written || file.error() != QFileDevice::NoError) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString() + QLatin1Char('.')
                                   : QStringLiteral("not all of the data could be written; the "
                                                    "disk may be full.");
        file.cancelWriting();
        file.commit(); // removes the temporary file
        refuse(path, reason);
    }
    if (!file.commit())
        refuse(path, file.errorString() + QLatin1Char('.'));
}
