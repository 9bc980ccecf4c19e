/*
 * Works out where the program's resources and data lie. The functions for the data folder and its
 * subfolders create what is missing on each call, so a caller can write there at once but must
 * expect an OsError.
 */
#include "base/paths.h"

#include "base/errors.h"
#include "base/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace qm {
namespace {

QString environment_value(const char* name)
{
    return qEnvironmentVariable(name);
}

// Creates `folder` and its missing parents; the folder itself, when this call makes it,
// is readable by its owner only.
void make_folder(const QString& folder)
{
    const std::filesystem::path path(folder.toStdU16String());
    std::error_code error;
    // A missing folder gives false here instead of an exception; create_directories() then sets
    // the error code anew before it is tested.
    if (std::filesystem::is_directory(path, error)) {
        return;
    }
    const bool created = std::filesystem::create_directories(path, error);
    if (error) {
        throw OsError(QStringLiteral("Could not create the folder %1: %2")
                          .arg(folder, QString::fromLocal8Bit(error.message().c_str())));
    }
    // False when something else made the folder after the check above; its permissions are then
    // left alone.
    if (created) {
        QFile::setPermissions(folder, PRIVATE_FOLDER);
    }
}

QString sub(const QString& name)
{
    // data_dir() makes the data folder in a call of its own. Created merely as a missing parent of
    // the subfolder, it would not get the private permissions.
    const QString folder = join_path(data_dir(), name);
    make_folder(folder);
    return folder;
}

}  // namespace

bool is_frozen()
{
    return true;
}

QString app_root()
{
    // applicationDirPath() needs the application object. Before that exists, the Linux link to the
    // running executable is resolved instead.
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    // Cuts off the last part: "/opt/app/program" gives "/opt/app".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString resource_path(const QStringList& parts)
{
    QString path = app_root();
    for (const QString& part : parts) {
        path = join_path(path, part);
    }
    return path;
}

QString data_dir()
{
    // This folder is used as it stands, while APP_NAME is appended to the two fallbacks. A
    // variable set to an empty text counts as unset.
    QString folder = environment_value("QUILLMERE_DATA_DIR");
    if (folder.isEmpty()) {
        QString base = environment_value("APPDATA");
        if (base.isEmpty()) {
            base = QDir::homePath();
        }
        folder = join_path(base, QString::fromLatin1(APP_NAME));
    }
    make_folder(folder);
    return folder;
}

QString db_path()
{
    // Ensures that the folder exists, but does not create the database file.
    return join_path(data_dir(), QString::fromLatin1(DB_NAME));
}

QString logs_dir()
{
    return sub(QStringLiteral("logs"));
}

QString documents_dir()
{
    return sub(QStringLiteral("documents"));
}

QString backups_dir()
{
    return sub(QStringLiteral("backups"));
}

QString full_title()
{
    return QString::fromLatin1(APP_NAME) + u' ' + QString::fromLatin1(VERSION_LABEL);
}

QString join_path(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) {
        return name;
    }
    // Avoids a doubled slash: "/" and "logs" give "/logs".
    if (folder.endsWith(u'/')) {
        return folder + name;
    }
    return folder + u'/' + name;
}

}  // namespace qm
