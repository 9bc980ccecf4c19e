// The GUI tests run inside the program's own Qt application, on the offscreen platform
// unless another one is named, with the program-wide work that the screens stand on.

#include "gui/application.h"
#include "gui/backup_work.h"
#include "gui/damage_offer.h"
#include "gui/damage_watch.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    qm::gui::Application app(argc, argv);
    // As the program's start makes them; a test that makes its own uses that one meanwhile.
    qm::gui::BackupWork backups;
    qm::gui::DamageWatch damage(qm::gui::give_damage_notice);
    return RUN_ALL_TESTS();
}
