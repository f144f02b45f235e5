#include "platform/messages.h"

#include "platform/strings.h"

namespace platform {

MessageAnswer DefaultAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
        case MessageButtons::RetryCancel:
            return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

MessageAnswer MessageService::ShowString(uint32_t id, std::u16string_view appended, MessageButtons buttons,
                                         MessageIcon icon) {
    std::u16string text(LoadString(id));
    text += appended;
    return Show(Message{id, std::move(text), buttons, icon});
}

MessageAnswer MessageService::ShowText(std::u16string text, uint32_t id, MessageButtons buttons,
                                       MessageIcon icon) {
    return Show(Message{id, std::move(text), buttons, icon});
}

MessageAnswer RecordingMessageSink::Show(const Message& message) {
    messages_.push_back(message);
    if (!answers_.empty()) {
        MessageAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    switch (message.buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return message.noByDefault ? MessageAnswer::No : MessageAnswer::Yes;
        case MessageButtons::RetryCancel:
            return MessageAnswer::Retry;
        default:
            return MessageAnswer::Ok;
    }
}

}  // namespace platform
