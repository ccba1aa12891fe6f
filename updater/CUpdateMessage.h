#pragma once

// One report of the update worker to the Updater's window.

#include "platform/text/WideString.h"

struct CUpdateMessage {
    int running = 0;
    int finished = 0;
    int question = 0;  // 1: a Yes/No question (status is its caption, details its text)
    int warning = 0;   // 1: the question warns (the Yes button turns red)
    int step = -1;     // step of steps on the progress bar; -1 when unused
    int steps = -1;
    WString status;    // the window's title line, or the question's caption
    WString listLine;  // a line appended to the window's list
    WString details;   // the text shown with a question
};
