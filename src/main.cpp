// Quillmere: time and attendance and payroll for a small employer.

#include "core/paths.h"
#include "db/database.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    qm::db::initialize_database();
    QLabel window(qm::full_title() + QStringLiteral("\nData folder: ") + qm::data_dir());
    window.setWindowTitle(qm::full_title());
    window.setMargin(24);
    window.show();
    return app.exec();
}
