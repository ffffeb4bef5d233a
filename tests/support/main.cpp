/*
 * Runs every linked GoogleTest case inside one Qt application, on the offscreen platform unless
 * QT_QPA_PLATFORM already holds a value.
 */
#include <gtest/gtest.h>

#include "title.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    tk::Application::prepare();
    QApplication::setAttribute(Qt::AA_Use96Dpi); // what QTEST_MAIN would set
    tk::Application app(argc, argv, QString::fromUtf8(kTitle));
    return RUN_ALL_TESTS();
}
