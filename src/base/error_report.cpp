/*
 * Turns an exception held in a std::exception_ptr into text. Kind and message are each found by
 * rethrowing the pointer and sorting it by catch clause, and the two longer forms are put together
 * from those two. The pointer must not be null, because rethrowing a null one is undefined
 * behaviour.
 */
#include "base/error_report.h"

#include <typeinfo>

// The demangler of the Itanium C++ ABI, where the standard library has one (those of GCC
// and Clang); elsewhere the name that typeid gives is readable already.
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

namespace qm {
namespace {

// The class name with its namespaces.
QString type_name(const std::type_info& type)
{
#if __has_include(<cxxabi.h>)
    int status = 0;
    // The demangler allocates its result with malloc, so std::free has to release it. When it
    // reports failure, the raw name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
#else
    // "class qm::ValueError"
    const QString name = QString::fromLatin1(type.name());
    // Without a space indexOf gives -1, so mid(0) keeps the whole name.
    return name.mid(name.indexOf(u' ') + 1);
#endif
}

// "runtime_error" gives "RuntimeError"; a name with capitals stays as it is.
QString camel_case(const QString& name)
{
    if (name != name.toLower()) {
        return name;
    }
    QString result;
    bool capital = true;
    for (const QChar c : name) {
        if (c == u'_') {
            // The underscore itself is dropped and raises the next letter: "bad_alloc" gives
            // "BadAlloc".
            capital = true;
        } else {
            result += capital ? c.toUpper() : c;
            capital = false;
        }
    }
    return result;
}

QString quoted(const QString& text)
{
    QString result = QStringLiteral("'");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': result += QStringLiteral("\\\\"); break;
        case u'\'': result += QStringLiteral("\\'"); break;
        case u'\n': result += QStringLiteral("\\n"); break;
        case u'\r': result += QStringLiteral("\\r"); break;
        case u'\t': result += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                // Two hexadecimal digits, padded with a zero: the character 7 becomes \x07.
                result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            } else {
                result += c;
            }
        }
    }
    return result + u'\'';
}

}  // namespace

QString error_kind(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Through the reference, typeid gives the class of the object thrown, not std::exception.
        const QString name = type_name(typeid(e));
        // In "qm::db::DbError" the last "::" is at 6, so the name starts at 8.
        const qsizetype scope = name.lastIndexOf(QStringLiteral("::"));
        return camel_case(scope < 0 ? name : name.mid(scope + 2));
    } catch (...) {
        return QStringLiteral("UnknownError");
    }
}

QString error_message(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Matches the error classes of the program, whose constructors store the message as UTF-8.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

QString error_repr(const std::exception_ptr& error)
{
    const QString message = error_message(error);
    // An empty message leaves out the quotes as well: "RuntimeError()".
    return error_kind(error) + u'(' + (message.isEmpty() ? QString() : quoted(message)) + u')';
}

QString error_report(const std::exception_ptr& error)
{
    const QString message = error_message(error);
    return message.isEmpty() ? error_kind(error) : error_kind(error) + QStringLiteral(": ") + message;
}

}  // namespace qm
