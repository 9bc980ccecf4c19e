// The GUI tests run inside the program's own Qt application, on the offscreen platform
// unless another one is named.

#include "gui/application.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    qm::gui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
