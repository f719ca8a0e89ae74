#include "platform/application.h"
#include "shell/app.h"
#include "shell/start_form.h"

#include <QApplication>

int main(int argc, char** argv) {
    prepare_platform_environment();
    QApplication app(argc, argv);
    configure_application(app);
    app.setQuitOnLastWindowClosed(false);
    create_all_windows();
    StartForm->show_form();
    const int result = QApplication::exec();
    destroy_all_windows();
    return result;
}
