/*
 * Closes the owned descriptor before taking over another or none.
 */
#include "platform/fs/UniqueFd.h"

#include <unistd.h>

namespace platform {

void CUniqueFd::Reset(int fd)
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

}  // namespace platform
