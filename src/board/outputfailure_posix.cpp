#include "outputfailure.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace board
{

namespace
{

OutputFailure::Cause causeOf(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return OutputFailure::NoSpace;
    case EFBIG:
        return OutputFailure::TooLarge;
    case EBADF:
        return OutputFailure::NotOpen;
    case EISDIR:
        return OutputFailure::Directory;
    case EACCES:
    case EPERM:
        return OutputFailure::NoPermission;
    case EROFS:
        return OutputFailure::ReadOnlyFilesystem;
    case ENOENT:
    case ENOTDIR:
        return OutputFailure::NoFolder;
    case ETXTBSY: // a program that is running: Linux's nearest to a file another program holds
        return OutputFailure::InUse;
    default:
        return OutputFailure::Other;
    }
}

// The C library's messages in the language that the environment's LC_ALL, LC_MESSAGES or LANG
// (and LANGUAGE over them) name, in UTF-8 as every text of the program is where the machine has
// C.UTF-8; none, for English, where the environment names no locale that this machine has.
locale_t userMessages()
{
    static const locale_t messages = [] {
        const locale_t language = newlocale(LC_MESSAGES_MASK, "", nullptr);
        if (!language)
            return locale_t{};
        const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", language);
        return utf8 ? utf8 : language;
    }();
    return messages;
}

locale_t englishMessages()
{
    static const locale_t messages = newlocale(LC_ALL_MASK, "C", nullptr);
    return messages;
}

std::string reasonIn(int code, locale_t messages)
{
    return messages ? strerror_l(code, messages) : std::strerror(code);
}

} // namespace

OutputFailure outputFailure(unsigned long code)
{
    const int error = int(code);
    const locale_t user = userMessages();
    return {causeOf(error), reasonIn(error, user ? user : englishMessages()),
            reasonIn(error, englishMessages())};
}

OutputFailure creationFailure(const std::string &, unsigned long code)
{
    // Linux says which: EISDIR for a folder, EACCES for a file or folder not to be written.
    return outputFailure(code);
}

} // namespace board
