#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <optional>

#include "platform/messages.h"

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

}  // namespace

MessageAnswer DialogMessageService::Show(const Message& message) {
    const QString text = QString::fromUtf16(message.text.data(), static_cast<qsizetype>(message.text.size()));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return DefaultAnswer(message.buttons);
    }
    QMessageBox box(IconOf(message.icon), QApplication::applicationName(), text, ButtonsOf(message.buttons),
                    QApplication::activeWindow());
    const auto answer = AnswerOf(box.exec());
    return answer ? *answer : DefaultAnswer(message.buttons);
}

}  // namespace platform
