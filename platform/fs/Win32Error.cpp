/*
 * Translates errno values into the smaller set of Win32 codes, so several host errors share one
 * code.
 */
#include "platform/fs/Win32Error.h"

#include <cerrno>

namespace platform {

Win32Error Win32ErrorFromErrno(int errnoValue)
{
    switch (errnoValue) {
    case 0:
        return ERROR_SUCCESS;
    // ENOENT does not tell a missing file from a missing folder; fsinternal::MissingError makes
    // that distinction from a resolved path.
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    // ERROR_FILE_EXISTS is not produced here, so a caller that needs it must choose it itself.
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EXDEV:
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    case EIO:
    default:
        return ERROR_GEN_FAILURE;
    }
}

}  // namespace platform
