/*
 * Hands the ID to a Shell32 function found at run time, returning quietly when the library or
 * function is missing.
 */
#include "platform/app_user_model.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <memory>
#include <type_traits>

namespace qm {

void set_app_user_model_id(const QString& id)
{
    using SetId = HRESULT(WINAPI*)(PCWSTR);
    // The function's address holds only while the library is loaded, so this must outlive the
    // call.
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> shell(
        LoadLibraryW(L"Shell32.dll"), &FreeLibrary);
    if (!shell) {
        return;
    }
    const auto set_id = reinterpret_cast<SetId>(
        GetProcAddress(shell.get(), "SetCurrentProcessExplicitAppUserModelID"));
    if (set_id != nullptr) {
        set_id(reinterpret_cast<PCWSTR>(id.utf16()));
    }
}

}  // namespace qm

#else

namespace qm {

void set_app_user_model_id(const QString&) {}

}  // namespace qm

#endif
