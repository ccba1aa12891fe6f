#pragma once

// Holds a worker thread inside a file operation until the test lets it go: the first file step
// whose path ends with the given name (compared without regard to case) waits in the storage's
// fault hook. So a test can look at the system while a worker is certain to be running.
//
//     CGatedFileStep gate(u"Info.txt");
//     ... start the worker ...
//     ASSERT_TRUE(gate.WaitUntilReached());
//     ... the worker runs ...
//     gate.Open();

#include "platform/text/WideString.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class CGatedFileStep {
public:
    explicit CGatedFileStep(WStringView name);
    // Opens the gate and removes the hook.
    ~CGatedFileStep();
    CGatedFileStep(const CGatedFileStep&) = delete;
    CGatedFileStep& operator=(const CGatedFileStep&) = delete;

    // Waits (bounded, generously) until a thread waits at the gate; false when none came.
    [[nodiscard]] bool WaitUntilReached();
    // Lets the waiting thread (and every later step) go on.
    void Open();

private:
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool reached = false;
        bool open = false;
    };
    std::shared_ptr<Gate> m_gate;
};
