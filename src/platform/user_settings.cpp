/*
 * Each call opens its own QSettings on one store.
 */
#include "platform/user_settings.h"

QSettings user_settings() {
    // QSettings cannot be copied; this constructs it directly in the caller.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillon"),
                     QStringLiteral("Quillon"));
}

void clear_user_settings_for_tests() {
    QSettings s = user_settings();
    s.clear();
    s.sync();
}
