#pragma once
// Answers the program's dialogs for the life of the object, instead of a person. Every
// dialog asked for is recorded; questions take the queued answers (No once none is left),
// text prompts and file dialogs the queued replies (cancelled once none is left). Files
// handed to the desktop are recorded and opened by nothing, the desktop answering as
// `desktop_opens` says. Afterwards the previous dialogs are back.

#include "gui/dialogs.h"

#include <deque>
#include <optional>
#include <vector>

namespace qm::test {

class FakeDialogs {
public:
    FakeDialogs();
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;
    ~FakeDialogs();

    std::vector<gui::Message> messages;
    std::vector<gui::Question> questions;
    std::vector<gui::TextPrompt> prompts;
    std::vector<gui::FileChoice> file_choices;  // open-file and save-file dialogs alike
    std::vector<QString> opened;                // paths handed to the desktop

    std::deque<bool> answers;
    std::deque<std::optional<QString>> texts;
    std::deque<QString> files;
    bool desktop_opens = true;  // whether the desktop has a program for a file handed to it

private:
    gui::Dialogs previous_;
};

}  // namespace qm::test
