#include "gui/in_place.h"

#include "gui/actions.h"
#include "gui/theme.h"

#include <QLabel>
#include <QStackedLayout>

#include <exception>

namespace qm::gui {

InPlace::InPlace(QWidget* content)
    : stack_(new QStackedLayout(this)), content_(content), problem_(new QLabel)
{
    problem_->setObjectName(QStringLiteral("problem_in_place"));
    problem_->setWordWrap(true);
    problem_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Framed like the list it stands in for.
    problem_->setStyleSheet(
        QStringLiteral("color: %1; background: white; border: 1px solid %2; padding: 10px;")
            .arg(RED, LINE));
    stack_->addWidget(content_);
    stack_->addWidget(problem_);
    stack_->setCurrentWidget(content_);
    // It takes the room in its layout that the content would.
    setSizePolicy(content_->sizePolicy());
    setMaximumSize(content_->maximumSize());
}

bool InPlace::load(const QString& what, const std::function<void()>& read)
{
    try {
        read();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const QString text = failure_text(what, failure_reason(error));
        // A problem already shown is logged once, not at every reload of the page.
        if (text != problem()) {
            log_failure(what, error);
        }
        show_problem(text);
        return false;
    }
    show_content();
    return true;
}

void InPlace::show_problem(const QString& text)
{
    problem_->setText(text);
    stack_->setCurrentWidget(problem_);
}

void InPlace::show_content()
{
    problem_->clear();
    stack_->setCurrentWidget(content_);
}

QString InPlace::problem() const
{
    return stack_->currentWidget() == problem_ ? problem_->text() : QString();
}

}  // namespace qm::gui
