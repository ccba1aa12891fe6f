#pragma once

// The second byte of the loopback addresses (127.<block>.<n>.1 and .2) that a test process
// binds: one of `count` blocks from `first` on, claimed for as long as the process lives. The
// claim is a TCP socket bound to 127.<block>.0.1 (the tests talk UDP, so it is in nobody's way);
// a block that another process holds (of this run, or of another build folder or worktree on the
// same host) is passed over, so two processes never share an address. The search starts at the
// block that the process id picks. Tests of one process use different third bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace testsupport {

inline constexpr int kLoopbackClaimPort = 5100;

// Binds the claim of `block`; false when another socket holds it. The socket stays open until
// the process ends.
inline bool ClaimLoopbackBlock(int block)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kLoopbackClaimPort);
    const std::string text = "127." + std::to_string(block) + ".0.1";
    if (::inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    return true;
}

inline int LoopbackBlock(int first, int count)
{
    static std::mutex lock;
    static std::map<std::pair<int, int>, int> claimed;
    const std::lock_guard guard(lock);
    const auto key = std::make_pair(first, count);
    if (const auto found = claimed.find(key); found != claimed.end()) {
        return found->second;
    }
    const int start = static_cast<int>(::getpid() % count);
    // When every block is held, the process id's block (as without claims).
    int block = first + start;
    for (int i = 0; i < count; ++i) {
        const int candidate = first + (start + i) % count;
        if (ClaimLoopbackBlock(candidate)) {
            block = candidate;
            break;
        }
    }
    claimed.emplace(key, block);
    return block;
}

}  // namespace testsupport
