/*
 * Replaces functions in the program's shared set of dialogs with ones that record each request and
 * answer it from a queue. The constructor copies the old set before it changes anything, and the
 * destructor puts that copy back. The new functions hold `this`, so they must not be called once
 * the object is gone.
 */
#include "support/fake_dialogs.h"

namespace qm::test {
namespace {

// The next queued reply, or `reply` when none is left.
template <typename T>
T take(std::deque<T>& queue, T reply)
{
    if (!queue.empty()) {
        reply = std::move(queue.front());
        queue.pop_front();
    }
    return reply;
}

}  // namespace

FakeDialogs::FakeDialogs() : previous_(gui::dialogs())
{
    gui::Dialogs& current = gui::dialogs();
    current.show_message = [this](const gui::Message& message) { messages.push_back(message); };
    current.ask_yes_no = [this](const gui::Question& question) {
        questions.push_back(question);
        return take(answers, false);
    };
    current.ask_text = [this](const gui::TextPrompt& prompt) {
        prompts.push_back(prompt);
        return take(texts, std::optional<QString>());
    };
    // One function serves both kinds of file dialog, so they draw replies from a single queue in
    // the order they are asked for.
    const auto file = [this](const gui::FileChoice& choice) {
        file_choices.push_back(choice);
        return take(files, QString());
    };
    current.open_file = file;
    current.save_file = file;
    current.open_with_desktop = [this](const QString& path) {
        opened.push_back(path);
        return desktop_opens;
    };
}

FakeDialogs::~FakeDialogs()
{
    gui::dialogs() = previous_;
}

}  // namespace qm::test
