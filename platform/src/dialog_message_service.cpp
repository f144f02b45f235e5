#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <optional>

#include "platform/messages.h"
#include "platform/src/qtbridge.h"

namespace platform {
namespace {

QMessageBox::StandardButtons ButtonsOf(MessageButtons b) {
    switch (b) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageIcon i) {
    switch (i) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

std::optional<MessageAnswer> AnswerOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Retry:
            return MessageAnswer::Retry;
        default:
            return std::nullopt;
    }
}

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool HasApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr && !IsImplicitApplication();
}

}  // namespace

struct DialogMessageService::Notice {
    QDialog dialog;
    QLabel* label = nullptr;
};

DialogMessageService::DialogMessageService() = default;
DialogMessageService::~DialogMessageService() = default;

MessageAnswer DialogMessageService::Show(const Message& message) {
    const QString text = ToQString(message.text);
    if (!HasApplication()) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return DefaultAnswer(message.buttons);
    }
    const QString caption = message.caption.empty() ? QApplication::applicationName() : ToQString(message.caption);
    QMessageBox box(IconOf(message.icon), caption, text, ButtonsOf(message.buttons), QApplication::activeWindow());
    if (message.noByDefault) box.setDefaultButton(QMessageBox::No);
    const auto answer = AnswerOf(box.exec());
    return answer ? *answer : DefaultAnswer(message.buttons);
}

void DialogMessageService::ShowNotice(std::u16string_view text) {
    if (!HasApplication()) {
        std::fprintf(stderr, "%s\n", ToQString(text).toUtf8().constData());
        return;
    }
    if (!notice_) {
        notice_ = std::make_unique<Notice>();
        notice_->dialog.setWindowTitle(QApplication::applicationName());
        auto* layout = new QVBoxLayout(&notice_->dialog);
        notice_->label = new QLabel(&notice_->dialog);
        notice_->label->setAlignment(Qt::AlignCenter);
        layout->addWidget(notice_->label);
    }
    notice_->label->setText(ToQString(text));
    notice_->dialog.show();
    // The caller works on without an event loop: paint the notice now.
    QCoreApplication::processEvents();
}

void DialogMessageService::CloseNotice() {
    notice_.reset();
}

}  // namespace platform
